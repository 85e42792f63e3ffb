#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRegion>

namespace HubCore {
class X11Connection;
}

namespace NotchKit {

// An invisible X11 window (InputOnly) laid over parts of another window, to hear the pointer
// enter and leave them where that window, cut by its bounding shape, hears nothing. It draws
// nothing, so it needs no compositor. Clicks on it go no further, neither to the windows beneath
// nor to the desktop's root window. It lives on Qt's own X11 connection, so its requests keep
// their order with the covered window's. Main thread only.
class X11CrossingWindow final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11CrossingWindow(QObject* parent = nullptr);
    ~X11CrossingWindow() override;

    // Qt runs on X11 with the shape extension, so the window can be made.
    static bool isAvailable();

    // Takes the pointer over `area`, in the native pixels of window `below`, stacked just above
    // the top-level window holding `below`; an empty area unmaps it. `restack` asks the server
    // again where `below` is and stacks above it anew, after it moved or was raised.
    void cover(quint32 below, const QRegion& area, bool restack);

    // The X11 window, none until something was covered.
    quint32 window() const { return m_window; }
    bool isMapped() const { return m_mapped; }

Q_SIGNALS:
    // The pointer entered or left the window.
    void crossed();

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool create(const HubCore::X11Connection& x, quint32 below);
    void place(const HubCore::X11Connection& x, quint32 below);

    quint32 m_window = 0;
    quint32 m_below = 0;
    QRegion m_area;
    bool m_mapped = false;
};

} // namespace NotchKit
