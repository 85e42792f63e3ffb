/*
 * Runs the desktop's appearance settings from a fake portal on a private bus through to the
 * widgets that obey them, for reduced motion and increased contrast. Values arrive in two ways:
 * start reads them asynchronously, which finishReading waits for, and SettingChanged brings later
 * ones, which the changed signal reports. The last two tests follow the flags into an environment,
 * its cards and the island preview. There the portal's values are set before start, and the
 * reading ends before anything is bound or built.
 */
#include <NotchKit/Views/NotchPreview.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/DesktopAppearance.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Components/SelectableModuleCard.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace NotchKit;

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The settings portal with a few settings; an unknown one answers NotFound, as the portal does.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Looked up on each Read, so filling it before start is enough for a first reading. Changing
    // it announces nothing; change() does both.
    std::map<std::pair<QString, QString>, QVariant> values;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const auto found = values.find({group, key});
        if (found == values.end()) {
            // The error goes out as the reply, so the empty value returned below does not reach
            // the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Unknown setting"));
            return {};
        }
        // Wrapped twice: the reply is a variant that holds another variant, so a reader has to
        // unwrap two layers. The signal sent by change() has only one.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(found->second)));
    }
};

struct PortalFixture {
    PortalFixture()
    {
        // Leaves registered false, which the tests assert before they go on.
        if (!bus.isValid())
            return;
        portalBus = bus.newConnection(QStringLiteral("portal"));
        // The object is exported before the service name is taken, so whoever sees the name finds
        // the object behind it.
        portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
        registered = portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    // Stores the value as well as signalling it, so a later Read agrees with the signal.
    void change(const QString& group, const QString& key, const QVariant& value)
    {
        portal.values[{group, key}] = value;
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        portalBus.send(signal);
    }

    // Members are built in this order before the constructor's body runs and destroyed in reverse,
    // so the bus outlives the portal and its connection.
    TestSupport::PrivateBus bus;
    QDBusConnection portalBus{QString()};
    FakeSettingsPortal portal;
    bool registered = false;
};

// The first group holds the portal's own keys, the other two the GNOME keys used as fallback.
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

// Keeps the event loop running until the answers are in. The fake portal lives on this same
// thread, so a wait that blocked would also keep it from answering. Gives false after 5 seconds.
bool finishReading(DesktopAppearance& desktop)
{
    return QTest::qWaitFor([&] { return !desktop.isReading(); }, 5000);
}

} // namespace

