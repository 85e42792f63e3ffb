/*
 * Reads the standard windows of other applications from the X server and puts them back where
 * saved records say. capture and restore queue their work on a pool of one thread, which has the
 * shared State to itself while it runs. readWindows sends its requests in batches and takes the
 * replies in the same order under deadlines; move has WindowMatcher pair records with live
 * windows, asks the window manager for the changes by messages to the root window, and polls until
 * the windows stand there or time is up. Results return to the caller's thread through a relay
 * object. After each operation finish() publishes whether the connection still works, and
 * isAvailable reads just that flag.
 */
#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>

#include <ModuleWindowLayouts/Accessibility/CompoundTextDecoder.h>
#include <ModuleWindowLayouts/Geometry/WindowMatcher.h>

#include <HubCore/Platform/X11/X11Clients.h>
#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbDeadline.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string_view>
#include <thread>
#include <vector>

namespace ModuleWindowLayouts {

using HubCore::X11Connection;
using HubCore::XcbReply;
using WindowTraits = X11WindowAccess::WindowTraits;

namespace {

// The value of _NET_WM_DESKTOP for a window that is on all desktops.
constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;
// GetProperty counts its length in units of four bytes, so a limit in bytes is divided by 4.
constexpr std::uint32_t propertyLongs = X11WindowAccess::maximumPropertyBytes / 4;
// WM_CLASS is two short names.
constexpr std::uint32_t classLongs = 1024 / 4;
constexpr std::uint8_t northWestGravity = XCB_GRAVITY_NORTH_WEST;
// The actions of a _NET_WM_STATE message, as EWMH numbers them.
constexpr std::uint32_t stateRemove = 0, stateAdd = 1;

// Positions in atomNames and in State::atoms. All three must keep the same order: a name inserted
// in one place only would shift every atom after it.
enum Atom : std::size_t {
    clientList,
    currentDesktop,
    wmPid,
    wmDesktop,
    wmState,
    stateSkipTaskbar,
    stateHidden,
    stateFullscreen,
    wmName,
    utf8String,
    moveResizeWindow,
    stateMaximizedVert,
    stateMaximizedHorz,
    stateShaded,
    frameExtents,
    compoundTextType,
    wmWindowType,
    typeNormal,
    // Every other type the standard names, in any order.
    firstOtherType,
    // 18 named entries and 13 other types make 31. Another window type needs its name below and a
    // higher number here; an extra name alone does not compile.
    atomCount = firstOtherType + 13
};

constexpr std::array<std::string_view, atomCount> atomNames{
    "_NET_CLIENT_LIST",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_PID",
    "_NET_WM_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_MOVERESIZE_WINDOW",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_SHADED",
    "_NET_FRAME_EXTENTS",
    "COMPOUND_TEXT",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
};

// Only queues the request, reading from the start of the property without deleting it. Nothing is
// waited for until the reply is taken, which lets callers send many requests before the first
// wait.
xcb_get_property_cookie_t askProperty(const X11Connection& x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                      std::uint32_t longs)
{
    return xcb_get_property(x.get(), 0, window, name, type, 0, longs);
}

// A missing reply, an unset property and one of another type or format all give an empty list, so
// callers can search the result without asking first.
std::vector<xcb_atom_t> atomItems(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* items = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes are 3 atoms.
    return {items, items + std::max(xcb_get_property_value_length(reply) / 4, 0)};
}

std::optional<std::uint32_t> cardinal(xcb_get_property_reply_t* reply)
{
    std::uint32_t value = 0;
    if (!reply || !xcb_ewmh_get_cardinal_from_reply(&value, reply))
        return std::nullopt;
    return value;
}

// None for a property that is unset, not made of bytes or not of the required type. A property
// that is set but empty gives an empty text instead, a difference that title() relies on.
std::optional<QByteArray> text(const xcb_get_property_reply_t* reply, xcb_atom_t requiredType = XCB_ATOM_NONE)
{
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    if (requiredType != XCB_ATOM_NONE && reply->type != requiredType)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                      std::clamp(xcb_get_property_value_length(reply), 0, int(X11WindowAccess::maximumPropertyBytes)));
}

// Takes replies in the order they were asked for, under one deadline per application. Once one
// misses its deadline the server is not answering anyone (all replies come from it), so every
// later reply is discarded unread.
class Replies {
public:
    explicit Replies(const X11Connection& x) : m_x(x) {}

