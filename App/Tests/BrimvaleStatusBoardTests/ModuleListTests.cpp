/*
 * Holds the application's module list to a table of thirteen rows. The fixture builds a registry
 * from makeAllModules, and the tests compare it with the table by position, so adding, removing or
 * moving a module means changing the table as well. One test fixes the order and another each
 * module's identity, permissions and symbol. A third applies placeholder rules to modules whose id
 * is not among the landed ones.
 */
#include <App/ModuleList.h>

#include <TestSupport/TestServices.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QColor>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include <memory>

namespace {

using HubCore::HubPermission;

// One expected module, compared field by field with what the real one reports. The id also goes
// into defaults keys, so changing it would lose what users have stored.
struct ModuleRow {
    const char* id;
    const char* displayName;
    QList<HubPermission> permissions;
    const char* systemImage;
    QRgb tint;
    bool hasCompactIndicator;
};

// In registry order: the menu, the settings and the launch all follow it.
const ModuleRow expectedModules[] = {
    {"serverMonitor", "Server Monitor", {HubPermission::notifications}, "server.rack", qRgb(255, 69, 58), true},
    {"portManager", "Port Manager", {}, "powerplug", qRgb(48, 209, 88), false},
    {"screenshots", "Screenshots", {HubPermission::folderAccess}, "camera.viewfinder", qRgb(10, 132, 255), false},
    {"windowLayouts", "Window Layouts", {HubPermission::accessibility}, "rectangle.split.2x1", qRgb(94, 92, 230), false},
    {"audioMixer", "Audio Mixer", {HubPermission::audioCapture}, "slider.vertical.3", qRgb(255, 159, 10), true},
    {"shipments", "Shipments", {}, "shippingbox", qRgb(162, 132, 94), false},
    {"tools", "Tools", {}, "timer", qRgb(64, 200, 224), true},
    {"calendar", "Calendar", {HubPermission::calendars}, "calendar", qRgb(255, 55, 95), true},
    {"devices", "Devices", {}, "headphones", qRgb(100, 210, 255), true},
    {"shelf", "Shelf", {}, "tray.full", qRgb(0, 199, 190), true},
    {"statusBoard", "Status Board", {}, "terminal", qRgb(191, 90, 242), true},
    {"prompter", "Prompter", {}, "text.justify.leading", qRgb(255, 204, 0), true},
    {"turkey", "Türkiye", {}, "turkishlirasign.circle", qRgb(227, 10, 23), true},
};

// The modules whose work is still to come: identity and placeholder pages only.
// The modules whose own pages have landed, one a line.
bool isPlaceholder(const QString& id)
{
    // An id that is not listed counts as a placeholder, so a new module is held to the placeholder
    // rules until it is added here.
    static const QStringList landed{
        QStringLiteral("screenshots"),   QStringLiteral("audioMixer"),  QStringLiteral("portManager"),
        QStringLiteral("turkey"),        QStringLiteral("shelf"),       QStringLiteral("devices"),
        QStringLiteral("windowLayouts"), QStringLiteral("statusBoard"), QStringLiteral("serverMonitor"),
        QStringLiteral("prompter"),      QStringLiteral("shipments"),   QStringLiteral("calendar"),
        QStringLiteral("tools"),
    };
    return !landed.contains(id);
}

class ModuleList : public ::testing::Test {
protected:
    // Has to stay above the registry: that member is only a reference, filled by a call on
    // services, and members are initialised in the order they are declared.
    TestSupport::TestServices services;
    HubCore::ModuleRegistry& registry = services.makeRegistry(Brimvale::makeAllModules);
};

TEST_F(ModuleList, givesTheRegistryAllThirteenInTheFixedOrder)
{
    // Asserted, not just expected, because the loop below indexes the registry by table position
    // and would run past the end of a shorter list.
    ASSERT_EQ(registry.modules().size(), std::size(expectedModules));
    for (std::size_t index = 0; index < std::size(expectedModules); ++index)
        EXPECT_EQ(registry.modules()[index]->id(), QString::fromUtf8(expectedModules[index].id)) << index;
}

TEST_F(ModuleList, eachModuleNamesItselfAndAsksForItsPermissions)
{
    ASSERT_EQ(registry.modules().size(), std::size(expectedModules));
    for (std::size_t index = 0; index < std::size(expectedModules); ++index) {
        const ModuleRow& row = expectedModules[index];
        const HubCore::HubModule& module = *registry.modules()[index];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(module.displayName(), QString::fromUtf8(row.displayName));
        EXPECT_FALSE(module.summary().isEmpty());
        // QList compares element by element, so a module needing several permissions would have to
        // name them in the table's order.
        EXPECT_EQ(module.requiredPermissions(), row.permissions);
        EXPECT_EQ(module.systemImage(), QString::fromUtf8(row.systemImage));
        // A symbol without a glyph would draw as the fallback in the menu and the tab bar.
        EXPECT_TRUE(HubDesign::SystemSymbol::glyph(module.systemImage()).has_value());
        // The comparison includes alpha. qRgb sets it to 255, so a translucent tint fails even if
        // its red, green and blue match.
        EXPECT_EQ(module.tint().rgba(), row.tint);
        EXPECT_EQ(module.hasCompactIndicator(), row.hasCompactIndicator);
        EXPECT_TRUE(registry.isSupported(module));
        // A module never stored as on starts off.
        EXPECT_FALSE(module.isEnabled());
    }
}

TEST_F(ModuleList, modulesStillToComeStartAndStopAtOnceAndShowPlaceholderPages)
{
    for (HubCore::HubModule* module : registry.modules()) {
        if (!isPlaceholder(module->id()))
            continue;
        SCOPED_TRACE(module->id().toStdString());
        int started = 0;
        // A counter in place of a flag catches a callback that runs twice as well as one that
        // never runs. It is read straight after the call, so the start has to finish before
        // returning.
        module->start([&] { ++started; });
        EXPECT_EQ(started, 1);
        int stopped = 0;
        module->stop([&] { ++stopped; });
        EXPECT_EQ(stopped, 1);

        EXPECT_FALSE(module->showsCompactIndicator());
        // Owns the pages made below as their Qt parent and deletes them at the end of each round,
        // so the raw pointers need no cleanup.
        QWidget parent;
        EXPECT_EQ(module->compactView(&parent), nullptr);
        std::vector<QWidget*> pages{module->expandedView(&parent), module->settingsView(&parent)};
        for (QWidget* page : pages) {
            const auto* placeholder = qobject_cast<HubDesign::ModulePlaceholderView*>(page);
            // The cast gives null for any other kind of widget, and the assertion stops the test
            // before the lines below would use it.
            ASSERT_NE(placeholder, nullptr);
            EXPECT_EQ(placeholder->parent(), &parent);
            EXPECT_EQ(placeholder->systemImage(), module->systemImage());
        }
    }
}

} // namespace
