#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace HubCore {

// Passive grabs of a few keys on the root window, each with exact modifiers and every
// combination of Caps Lock and Num Lock, and the presses they bring. A grab must live on the
// connection whose events are read, so this is the one user of Qt's own connection for input
// (`watchApplicationEvents`); tests hand decode() the events of a connection they read.
// Main thread only.
class X11KeyGrab {
public:
    struct Binding {
        xcb_keysym_t keysym = 0;
        // Shift, Control, Mod1 (Alt) and Mod4 only; the lock bits are added by the grab.
        std::uint16_t modifiers = 0;
    };

    struct Press {
        xcb_keysym_t keysym = 0;
        // Shift, Control, Mod1 and Mod4 held, without the lock bits.
        std::uint16_t modifiers = 0;
        bool isDown = false;
        bool isRepeat = false;
        friend bool operator==(const Press&, const Press&) = default;
    };

    enum class Error { noDisplay, noKey, refused };

    static constexpr std::uint16_t consideredModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
                                                         | XCB_MOD_MASK_4;

    // The connection is borrowed: it must outlive the grab.
    explicit X11KeyGrab(const X11Connection& connection);
    ~X11KeyGrab();
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    // All or nothing: a key another client holds (BadAccess) undoes the grabs made so far.
    std::expected<void, Error> grab(const std::vector<Binding>& bindings);
    void ungrab();
    bool isGrabbed() const { return !m_grabs.empty(); }

    // The press of a grabbed key, or none for any other event.
    std::optional<Press> decode(const xcb_generic_event_t* event);

    // Hands each press that arrives on Qt's connection to `onPress`, until ungrab or destruction.
    void watchApplicationEvents(std::function<void(const Press&)> onPress);

private:
    class Filter;
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };

    std::vector<xcb_keycode_t> keycodesOf(xcb_keysym_t keysym) const;

    const X11Connection& m_connection;
    std::vector<Grab> m_grabs;
    std::vector<std::pair<xcb_keycode_t, xcb_keysym_t>> m_keys;
    std::set<xcb_keycode_t> m_down;
    std::unique_ptr<Filter> m_filter;
};

} // namespace HubCore