    // Gives the next batch a full timeout. It does not reset m_late: once the server has missed a
    // deadline, this object reads no more replies.
    void startApplication() { m_deadline = std::chrono::steady_clock::now() + X11WindowAccess::replyTimeout; }
    bool late() const { return m_late; }

    // Null stands for a late reply, a discarded one and an X error alike; late() tells whether a
    // deadline was missed.
    template <typename T, typename Cookie>
    XcbReply<T> take(Cookie cookie, HubCore::XcbError* error = nullptr)
    {
        // A cookie that is dropped without this would leave its reply stored in the connection for
        // good.
        if (m_late) {
            xcb_discard_reply(m_x.get(), cookie.sequence);
            return nullptr;
        }
        bool answered = false;
        auto reply = HubCore::takeReplyBefore<T>(m_x, cookie, m_deadline, answered, error);
        // A window that is gone is answered too, with an error, and must not count as a timeout;
        // only a reply that did not come in time does.
        if (!answered)
            m_late = true;
        return reply;
    }

private:
    const X11Connection& m_x;
    // A first deadline, for replies taken before startApplication is called.
    HubCore::XcbDeadline m_deadline = std::chrono::steady_clock::now() + X11WindowAccess::replyTimeout;
    bool m_late = false;
};

struct LiveWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    WindowRecord record;
    bool shaded = false;
};

// How a window stands now, as the window manager left it.
struct Standing {
    // Stays false when the window is gone, on another screen or not answered in time. The geometry
    // fields are then zeros that mean nothing.
    bool readable = false;
    // The client's inside, in root pixels.
    int x = 0, y = 0, width = 0, height = 0;
    int borderWidth = 0;
    // _NET_FRAME_EXTENTS: left, right, top, bottom; zero when the manager names none.
    std::array<std::uint32_t, 4> extents{};
    bool maximizedVert = false, maximizedHorz = false, shaded = false;

    bool maximized() const { return maximizedVert && maximizedHorz; }
    // Whether the window now stands as the move asked. A shaded or half-maximized window has not
    // arrived where a normal one was planned.
    bool reached(const WindowMove& move) const
    {
        if (!readable || maximized() != move.maximized || shaded)
            return false;
        // Where a maximized window stands is the manager's to say.
        if (move.maximized)
            return true;
        // Each of the four values may be off by the tolerance, the limit included.
        const auto near = [](double a, double b) { return std::fabs(a - b) <= WindowMatcher::tolerance; };
        return near(x, move.frame.x()) && near(y, move.frame.y()) && near(width, move.frame.width())
               && near(height, move.frame.height());
    }
};

// One cookie for each request about a window. The fields stand in the order in which readWindows
// sends the requests and takes the replies.
struct WindowCookies {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_get_property_cookie_t type, transient, state, desktop, netName, name;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
};

// The limit counts UTF-16 units. A cut that would fall inside a pair leaves the title one unit
// shorter than the limit.
QString cutTitle(QString title)
{
    if (title.size() <= X11WindowAccess::maximumTitleLength)
        return title;
    qsizetype length = X11WindowAccess::maximumTitleLength;
    // Never half a surrogate pair.
    if (title.at(length - 1).isHighSurrogate())
        --length;
    title.truncate(length);
    return title;
}

// The answer goes to the caller's thread through an object made there, which only the answer
// deletes, so the worker can always post to it; the caller's context is checked on arrival.
template <typename T>
std::function<void(T)> answerer(QObject* context, std::function<void(T)> done)
{
    // Created by capture or restore on the caller's thread, so the queued call below runs on that
    // thread.
    auto* relay = new QObject;
    QPointer<QObject> guard(context);
    // The returned function must be called exactly once: the call deletes the relay when it is
    // delivered, and a second one would post to a deleted object. As delivery is queued, the
    // callback never runs before capture or restore has returned, not even for an immediate empty
    // answer.
    return [relay, guard, done = std::move(done)](T value) {
        QMetaObject::invokeMethod(
            relay,
            [relay, guard, done, value = std::move(value)] {
                if (guard && done)
                    done(value);
                delete relay;
            },
            Qt::QueuedConnection);
    };
}

} // namespace

