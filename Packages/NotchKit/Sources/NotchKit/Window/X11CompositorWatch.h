#pragma once

#include <QObject>

#include <memory>

namespace HubCore {
class X11EventConnection;
}

namespace NotchKit {

// Whether a compositing manager runs on the X11 screen (someone owns _NET_WM_CM_S<n>), followed
// through XFixes selection events over the program's private X11 event connection. Without one, the transparent
// parts of a window show black.
class X11CompositorWatch final : public QObject {
    Q_OBJECT
public:
    // Watches the screen of `events`; never compositing when Qt does not run on X11.
    explicit X11CompositorWatch(HubCore::X11EventConnection& events, QObject* parent = nullptr);
    ~X11CompositorWatch() override;

    bool isCompositing() const { return m_compositing; }

Q_SIGNALS:
    void changed();

private:
    struct Connection;
    bool readOwner();

    std::unique_ptr<Connection> m_x;
    bool m_compositing = false;
};

} // namespace NotchKit
