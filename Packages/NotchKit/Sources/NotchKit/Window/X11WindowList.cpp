/*
 * Reads the window manager's stacking list from the root window, asks the server about each client
 * in one batch, and turns the replies into frames with owner and opacity. Watching is a loop with
 * the caller: property events set a flag, the end of a burst turns it into `changed`, and the next
 * `windows` call selects events on the clients it finds. Atoms, subscription and the set of
 * watched clients live in one Connection object. Each public call first checks that this object is
 * usable, since it reaches the X connection through a pointer that can become null.
 */
#include <NotchKit/Window/X11WindowList.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QPointer>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string_view>

namespace NotchKit {

using HubCore::takeReply;
using HubCore::X11Connection;

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("notch")); }

// The value of _NET_WM_DESKTOP on a window that is shown on every desktop.
constexpr quint32 allDesktops = 0xFFFFFFFFu;

// The atoms the list reads, interned together in one round trip.
enum Atom : std::size_t {
    clientListStacking,
    currentDesktop,
    activeWindow,
    wmPid,
    wmWindowType,
    wmState,
    wmDesktop,
    frameExtents,
    wmWindowOpacity,
    stateHidden,
    stateFullscreen,
    typeDesktop,
    typeDock,
    typeMenu,
    typeDropdownMenu,
    typePopupMenu,
    typeTooltip,
    typeNotification,
    typeCombo,
    typeDnd,
    typeSplash,
    typeNormal,
    typeDialog,
    typeUtility,
    typeToolbar,
    // Stays last, so that it counts the entries above and sizes both arrays.
    atomCount
};

// In the same order as the Atom enum, which indexes the interned atoms. A name out of place would
// make the list read a different property without any error.
constexpr std::array<std::string_view, atomCount> atomNames{
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CURRENT_DESKTOP",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",
    "_NET_WM_DESKTOP",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
};

// Only sends the request; the cookie's reply has to be taken later. The type is left open here
// because `cardinals` checks it on the reply. `maxItems` counts units of 32 bits.
xcb_get_property_cookie_t askProperty(const X11Connection& x, xcb_window_t window, xcb_atom_t atom, quint32 maxItems)
{
    return xcb_get_property(x.get(), 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems);
}

// 32-bit items of a property, or none when it is absent or not 32-bit data of `type`.
std::vector<quint32> cardinals(const X11Connection& x, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const auto reply = takeReply(x, xcb_get_property_reply, cookie);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* items = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes, so 16 bytes are 4 items. The items are copied out because the
    // reply is freed on return.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(items, items + std::max(count, 0));
}

// The first item of a property. An absent, empty or wrongly typed one gives none, which callers
// keep apart from a stored 0.
std::optional<quint32> cardinal(const X11Connection& x, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const auto items = cardinals(x, cookie, type);
    if (items.empty())
        return std::nullopt;
    return items.front();
}

} // namespace

// What the list knows about its X connection. It does not own the event connection, so `events`
// turns null when that is destroyed, and `x()` may be called only after `usable()` has held.
struct X11WindowList::Connection {
    QPointer<HubCore::X11EventConnection> events;
    std::array<xcb_atom_t, atomCount> atoms{};
    bool hasAtoms = false;
    std::unique_ptr<HubCore::X11EventConnection::Subscription> subscription;
    // The clients whose property events are selected at present; `watchClients` compares against
    // it to send only the differences.
    std::set<xcb_window_t> watchedClients;
    bool watching = false;
    // Whether the current burst of events held one that matters; cleared when the burst ends.
    bool relevant = false;

    const X11Connection& x() const { return events->connection(); }
    bool usable() const { return events && hasAtoms && events->isConnected(); }
    xcb_atom_t operator[](Atom atom) const { return atoms[atom]; }
};

X11WindowList::X11WindowList(HubCore::X11EventConnection& events, QObject* parent)
    : QObject(parent)
    , m_x(std::make_unique<Connection>())
{
    m_x->events = &events;
    if (!events.isConnected()) {
        qCInfo(log) << "No X11 display for full-screen detection";
        return;
    }
    const std::vector<xcb_atom_t> atoms = HubCore::internAtoms(events.connection(), atomNames);
    std::copy(atoms.begin(), atoms.end(), m_x->atoms.begin());
    // A single missing atom makes the whole list unusable, as a filter comparing against
    // XCB_ATOM_NONE would silently stop working.
    m_x->hasAtoms = std::ranges::none_of(atoms, [](xcb_atom_t atom) { return atom == XCB_ATOM_NONE; });
    connect(&events, &HubCore::X11EventConnection::broken, this, [this] {
        if (m_x->watching)
            qCWarning(log) << "The X11 connection for full-screen detection broke";
        // The subscription ends and watching is marked off, so a later stop has nothing to undo on
        // the broken connection.
        m_x->subscription.reset();
        m_x->watching = false;
    });
}