// What the operations share. Each queued job holds a shared pointer to it, and only the atomic
// flag is read from other threads while a job runs.
struct X11WindowAccess::State {
    X11Connection x;
    // Used only by the worker, one operation at a time.
    HubCore::DesktopEntries desktopEntries;
    // Kept because the compound text decoder opens a display of its own by this name.
    QByteArray displayName;
    std::array<xcb_atom_t, atomCount> atoms{};
    bool hasAtoms = false;
    // Written by finish() and read by isAvailable() on the caller's thread.
    std::atomic<bool> available{false};
    // Used to leave this application's own windows out of the list.
    std::int32_t ownPID = static_cast<std::int32_t>(::getpid());
    // Made for the first COMPOUND_TEXT title only.
    std::optional<CompoundTextDecoder> compoundText;

    xcb_atom_t operator[](Atom atom) const { return atoms[atom]; }

    // Interns the atoms on first use and keeps them. Only a complete set of 31 is accepted;
    // otherwise hasAtoms stays false and the next operation tries again, as long as the connection
    // lives.
    bool ready()
    {
        if (!hasAtoms && !x.hasFailed()) {
            const auto interned = HubCore::internAtomsBefore(x, atomNames,
                                                             std::chrono::steady_clock::now() + replyTimeout);
            if (interned.size() == atomCount) {
                std::copy(interned.begin(), interned.end(), atoms.begin());
                hasAtoms = true;
            }
        }
        return hasAtoms && !x.hasFailed();
    }

    // Called by the constructor for the first value and then at the end of each job. After a
    // failed connection, later captures and restores answer at once with nothing.
    void finish() { available = !x.hasFailed(); }

    // A window may name several types in order of preference, and the first one known here
    // decides. An unknown type followed by dialog and normal gives other; a list of unknown types
    // alone counts as no type.
    WindowTraits::Type typeOf(const xcb_get_property_reply_t* reply) const
    {
        for (const xcb_atom_t type : atomItems(reply)) {
            if (type == atoms[typeNormal])
                return WindowTraits::Type::normal;
            if (std::find(atoms.begin() + firstOtherType, atoms.end(), type) != atoms.end())
                return WindowTraits::Type::other;
        }
        return WindowTraits::Type::absent;
    }

    std::vector<LiveWindow> readWindows();
    int move(const std::vector<LiveWindow>& windows, const QList<WindowRecord>& records);
    std::vector<Standing> readStandings(const std::vector<xcb_window_t>& windows);
    void changeState(xcb_window_t window, std::uint32_t action, xcb_atom_t first, xcb_atom_t second = XCB_ATOM_NONE);
};

// Asks the window manager to change one or two states; writing the property directly would not be
// acted on for a mapped window. Two states in one message change together, so maximizing does not
// pass through a half-maximized step. Nothing is sent until the caller flushes.
void X11WindowAccess::State::changeState(xcb_window_t window, std::uint32_t action, xcb_atom_t first, xcb_atom_t second)
{
    const std::uint32_t data[4] = {action, first, second, std::uint32_t(XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER)};
    xcb_ewmh_send_client_message(x.get(), window, x.root(), atoms[wmState], sizeof(data), data);
}

