#include <App/AppDelegate.h>
#include <App/StatusBoard/StatusBusAddress.h>
#include <ModuleStatusBoard/StatusBoardModule.h>
#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Waits on bus traffic only; never a fixed delay.
constexpr int busTimeoutMilliseconds = 10'000;

} // namespace

TEST(AppDelegate, handsOneOfEachServiceToEverythingItMakes)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    Brimvale::AppDelegate delegate(bus.connection());
    const NotchKit::AppServices& services = delegate.services();
    for (const void* service :
         {static_cast<const void*>(services.defaults), static_cast<const void*>(services.islandSettings),
          static_cast<const void*>(services.clock), static_cast<const void*>(services.scheduler),
          static_cast<const void*>(services.presence), static_cast<const void*>(services.activityCenter),
          static_cast<const void*>(services.permissions), static_cast<const void*>(services.processRunner),
          static_cast<const void*>(services.pointer), static_cast<const void*>(services.compositorWatch),
          static_cast<const void*>(services.registry)})
        EXPECT_NE(service, nullptr);
    EXPECT_EQ(services.registry, &delegate.registry());
    EXPECT_EQ(&services.scheduler->clock(), services.clock);

    // The registry stores its switches, the board and the island their settings, in the one store.
    const QString statusBoard = QString(ModuleStatusBoard::StatusBoardModule::moduleID);
    delegate.registry().setEnabled(true, statusBoard);
    EXPECT_EQ(services.defaults->boolValue(HubCore::ModuleRegistry::defaultsKey(statusBoard)), true);
    auto* board = qobject_cast<ModuleStatusBoard::StatusBoardModule*>(delegate.registry().module(statusBoard));
    ASSERT_NE(board, nullptr);
    board->setAccepting(true);
    EXPECT_EQ(services.defaults->boolValue(QStringLiteral("statusBoard.acceptsStatuses")), true);
    services.islandSettings->setHidesInFullscreen(false);
    EXPECT_EQ(services.defaults->boolValue(QStringLiteral("notch.hidesInFullscreen")), false);

    // Past the welcome, whose greeting would take the island before the board's peeks.
    services.defaults->setBool(QStringLiteral("onboarding.completed"), true);
    delegate.launch();
    ASSERT_NE(delegate.windowController(), nullptr);
    QDBusConnection sender = QDBusConnection::connectToBus(bus.address(), QStringLiteral("AppDelegateTests.sender"));
    ASSERT_TRUE(sender.isConnected());
    ASSERT_TRUE(bus.waitForOwner(QString(Brimvale::StatusBusAddress::serviceName), true));
    const auto send = [&](const QString& source) {
        QDBusMessage message = QDBusMessage::createSignal(Brimvale::StatusBusAddress::objectPath,
                                                          Brimvale::StatusBusAddress::interfaceName,
                                                          Brimvale::StatusBusAddress::signalName);
        message.setArguments(
            {QVariantMap{{"action", "show"}, {"source", source}, {"state", "done"}, {"title", "Done"}}});
        return sender.send(message);
    };
    const auto boardRows = [&](int count) {
        return QTest::qWaitFor([&] { return board->board().rows().size() == count; }, busTimeoutMilliseconds);
    };

    // A status from the command line's side reaches the delegate's board through its bridge. The
    // island's Focus filter, which the controller put on the delegate's activity center, reads
    // the delegate's island settings and drops the board's peek.
    services.islandSettings->setFocusPeekLevel(NotchKit::FocusPeekLevel::important);
    ASSERT_TRUE(send(QStringLiteral("ci")));
    ASSERT_TRUE(boardRows(1));
    EXPECT_FALSE(services.activityCenter->current()) << "the filter is not the controller's over these settings";

    // With the filter open, the next peek (from another source, past the throttle) is the center's.
    services.islandSettings->setFocusPeekLevel(NotchKit::FocusPeekLevel::all);
    ASSERT_TRUE(send(QStringLiteral("deploy")));
    ASSERT_TRUE(boardRows(2));
    ASSERT_TRUE(services.activityCenter->current());
    EXPECT_EQ(services.activityCenter->current()->moduleID(), statusBoard);

    sender = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("AppDelegateTests.sender"));
}
