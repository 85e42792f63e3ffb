#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace NotchKit {

// Whether a compositing manager runs on the X11 screen (someone owns _NET_WM_CM_S<n>), followed
// through XFixes selection events over a private connection. Without one, the transparent
// parts of a window show black.
class X11CompositorWatch final : public QObject {
    Q_OBJECT
public:
    // `displayName` empty: the display of $DISPLAY. Never compositing when Qt does not run on X11.
    explicit X11CompositorWatch(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11CompositorWatch() override;

    bool isCompositing() const { return m_compositing; }

Q_SIGNALS:
    void changed();

private:
    struct Connection;
    void drainEvents();
    bool readOwner();

    std::unique_ptr<Connection> m_x;
    bool m_compositing = false;
};

} // namespace NotchKit
