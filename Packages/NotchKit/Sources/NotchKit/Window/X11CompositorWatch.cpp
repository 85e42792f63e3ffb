/*
 * Follows who owns the compositing manager's selection and emits a signal when that changes
 * between someone and no one. The constructor reads the owner once, then subscribes to XFixes
 * selection events; an event only sets a flag, and the owner is read again after the pass. Without
 * Qt on X11 or a working connection nothing is set up and the answer stays false.
 */
#include <NotchKit/Window/X11CompositorWatch.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <string>

namespace NotchKit {

using HubCore::takeReply;

struct X11CompositorWatch::Connection {
    // Guarded, because the event connection is not owned here and may be destroyed first.
    QPointer<HubCore::X11EventConnection> events;
    xcb_atom_t selection = XCB_ATOM_NONE;
    std::unique_ptr<HubCore::X11EventConnection::Subscription> subscription;
    bool selectionChanged = false;

    // Dereferences the guarded pointer, so it needs usable() to hold or the connection to be known
    // to exist.
    const HubCore::X11Connection& x() const { return events->connection(); }
    bool usable() const { return events && selection != XCB_ATOM_NONE && events->isConnected(); }
};

X11CompositorWatch::X11CompositorWatch(HubCore::X11EventConnection& events, QObject* parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !events.isConnected())
        return;
    m_x = std::make_unique<Connection>();
    m_x->events = &events;
    const HubCore::X11Connection& x = events.connection();
    // The selection is named per screen: screen 0 gives _NET_WM_CM_S0.
    m_x->selection = HubCore::internAtom(x, "_NET_WM_CM_S" + std::to_string(x.screenNumber()));
    if (!m_x->usable()) {
        m_x.reset();
        return;
    }
    m_compositing = readOwner();

    const xcb_query_extension_reply_t* fixes = x.extension(xcb_xfixes_id);
    // Without XFixes the value read above stands for the lifetime of this object.
    if (!fixes)
        return;
    // The version must be agreed on before any other XFixes request.
    takeReply(x, xcb_xfixes_query_version_reply, xcb_xfixes_query_version(x.get(), 5, 0));
    // A manager can give up the selection by handing it over, by its window being destroyed or by
    // its client closing, so all three are asked for.
    xcb_xfixes_select_selection_input(x.get(), x.root(), m_x->selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    x.flush();
    m_x->subscription = events.listen({
        {quint8(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY)},
        [this](const xcb_generic_event_t&) { m_x->selectionChanged = true; },
        [this] {
            // Several owner changes in one pass cost one read; a manager replaced by another
            // within it emits nothing.
            if (!std::exchange(m_x->selectionChanged, false))
                return;
            // Reading the owner waits for a reply; events read meanwhile come in the next pass.
            const bool compositing = readOwner();
            if (compositing != m_compositing) {
                // Stored before the signal, so slots that call isCompositing() see the new value.
                m_compositing = compositing;
                Q_EMIT changed();
            }
        },
    });
}

X11CompositorWatch::~X11CompositorWatch()
{
    // The subscription exists only once the events were selected, so there is nothing to undo
    // without it.
    if (m_x && m_x->subscription && m_x->usable()) {
        const HubCore::X11Connection& x = m_x->x();
        xcb_xfixes_select_selection_input(x.get(), x.root(), m_x->selection, 0);
        x.flush();
    }
}

bool X11CompositorWatch::readOwner()
{
    const HubCore::X11Connection& x = m_x->x();
    const auto reply = takeReply(x, xcb_get_selection_owner_reply, xcb_get_selection_owner(x.get(), m_x->selection));
    // A failed request counts as no compositing manager.
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace NotchKit
