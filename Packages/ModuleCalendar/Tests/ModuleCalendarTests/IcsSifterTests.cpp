#include "LargeInvite.h"

#include <ModuleCalendar/Store/IcsSifter.h>

#include <gtest/gtest.h>

using namespace ModuleCalendar;

namespace {

QByteArray sifted(const QByteArray& bytes, qsizetype piece = 0, qsizetype limit = qsizetype(1) << 24)
{
    IcsSifter sifter(limit);
    if (piece <= 0)
        piece = std::max<qsizetype>(1, bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        sifter.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    EXPECT_TRUE(sifter.finish());
    return sifter.kept();
}

const QByteArray longValue(IcsSifter::binaryLineLimit + 1, 'A');

} // namespace

TEST(IcsSifter, leavesOutOnlyLongBinaryValuesWhole)
{
    const QByteArray before = "BEGIN:VEVENT\r\nUID:a\r\n";
    const QByteArray after = "SUMMARY:after\r\nEND:VEVENT\r\n";
    const struct {
        const char* name;
        QByteArray line;
        bool kept;
    } cases[] = {
        {"a linked attachment", "ATTACH;FMTTYPE=application/pdf:https://example.org/agenda.pdf\r\n", true},
        {"a short inline attachment", "ATTACH;ENCODING=BASE64;VALUE=BINARY:" + QByteArray(100, 'A') + "\r\n", true},
        {"a long attachment, folded", LargeInvite::folded("ATTACH;ENCODING=BASE64;VALUE=BINARY:" + longValue), false},
        {"a long attachment on one line", "attach;encoding=base64:" + longValue + "\r\n", false},
        {"its name folded", "ATT\r\n ACH:" + longValue + "\r\n", false},
        {"any property marked binary", "X-PHOTO;VALUE=\"BINARY\":" + longValue + "\r\n", false},
        {"any property in base64", "X-LOGO;Encoding=Base64:" + longValue + "\n", false},
        {"a colon inside quotes ends no name", "X-IMAGE;X-LABEL=\"a:b\";ENCODING=BASE64:" + longValue + "\r\n", false},
        {"a quoted parameter marks nothing", "DESCRIPTION;ALTREP=\"x;ENCODING=BASE64\":" + longValue + "\r\n", true},
        {"a long description", LargeInvite::folded("DESCRIPTION:" + longValue), true},
        {"a line without a colon", "NO COLON HERE\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = before + c.line + after;
        EXPECT_EQ(sifted(file), c.kept ? file : before + after);
    }
}

TEST(IcsSifter, keepsTheSameHoweverTheFileIsCutAndHoldsNoAttachment)
{
    const QByteArray invite = LargeInvite::make();
    const QByteArray whole = sifted(invite);
    EXPECT_LT(whole.size(), 600'000) << "the 1.5 MB attachment is left out";
    EXPECT_TRUE(whole.contains(LargeInvite::folded("ORGANIZER;CN=Ada Lovelace:mailto:ada@example.org")));
    EXPECT_FALSE(whole.contains("ATTACH"));
    EXPECT_TRUE(whole.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    for (const qsizetype piece : {1, 2, 3, 74, 75, 76, 4096, 65536}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(sifted(invite, piece), whole);
    }

    // Fifteen megabytes of attachment, streamed: none of it is ever kept.
    IcsSifter sifter(qsizetype(1) << 20);
    ASSERT_TRUE(sifter.feed("BEGIN:VEVENT\r\nATTACH;VALUE=BINARY;ENCODING=BASE64:"));
    QByteArray piece; // folded lines of base64, each going on with the value
    while (piece.size() < 65'000)
        piece += "\r\n " + QByteArray(74, 'Q');
    qint64 fed = 0;
    while (fed < (qint64(15) << 20)) {
        ASSERT_TRUE(sifter.feed(piece));
        fed += piece.size();
    }
    ASSERT_TRUE(sifter.feed("\r\nEND:VEVENT\r\n"));
    EXPECT_TRUE(sifter.finish());
    EXPECT_EQ(sifter.kept(), "BEGIN:VEVENT\r\nEND:VEVENT\r\n");
    EXPECT_GT(sifter.leftOut(), fed);
}

TEST(IcsSifter, anItemKeepingMoreThanTheLimitIsTooLarge)
{
    const QByteArray file = "BEGIN:VEVENT\r\nDESCRIPTION:" + QByteArray(1000, 'x') + "\r\nEND:VEVENT\r\n";
    for (const auto& [limit, fits] : {std::pair{file.size(), true}, std::pair{file.size() - 1, false}}) {
        SCOPED_TRACE(limit);
        IcsSifter sifter(limit);
        for (qsizetype at = 0; at < file.size(); at += 100)
            sifter.feed(QByteArrayView(file).sliced(at, std::min<qsizetype>(100, file.size() - at)));
        EXPECT_EQ(sifter.finish(), fits);
        EXPECT_EQ(sifter.isOverLimit(), !fits);
        EXPECT_EQ(sifter.kept(), fits ? file : QByteArray()) << "nothing half kept";
    }
    SCOPED_TRACE("an attachment left out does not count");
    IcsSifter sifter(100);
    sifter.feed("BEGIN:VEVENT\r\nATTACH:" + longValue + "\r\nEND:VEVENT\r\n");
    EXPECT_TRUE(sifter.finish());
}
