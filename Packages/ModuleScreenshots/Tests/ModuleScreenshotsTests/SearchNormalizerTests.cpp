#include <ModuleScreenshots/Index/SearchNormalizer.h>

#include <gtest/gtest.h>

namespace SearchNormalizer = ModuleScreenshots::SearchNormalizer;

namespace {

QString u16(const char16_t* text) { return QString::fromUtf16(text); }

TEST(SearchNormalizer, appliesTheTurkishIRuleThenFolds)
{
    struct Case {
        const char16_t* input;
        const char16_t* normalized;
    };
    const Case cases[] = {
        {u"İSTANBUL ÇAĞRI", u"istanbul cagri"},
        {u"istanbul çağrı", u"istanbul cagri"},
        {u"ıstanbul", u"istanbul"},
        {u"I\u0307stanbul", u"istanbul"}, // İ written decomposed
        {u"ISTANBUL", u"istanbul"},
        {u"ı\u0301", u"ı"},                 // ı with an accent is another character: folded, not mapped
        {u"Ｉｓｔａｎｂｕｌ", u"istanbul"}, // full width
        {u"Ｉ", u"i"},
        {u"ŞÖFÖR ĞÜL", u"sofor gul"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u16(c.input).toStdString());
        EXPECT_EQ(SearchNormalizer::normalize(u16(c.input)), u16(c.normalized));
    }
}

TEST(SearchNormalizer, splitsIntoRunsOfLettersAndDigits)
{
    struct Case {
        const char16_t* input;
        QStringList tokens;
    };
    const Case cases[] = {
        {u"fatura-acme-2025_01.03", {u16(u"fatura"), u16(u"acme"), u16(u"2025"), u16(u"01"), u16(u"03")}},
        {u"  Fatura No: 123 ", {u16(u"fatura"), u16(u"no"), u16(u"123")}},
        {u"𐐀𐐁 x", {u16(u"𐐨𐐩"), u16(u"x")}}, // letters outside the basic plane fold and stay whole
        {u"日本語テキスト", {u16(u"日本語テキスト")}},
        {u"!!! — ...", {}},
        {u"\u0301\u0308", {}},
        // Spacing marks stay in their word, as the full-text table keeps them; the nasal sign
        // and the virama are nonspacing and fold away.
        {u"हिंदी भाषा", {u16(u"हिदी"), u16(u"भाषा")}},
        {u"தமிழ் நாடு", {u16(u"தமிழ"), u16(u"நாடு")}},
        // Numbers of every kind, as the table's tokenizer reads them.
        {u"x² Ⅻ", {u16(u"x²"), u16(u"ⅻ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u16(c.input).toStdString());
        EXPECT_EQ(SearchNormalizer::tokens(u16(c.input)), c.tokens);
    }
    QString surrogate = QStringLiteral("ab");
    surrogate.append(QChar(0xDC00));
    surrogate.append(QStringLiteral("cd"));
    EXPECT_EQ(SearchNormalizer::tokens(surrogate), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
}

TEST(SearchNormalizer, quotesEveryTermOfTheMatchExpression)
{
    struct Case {
        const char16_t* query;
        std::optional<QString> expression;
    };
    const Case cases[] = {
        {u"Fatura 2024!", u16(u"\"fatura\"* \"2024\"*")},
        {u"NEAR(a b) OR c", u16(u"\"near\"* \"a\"* \"b\"* \"or\"* \"c\"*")},
        {u"col:x \"y", u16(u"\"col\"* \"x\"* \"y\"*")},
        {u"fat fatura fatura", u16(u"\"fatura\"*")}, // implied words add nothing
        {u"\" * ^ + -", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u16(c.query).toStdString());
        EXPECT_EQ(SearchNormalizer::matchExpression(u16(c.query)), c.expression);
    }
}

} // namespace
