/*
 * Builds a fresh menu on each call: a disabled heading, one checkable entry per registered module,
 * then the settings and quit entries. The registry, the permission environment and the router are
 * held by reference and passed on to the switch bindings, so they have to outlive this object.
 * Both callbacks in the actions may be empty, in which case their entries do nothing.
 */
#include <App/MenuBar/MenuBarContent.h>

#include <App/ModuleActivation.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubDesign/Components/SymbolIcon.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>

namespace Brimvale {

MenuBarContent::MenuBarContent(HubCore::ModuleRegistry& registry,
                               const HubCore::PermissionCenter::Environment& permissions, Actions actions,
                               SettingsRouter& router)
    : m_registry(registry)
    , m_permissions(permissions)
    , m_actions(std::move(actions))
    , m_router(router)
{
}

std::unique_ptr<QMenu> MenuBarContent::makeMenu() const
{
    auto menu = std::make_unique<QMenu>();
    // Size comes from the menu's style and colour from its palette, both read once here, so a menu
    // already made keeps its icons when the palette changes.
    const int iconSize = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu.get());
    const QColor iconColor = menu->palette().color(QPalette::WindowText);

    // A heading entry rather than a section: a tray host gets the menu over the bus, where a
    // section arrives as a bare separator and its title is lost.
    QAction* heading = menu->addAction(QCoreApplication::translate("MenuBarContent", "Modules"));
    heading->setEnabled(false);
    for (HubCore::HubModule* module : m_registry.modules()) {
        const QIcon icon = HubDesign::symbolIcon(module->systemImage(), iconColor, iconSize,
                                                 qGuiApp->devicePixelRatio());
        QAction* action = menu->addAction(icon, module->displayName());
        action->setObjectName(module->id());
        // An unsupported module keeps its place in the list but can't be chosen.
        action->setEnabled(m_registry.isSupported(*module));
        ModuleActivation::bindSwitch(action, module->id(), m_registry, m_actions.showSettings, m_permissions, m_router);
    }
    menu->addSeparator();

    QAction* settings = menu->addAction(QCoreApplication::translate("MenuBarContent", "Settings…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The callback is captured by copy and the menu is the context, so the entry doesn't depend on
    // this object and its connection ends with the menu.
    QObject::connect(settings, &QAction::triggered, menu.get(), [show = m_actions.showSettings] {
        if (show)
            show();
    });
    menu->addSeparator();

    QAction* quit = menu->addAction(QCoreApplication::translate("MenuBarContent", "Quit Brimvale"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, menu.get(), [requestQuit = m_actions.quit] {
        if (requestQuit)
            requestQuit();
    });
    return menu;
}

} // namespace Brimvale
