/*
 * Checks how text from outside is reduced to one short line. Blanks and controls collapse to
 * single spaces, invisible direction and zero width scalars vanish, and characters built from too
 * many scalars shrink to their first one. Length is then limited in whole visible characters,
 * never in code units. The last test applies this to a complete status, where an empty source or
 * title refuses it.
 */
#include <ModuleStatusBoard/Models/StatusSanitizer.h>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusUpdate;
namespace StatusSanitizer = ModuleStatusBoard::StatusSanitizer;

namespace {

QString repeated(const QString& text, int count) { return text.repeated(count); }

// Four emoji joined by three zero width joiners: seven scalars and eleven UTF-16 units that count
// as one character.
const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
// Two regional indicators, four UTF-16 units, that together form one character.
const QString flag = QStringLiteral("\U0001F1F9\U0001F1F7");
const QString ellipsis = QStringLiteral("\u2026");

// The base and its combining marks form a single character, so withMarks("e", 15) is one character
// of 16 scalars, the longest kept whole.
QString withMarks(const QString& base, int marks) { return base + QString(marks, QChar(0x0301)); }

} // namespace

TEST(StatusSanitizer, cleansTextsToOneLine)
{
    // Dropping and replacing differ: a control becomes a space, while a zero width space leaves
    // nothing. In the row with one kept space, dropping the two scalars brings two blanks
    // together, and these must still collapse into one.
    const struct {
        const char* name;
        QString text;
        QString expected;
    } rows[] = {
        {"plain", "Tests passed", "Tests passed"},
        {"blanks only", " \t\r\n  \u00A0\u3000", ""},
        {"runs of blanks become one space", "one\n\t   two", "one two"},
        {"ends trimmed, nothing else", "  (one)  ", "(one)"},
        {"controls separate words", QStringLiteral("a\u0007b\u007Fc\u0085d") + QChar(0) + "e", "a b c d e"},
        {"CRLF is one break", "one\r\ntwo", "one two"},
        {"zero width space joins", "one\u200Btwo", "onetwo"},
        {"direction controls dropped", "ab\u202Ecd\u2066ef\u2069\u200F\u061C", "abcdef"},
        {"dropped scalar keeps one space", "a \u200B\uFEFF b", "a b"},
        {"zero width joiner stays", family + " ok", family + " ok"},
        {"flag stays", flag, flag},
        {"16 scalars stay", withMarks("e", 15), withMarks("e", 15)},
        {"17 scalars are overgrown", withMarks("e", 16) + "x", "ex"},
        {"20 marks become the letter", "a" + withMarks("e", 20) + "b", "aeb"},
        {"overgrown emoji keeps its first scalar", withMarks(QStringLiteral("\U0001F600"), 30),
         QStringLiteral("\U0001F600")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StatusSanitizer::cleanText(row.text, StatusSanitizer::titleLimit), row.expected);
    }
}

TEST(StatusSanitizer, cutsByCharactersWithAnEllipsis)
{
    // The ellipsis counts towards the limit, so 61 letters at limit 60 become 59 plus the
    // ellipsis. With 58 letters and " bb", the first 59 characters end in a blank, which is
    // removed, so the result is only 59 characters long.
    const QString a = QStringLiteral("a");
    const struct {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    } rows[] = {
        {"exactly the limit", repeated(a, 60), 60, repeated(a, 60)},
        {"one over", repeated(a, 61), 60, repeated(a, 59) + ellipsis},
        {"blank before the ellipsis removed", repeated(a, 58) + " bb", 60, repeated(a, 58) + ellipsis},
        {"emoji sequences count once", repeated(family, 61), 60, repeated(family, 59) + ellipsis},
        {"flags count once", repeated(flag, 33), 32, repeated(flag, 31) + ellipsis},
        {"combining marks count with their letter", repeated(withMarks("e", 3), 61), 60,
         repeated(withMarks("e", 3), 59) + ellipsis},
        {"limit one", "ab", 1, ellipsis},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString cleaned = StatusSanitizer::cleanText(row.text, row.limit);
        EXPECT_EQ(cleaned, row.expected);
    }
}

TEST(StatusSanitizer, looksOnlyAtTheFirst1024Characters)
{
    // The 1024th character is a blank, so flattening drops it and everything after is unseen.
    EXPECT_EQ(StatusSanitizer::cleanText(repeated("a", 1023) + " " + repeated("b", 3976), 5000), repeated("a", 1023));
    // Characters, not code units: 1024 emoji of eleven units each are all kept.
    EXPECT_EQ(StatusSanitizer::cleanText(repeated(family, 1030), 5000), repeated(family, 1024));
    // One character of a million scalars is still a single (overgrown) character.
    EXPECT_EQ(StatusSanitizer::cleanText(withMarks("e", 1'000'000) + "x", 60), "ex");
    // Each "ab " is three characters, so the 59 kept before the ellipsis are 19 groups (57) plus
    // "ab". The 1.2 million characters of input must not change that.
    EXPECT_EQ(StatusSanitizer::cleanText(repeated("ab ", 400'000), 60), repeated("ab ", 19) + "ab" + ellipsis);
}

TEST(StatusSanitizer, cleansAStatusOrRefusesIt)
{
    // Detail and key contain nothing visible, so each becomes absent instead of an empty string,
    // while the rest of the status survives.
    const StatusUpdate messy{"  my\tscript ", repeated("t", 70), QStringLiteral(" \n "), StatusUpdate::State::failed,
                             QStringLiteral("\u200B")};
    const auto cleaned = StatusSanitizer::clean(messy);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->source, "my script");
    EXPECT_EQ(cleaned->title, repeated("t", 59) + ellipsis);
    EXPECT_EQ(cleaned->detail, std::nullopt);
    EXPECT_EQ(cleaned->key, std::nullopt);
    EXPECT_EQ(cleaned->state, StatusUpdate::State::failed);

    // Each field has its own limit: 32 characters for the source, 120 for the detail and 64 for
    // the key, with the ellipsis included.
    const StatusUpdate longFields{repeated("s", 40), "t", repeated("d", 130), StatusUpdate::State::done,
                                  repeated("k", 70)};
    const auto cut = StatusSanitizer::clean(longFields);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->source, repeated("s", 31) + ellipsis);
    EXPECT_EQ(cut->detail, repeated("d", 119) + ellipsis);
    EXPECT_EQ(cut->key, repeated("k", 63) + ellipsis);

    // Source and title are required after cleaning, so a text made only of blanks or dropped
    // scalars refuses the whole status.
    EXPECT_EQ(StatusSanitizer::clean({"\t", "title", {}, StatusUpdate::State::info, {}}), std::nullopt);
    EXPECT_EQ(StatusSanitizer::clean({"ci", "\u202E \u200B", {}, StatusUpdate::State::info, {}}), std::nullopt);
    EXPECT_EQ(StatusSanitizer::cleanOptional(std::nullopt, 10), std::nullopt);
}