// The result has one entry for each window at the same index, including windows that could not be
// read. Requests for all windows go out before the first reply is awaited, so a poll costs about
// one round trip however many windows there are.
std::vector<Standing> X11WindowAccess::State::readStandings(const std::vector<xcb_window_t>& windows)
{
    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t state, extents;
    };
    std::vector<Cookies> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows)
        asked.push_back({xcb_get_geometry(x.get(), window), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0),
                         askProperty(x, window, atoms[wmState], XCB_ATOM_ATOM, propertyLongs),
                         askProperty(x, window, atoms[frameExtents], XCB_ATOM_CARDINAL, 4)});
    x.flush();
    // New for each call, so a timeout in one poll does not silence the next. One deadline covers
    // all the windows of the call.
    Replies replies(x);
    std::vector<Standing> standings(windows.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto geometry = replies.take<xcb_get_geometry_reply_t>(asked[i].geometry);
        const auto position = replies.take<xcb_translate_coordinates_reply_t>(asked[i].position);
        const auto state = replies.take<xcb_get_property_reply_t>(asked[i].state);
        const auto extents = replies.take<xcb_get_property_reply_t>(asked[i].extents);
        // Judged only after all four replies are taken: leaving earlier would leave the remaining
        // ones stored in the connection.
        if (!geometry || !position || !position->same_screen)
            continue;
        Standing& standing = standings[i];
        standing.readable = true;
        standing.x = position->dst_x;
        standing.y = position->dst_y;
        standing.width = geometry->width;
        standing.height = geometry->height;
        standing.borderWidth = geometry->border_width;
        // Four 32-bit values are 16 bytes. With another type or size the extents stay zero, as for
        // a window without a frame.
        if (extents && extents->type == XCB_ATOM_CARDINAL && extents->format == 32
            && xcb_get_property_value_length(extents.get()) == 16) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
            // Capped so that a nonsensical extent cannot push the computed position far away: 5000
            // counts as 4096.
            for (std::size_t side = 0; side < 4; ++side)
                standing.extents[side] = std::min<std::uint32_t>(values[side], 4096);
        }
        const auto states = atomItems(state.get());
        const auto has = [&](Atom atom) { return std::ranges::find(states, atoms[atom]) != states.end(); };
        standing.maximizedVert = has(stateMaximizedVert);
        standing.maximizedHorz = has(stateMaximizedHorz);
        standing.shaded = has(stateShaded);
    }
    return standings;
}

