#include <NotchKit/Window/X11CompositorWatch.h>

#include <NotchKit/Window/X11Display.h>

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace NotchKit {

struct X11CompositorWatch::Connection {
    xcb_connection_t* c = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    quint8 fixesFirstEvent = 0;
    std::unique_ptr<QSocketNotifier> notifier;

    explicit Connection(const QByteArray& displayName)
    {
        const X11Display display = openX11Display(displayName);
        c = display.connection;
        if (display.root == XCB_WINDOW_NONE)
            return;
        const int screenNumber = display.screenNumber;
        const xcb_window_t root = display.root;

        const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr);
        if (atom)
            selection = atom->atom;
        std::free(atom);

        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!fixes || !fixes->present || selection == XCB_ATOM_NONE)
            return;
        fixesFirstEvent = fixes->first_event;
        // The version must be agreed on before any other XFixes request.
        std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        xcb_xfixes_select_selection_input(c, root, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
    }
    ~Connection() { xcb_disconnect(c); }

    bool usable() const { return selection != XCB_ATOM_NONE && !xcb_connection_has_error(c); }
    bool watches() const { return usable() && fixesFirstEvent != 0; }
};

X11CompositorWatch::X11CompositorWatch(const QByteArray& displayName, QObject* parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_x = std::make_unique<Connection>(displayName);
    if (!m_x->usable()) {
        m_x.reset();
        return;
    }
    m_compositing = readOwner();
    if (!m_x->watches())
        return;
    m_x->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x->c), QSocketNotifier::Read);
    connect(m_x->notifier.get(), &QSocketNotifier::activated, this, &X11CompositorWatch::drainEvents);
}

X11CompositorWatch::~X11CompositorWatch() = default;

bool X11CompositorWatch::readOwner()
{
    auto* reply = xcb_get_selection_owner_reply(m_x->c, xcb_get_selection_owner(m_x->c, m_x->selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

void X11CompositorWatch::drainEvents()
{
    // Reading the owner waits for a reply, and events read meanwhile sit in xcb's queue
    // without waking the notifier: poll again after every read.
    for (;;) {
        bool selectionChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->c)) {
            if ((event->response_type & 0x7f) == m_x->fixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY)
                selectionChanged = true;
            std::free(event);
        }
        if (xcb_connection_has_error(m_x->c)) {
            // A broken connection stays readable; listening on would spin.
            m_x->notifier->setEnabled(false);
            return;
        }
        if (!selectionChanged)
            return;
        const bool compositing = readOwner();
        if (compositing != m_compositing) {
            m_compositing = compositing;
            Q_EMIT changed();
        }
    }
}

} // namespace NotchKit