// The subscription's callbacks hold `this`, and the event connection can outlive the list, so both
// the subscription and the selected events are given up here.
X11WindowList::~X11WindowList() { stopWatching(); }

bool X11WindowList::isConnected() const { return m_x->usable(); }

// Works in three passes: read the stacking order, send all requests for each client, then read the
// replies and filter. It also moves the event selection to the clients just found, so while
// watching, a client opened since is followed only after this has run again.
std::vector<FullscreenDetector::Window> X11WindowList::windows(qint32 excludedPID)
{
    if (!m_x->usable())
        return {};
    const X11Connection& x = m_x->x();
    const Connection& a = *m_x;
    const xcb_window_t root = x.root();

    const auto stackingCookie = askProperty(x, root, a[clientListStacking], maximumClients);
    const auto desktopCookie = askProperty(x, root, a[currentDesktop], 1);
    std::vector<quint32> stacking = cardinals(x, stackingCookie, XCB_ATOM_WINDOW);
    const std::optional<quint32> shownDesktop = cardinal(x, desktopCookie, XCB_ATOM_CARDINAL);
    // The list runs bottom to top; the detector wants front to back.
    std::reverse(stacking.begin(), stacking.end());

    // The pending requests of one client, kept until the second loop takes their replies.
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, types, states, desktop, extents, opacity;
    };
    std::vector<Asked> asked;
    asked.reserve(stacking.size());
    // Every request goes out before the first reply is read: one round trip for the whole list.
    for (const quint32 window : stacking) {
        asked.push_back(Asked{
            window,
            xcb_get_window_attributes(x.get(), window),
            xcb_get_geometry(x.get(), window),
            xcb_translate_coordinates(x.get(), window, root, 0, 0),
            askProperty(x, window, a[wmPid], 1),
            askProperty(x, window, a[wmWindowType], 32),
            askProperty(x, window, a[wmState], 32),
            askProperty(x, window, a[wmDesktop], 1),
            askProperty(x, window, a[frameExtents], 4),
            askProperty(x, window, a[wmWindowOpacity], 1),
        });
    }

    const std::set<xcb_atom_t> excludedTypes{a[typeDesktop],   a[typeDock],    a[typeMenu],         a[typeDropdownMenu],
                                             a[typePopupMenu], a[typeTooltip], a[typeNotification], a[typeCombo],
                                             a[typeDnd],       a[typeSplash]};
    const std::set<xcb_atom_t> applicationTypes{a[typeNormal], a[typeDialog], a[typeUtility], a[typeToolbar]};

    std::vector<FullscreenDetector::Window> result;
    for (const Asked& asking : asked) {
        // Every reply is read, also for skipped windows, so none is left waiting in the connection.
        const auto attributes = takeReply(x, xcb_get_window_attributes_reply, asking.attributes);
        const auto geometry = takeReply(x, xcb_get_geometry_reply, asking.geometry);
        const auto origin = takeReply(x, xcb_translate_coordinates_reply, asking.origin);
        const std::optional<quint32> pid = cardinal(x, asking.pid, XCB_ATOM_CARDINAL);
        const std::vector<quint32> types = cardinals(x, asking.types, XCB_ATOM_ATOM);
        const std::vector<quint32> states = cardinals(x, asking.states, XCB_ATOM_ATOM);
        const std::optional<quint32> desktop = cardinal(x, asking.desktop, XCB_ATOM_CARDINAL);
        const std::vector<quint32> extents = cardinals(x, asking.extents, XCB_ATOM_CARDINAL);
        const std::optional<quint32> opacity = cardinal(x, asking.opacity, XCB_ATOM_CARDINAL);

        // A client that closed after the stacking list was read has no replies and is skipped
        // here. One that is unmapped, or whose ancestor is, is not viewable.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin)
            continue;
        // The owner must be known and fit a signed 32-bit number; 0x80000000 would otherwise turn
        // negative in the casts below.
        if (!pid || *pid == 0 || *pid > static_cast<quint32>(std::numeric_limits<qint32>::max()))
            continue;
        if (static_cast<qint32>(*pid) == excludedPID)
            continue;
        // The first type this list knows decides, as window managers read the list.
        bool isApplicationWindow = true;
        // Types in neither set are passed over: unknown, dock, normal is left out because of dock,
        // while normal, dock is kept. A window with no type, or only unknown ones, counts as an
        // application window.
        for (const quint32 type : types) {
            if (excludedTypes.contains(type)) {
                isApplicationWindow = false;
                break;
            }
            if (applicationTypes.contains(type))
                break;
        }
        if (!isApplicationWindow)
            continue;
        const auto hasState = [&](xcb_atom_t state) { return std::ranges::find(states, state) != states.end(); };
        if (hasState(a[stateHidden]))
            continue;
        // With desktop 0 shown, a window on desktop 1 is dropped. If either number is missing, the
        // window is kept.
        if (shownDesktop && desktop && *desktop != allDesktops && *desktop != *shownDesktop)
            continue;

        // X11 reports the size without the border, and the translated origin lies inside it. A
        // window with its origin at 100,50, 800 wide with a border of 2, gets a frame starting at
        // 98,48 that is 804 wide.
        const double border = geometry->border_width;
        QRectF frame(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
        // A full-screen window has no decorations, whatever extents were last announced for it.
        if (extents.size() == 4 && !hasState(a[stateFullscreen])) {
            // The extents come as left, right, top, bottom. With 5, 5, 30, 8 the frame grows by 5
            // on the left, 30 at the top, 5 on the right and 8 at the bottom.
            frame.adjust(-double(extents[0]), -double(extents[2]), double(extents[1]), double(extents[3]));
        }
        // The opacity spans the full 32-bit range, so 0x7FFFFFFF is about one half. Without the
        // property the window is opaque.
        const double alpha = opacity ? double(*opacity) / double(0xFFFFFFFFu) : 1.0;
        result.push_back(FullscreenDetector::Window{static_cast<qint32>(*pid), frame, alpha});
    }

    if (m_x->watching) {
        // The whole list is watched, including windows filtered out above, since a change of state
        // can bring a hidden one back.
        watchClients(stacking);
        // Replies may have pulled events into the connection's queue that the socket will not
        // announce again.
        m_x->events->readQueuedEventsSoon();
    }
    return result;
}