// Works in three batches: the client list with the current desktop, then class and process of each
// client, then the details of each remaining window. The result is grouped by application and
// holds only windows that pass isStandardWindow.
std::vector<LiveWindow> X11WindowAccess::State::readWindows()
{
    if (!ready())
        return {};
    const X11Connection& c = x;
    Replies replies(c);

    // A window id takes one unit of four bytes, so the largest number of clients is also the
    // length to ask for.
    const auto listCookie = askProperty(c, c.root(), atoms[clientList], XCB_ATOM_WINDOW, maximumClients);
    const auto desktopCookie = askProperty(c, c.root(), atoms[currentDesktop], XCB_ATOM_CARDINAL, 1);
    c.flush();
    std::vector<xcb_window_t> clients = HubCore::clientWindows(
        replies.take<xcb_get_property_reply_t>(listCookie).get());
    const auto current = cardinal(replies.take<xcb_get_property_reply_t>(desktopCookie).get());
    // Without the list in time there is nothing to go by; a missing current desktop alone is
    // tolerated and switches the desktop filter off.
    if (replies.late() || clients.empty())
        return {};
    clients.resize(std::min<std::size_t>(clients.size(), maximumClients));

    // Which application each client belongs to, all requests before the first reply.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> identityCookies;
    identityCookies.reserve(clients.size());
    for (const xcb_window_t client : clients)
        identityCookies.emplace_back(askProperty(c, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classLongs),
                                     askProperty(c, client, atoms[wmPid], XCB_ATOM_CARDINAL, 1));
    c.flush();
    // The class and process replies of all clients together get one new deadline.
    replies.startApplication();
    // The hash has no order, so the list keeps the classes as first seen. Clients of A, B and A
    // give the classes A and B, with both windows of A together.
    QList<QString> classes;
    QHash<QString, std::vector<xcb_window_t>> windowsOfClass;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto windowClass = HubCore::windowClass(
            replies.take<xcb_get_property_reply_t>(identityCookies[i].first).get());
        const auto pid = HubCore::windowPID(replies.take<xcb_get_property_reply_t>(identityCookies[i].second).get());
        // Both replies of the client are taken by now, so skipping it leaves none behind.
        if (!windowClass || pid == ownPID)
            continue;
        if (!windowsOfClass.contains(windowClass->className))
            classes.append(windowClass->className);
        windowsOfClass[windowClass->className].push_back(clients[i]);
    }
    // A partial grouping is dropped, since windows would be missing from it without a sign.
    if (replies.late())
        return {};

    // Runs parallel to classes: the entry at an index holds the cookies for the class at that
    // index.
    std::vector<std::vector<WindowCookies>> cookiesOfClass;
    cookiesOfClass.reserve(classes.size());
    for (const QString& className : classes) {
        auto& cookies = cookiesOfClass.emplace_back();
        for (const xcb_window_t window : windowsOfClass[className]) {
            // Values in braces are evaluated from left to right, so the requests leave in the
            // order of the fields, the order in which the replies are taken below.
            cookies.push_back({
                window,
                askProperty(c, window, atoms[wmWindowType], XCB_ATOM_ATOM, propertyLongs),
                askProperty(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1),
                askProperty(c, window, atoms[wmState], XCB_ATOM_ATOM, propertyLongs),
                askProperty(c, window, atoms[wmDesktop], XCB_ATOM_CARDINAL, 1),
                askProperty(c, window, atoms[wmName], atoms[utf8String], propertyLongs),
                askProperty(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, propertyLongs),
                xcb_get_geometry(c.get(), window),
                xcb_translate_coordinates(c.get(), window, c.root(), 0, 0),
            });
        }
    }
    c.flush();

    std::vector<LiveWindow> live;
    for (qsizetype app = 0; app < classes.size(); ++app) {
        // Each application gets its own time. If one misses it, the windows read so far stay in
        // the result and the later ones drop out, because their discarded replies come back null.
        replies.startApplication();
        for (const WindowCookies& asked : cookiesOfClass[std::size_t(app)]) {
            const auto type = replies.take<xcb_get_property_reply_t>(asked.type);
            const auto transient = replies.take<xcb_get_property_reply_t>(asked.transient);
            const auto state = replies.take<xcb_get_property_reply_t>(asked.state);
            const auto desktop = replies.take<xcb_get_property_reply_t>(asked.desktop);
            const auto netName = replies.take<xcb_get_property_reply_t>(asked.netName);
            const auto name = replies.take<xcb_get_property_reply_t>(asked.name);
            const auto geometry = replies.take<xcb_get_geometry_reply_t>(asked.geometry);
            const auto position = replies.take<xcb_translate_coordinates_reply_t>(asked.position);
            // A window destroyed since the list was read answers errors; it is simply not there.
            if (!geometry || !position || !position->same_screen)
                continue;
            WindowTraits traits;
            traits.type = typeOf(type.get());
            xcb_window_t parent = XCB_WINDOW_NONE;
            // Some clients set the property to no window; that does not make the window transient.
            traits.transientFor = transient && xcb_icccm_get_wm_transient_for_from_reply(&parent, transient.get())
                                  && parent != XCB_WINDOW_NONE;
            const auto states = atomItems(state.get());
            const auto has = [&](Atom atom) { return std::ranges::find(states, atoms[atom]) != states.end(); };
            traits.skipTaskbar = has(stateSkipTaskbar);
            traits.hidden = has(stateHidden);
            traits.fullscreen = has(stateFullscreen);
            traits.desktop = cardinal(desktop.get());
            traits.currentDesktop = current;
            traits.width = geometry->width;
            traits.height = geometry->height;
            // Checked before the title is decoded, so a window that is left out never causes the
            // decoder's display to be opened.
            if (!isStandardWindow(traits))
                continue;
            const QString className = classes[app];
            std::optional<QByteArray> legacyName = text(name.get());
            // Some clients store UTF-8 in WM_NAME; the property's type tells it from the Latin-1
            // of a plain string.
            bool legacyIsUTF8 = name && name->type == atoms[utf8String];
            if (legacyName && name->type == atoms[compoundTextType]) {
                if (!compoundText)
                    compoundText.emplace(displayName);
                // If the conversion fails the old name is gone as well, and the title is empty
                // unless _NET_WM_NAME is set.
                legacyName = compoundText->toUTF8(*legacyName);
                legacyIsUTF8 = true;
            }
            // The class serves as identifier and as application name at first; capture replaces
            // the name with that of the desktop entry. The frame is the client's inside, without
            // the manager's frame, and maximized means in both directions.
            live.push_back({asked.window,
                            {className, className,
                             X11WindowAccess::title(text(netName.get(), atoms[utf8String]), legacyName, legacyIsUTF8),
                             double(position->dst_x), double(position->dst_y), double(geometry->width),
                             double(geometry->height), has(stateMaximizedVert) && has(stateMaximizedHorz)},
                            has(stateShaded)});
        }
    }
    return live;
}

