/*
 * Grabs keys on the root window and turns their X11 events into Press values. grab() looks up the
 * keycodes of each keysym, sends one request per keycode and lock combination, and only then
 * collects the server's answers; any failure rolls everything back through ungrab(). decode()
 * recognises events by the keycodes recorded there and tracks held keys to mark repeats.
 * watchApplicationEvents() feeds it from Qt's native events, and has to follow grab(), which drops
 * an earlier filter.
 */
#include <HubCore/Platform/X11/X11KeyGrab.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <QCoreApplication>

// The XKB header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>

namespace HubCore {

namespace {

// Caps Lock and, on nearly every keymap, Num Lock.
constexpr std::array<std::uint16_t, 4> lockCombinations{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Repeats then arrive as presses without releases between them, so a repeat is told apart.
void askForDetectableRepeat(const X11Connection& connection)
{
    // A client must announce its XKB version before it makes other XKB requests.
    auto use = takeReply(connection, xcb_xkb_use_extension_reply,
                         xcb_xkb_use_extension(connection.get(), XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION));
    if (!use || !use->supported)
        return;
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The reply is waited for but not used. If the flag isn't set, a held key comes as release and
    // press pairs, and decode() reports no repeats.
    takeReply(connection, xcb_xkb_per_client_flags_reply,
              xcb_xkb_per_client_flags(connection.get(), XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0));
}

} // namespace

// Installed for as long as it lives; ungrab() destroys it to stop the reports.
class X11KeyGrab::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(X11KeyGrab& grab, std::function<void(const Press&)> onPress) : m_grab(grab), m_onPress(std::move(onPress))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override
    {
        // The application object may already be gone when a grab is destroyed late.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto press = m_grab.decode(static_cast<const xcb_generic_event_t*>(message));
        if (!press)
            return false;
        m_onPress(*press);
        // True keeps Qt from handling the event as well. Releases of grabbed keys end here too,
        // reported with isDown false.
        return true;
    }

private:
    X11KeyGrab& m_grab;
    std::function<void(const Press&)> m_onPress;
};

X11KeyGrab::X11KeyGrab(const X11Connection& connection) : m_connection(connection) {}

X11KeyGrab::~X11KeyGrab() { ungrab(); }

std::vector<xcb_keycode_t> X11KeyGrab::keycodesOf(xcb_keysym_t keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection.get());
    const int first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248, which fits the request's 8-bit field.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = takeReply(
        m_connection, xcb_get_keyboard_mapping_reply,
        xcb_get_keyboard_mapping(m_connection.get(), setup->min_keycode, static_cast<std::uint8_t>(count)));
    std::vector<xcb_keycode_t> codes;
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int k = 0; k < length; ++k) {
        if (syms[k] != keysym)
            continue;
        // The keysyms lie in rows, one per keycode. With first 8 and 7 keysyms per keycode, k = 20
        // is in row 2, keycode 10.
        const auto code = static_cast<xcb_keycode_t>(first + k / mapping->keysyms_per_keycode);
        // A keysym may fill several columns of one row; rows come in order, so comparing with the
        // last code is enough.
        if (codes.empty() || codes.back() != code)
            codes.push_back(code);
    }
    return codes;
}

std::expected<void, X11KeyGrab::Error> X11KeyGrab::grab(const std::vector<Binding>& bindings)
{
    // Starts from nothing: old grabs, held keys and the event filter all go, even if the new grab
    // then fails.
    ungrab();
    if (m_connection.hasFailed())
        return std::unexpected(Error::noDisplay);
    askForDetectableRepeat(m_connection);
    std::vector<xcb_void_cookie_t> cookies;
    for (const Binding& binding : bindings) {
        const auto codes = keycodesOf(binding.keysym);
        if (codes.empty()) {
            ungrab();
            return std::unexpected(Error::noKey);
        }
        for (xcb_keycode_t code : codes) {
            m_keys.emplace_back(code, binding.keysym);
            // The server matches modifiers exactly, so each lock state needs its own grab: Control
            // (4) becomes 4, 6, 20 and 22.
            for (std::uint16_t locks : lockCombinations) {
                const auto modifiers = static_cast<std::uint16_t>(binding.modifiers | locks);
                cookies.push_back(xcb_grab_key_checked(m_connection.get(), 0, m_connection.root(), modifiers, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                // Recorded before the server answers, so a rollback covers each request sent.
                m_grabs.push_back(Grab{code, modifiers});
            }
        }
    }
    bool refused = false;
    // Checked after all are sent, so the requests share the wait. The loop goes on after a refusal
    // to collect every answer.
    for (const auto& cookie : cookies)
        if (XcbError error{xcb_request_check(m_connection.get(), cookie)})
            refused = true;
    if (refused || m_connection.hasFailed()) {
        ungrab();
        return std::unexpected(refused ? Error::refused : Error::noDisplay);
    }
    return {};
}

void X11KeyGrab::ungrab()
{
    m_filter.reset();
    if (!m_connection.hasFailed() && !m_grabs.empty()) {
        for (const Grab& grab : m_grabs)
            xcb_ungrab_key(m_connection.get(), grab.keycode, m_connection.root(), grab.modifiers);
        // Ungrabbing has no reply to wait for, so without the flush the requests could stay in the
        // buffer.
        m_connection.flush();
    }
    m_grabs.clear();
    m_keys.clear();
    m_down.clear();
}

std::optional<X11KeyGrab::Press> X11KeyGrab::decode(const xcb_generic_event_t* event)
{
    if (!event || m_grabs.empty())
        return std::nullopt;
    const std::uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return std::nullopt;
    // Press and release events share one layout, so this cast serves both.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->root != m_connection.root())
        return std::nullopt;
    for (const auto& [code, keysym] : m_keys) {
        if (code != key->detail)
            continue;
        Press press;
        press.keysym = keysym;
        // Drops lock and button bits: Control with Num Lock, 0x14, is reported as 0x04.
        press.modifiers = key->state & consideredModifiers;
        press.isDown = type == XCB_KEY_PRESS;
        // insert() fails for a key already held, so press, press, release, press gives isRepeat
        // false, true, false, false.
        if (press.isDown)
            press.isRepeat = !m_down.insert(code).second;
        else
            m_down.erase(code);
        return press;
    }
    return std::nullopt;
}

void X11KeyGrab::watchApplicationEvents(std::function<void(const Press&)> onPress)
{
    m_filter = std::make_unique<Filter>(*this, std::move(onPress));
}

} // namespace HubCore
