#include "ChildProcess.h"
#include "ExpectedMessages.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Noise from Qt and the headless platform that no test controls, printed but never a failure.
// Keep it short: every entry hides a whole kind of message from every test.
const QRegularExpression& environmentalNoise()
{
    static const QRegularExpression noise(QStringLiteral(
        // Test runners often have no login session.
        "^QStandardPaths: XDG_RUNTIME_DIR not set"
        // The offscreen platform lacks window features the code asks for (raise, size hints, masks).
        "|^This plugin does not support "));
    return noise;
}

struct Unexpected {
    std::string text;
    std::string file;
    int line = -1;
};

// Whether a test runs, and what other threads said meanwhile; those are reported when the
// test ends, so a worker's message never lands in a neighbouring test or races its end.
std::mutex stateMutex;
bool testRunning = false;
std::vector<Unexpected> fromOtherThreads;
std::thread::id mainThread;
QtMessageHandler qtHandler = nullptr;
thread_local bool handling = false;

const char* typeName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    default: return "message";
    }
}

void fail(const Unexpected& u) { ADD_FAILURE_AT(u.file.empty() ? nullptr : u.file.c_str(), u.line) << u.text; }

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || handling) {
        qtHandler(type, context, message);
        return;
    }
    handling = true;
    const bool expected = TestSupport::ExpectedMessages::consume(type, message);
    if (expected || environmentalNoise().match(message).hasMatch()) {
        if (!expected)
            qtHandler(type, context, message);
        handling = false;
        return;
    }
    Unexpected u;
    u.text = std::string("unexpected Qt ") + typeName(type)
             + (context.category ? std::string(" [") + context.category + "]" : std::string()) + ": "
             + message.toStdString();
    if (context.file) {
        u.file = context.file;
        u.line = context.line;
    }
    bool reportNow = false;
    {
        const std::lock_guard lock(stateMutex);
        if (testRunning) {
            if (std::this_thread::get_id() == mainThread)
                reportNow = true;
            else
                fromOtherThreads.push_back(u);
        }
    }
    if (reportNow)
        fail(u);
    else
        qtHandler(type, context, message); // outside any test (start-up, shut-down): printed only
    handling = false;
}

class MessageListener final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(stateMutex);
        testRunning = true;
        fromOtherThreads.clear();
    }
    // Runs before the result printer's, so the failures count for this test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<Unexpected> pending;
        {
            const std::lock_guard lock(stateMutex);
            testRunning = false;
            pending.swap(fromOtherThreads);
        }
        for (const Unexpected& u : pending)
            fail(Unexpected{u.text + " (from another thread)", u.file, u.line});
    }
};

} // namespace

// Tests run headless unless the runner gave them a display, and never touch the user's files.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    }
    mainThread = std::this_thread::get_id();
    qtHandler = qInstallMessageHandler(&handleMessage);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessageListener);
    if (const auto childExit = TestSupport::runChildIfAsked(QCoreApplication::arguments()))
        return *childExit;
    return RUN_ALL_TESTS();
}