// Goes through four steps: plan the moves, clear states that would block them, send the frames,
// then watch the windows arrive. Returns how many stood as asked at the last look, not how many
// messages were sent.
int X11WindowAccess::State::move(const std::vector<LiveWindow>& windows, const QList<WindowRecord>& records)
{
    QList<OpenWindow> open;
    open.reserve(qsizetype(windows.size()));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowRecord& r = windows[i].record;
        // The index is handed to the matcher and comes back as windowIndex, which leads from a
        // planned move to its X window.
        open.append({int(i), r.bundleID, r.title, QRectF(r.x, r.y, r.width, r.height), r.maximized, windows[i].shaded});
    }
    // Also refuses NaN and infinity. An x of 40000 or a width of 0 drops the move, while an x of
    // -200 is allowed.
    const auto fits = [](double value, double low) { return std::isfinite(value) && value >= low && value <= 32767; };
    std::vector<WindowMove> plan;
    std::vector<xcb_window_t> targets;
    for (const WindowMove& planned : WindowMatcher::moves(records, open)) {
        const QRectF& f = planned.frame;
        // X coordinates are 16-bit; a saved frame outside them (or empty) cannot be given.
        if (!fits(f.x(), -32768) || !fits(f.y(), -32768) || !fits(f.width(), 1) || !fits(f.height(), 1))
            continue;
        // plan, targets and later standings and reached share one index, so an entry has to enter
        // both lists or neither.
        plan.push_back(planned);
        targets.push_back(windows[std::size_t(planned.windowIndex)].window);
    }
    if (plan.empty())
        return 0;

    // A maximized or shaded window ignores a move, or takes it and stays flagged: those states
    // go first, and the frame is read again once they are gone (the manager's frame changes).
    std::vector<Standing> standings = readStandings(targets);
    bool changedStates = false;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Standing& standing = standings[i];
        // A window maximized in one direction only has to be freed too, and one message clears
        // both.
        if (standing.maximizedVert || standing.maximizedHorz) {
            changeState(targets[i], stateRemove, atoms[stateMaximizedVert], atoms[stateMaximizedHorz]);
            changedStates = true;
        }
        if (standing.shaded) {
            changeState(targets[i], stateRemove, atoms[stateShaded]);
            changedStates = true;
        }
    }
    // Without a change of state there is nothing to wait for, and the first reading serves for the
    // placement.
    if (changedStates) {
        x.flush();
        const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
        for (;;) {
            standings = readStandings(targets);
            const bool cleared = std::ranges::all_of(standings, [](const Standing& s) {
                // A window that has closed counts as cleared; otherwise it would hold up all the
                // others until the deadline.
                return !s.readable || (!s.maximizedVert && !s.maximizedHorz && !s.shaded);
            });
            // When time is up the moves are sent all the same, based on the last reading.
            if (cleared || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(settlePollInterval);
        }
    }

    // North-west gravity: the position is the outer corner of the manager's frame, which lies
    // the frame's extents and the client's own border outside the client, the point captured.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Standing& standing = standings[i];
        if (!standing.readable)
            continue;
        const QRectF& f = plan[i].frame;
        // With a client wanted at 100,200, a frame of 4 on the left and 30 on top and a border of
        // 1, the message asks for 95,169.
        const long left = long(standing.extents[0]) + standing.borderWidth;
        const long top = long(standing.extents[2]) + standing.borderWidth;
        // The first value packs the gravity in the low byte, from bit 8 on the flags for the
        // fields in use, and from bit 12 on the kind of sender. A negative position keeps its
        // two's complement bits: -5 is sent as 0xFFFFFFFB.
        const std::uint32_t data[5] = {
            std::uint32_t(northWestGravity) | XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y
                | XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT
                | (std::uint32_t(XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER) << 12),
            std::uint32_t(std::int32_t(std::lround(f.x()) - left)),
            std::uint32_t(std::int32_t(std::lround(f.y()) - top)),
            std::uint32_t(std::lround(f.width())),
            std::uint32_t(std::lround(f.height())),
        };
        xcb_ewmh_send_client_message(x.get(), targets[i], x.root(), atoms[moveResizeWindow], sizeof(data), data);
        // Sent after the frame, because a window that is already maximized may ignore the move.
        if (plan[i].maximized)
            changeState(targets[i], stateAdd, atoms[stateMaximizedVert], atoms[stateMaximizedHorz]);
    }
    x.flush();

    // Moved: the window stands where it was asked to, within a short bound; a manager that
    // refuses or changes the move has not moved it.
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    std::vector<bool> reached(plan.size(), false);
    for (;;) {
        standings = readStandings(targets);
        // Overwritten on each round, so only the last reading counts: a window that was in place
        // and was then shifted by the manager is not counted. One window that never arrives keeps
        // the loop going until the deadline.
        for (std::size_t i = 0; i < plan.size(); ++i)
            reached[i] = standings[i].reached(plan[i]);
        if (std::ranges::all_of(reached, [](bool r) { return r; }) || std::chrono::steady_clock::now() >= deadline
            || x.hasFailed())
            break;
        std::this_thread::sleep_for(settlePollInterval);
    }
    return int(std::ranges::count(reached, true));
}