TEST(DesktopAppearance, readsThePortalsSettingsWithGnomesAsFallback)
{
    PortalFixture f;
    ASSERT_TRUE(f.registered);
    using Values = std::map<std::pair<QString, QString>, QVariant>;
    struct Row {
        const char* name;
        // enable-animations works the other way round: false there means reduced motion. A portal
        // key that is present decides even when it is 0. A value of the wrong type or range counts
        // as unknown, so the text "1", a contrast of 7 and an unsigned 0 for a boolean all leave
        // the flags false.
        Values values;
        bool reducesMotion;
        bool increasedContrast;
    } rows[] = {
        {"nothing known", {}, false, false},
        {"the portal's own keys", {{{appearance, "reduced-motion"}, 1u}, {{appearance, "contrast"}, 1u}}, true, true},
        {"no preference", {{{appearance, "reduced-motion"}, 0u}, {{appearance, "contrast"}, 0u}}, false, false},
        {"GNOME's keys", {{{gnome, "enable-animations"}, false}, {{gnomeA11y, "high-contrast"}, true}}, true, true},
        {"the portal's keys decide over GNOME's",
         {{{appearance, "reduced-motion"}, 0u}, {{gnome, "enable-animations"}, false}},
         false,
         false},
        {"values of the wrong type or out of range",
         {{{appearance, "reduced-motion"}, QStringLiteral("1")},
          {{appearance, "contrast"}, 7u},
          {{gnome, "enable-animations"}, 0u}},
         false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One portal serves all rows, so the whole map is replaced and a new reader started for
        // each.
        f.portal.values = row.values;
        DesktopAppearance desktop(f.bus.connection());
        desktop.start();
        ASSERT_TRUE(finishReading(desktop));
        EXPECT_EQ(desktop.reducesMotion(), row.reducesMotion);
        EXPECT_EQ(desktop.increasedContrast(), row.increasedContrast);
    }
}

TEST(DesktopAppearance, followsChangedSettings)
{
    PortalFixture f;
    ASSERT_TRUE(f.registered);
    DesktopAppearance desktop(f.bus.connection());
    desktop.start();
    ASSERT_TRUE(finishReading(desktop));
    // Created after the first reading, so the count of 2 below covers just the two changes.
    QSignalSpy spy(&desktop, &DesktopAppearance::changed);

    f.change(appearance, QStringLiteral("reduced-motion"), 1u);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(desktop.reducesMotion());
    EXPECT_FALSE(desktop.increasedContrast());

    // The portal has sent no contrast value of its own, so GNOME's key decides.
    f.change(gnomeA11y, QStringLiteral("high-contrast"), true);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(desktop.increasedContrast());
    EXPECT_EQ(spy.count(), 2);
}

TEST(DesktopAppearance, withoutAPortalNothingIsReducedOrIncreased)
{
    // Nobody owns the portal's name on this bus, so the reading has to finish without a value
    // instead of staying open.
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    DesktopAppearance desktop(bus.connection());
    desktop.start();
    ASSERT_TRUE(finishReading(desktop));
    EXPECT_FALSE(desktop.reducesMotion());
    EXPECT_FALSE(desktop.increasedContrast());
}

TEST(DesktopAppearance, windowsOutsideTheIslandTakeTheDesktopsSettingsThroughABoundEnvironment)
{
    PortalFixture f;
    ASSERT_TRUE(f.registered);
    // Contrast is left out, so it starts as false and can be switched on by a signal further down.
    f.portal.values = {{{appearance, QStringLiteral("reduced-motion")}, 1u}};
    DesktopAppearance desktop(f.bus.connection());
    desktop.start();
    ASSERT_TRUE(finishReading(desktop));

    // A first-run window: its own environment, bound to the desktop.
    QWidget window;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&window, &environment);
    // Binding has to pass on the present values as well as later changes: motion was read before
    // this line, contrast changes after it.
    desktop.bind(environment);
    auto* card = new HubDesign::SelectableModuleCard(QStringLiteral("calendar"), Qt::red, QStringLiteral("Calendar"),
                                                     false, {}, &window);
    auto* permission = new HubDesign::PermissionCard(
        QStringLiteral("macwindow"), Qt::blue, HubDesign::PermissionCard::Style::card, QStringLiteral("Window access"),
        QStringLiteral("To move windows."), QStringLiteral("Never records the screen."),
        HubDesign::PermissionCard::Status::needed, QStringLiteral("Grant"), QStringLiteral("Granted"),
        QStringLiteral("Later."), {}, &window);
    EXPECT_TRUE(environment.reducesMotion());
    EXPECT_FALSE(environment.increasesContrast());

    card->setSelected(true);
    EXPECT_EQ(card->selectionAnimation()->animation(), HubDesign::HubMotion::reduced);
    // Read at once, with no time for an animation to run: the scale must not move at all.
    EXPECT_EQ(card->currentScale(), 1.0) << "the selected card does not grow";
    permission->setStatus(HubDesign::PermissionCard::Status::granted);
    EXPECT_EQ(permission->statusAnimation()->animation(), HubDesign::HubMotion::reduced);
    EXPECT_EQ(permission->checkmarkScale(), 1.0) << "the check mark only fades in";

    QSignalSpy spy(&desktop, &DesktopAppearance::changed);
    f.change(appearance, QStringLiteral("contrast"), 1u);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(environment.increasesContrast());
    // Asked through the card, which was given no environment of its own, so the one installed on
    // the window has to be found.
    EXPECT_TRUE(HubDesign::IslandEnvironment::increasesContrast(card));
}

TEST(DesktopAppearance, theIslandPreviewFollowsTheDesktop)
{
    PortalFixture f;
    ASSERT_TRUE(f.registered);
    // Both are switched on because false is also the result without any settings and would prove
    // nothing.
    f.portal.values = {{{appearance, QStringLiteral("reduced-motion")}, 1u},
                       {{appearance, QStringLiteral("contrast")}, 1u}};
    DesktopAppearance desktop(f.bus.connection());
    desktop.start();
    ASSERT_TRUE(finishReading(desktop));

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    HubCore::ModuleRegistry registry({}, defaults);
    NotchPreview preview(NotchPreview::Idle{}, registry, false, QSizeF(), 0, nullptr,
                         NotchViewModel::Environment{&scheduler, [] { return false; }, {}}, &desktop);
    preview.resize(600, 300);
    preview.show();
    ASSERT_NE(preview.rootView(), nullptr);
    EXPECT_TRUE(preview.rootView()->environment()->reducesMotion());
    EXPECT_TRUE(preview.rootView()->environment()->increasesContrast());
    // The flag has to reach the model too, not only the environment of the widgets.
    EXPECT_TRUE(preview.model()->reducesMotion());
}

#include "DesktopAppearanceTests.moc"
