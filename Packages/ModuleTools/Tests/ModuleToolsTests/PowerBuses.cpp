#include "PowerBuses.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QThread>

namespace ModuleToolsTests {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

using TestSupport::ok;

// Accepts both forms in which Qt may deliver an array: still packed in a QDBusArgument, or already
// a list of variants. An error reply or one without arguments gives an empty list.
std::vector<std::uint32_t> unsignedList(const QDBusMessage& reply)
{
    std::vector<std::uint32_t> values;
    if (!ok(reply) || reply.arguments().isEmpty())
        return values;
    const QVariant first = reply.arguments().constFirst();
    if (first.canConvert<QDBusArgument>()) {
        const auto argument = first.value<QDBusArgument>();
        // The array has to be entered before elements are read and left afterwards; each
        // extraction moves the argument on by one element.
        argument.beginArray();
        while (!argument.atEnd()) {
            std::uint32_t value = 0;
            argument >> value;
            values.push_back(value);
        }
        argument.endArray();
        return values;
    }
    for (const QVariant& value : first.toList())
        values.push_back(value.toUInt());
    return values;
}

// Tests the condition before the deadline, so one that already holds returns at once; otherwise it
// gives up after five seconds.
template <typename Done>
bool waitUntil(Done done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed so that bus traffic handled by Qt can move on. This call does not
        // wait for new events, so the short sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Prefixes dbusmock method code with a pause.
QString delayed(double seconds, const QString& code)
{
    // The pause comes before the method's own code, so nothing is recorded until it is over. For
    // 0.4 the code gains an import and time.sleep(0.4); zero or less leaves it unchanged.
    return seconds > 0 ? QStringLiteral("import time\ntime.sleep(%1)\n").arg(seconds) + code : code;
}

} // namespace

// Starts the logind template and then wraps its Inhibit method, so that each request first notes
// how many locks exist. A second method added here, HeldAtInhibit, hands out those notes.
bool PowerBuses::startLogind()
{
    if (!system.startTemplate(QStringLiteral("logind"), login1))
        return false;
    // The count must be taken before the template's Inhibit runs, because that call adds the new
    // lock. Two requests where the second replaces the first give 0 and 1; letting go of the first
    // lock too early would give 0 and 0.
    return replaceInhibit(
               QStringLiteral("h"),
               QStringLiteral(
                   "import dbusmock.templates.logind as t\n"
                   "from dbusmock import mockobject\n"
                   "self.heldAtInhibit = getattr(self, 'heldAtInhibit', []) + [len(getattr(mockobject, 'inhibitors', []))]\n"
                   "ret = t.Inhibit(self, *args)"))
           && ok(system.mock(login1, managerPath, QStringLiteral("AddMethod"),
                             {managerInterface, QStringLiteral("HeldAtInhibit"), QString(), QStringLiteral("au"),
                              QStringLiteral("ret = dbus.Array(getattr(self, 'heldAtInhibit', []), signature='u')")}));
}

// Adding a method under an existing name replaces it, while locks already handed out stay listed.
// The four strings going in are fixed and only the result varies; an empty signature means no
// return value. Code installed here after startLogind also ends the counting done there.
bool PowerBuses::replaceInhibit(const QString& outSignature, const QString& code)
{
    return ok(system.mock(login1, managerPath, QStringLiteral("AddMethod"),
                          {managerInterface, QStringLiteral("Inhibit"), QStringLiteral("ssss"), outSignature, code}));
}

std::vector<PowerBuses::Inhibitor> PowerBuses::inhibitors()
{
    std::vector<Inhibitor> held;
    const QDBusMessage reply = system.call(login1, managerPath, managerInterface, QStringLiteral("ListInhibitors"));
    if (!ok(reply) || reply.arguments().isEmpty())
        return held;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Inhibitor inhibitor;
        std::uint32_t uid = 0;
        std::uint32_t pid = 0;
        argument.beginStructure();
        // The user and process numbers are read only because the fields of a structure must be
        // taken in order and in full.
        argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
        argument.endStructure();
        held.push_back(inhibitor);
    }
    argument.endArray();
    return held;
}

// A lock ends when its file descriptor is closed, which the mock notices a little later, so the
// count is polled rather than read once.
bool PowerBuses::waitForInhibitors(std::size_t count)
{
    return waitUntil([&] { return inhibitors().size() == count; });
}

std::vector<std::uint32_t> PowerBuses::heldAtInhibit()
{
    return unsignedList(system.call(login1, managerPath, managerInterface, QStringLiteral("HeldAtInhibit")));
}

