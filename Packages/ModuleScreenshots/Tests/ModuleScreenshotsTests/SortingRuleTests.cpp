/*
 * Checks how a sorting rule makes a folder name safe, how a text finds its folder, and how
 * strictly rules are read back from JSON. The cases are tables run in loops, with the input as
 * trace, so a failure names its row. An empty optional is the expected result for an unusable
 * name, an unmatched text and rejected JSON alike.
 */
#include <ModuleScreenshots/Models/SortingRule.h>

#include <gtest/gtest.h>

using ModuleScreenshots::SortingRule;

namespace {

SortingRule rule(const QString& folder, const QStringList& keywords = {})
{
    return SortingRule{QUuid::createUuid(), folder, keywords};
}

TEST(SortingRule, makesFolderNamesFitForOnePathComponent)
{
    struct Case {
        QString name;
        std::optional<QString> safe;
    };
    // The row with an explicit length of 12 needs it because a plain fromUtf16 would stop at the
    // embedded null. The length also takes in the literal's closing null, which must vanish from
    // the end.
    const Case cases[] = {
        {QStringLiteral("  Work / Invoices  "), QStringLiteral("Work Invoices")},
        {QStringLiteral("../x"), QStringLiteral("x")},
        {QStringLiteral("..."), std::nullopt},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("a:b\\c"), QStringLiteral("a b c")},
        {QString::fromUtf16(u"a\u0000b\u200Bc\nd\u2028e\tf", 12),
         QStringLiteral("a b c d e f")}, // the tab is a control character
        {QString::fromUtf16(u"\u00A0 tab\t "), QStringLiteral("tab")},
        {QString(70, QLatin1Char('k')), QString(60, QLatin1Char('k'))},
        {QString::fromUtf16(u"e\u0301").repeated(70),
         QString::fromUtf16(u"e\u0301").repeated(60)},             // characters, not units
        {QString::fromUtf16(u"/:\\.\n..\u0001 . "), std::nullopt}, // only separators, dots and spaces
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(rule(c.name).safeFolderName(), c.safe);
    }
}

TEST(SortingRule, picksTheFirstRuleWithAKeywordOfWholeWords)
{
    QList<SortingRule> rules = SortingRule::defaults();
    rules.append(rule(QStringLiteral("Mail"), {QStringLiteral("e-mail")}));
    // Keywords without a letter or digit hold no words, so they must match nothing rather than
    // everything; the "?! --" case below checks it.
    rules.append(rule(QStringLiteral("Nothing"), {QStringLiteral("?!"), QStringLiteral("--")}));
    rules.prepend(rule(QStringLiteral(".."), {QStringLiteral("toplam")})); // no usable name: skipped
    struct Case {
        QString text;
        std::optional<QString> folder;
    };
    // "e-mail" counts as the words "e" and "mail", found in any order and apart. "Faturalar
    // listesi" matches nothing, although "fatura" alone would pick a folder.
    const Case cases[] = {
        {QStringLiteral("Fatura No: 123\nToplam"), QStringLiteral("Faturalar")},
        {QStringLiteral("Faturalar listesi"), std::nullopt},
        {QStringLiteral("IMPORT os"), QStringLiteral("Kod")},
        {QStringLiteral("discord: class Foo"), QStringLiteral("Kod")},
        {QStringLiteral("mail from the e team"), QStringLiteral("Mail")},
        {QStringLiteral("?! --"), std::nullopt},
        {QStringLiteral("FATURA"), QStringLiteral("Faturalar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SortingRule::folderNameFor(c.text, rules), c.folder);
    }
}

TEST(SortingRule, readsItsJsonFormStrictly)
{
    const QList<SortingRule> rules{rule(QStringLiteral("A"), {QStringLiteral("x"), QStringLiteral("y")}),
                                   rule(QStringLiteral("B"))};
    EXPECT_EQ(SortingRule::fromJson(SortingRule::toJson(rules)), rules);
    // An empty array is a valid list of no rules, distinct from the empty optional of a failure.
    EXPECT_EQ(SortingRule::fromJson("[]"), QList<SortingRule>{});
    const QByteArray good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","folderName":"A","keywords":["x"]})";
    EXPECT_TRUE(SortingRule::fromJson("[" + good + "]"));
    // A braced id is refused although QUuid itself can parse one, and a missing "keywords" spoils
    // the whole list, good first entry included.
    const QByteArray bad[] = {
        "",
        "{}",
        "[" + good + ",{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"folderName\":\"B\"}]", // one bad entry
        R"([{"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","folderName":"A","keywords":[]}])",
        R"([{"id":"not-a-uuid","folderName":"A","keywords":[]}])",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","folderName":1,"keywords":[]}])",
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","folderName":"A","keywords":[1]}])",
        R"([7])",
    };
    for (const QByteArray& data : bad) {
        SCOPED_TRACE(data.toStdString());
        EXPECT_FALSE(SortingRule::fromJson(data));
    }
}

} // namespace