// Does nothing when the connection is unusable or already in the wanted state, so repeated calls
// neither subscribe twice nor send requests.
void X11WindowList::setWatching(bool on)
{
    if (!m_x->usable() || m_x->watching == on)
        return;
    if (!on) {
        stopWatching();
        return;
    }
    const X11Connection& x = m_x->x();
    m_x->watching = true;
    // Only the root window is selected here. The clients follow with the next `windows` call, so a
    // caller that never reads the list hears no state changes of single windows.
    const quint32 rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &rootMask);
    m_x->subscription = m_x->events->listen({
        {XCB_PROPERTY_NOTIFY},
        [this](const xcb_generic_event_t& event) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            const Connection& a = *m_x;
            if (notify.window == a.x().root()) {
                m_x->relevant = m_x->relevant || notify.atom == a[activeWindow] || notify.atom == a[currentDesktop]
                                || notify.atom == a[clientListStacking];
            } else {
                // On a client only the state counts; it holds both the full-screen and the hidden
                // flag.
                m_x->relevant = m_x->relevant || notify.atom == a[wmState];
            }
        },
        [this] {
            // The flag is cleared before the signal goes out, so events noted while receivers run
            // count for the next one.
            const bool relevant = std::exchange(m_x->relevant, false);
            if (relevant && m_x->watching)
                Q_EMIT changed();
        },
    });
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    x.flush();
}

void X11WindowList::stopWatching()
{
    if (!m_x->watching)
        return;
    // Watching and the subscription end even when the connection is already gone; only the
    // requests after them need a usable one.
    m_x->watching = false;
    m_x->subscription.reset();
    if (!m_x->usable())
        return;
    const X11Connection& x = m_x->x();
    const quint32 rootMask = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &rootMask);
    // An empty list deselects every client still watched and flushes, which also sends the root
    // window's request.
    watchClients({});
}

// Sends only the differences: with A and B watched and B and C wanted, A is deselected, C is
// selected and B is left alone. The connection must be usable.
void X11WindowList::watchClients(const std::vector<quint32>& clients)
{
    const X11Connection& x = m_x->x();
    const std::set<xcb_window_t> wanted(clients.begin(), clients.end());
    const quint32 none = XCB_EVENT_MASK_NO_EVENT;
    const quint32 property = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Errors for windows that are already gone arrive as events and are dropped.
    for (const xcb_window_t window : m_x->watchedClients) {
        if (!wanted.contains(window))
            xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &none);
    }
    for (const xcb_window_t window : wanted) {
        if (!m_x->watchedClients.contains(window))
            xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &property);
    }
    m_x->watchedClients = wanted;
    x.flush();
}

} // namespace NotchKit
