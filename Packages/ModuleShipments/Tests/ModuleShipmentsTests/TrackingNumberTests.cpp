/*
 * Pins down how a typed tracking number becomes its stored form or is refused. A table of inputs
 * goes through TrackingNumber::normalized, a second test feeds it more than a million characters,
 * and a third checks that isNormalized accepts text already in that form and rejects text that
 * differs by case, a space or a slash.
 */
#include <ModuleShipments/Models/TrackingNumber.h>

#include <gtest/gtest.h>

#include <optional>

using namespace ModuleShipments;

namespace {

struct Row {
    const char* what;
    QString typed;
    // An empty optional means the text must be refused.
    std::optional<QString> expected;
};

} // namespace

TEST(TrackingNumber, normalisesOrRefusesWhatIsTyped)
{
    // Forty characters is the longest accepted length. The table uses this text as it is and with
    // one more digit, which pins the upper bound from both sides, as 12345 and 1234 do for the
    // lower bound of five.
    const QString forty(40, u'7');
    const Row rows[] = {
        {"spaces and breaks anywhere, upper-cased", QStringLiteral("  ab 12\n-34  "), QStringLiteral("AB12-34")},
        {"every white-space kind", QStringLiteral("A\tB\u000BC\u000CD\rE\u0085F\u2028G\u2029H\u00A0I\u3000J"),
         QStringLiteral("ABCDEFGHIJ")},
        {"exactly five", QStringLiteral("12345"), QStringLiteral("12345")},
        {"four", QStringLiteral("1234"), std::nullopt},
        {"exactly forty", forty, forty},
        {"forty-one", forty + u'7', std::nullopt},
        {"sharp s becomes SS and may reach the length", QStringLiteral("ab\u00DF1"), QStringLiteral("ABSS1")},
        {"dotless and dotted i", QStringLiteral("\u0131i123"), QStringLiteral("II123")},
        {"underscore", QStringLiteral("AB_123"), std::nullopt},
        {"full stop", QStringLiteral("AB.123"), std::nullopt},
        {"slash", QStringLiteral("AB/123"), std::nullopt},
        {"dot segment", QStringLiteral("../12345"), std::nullopt},
        {"query and fragment", QStringLiteral("12345?a=b#c"), std::nullopt},
        {"ampersand", QStringLiteral("12345&x=1"), std::nullopt},
        {"percent escape", QStringLiteral("12345%2F"), std::nullopt},
        {"at sign and colon", QStringLiteral("a:b@12345"), std::nullopt},
        {"control character", QStringLiteral("123\u000145"), std::nullopt},
        {"NUL", QString(QStringLiteral("12345")).append(QChar(0)), std::nullopt},
        {"zero-width space", QStringLiteral("123\u200B45"), std::nullopt},
        {"bidi override", QStringLiteral("\u202E12345"), std::nullopt},
        {"full-width letters", QStringLiteral("\uFF21\uFF22\uFF23\uFF24\uFF25"), std::nullopt},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0662\u0663\u0664\u0665"), std::nullopt},
        {"letter without an ASCII capital", QStringLiteral("\u00E712345"), std::nullopt},
        {"astral letter",
         QStringLiteral("\U0001D400"
                        "12345"),
         std::nullopt},
        {"lone surrogate", QString(QStringLiteral("12345")).append(QChar(0xD800)), std::nullopt},
        {"only white space", QStringLiteral(" \n\t "), std::nullopt},
    };
    for (const Row& row : rows) {
        // Adds the row's description to a failure message, since all rows share one expectation
        // line.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TrackingNumber::normalized(row.typed), row.expected);
    }
}

TEST(TrackingNumber, refusesAMegabyteQuickly)
{
    // 1 << 20 is 1,048,576 letters, and letters count towards the bound of forty.
    EXPECT_EQ(TrackingNumber::normalized(QString(1 << 20, u'A')), std::nullopt);
    // White space does not count towards the length, however much of it there is.
    EXPECT_EQ(TrackingNumber::normalized(QString(1 << 20, u' ') + QStringLiteral("ab123")), QStringLiteral("AB123"));
}

TEST(TrackingNumber, isNormalizedOnlyForItsOwnResult)
{
    // Lower case and a space are things normalized would repair, yet isNormalized refuses them: it
    // asks whether the text is already final, not whether it could be made so.
    EXPECT_TRUE(TrackingNumber::isNormalized(u"AB12-34"));
    EXPECT_FALSE(TrackingNumber::isNormalized(u"ab12-34"));
    EXPECT_FALSE(TrackingNumber::isNormalized(u"AB12 34"));
    EXPECT_FALSE(TrackingNumber::isNormalized(u"AB/12"));
}