// Installs a portal that either grants each request or raises an error, in both cases after the
// given delay. The refusing form records no flags.
bool PowerBuses::startPortal(bool grants, double delaySeconds)
{
    if (!session.startMock(portal, portalPath, portalInterface))
        return false;
    // The second argument carries the flags. Their list is extended first, so its length numbers
    // the request: the first call returns a path ending in t1, the second t2. Each path gets an
    // object with an empty Close method, there so that calls to it are logged.
    const QString inhibit = delayed(
        delaySeconds,
        grants ? QStringLiteral("self.flags = getattr(self, 'flags', []) + [args[1]]\n"
                                "path = '/org/freedesktop/portal/desktop/request/t%d' % len(self.flags)\n"
                                "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
                                "ret = dbus.ObjectPath(path)")
               : QStringLiteral(
                   "raise dbus.exceptions.DBusException('not now', name='org.freedesktop.portal.Error.Failed')"));
    return ok(session.mock(
               portal, portalPath, QStringLiteral("AddMethod"),
               {portalInterface, QStringLiteral("Inhibit"), QStringLiteral("sua{sv}"), QStringLiteral("o"), inhibit}))
           && ok(session.mock(portal, portalPath, QStringLiteral("AddMethod"),
                              {portalInterface, QStringLiteral("Flags"), QString(), QStringLiteral("au"),
                               QStringLiteral("ret = dbus.Array(getattr(self, 'flags', []), signature='u')")}));
}

std::vector<std::uint32_t> PowerBuses::portalFlags()
{
    return unsignedList(session.call(portal, portalPath, portalInterface, QStringLiteral("Flags")));
}

int PowerBuses::closedPortalRequests()
{
    int closed = 0;
    // Request paths count from 1, one for each recorded set of flags, which is why the loop does
    // not start at 0.
    for (std::size_t i = 1; i <= portalFlags().size(); ++i) {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/t%1").arg(i);
        const auto calls = session.mockCalls(portal, path, QStringLiteral("Close"));
        // Counts requests that were closed, not calls: a request closed twice still adds one.
        if (calls && !calls->isEmpty())
            ++closed;
    }
    return closed;
}

// Only Inhibit is delayed; UnInhibit and Held answer without a pause.
bool PowerBuses::startScreenSaver(double delaySeconds)
{
    const QString iface = QStringLiteral("org.freedesktop.ScreenSaver");
    if (!session.startMock(screenSaver, screenSaverPath, iface))
        return false;
    // Cookies come from a counter that only grows, not from the length of the held list. After
    // cookie 1 is given back the next is 2, so an old cookie cannot release a newer hold.
    return ok(session.mock(screenSaver, screenSaverPath, QStringLiteral("AddMethod"),
                           {iface, QStringLiteral("Inhibit"), QStringLiteral("ss"), QStringLiteral("u"),
                            delayed(delaySeconds, QStringLiteral("self.n = getattr(self, 'n', 0) + 1\n"
                                                                 "self.held = getattr(self, 'held', []) + [self.n]\n"
                                                                 "ret = dbus.UInt32(self.n)"))}))
           && ok(session.mock(screenSaver, screenSaverPath, QStringLiteral("AddMethod"),
                              {iface, QStringLiteral("UnInhibit"), QStringLiteral("u"), QString(),
                               QStringLiteral("self.held.remove(args[0])")}))
           && ok(session.mock(screenSaver, screenSaverPath, QStringLiteral("AddMethod"),
                              {iface, QStringLiteral("Held"), QString(), QStringLiteral("au"),
                               QStringLiteral("ret = dbus.Array(getattr(self, 'held', []), signature='u')")}));
}

std::vector<std::uint32_t> PowerBuses::screenSaverHeld()
{
    return unsignedList(session.call(screenSaver, screenSaverPath, QStringLiteral("org.freedesktop.ScreenSaver"),
                                     QStringLiteral("Held")));
}

bool PowerBuses::waitForScreenSaverHeld(std::size_t count)
{
    return waitUntil([&] { return screenSaverHeld().size() == count; });
}

// The functions capture this object and fetch the connection when called, so it must outlive every
// blocker that uses them. The timeout is handed on as the limit for the blocker's calls.
ModuleTools::LogindSleepBlocker::Environment PowerBuses::environment(std::chrono::milliseconds timeout)
{
    ModuleTools::LogindSleepBlocker::Environment made;
    made.systemBus = [this] { return system.connection(); };
    made.sessionBus = [this] { return session.connection(); };
    made.callTimeout = timeout;
    return made;
}

} // namespace ModuleToolsTests
