#pragma once

#include <NotchKit/Window/FullscreenDetector.h>

#include <QObject>

#include <memory>
#include <vector>

namespace HubCore {
class X11EventConnection;
}

namespace NotchKit {

// The client windows an EWMH window manager lists, read over the program's private X11 event
// connection so that watching the root window never changes what Qt's own connection selected.
// That connection's core event mask on the root window is this list's.
class X11WindowList final : public QObject {
    Q_OBJECT
public:
    // At most this many clients are read, the topmost ones.
    static constexpr int maximumClients = 2048;

    explicit X11WindowList(HubCore::X11EventConnection& events, QObject* parent = nullptr);
    ~X11WindowList() override;

    bool isConnected() const;

    // The windows shown on the current desktop, front to back, each with its frame and owner;
    // windows of `excludedPID` are left out. Docks, the desktop, menus, tooltips and
    // notifications are not application windows and never count.
    std::vector<FullscreenDetector::Window> windows(qint32 excludedPID);

    // While on, `changed` follows the active window, the desktop, the stacking order and
    // windows entering or leaving full screen; each burst of X events gives one signal.
    void setWatching(bool on);

Q_SIGNALS:
    void changed();

private:
    struct Connection;
    void watchClients(const std::vector<quint32>& clients);
    void stopWatching();

    std::unique_ptr<Connection> m_x;
};

} // namespace NotchKit
