#pragma once

#include <ModuleWindowLayouts/Accessibility/WindowAccessing.h>

#include <HubCore/Platform/DesktopEntries.h>

#include <QByteArray>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace ModuleWindowLayouts {

// The other applications' windows on an X display with an EWMH window manager. The clients of
// _NET_CLIENT_LIST are grouped into applications by the class half of WM_CLASS (clients without
// one, and this process's own windows, are left out) and named by their `.desktop` entry.
// Every request runs on a worker thread of the access's own, one operation at a time, on a
// connection of its own; replies are awaited under `replyTimeout` per application, so a server
// that stops answering only narrows the answer. Frames are the client windows' insides, in
// root-window pixels (what xwininfo calls the absolute corner); a move asks for the manager's
// frame around that (_NET_MOVERESIZE_WINDOW, north-west gravity, _NET_FRAME_EXTENTS and the
// client's border), after taking away a maximized or shaded state, and counts once the window
// stands there. Main thread.
class X11WindowAccess final : public WindowAccessing {
public:
    static constexpr std::chrono::milliseconds replyTimeout{400};
    // How long a restore waits for the window manager to carry its requests out.
    static constexpr std::chrono::milliseconds settleTimeout{1000};
    static constexpr std::chrono::milliseconds settlePollInterval{20};
    static constexpr int maximumClients = 2048;
    static constexpr int maximumTitleLength = 1024;
    static constexpr std::uint32_t maximumPropertyBytes = 64 * 1024;

    // `displayName` as in DISPLAY; empty means the DISPLAY of the environment.
    explicit X11WindowAccess(const QByteArray& displayName = {},
                             HubCore::DesktopEntries desktopEntries = HubCore::DesktopEntries());
    // Waits for an operation still running (bounded by the reply timeouts).
    ~X11WindowAccess() override;

    bool isAvailable() const override;
    void capture(QObject* context, std::function<void(QList<WindowRecord>)> done) override;
    void restore(const QList<WindowRecord>& records, QObject* context, std::function<void(int)> done) override;

    // What decides whether a client is a standard window, as read from its properties.
    struct WindowTraits {
        enum class Type { absent, normal, other };
        // The first type of _NET_WM_WINDOW_TYPE that the window manager standard names.
        Type type = Type::absent;
        bool transientFor = false;
        bool skipTaskbar = false;
        bool hidden = false;
        bool fullscreen = false;
        std::optional<std::uint32_t> desktop;
        std::optional<std::uint32_t> currentDesktop;
        int width = 0;
        int height = 0;
    };
    static bool isStandardWindow(const WindowTraits& traits);
    // _NET_WM_NAME when present (UTF-8, invalid bytes replaced), else WM_NAME (Latin-1 unless it
    // says UTF-8; COMPOUND_TEXT comes here converted to UTF-8), else empty; cut to
    // maximumTitleLength.
    static QString title(const std::optional<QByteArray>& netWMName, const std::optional<QByteArray>& wmName,
                         bool wmNameIsUTF8);

    struct State;

private:
    std::shared_ptr<State> m_state;
    QThreadPool m_pool;
};

} // namespace ModuleWindowLayouts
