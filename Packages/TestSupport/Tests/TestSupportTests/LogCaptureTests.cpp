/*
 * Checks which messages a LogCapture takes and what it lets through to the handlers around it. A
 * capture works for as long as it is in scope, so each test logs while it lives and compares
 * lines() before it ends. Nested captures see a message from the innermost outwards.
 */
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LogCapture.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using TestSupport::LogCapture;

namespace {

Q_LOGGING_CATEGORY(calendar, "com.tessmerrow.brimvale.calendar")
Q_LOGGING_CATEGORY(shelf, "com.tessmerrow.brimvale.shelf")

} // namespace

TEST(LogCapture, takesOnlyTheCategoryAndTypesItIsToldFromAnyThread)
{
    struct Row {
        const char* name;
        LogCapture::Filter filter;
        QStringList expected;
    };
    // A field left unset does not restrict, and set fields must both match: ".shelf" with
    // QtInfoMsg drops "shelf debug" by type and "calendar info" by category.
    const Row rows[] = {
        {"everything", {}, {"calendar info", "shelf info", "shelf debug", "from a worker"}},
        {"one category", {.categoryEnding = ".calendar"}, {"calendar info"}},
        {"one type", {.types = {QtDebugMsg}}, {"shelf debug"}},
        {"both", {.categoryEnding = ".shelf", .types = {QtInfoMsg}}, {"shelf info", "from a worker"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture::Filter filter = row.filter;
        filter.passesOnCaptured = false;
        filter.passesOnOthers = false;
        LogCapture capture(filter);
        qCInfo(calendar) << "calendar info";
        qCInfo(shelf) << "shelf info";
        qCDebug(shelf) << "shelf debug";
        // Joined before lines() is read, so the worker's message is already there and comes last.
        std::thread([] { qCInfo(shelf) << "from a worker"; }).join();
        EXPECT_EQ(capture.lines(), row.expected);
    }
}

// The test main fails a test on a warning that reaches it: what a capture keeps back never does,
// and what it passes on is still seen by the outer capture and the test main's expectations.
TEST(LogCapture, passesOnThroughOuterCapturesToTheTestMain)
{
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^passed on$")));
    LogCapture outer;
    {
        LogCapture keepsBack({.categoryEnding = ".calendar", .passesOnCaptured = false});
        qCWarning(calendar) << "kept back";
        qCWarning(shelf) << "passed on";
        EXPECT_EQ(keepsBack.lines(), QStringList{"kept back"});
    }
    qCInfo(calendar) << "after the inner one";
    // "kept back" stopped at the inner capture; "passed on" did not match ".calendar" and went
    // through. The outer capture passes it on in turn, which meets the expectation above.
    EXPECT_EQ(outer.lines(), (QStringList{"passed on", "after the inner one"}));
    EXPECT_EQ(outer.count(QStringLiteral("passed on")), 1);
}
