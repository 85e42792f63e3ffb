/*
 * Checks that a Qt warning or critical message fails the running test unless an ExpectedMessages
 * in scope takes it. Failures on the test's own thread are caught in place with
 * EXPECT_NONFATAL_FAILURE. That macro does not catch failures from other threads, and a message
 * outside any test has no test to fail, so the last test runs this same binary again as a child
 * and reads its exit code and output.
 */
#include <TestSupport/ChildProcess.h>
#include <TestSupport/ExpectedMessages.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

using TestSupport::ExpectedMessages;

namespace {

Q_LOGGING_CATEGORY(probe, "com.tessmerrow.brimvale.probe")

QRegularExpression pattern(const char* text) { return QRegularExpression(QString::fromUtf8(text)); }

// A small suite of its own, run by the test main in a child: one test warns from a worker
// thread, one stays quiet, and a warning comes before any test runs.
const TestSupport::ChildEntry messagesChild("messages-suite", [](const QStringList&) {
    ::testing::RegisterTest("Child", "warnsFromAThread", nullptr, nullptr, __FILE__, __LINE__, [] {
        struct Warns : ::testing::Test {
            void TestBody() override
            {
                // Joined inside the body, so the warning arrives while this test is still the
                // running one.
                std::thread([] { qCWarning(probe) << "worker lost its file"; }).join();
            }
        };
        // GoogleTest takes the fixture class from the factory's return type and wants one class
        // per suite. Without the cast, Warns and Quiet would count as different fixtures of
        // "Child" and fail the suite.
        return static_cast<::testing::Test*>(new Warns);
    });
    ::testing::RegisterTest("Child", "quiet", nullptr, nullptr, __FILE__, __LINE__, [] {
        struct Quiet : ::testing::Test {
            void TestBody() override { qDebug() << "debug passes"; }
        };
        return static_cast<::testing::Test*>(new Quiet);
    });
    qWarning() << "said before any test";
    // The child holds all tests of this binary, including the one that starts it; without the
    // filter it would start children of its own.
    GTEST_FLAG_SET(filter, "Child.*");
    return RUN_ALL_TESTS();
});

} // namespace

TEST(TestMain, unexpectedWarningsFailTheRunningTest)
{
    EXPECT_NONFATAL_FAILURE(qCWarning(probe) << "disk on fire",
                            "unexpected Qt warning [com.tessmerrow.brimvale.probe]: disk on fire");
    EXPECT_NONFATAL_FAILURE(qCritical() << "worse", "unexpected Qt critical");
    {
        ExpectedMessages expected;
        // Allowed, not expected: no matching warning comes in this scope, and that is no failure.
        expected.allowWarning(pattern("^cannot read "));
        // Only matching messages are swallowed, and a warning expectation swallows no critical.
        EXPECT_NONFATAL_FAILURE(qWarning() << "something else", "something else");
        EXPECT_NONFATAL_FAILURE(qCritical() << "cannot read x", "cannot read x");
    }
    qDebug() << "debug output is no failure";
    qInfo() << "nor is info";
}

TEST(TestMain, expectationsSwallowTheirMessagesAndNameTheMissingOnes)
{
    {
        ExpectedMessages expected;
        expected.expectWarning(pattern("^cannot read ")).allowWarning(pattern("retrying"));
        qCWarning(probe) << "cannot read /a";
        qWarning() << "cannot read /b";
        std::thread([] { qWarning() << "cannot read /c"; }).join();
        // One expectation takes any number of matches, here /a, /b and /c. "retrying" never comes
        // and is only allowed.
        EXPECT_EQ(expected.matched(), 3) << "messages from other threads are matched too";
    }
    // A missing message is reported when the ExpectedMessages is destroyed, so the object has to
    // live and die inside the checked statement.
    EXPECT_NONFATAL_FAILURE(
        {
            ExpectedMessages expected;
            expected.expectWarning(pattern("never said"));
        },
        "an expected Qt message never came: never said");
    // An expectation ends with its scope.
    EXPECT_NONFATAL_FAILURE(qWarning() << "cannot read /d", "cannot read /d");
}

TEST(TestMain, workerWarningsFailTheirTestAndMessagesOutsideTestsArePrinted)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), TestSupport::childArguments(QStringLiteral("messages-suite")));
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_NE(child.exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] Child.warnsFromAThread"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("worker lost its file (from another thread)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] Child.quiet"))) << out.toStdString();
    // Only the worker's warning counts as a failed test; the one said before the tests goes to
    // stderr.
    EXPECT_TRUE(out.contains(QStringLiteral("1 FAILED TEST"))) << out.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("said before any test"))) << err.toStdString();
}
