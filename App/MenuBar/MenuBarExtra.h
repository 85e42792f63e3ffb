#pragma once

#include <App/MenuBar/MenuBarContent.h>

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace HubCore {
class UserDefaults;
}

namespace Brimvale {

// The tray icon with the application's menu (also on a left click), shown while
// "app.showsMenuBarIcon" is on and a tray host runs. A host that comes or goes later (the
// status-notifier watcher changing owner) shows or hides the icon then. Main thread.
class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    static inline const QString showsIconKey = QStringLiteral("app.showsMenuBarIcon");
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    struct Environment {
        // Whether some tray host would show an icon now.
        std::function<bool()> isTrayAvailable;
        // The bus whose status-notifier watcher is followed.
        QDBusConnection sessionBus = QDBusConnection(QString());

        // Qt's tray over the watcher on `bus`.
        static Environment live(QDBusConnection bus = QDBusConnection::sessionBus());
    };

    MenuBarExtra(const MenuBarContent& content, HubCore::UserDefaults& defaults, Environment environment,
                 QObject* parent = nullptr);
    ~MenuBarExtra() override;

    bool isIconShown() const;
    QSystemTrayIcon& trayIcon() const { return *m_tray; }
    QMenu& menu() const { return *m_menu; }

private:
    void update();

    HubCore::UserDefaults& m_defaults;
    Environment m_environment;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_loggedNoHost = false;
};

} // namespace Brimvale
