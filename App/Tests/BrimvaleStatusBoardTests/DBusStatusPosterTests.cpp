#include "StatusSignalRecorder.h"

#include <App/StatusBoard/DBusStatusPoster.h>
#include <TestSupport/PrivateBus.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using Brimvale::DBusStatusPoster;
using ModuleStatusBoard::StatusCommand;

namespace {
// Waits on bus traffic only; never a fixed delay.
constexpr int busTimeoutMilliseconds = 10'000;
} // namespace

TEST(DBusStatusPoster, countsOnlyAnotherProcessAsTheRunningApplication)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const qint64 ownId = QCoreApplication::applicationPid();
    EXPECT_FALSE(DBusStatusPoster(bus.connection(), ownId).isAppRunning());

    ASSERT_TRUE(bus.connection().registerService(QString(Brimvale::StatusBusAddress::serviceName)));
    EXPECT_FALSE(DBusStatusPoster(bus.connection(), ownId).isAppRunning());
    // Seen from a process with another id, this one is the application.
    EXPECT_TRUE(DBusStatusPoster(bus.connection(), ownId + 1).isAppRunning());
}

TEST(DBusStatusPoster, sendsOneDictionarySignal)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    StatusSignalRecorder recorder(bus.connection());
    ASSERT_TRUE(recorder.isListening());

    const StatusCommand command = StatusCommand::clear(QStringLiteral("ci"), std::nullopt);
    EXPECT_TRUE(DBusStatusPoster(bus.connection(), 0).post(command));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.received.isEmpty(); }, busTimeoutMilliseconds));
    EXPECT_EQ(recorder.signatures, QStringList{"a{sv}"});
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received.front(), command.userInfo());
}

TEST(DBusStatusPoster, failsWithoutABus)
{
    const DBusStatusPoster poster(QDBusConnection(QStringLiteral("never connected")), 0);
    EXPECT_FALSE(poster.isAppRunning());
    EXPECT_FALSE(poster.post(StatusCommand::clear()));
}
