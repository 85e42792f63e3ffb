#include <NotchKit/Window/X11WindowList.h>

#include <HubCore/Logging/HubLog.h>

#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>

namespace NotchKit {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("notch")); }

constexpr quint32 allDesktops = 0xFFFFFFFFu;

template <typename T>
struct Freed {
    T* value = nullptr;
    explicit Freed(T* v) : value(v) {}
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    ~Freed() { std::free(value); }
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, quint32 maxItems)
{
    return xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems);
}

// 32-bit items of a property, or none when it is absent or not 32-bit data of `type`.
std::vector<quint32> cardinals(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* items = static_cast<const quint32*>(xcb_get_property_value(reply.value));
    const int count = xcb_get_property_value_length(reply.value) / 4;
    return std::vector<quint32>(items, items + std::max(count, 0));
}

std::optional<quint32> cardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const auto items = cardinals(c, cookie, type);
    if (items.empty())
        return std::nullopt;
    return items.front();
}

} // namespace

struct X11WindowList::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool hasAtoms = false;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t opacity = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier;
    std::set<xcb_window_t> watchedClients;
    bool watching = false;
    bool drainQueued = false;

    ~Connection()
    {
        notifier.reset();
        if (hasAtoms)
            xcb_ewmh_connection_wipe(&ewmh);
        if (connection)
            xcb_disconnect(connection);
    }

    bool usable() const { return connection && hasAtoms && !xcb_connection_has_error(connection); }
};

X11WindowList::X11WindowList(const QByteArray& displayName, QObject* parent)
    : QObject(parent), m_x(std::make_unique<Connection>())
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    m_x->connection = c;
    if (xcb_connection_has_error(c)) {
        qCInfo(log) << "No X11 display for full-screen detection";
        return;
    }
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &m_x->ewmh);
    m_x->hasAtoms = xcb_ewmh_init_atoms_replies(&m_x->ewmh, cookies, nullptr) == 1;
    if (!m_x->hasAtoms)
        return;
    if (screenNumber < 0 || screenNumber >= m_x->ewmh.nb_screens)
        screenNumber = 0;
    m_x->root = m_x->ewmh.screens[screenNumber]->root;

    static constexpr char opacityName[] = "_NET_WM_WINDOW_OPACITY";
    Freed<xcb_intern_atom_reply_t> opacity(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(opacityName) - 1, opacityName), nullptr));
    if (opacity)
        m_x->opacity = opacity->atom;
}

X11WindowList::~X11WindowList() = default;

bool X11WindowList::isConnected() const { return m_x->usable(); }

