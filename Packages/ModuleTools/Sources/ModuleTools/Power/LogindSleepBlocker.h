#pragma once

#include <ModuleTools/Power/SleepBlocking.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace ModuleTools {

// Keeps the system awake through an inhibitor lock of systemd-logind on the system bus
// ("sleep:idle", mode "block", named "Brimvale: Keep Awake"). The lock is the descriptor logind
// hands back: closing it releases the lock, and the kernel closes it should the process die.
// Logind's idle handling is not the desktop's, so the desktop is asked too, on the session bus:
// the portal's Inhibit with Suspend (and Idle when the display is to stay on), released by
// closing its request; without a portal, the screen saver's Inhibit keeps the display on.
//
// A hold counts as granted when logind gave a descriptor and every desktop service that is there
// granted its part; a partial grant is given up again and counts as refused. A desktop service
// nobody owns is not asked. Every call waits at most `callTimeout`, on the calling thread.
// Main thread only.
class LogindSleepBlocker final : public SleepBlocking {
public:
    struct Environment {
        // Asked for at each begin; an unconnected bus, or none, stands for a missing one.
        std::function<QDBusConnection()> systemBus;
        std::function<QDBusConnection()> sessionBus;
        QString logindService = QStringLiteral("org.freedesktop.login1");
        QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
        QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
        std::chrono::milliseconds callTimeout{1500};

        // The system and session buses of this process.
        static Environment live();
    };

    static QString lockName() { return QStringLiteral("Brimvale: Keep Awake"); }

    explicit LogindSleepBlocker(Environment environment);
    // Gives up what is held.
    ~LogindSleepBlocker() override;
    LogindSleepBlocker(const LogindSleepBlocker&) = delete;
    LogindSleepBlocker& operator=(const LogindSleepBlocker&) = delete;

    bool begin(bool keepsDisplayOn) override;
    void release() override;

    bool isHeld() const { return m_hold.has_value(); }

private:
    struct Hold {
        QDBusUnixFileDescriptor sleepLock;
        // The portal's request object; empty when the portal was not asked.
        QString portalRequest;
        std::optional<std::uint32_t> screenSaverCookie;
        // The session bus the desktop's parts were asked on, to give them back on.
        QDBusConnection sessionBus{QString()};
    };
    enum class Answer { granted, absent, refused };

    std::optional<QDBusUnixFileDescriptor> takeSleepLock(const QDBusConnection& bus);
    Answer inhibitThroughPortal(const QDBusConnection& bus, bool keepsDisplayOn, Hold& hold);
    Answer inhibitScreenSaver(const QDBusConnection& bus, Hold& hold);
    void drop(Hold& hold);
    int timeoutMilliseconds() const;

    Environment m_environment;
    std::optional<Hold> m_hold;
};

} // namespace ModuleTools
