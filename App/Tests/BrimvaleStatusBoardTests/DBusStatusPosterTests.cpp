/*
 * Checks the sending side of status commands against a private bus. The first two tests each start
 * a bus and hand its address and a process id to DBusStatusPoster::connect; the third gives an
 * address with no bus behind it. The results read are whether it connected, whether another
 * process owns the application's name, and whether a posted command arrives as one signal with the
 * expected dictionary.
 */
#include "StatusSignalRecorder.h"

#include <App/StatusBoard/DBusStatusPoster.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>
#include <TestSupport/PrivateBus.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using Brimvale::DBusStatusPoster;
using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusCommandLine::ClearCommand;

namespace {
// Waits on bus traffic only; never a fixed delay.
constexpr int busTimeoutMilliseconds = 10'000;
} // namespace

TEST(DBusStatusPoster, countsOnlyAnotherProcessAsTheRunningApplication)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const pid_t ownId = pid_t(QCoreApplication::applicationPid());
    const std::string address = bus.address().toStdString();
    ASSERT_TRUE(DBusStatusPoster::connect(address, ownId).isConnected());
    EXPECT_FALSE(DBusStatusPoster::connect(address, ownId).isAppRunning());

    // The name now has an owner, but that owner is this process and ownId was passed as the
    // caller's, so it still does not count as a running application.
    ASSERT_TRUE(bus.connection().registerService(QString(Brimvale::StatusBusAddress::serviceName)));
    EXPECT_FALSE(DBusStatusPoster::connect(address, ownId).isAppRunning());
    // Seen from a process with another id, this one is the application.
    EXPECT_TRUE(DBusStatusPoster::connect(address, ownId + 1).isAppRunning());
}

TEST(DBusStatusPoster, sendsOneDictionarySignal)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    StatusSignalRecorder recorder(bus.connection());
    // A bus keeps no signals for late listeners, so the recorder has to be listening before
    // anything is posted.
    ASSERT_TRUE(recorder.isListening());

    EXPECT_TRUE(DBusStatusPoster::connect(bus.address().toStdString(), 0).post(ClearCommand{"ci", std::nullopt}));
    // A true result from post says nothing about arrival, which is why the test then waits for the
    // recorder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.received.isEmpty(); }, busTimeoutMilliseconds));
    EXPECT_EQ(recorder.signatures, QStringList{"a{sv}"});
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received.front(), StatusCommand::clear(QStringLiteral("ci"), std::nullopt).userInfo());
}

TEST(DBusStatusPoster, failsWithoutABus)
{
    const DBusStatusPoster poster = DBusStatusPoster::connect("unix:path=/nonexistent/brimvale-test-bus", 0);
    EXPECT_FALSE(poster.isConnected());
    EXPECT_FALSE(poster.isAppRunning());
    EXPECT_FALSE(poster.post(ClearCommand{}));
}
