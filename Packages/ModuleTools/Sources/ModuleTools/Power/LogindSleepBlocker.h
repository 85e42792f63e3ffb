#pragma once

#include <ModuleTools/Power/SleepBlocking.h>

#include <HubCore/Platform/DBus/DesktopPortal.h>
#include <HubCore/Platform/DBus/Logind.h>
#include <HubCore/Platform/DBus/ScreenSaver.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ModuleTools {

// Keeps the system awake through an inhibitor lock of systemd-logind on the system bus
// ("sleep:idle", mode "block", named "Brimvale: Keep Awake"). The lock is the descriptor logind
// hands back: closing it releases the lock, and the kernel closes it should the process die.
// Logind's idle handling is not the desktop's, so the desktop is asked too, on the session bus:
// the portal's Inhibit with Suspend (and Idle when the display is to stay on), released by
// closing its request; without a portal that answers, the screen saver's Inhibit keeps the
// display on.
//
// A hold is granted only when every half asked for is held: the system half is logind's lock
// (a portal that refuses outright refuses it too), the display half the portal's Idle or the
// screen saver's inhibit. A partial grant is given up again and counts as refused. A desktop
// service nobody owns is not asked. Every call is asynchronous and waits at most `callTimeout`,
// so a begin answers within two of them (the screen saver is asked only once the portal did not
// grant). Main thread only.
class LogindSleepBlocker final : public SleepBlocking {
public:
    struct Environment {
        // Asked for at each begin; an unconnected bus, or none, stands for a missing one.
        std::function<QDBusConnection()> systemBus;
        std::function<QDBusConnection()> sessionBus;
        QString logindService = QString(HubCore::Logind::service);
        QString portalService = QString(HubCore::DesktopPortal::service);
        QString screenSaverService = QString(HubCore::ScreenSaver::service);
        std::chrono::milliseconds callTimeout{1000};

        // The system and session buses of this process.
        static Environment live();
    };

    static QString lockName() { return QStringLiteral("Brimvale: Keep Awake"); }

    explicit LogindSleepBlocker(Environment environment);
    // Gives up what is held; answers still on their way are not waited for.
    ~LogindSleepBlocker() override;
    LogindSleepBlocker(const LogindSleepBlocker&) = delete;
    LogindSleepBlocker& operator=(const LogindSleepBlocker&) = delete;

    void begin(bool keepsDisplayOn, Answer answered) override;
    void release() override;

    bool isHeld() const { return m_hold != nullptr; }
    // Whether a begin waits for its answers.
    bool isAsking() const { return m_attempt != nullptr; }

    struct Hold;
    struct Attempt;

private:
    void ask(const std::shared_ptr<Attempt>& attempt);
    void askScreenSaver(const std::shared_ptr<Attempt>& attempt);
    void answered(const std::shared_ptr<Attempt>& attempt);
    int timeoutMilliseconds() const;

    Environment m_environment;
    // Every reply watcher lives under it, so none outlives the blocker.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<Hold> m_hold;
    std::shared_ptr<Attempt> m_attempt;
};

} // namespace ModuleTools
