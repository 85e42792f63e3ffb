/*
 * Owns the tray icon and its menu and decides when the icon shows. The constructor wires the two
 * together, then listens for the preference and, on a connected bus, for a new owner of the
 * watcher service. Both signals lead to update(), which reads the preference and the host's
 * presence afresh, so they may arrive in any order.
 */
#include <App/MenuBar/MenuBarExtra.h>

#include <App/MenuBar/MenuBarIconEngine.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

namespace Brimvale {

MenuBarExtra::Environment MenuBarExtra::Environment::live(QDBusConnection bus)
{
    Environment environment;
    environment.sessionBus = std::move(bus);
    // The connection is copied from the member, because the parameter was moved from on the line
    // before.
    environment.isTrayAvailable = [bus = environment.sessionBus] {
        // Qt decides once whether a status-notifier host runs; the bus knows about later ones.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            return true;
        // A failed query yields false, so it counts as no host, like a bus without an interface.
        QDBusConnectionInterface* names = bus.interface();
        return names && names->isServiceRegistered(watcherService).value();
    };
    return environment;
}

MenuBarExtra::MenuBarExtra(const MenuBarContent& content, HubCore::UserDefaults& defaults, Environment environment,
                           QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
    , m_menu(content.makeMenu())
    , m_tray(new QSystemTrayIcon(this))
{
    m_tray->setIcon(MenuBarIconEngine::icon());
    m_tray->setToolTip(QStringLiteral("Brimvale"));
    // The tray icon doesn't take ownership of its context menu; m_menu keeps it alive.
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });

    connect(&m_defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
        if (key == showsIconKey)
            update();
    });
    if (m_environment.sessionBus.isConnected()) {
        m_watcher = new QDBusServiceWatcher(watcherService, m_environment.sessionBus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { update(); });
    }
    update();
}

// m_tray is a child of this object, but children are deleted only after the members, m_menu among
// them, are gone; hence the explicit delete.
MenuBarExtra::~MenuBarExtra()
{
    // The icon refers to the menu; let it go first.
    delete m_tray;
}

bool MenuBarExtra::isIconShown() const { return m_tray->isVisible(); }

void MenuBarExtra::update()
{
    // A preference that was never stored counts as on.
    const bool wanted = m_defaults.boolValue(showsIconKey).value_or(true);
    const bool available = m_environment.isTrayAvailable && m_environment.isTrayAvailable();
    // The flag is never reset, so the message appears at most once per object, however often a
    // host comes and goes.
    if (wanted && !available && !m_loggedNoHost) {
        m_loggedNoHost = true;
        qCInfo(HubCore::HubLog::logger(QStringLiteral("app")))
            << "No system tray runs; the menu-bar icon stays hidden until one appears";
    }
    m_tray->setVisible(wanted && available);
}

} // namespace Brimvale
