#include <HubCore/Text/TextFolding.h>

#include <gtest/gtest.h>

namespace {

TEST(TextFolding, foldsCaseDiacriticsAndWidth)
{
    struct Case {
        const char16_t* input;
        const char16_t* folded;
    };
    const Case cases[] = {
        {u"ÇAĞRI ŞÖLEN Ü", u"cagri solen u"},
        {u"ı", u"ı"},                             // no language rule here: ı stays
        {u"Ｆａｔｕｒａ２０２４", u"fatura2024"}, // full width
        {u"ｶﾞ", u"カ"},                           // half-width katakana and its voiced mark
        {u"ﬁ x²", u"fi x²"},                      // case folding splits ﬁ; x² keeps its superscript
        {u"Straße", u"strasse"},
        {u"ΣΊΣΥΦΟΣ", u"σισυφοσ"},
        {u"e\u0301", u"e"},     // decomposed accent
        {u"\u0301\u0308", u""}, // marks alone
        {u"İ", u"i"},           // default folding keeps the dot, which then goes
        {u"한국어", u"한국어"}, // Hangul recomposes
        {u"\u00c5", u"a"},
        {u"A\u030a", u"a"}, // the same letter, decomposed
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.input).toStdString());
        EXPECT_EQ(HubCore::TextFolding::fold(QString::fromUtf16(c.input)), QString::fromUtf16(c.folded));
    }
}

TEST(TextFolding, givesOneFormForCanonicallyEquivalentTexts)
{
    // Precomposed, decomposed, and with marks in the other canonical order.
    const QString forms[] = {QString::fromUtf16(u"\u1EC7"), QString::fromUtf16(u"e\u0323\u0302"),
                             QString::fromUtf16(u"e\u0302\u0323"), QString::fromUtf16(u"\u00ea\u0323")};
    for (const QString& form : forms)
        EXPECT_EQ(HubCore::TextFolding::fold(form), QStringLiteral("e"));
}

TEST(TextFolding, keepsUnpairedSurrogatesAndNul)
{
    QString text = QStringLiteral("A");
    text.append(QChar(0xD800));
    text.append(QChar(u'\0'));
    text.append(QStringLiteral("B"));
    QString expected = QStringLiteral("a");
    expected.append(QChar(0xD800));
    expected.append(QChar(u'\0'));
    expected.append(QStringLiteral("b"));
    EXPECT_EQ(HubCore::TextFolding::fold(text), expected);
}

} // namespace