std::vector<FullscreenDetector::Window> X11WindowList::windows(qint32 excludedPID)
{
    if (!m_x->usable())
        return {};
    xcb_connection_t* c = m_x->connection;
    const xcb_ewmh_connection_t& e = m_x->ewmh;

    const auto stackingCookie = askProperty(c, m_x->root, e._NET_CLIENT_LIST_STACKING, maximumClients);
    const auto desktopCookie = askProperty(c, m_x->root, e._NET_CURRENT_DESKTOP, 1);
    std::vector<quint32> stacking = cardinals(c, stackingCookie, XCB_ATOM_WINDOW);
    const std::optional<quint32> currentDesktop = cardinal(c, desktopCookie, XCB_ATOM_CARDINAL);
    // The list runs bottom to top; the detector wants front to back.
    std::reverse(stacking.begin(), stacking.end());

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
            xcb_get_window_attributes(c, window),
            xcb_get_geometry(c, window),
            xcb_translate_coordinates(c, window, m_x->root, 0, 0),
            askProperty(c, window, e._NET_WM_PID, 1),
            askProperty(c, window, e._NET_WM_WINDOW_TYPE, 32),
            askProperty(c, window, e._NET_WM_STATE, 32),
            askProperty(c, window, e._NET_WM_DESKTOP, 1),
            askProperty(c, window, e._NET_FRAME_EXTENTS, 4),
            m_x->opacity != XCB_ATOM_NONE ? askProperty(c, window, m_x->opacity, 1) : xcb_get_property_cookie_t{0},
        });
    }

    const std::set<xcb_atom_t> excludedTypes{
        e._NET_WM_WINDOW_TYPE_DESKTOP,      e._NET_WM_WINDOW_TYPE_DOCK,    e._NET_WM_WINDOW_TYPE_MENU,
        e._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, e._NET_WM_WINDOW_TYPE_POPUP_MENU, e._NET_WM_WINDOW_TYPE_TOOLTIP,
        e._NET_WM_WINDOW_TYPE_NOTIFICATION, e._NET_WM_WINDOW_TYPE_COMBO,   e._NET_WM_WINDOW_TYPE_DND,
        e._NET_WM_WINDOW_TYPE_SPLASH};
    const std::set<xcb_atom_t> applicationTypes{e._NET_WM_WINDOW_TYPE_NORMAL, e._NET_WM_WINDOW_TYPE_DIALOG,
                                                e._NET_WM_WINDOW_TYPE_UTILITY, e._NET_WM_WINDOW_TYPE_TOOLBAR};

    std::vector<FullscreenDetector::Window> result;
    for (const Asked& a : asked) {
        // Every reply is read, also for skipped windows, so none is left waiting in the connection.
        Freed<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, a.attributes, nullptr));
        Freed<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, a.geometry, nullptr));
        Freed<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, a.origin, nullptr));
        const std::optional<quint32> pid = cardinal(c, a.pid, XCB_ATOM_CARDINAL);
        const std::vector<quint32> types = cardinals(c, a.types, XCB_ATOM_ATOM);
        const std::vector<quint32> states = cardinals(c, a.states, XCB_ATOM_ATOM);
        const std::optional<quint32> desktop = cardinal(c, a.desktop, XCB_ATOM_CARDINAL);
        const std::vector<quint32> extents = cardinals(c, a.extents, XCB_ATOM_CARDINAL);
        const std::optional<quint32> opacity =
            a.opacity.sequence != 0 ? cardinal(c, a.opacity, XCB_ATOM_CARDINAL) : std::nullopt;

        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin)
            continue;
        if (!pid || *pid == 0 || *pid > static_cast<quint32>(std::numeric_limits<qint32>::max()))
            continue;
        if (static_cast<qint32>(*pid) == excludedPID)
            continue;
        // The first type this list knows decides, as window managers read the list.
        bool isApplicationWindow = true;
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
        if (hasState(e._NET_WM_STATE_HIDDEN))
            continue;
        if (currentDesktop && desktop && *desktop != allDesktops && *desktop != *currentDesktop)
            continue;

        const double border = geometry->border_width;
        QRectF frame(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
        // A full-screen window has no decorations, whatever extents were last announced for it.
        if (extents.size() == 4 && !hasState(e._NET_WM_STATE_FULLSCREEN)) {
            frame.adjust(-double(extents[0]), -double(extents[2]), double(extents[1]), double(extents[3]));
        }
        const double alpha = opacity ? double(*opacity) / double(0xFFFFFFFFu) : 1.0;
        result.push_back(FullscreenDetector::Window{static_cast<qint32>(*pid), frame, alpha});
    }

    if (m_x->watching) {
        watchClients(stacking);
        // Replies may have pulled events into the connection's queue that the socket will not
        // announce again.
        if (!m_x->drainQueued) {
            m_x->drainQueued = true;
            QMetaObject::invokeMethod(this, [self = QPointer<X11WindowList>(this)] {
                if (self) {
                    self->m_x->drainQueued = false;
                    self->drainEvents();
                }
            }, Qt::QueuedConnection);
        }
    }
    return result;
}

void X11WindowList::setWatching(bool on)
{
    if (!m_x->usable() || m_x->watching == on)
        return;
    xcb_connection_t* c = m_x->connection;
    m_x->watching = on;
    const quint32 rootMask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c, m_x->root, XCB_CW_EVENT_MASK, &rootMask);
    if (on) {
        m_x->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        connect(m_x->notifier.get(), &QSocketNotifier::activated, this, &X11WindowList::drainEvents);
    } else {
        watchClients({});
        m_x->notifier.reset();
    }
    xcb_flush(c);
}

void X11WindowList::watchClients(const std::vector<quint32>& clients)
{
    xcb_connection_t* c = m_x->connection;
    const std::set<xcb_window_t> wanted(clients.begin(), clients.end());
    const quint32 none = XCB_EVENT_MASK_NO_EVENT;
    const quint32 property = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Errors for windows that are already gone arrive as events and are dropped.
    for (const xcb_window_t window : m_x->watchedClients) {
        if (!wanted.contains(window))
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &none);
    }
    for (const xcb_window_t window : wanted) {
        if (!m_x->watchedClients.contains(window))
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &property);
    }
    m_x->watchedClients = wanted;
    xcb_flush(c);
}

void X11WindowList::drainEvents()
{
    if (!m_x->connection)
        return;
    xcb_connection_t* c = m_x->connection;
    const xcb_ewmh_connection_t& e = m_x->ewmh;
    bool relevant = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == m_x->root) {
                relevant = relevant || notify->atom == e._NET_ACTIVE_WINDOW || notify->atom == e._NET_CURRENT_DESKTOP
                    || notify->atom == e._NET_CLIENT_LIST_STACKING;
            } else {
                relevant = relevant || notify->atom == e._NET_WM_STATE;
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        qCWarning(log) << "The X11 connection for full-screen detection broke";
        m_x->notifier.reset();
        m_x->watching = false;
        return;
    }
    if (relevant && m_x->watching)
        Q_EMIT changed();
}

} // namespace NotchKit
