#pragma once

#include <HubCore/Permissions/PermissionCenter.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QList>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace Brimvale::Testing {

// Permission readings over fakes that count how they were used. The window manager is probed on
// a worker thread, so its state and counter are atomic; a test may also hold the probe until it
// releases `probeGate`.
struct FakePermissionEnvironment {
    struct State {
        std::atomic<bool> windowManagerReachable = false;
        std::atomic<int> windowManagerProbes = 0;
        std::atomic<bool> probeWaits = false;
        QSemaphore probeGate;
        int busReads = 0;
        int desktopReads = 0;
        QStringList desktops{QStringLiteral("GNOME")};
        QList<HubCore::DesktopSettingsPage> openedPages;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    HubCore::PermissionCenter::Environment environment() const
    {
        return {
            .isWindowManagerReachable =
                [state = state] {
                    if (state->probeWaits)
                        state->probeGate.acquire();
                    ++state->windowManagerProbes;
                    return state->windowManagerReachable.load();
                },
            // A bus that is not connected: no notification server, so notifications are denied.
            .sessionBus =
                [state = state] {
                    ++state->busReads;
                    return QDBusConnection(QString());
                },
            .currentDesktops =
                [state = state] {
                    ++state->desktopReads;
                    return state->desktops;
                },
            .openPage =
                [state = state](const HubCore::DesktopSettingsPage& page) {
                    state->openedPages.append(page);
                    return true;
                },
        };
    }
};

// Lets every permission answer arrive: worker probes finish, then their queued answers run, also
// the reads those answers start in turn.
inline void settlePermissions()
{
    for (int round = 0; round < 10; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace Brimvale::Testing
