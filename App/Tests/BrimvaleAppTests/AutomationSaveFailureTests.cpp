/*
 * Performs an action over a private bus while writing the settings is made to fail, and expects
 * the service to answer with an error in place of the action's own reply. The action stores a
 * value and then answers; the service, given the settings through watchSaves(), turns a failed
 * write into NotSaved. A second call, with writes working again, must get the plain answer.
 */
#include <App/Intents/AutomationService.h>

#include <TestSupport/PrivateBus.h>
#include <TestSupport/TestServices.h>

#include <QDBusPendingCall>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

constexpr int busTimeoutMilliseconds = 10'000;

// An action that stores what it adds, as the modules' actions do, and answers "Added".
struct SavingFixture {
    SavingFixture()
    {
        catalogue.addAction({
            .id = QStringLiteral("AddIntent"),
            .title = {"AutomationSaveFailureTests", "Add"},
            .parameters = {},
            .summary = {},
            .perform =
                [this](const QVariantMap&, AutomationReply reply) {
                    // Stored before the reply is given, so a failed write is already known when
                    // the service gets the answer.
                    test.defaults.setString(QStringLiteral("shelf.items"), QStringLiteral("[\"notes\"]"));
                    reply({QStringLiteral("Added"), {}});
                },
        });
        service = std::make_unique<AutomationService>(catalogue, test.scheduler, bus.connection());
        service->watchSaves(test.defaults);
        caller = bus.newConnection(QStringLiteral("caller"));
    }

    QDBusMessage perform()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            bus.connection().baseService(), QString(AutomationService::objectPath),
            QString(AutomationService::interfaceName), QStringLiteral("Perform"));
        call.setArguments({QStringLiteral("AddIntent"), QVariantMap()});
        // The service answers on this same thread, so a blocking call would wait for itself;
        // qWaitFor() keeps the event loop turning. After a timeout the result is an invalid
        // message, which is neither a reply nor an error.
        QDBusPendingCall pending = caller.asyncCall(call);
        return QTest::qWaitFor([&] { return pending.isFinished(); }, busTimeoutMilliseconds) ? pending.reply()
                                                                                             : QDBusMessage();
    }

    // Members are destroyed from the last to the first, so the service goes before the catalogue,
    // settings and bus it was given.
    TestSupport::PrivateBus bus;
    TestSupport::TestServices test;
    AutomationCatalogue catalogue;
    std::unique_ptr<AutomationService> service;
    QDBusConnection caller{QString()};
};

} // namespace

// The change is in effect, but would be gone after a quit: the caller must not hear "Added".
TEST(AutomationService, anActionWhoseChangeCouldNotBeSavedAnswersNotSaved)
{
    SavingFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());

    f.test.defaults.failWrites(HubCore::UserDefaults::SaveError::writeFailed);
    const QDBusMessage refused = f.perform();
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("com.tessmerrow.brimvale.Automation.Error.NotSaved"));
    EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("could not be saved")))
        << refused.errorMessage().toStdString();

    f.test.defaults.failWrites(std::nullopt);
    const QDBusMessage answered = f.perform();
    ASSERT_EQ(answered.type(), QDBusMessage::ReplyMessage) << answered.errorMessage().toStdString();
    EXPECT_EQ(answered.arguments().value(0).toString(), QStringLiteral("Added"))
        << "an earlier failure is not this call's";
}

} // namespace Brimvale