// Opens the connection on the caller's thread and publishes at once whether that worked. The
// single worker thread is what lets State go without a lock: operations run one after another, in
// the order they were asked for.
X11WindowAccess::X11WindowAccess(const QByteArray& displayName, HubCore::DesktopEntries desktopEntries)
    : m_state(
        std::make_shared<State>(HubCore::X11Connection::open(displayName), std::move(desktopEntries), displayName))
{
    m_state->finish();
    m_pool.setMaxThreadCount(1);
}

// Blocks until the queued operations are done. Answers already posted still arrive, since they
// need only their relay and the caller's context.
X11WindowAccess::~X11WindowAccess() { m_pool.waitForDone(); }

bool X11WindowAccess::isAvailable() const { return m_state->available; }

void X11WindowAccess::capture(QObject* context, std::function<void(QList<WindowRecord>)> done)
{
    // Made before the availability check, on the caller's thread, so the empty answer takes the
    // same queued way as a real one.
    auto answer = answerer<QList<WindowRecord>>(context, std::move(done));
    if (!isAvailable()) {
        answer({});
        return;
    }
    m_pool.start([state = m_state, answer] {
        QList<WindowRecord> records;
        const auto live = state->readWindows();
        // Remembers the display name for each class, so an application with many windows is looked
        // up once. A class without a desktop entry goes by the class itself.
        QHash<QString, QString> names;
        for (const LiveWindow& window : live) {
            WindowRecord record = window.record;
            auto name = names.find(record.bundleID);
            if (name == names.end()) {
                const auto entry = state->desktopEntries.entryForWindowClass(record.bundleID);
                name = names.insert(record.bundleID, entry ? entry->name : record.bundleID);
            }
            record.appName = *name;
            records.append(record);
        }
        // Before the answer, so a callback that asks isAvailable() sees the state this operation
        // left.
        state->finish();
        answer(records);
    });
}

void X11WindowAccess::restore(const QList<WindowRecord>& records, QObject* context, std::function<void(int)> done)
{
    auto answer = answerer<int>(context, std::move(done));
    // No records means nothing to match, so the windows are not read at all.
    if (!isAvailable() || records.isEmpty()) {
        answer(0);
        return;
    }
    m_pool.start([state = m_state, records, answer] {
        // The windows are read again for each restore, since their ids and frames may have changed
        // since the records were taken.
        const int moved = state->move(state->readWindows(), records);
        state->finish();
        answer(moved);
    });
}

// Decides which windows are worth saving: ordinary, visible ones on the current desktop.
bool X11WindowAccess::isStandardWindow(const WindowTraits& traits)
{
    // A window that names no known type counts as normal unless it belongs to another window, as a
    // dialog does.
    const bool normal = traits.type == WindowTraits::Type::normal
                        || (traits.type == WindowTraits::Type::absent && !traits.transientFor);
    // Lets a window through when its desktop or the current one is unknown, so managers without
    // desktops lose no windows.
    const bool onCurrentDesktop = !traits.desktop || !traits.currentDesktop || *traits.desktop == allDesktops
                                  || *traits.desktop == *traits.currentDesktop;
    return normal && !traits.skipTaskbar && !traits.hidden && !traits.fullscreen && onCurrentDesktop && traits.width > 0
           && traits.height > 0;
}

QString X11WindowAccess::title(const std::optional<QByteArray>& netWMName, const std::optional<QByteArray>& wmName,
                               bool wmNameIsUTF8)
{
    // A name that is set but empty still wins over WM_NAME and gives an empty title.
    if (netWMName)
        return cutTitle(QString::fromUtf8(*netWMName));
    if (wmName)
        return cutTitle(wmNameIsUTF8 ? QString::fromUtf8(*wmName) : QString::fromLatin1(*wmName));
    return {};
}

} // namespace ModuleWindowLayouts
