/*
 * Carries each calendar or reminder request from the caller's thread to one worker thread and
 * posts the answer back. The requests go through run(), which queues them on the worker object, so
 * they use the shared tree one at a time and in the order posted. Settings are read by options()
 * before a request is queued and travel with it as a copy. The destructor cancels the tree, lets
 * the queue run out and only then joins the thread.
 */
#include <ModuleCalendar/Store/IcsCalendarSource.h>

#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace ModuleCalendar {

QString IcsCalendarSource::ownAddressesKey() { return QStringLiteral("calendar.ownAddresses"); }

// Wires the source to the user's settings, the system zone and the file reader. Two of the lambdas
// keep a reference to `defaults`, which must outlive this environment and any source made from it.
// They read the settings at each call, so a changed folder or address list counts from the next
// request on.
IcsCalendarSource::Environment
IcsCalendarSource::Environment::live(const HubCore::UserDefaults& defaults,
                                     const HubCore::PermissionCenter::Environment* permissions,
                                     std::shared_ptr<CalendarChanges> changes)
{
    Environment environment;
    environment.rootFolder = [&defaults] { return HubCore::CalendarFolder::location(&defaults).path; };
    environment.ownAddresses = [&defaults] {
        return defaults.stringListValue(ownAddressesKey()).value_or(QStringList());
    };
    environment.localZone = [] { return QTimeZone::systemTimeZone(); };
    environment.reader = std::make_shared<PosixVdirReader>();
    environment.changes = std::move(changes);
    // Without permissions requestAccess stays empty, and requestRemindersAccess then goes straight
    // to reading the status.
    if (permissions)
        environment.requestAccess = permissions->chooseCalendarFolder;
    return environment;
}

IcsCalendarSource::IcsCalendarSource(Environment environment)
    : m_environment(std::move(environment))
    , m_worker(new QObject)
    , m_tree(std::make_shared<IcsCalendarTree>(
          m_environment.reader ? m_environment.reader : std::make_shared<PosixVdirReader>(), m_environment.changes))
{
    m_thread.setObjectName(QStringLiteral("calendar store"));
    // The worker is made without a parent because an object with one cannot change threads. Calls
    // queued on it run in m_thread's event loop.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

IcsCalendarSource::~IcsCalendarSource()
{
    // Called directly from this thread, since a queued call would wait behind the very read it is
    // meant to cut short.
    m_tree->cancel();
    // Queued behind the operations already posted, which then answer at once, so every caller
    // still hears back.
    QMetaObject::invokeMethod(
        m_worker, [thread = &m_thread] { thread->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    // Only after the wait: with the thread ended, nothing can still be running on the worker.
    delete m_worker;
}

// Called on the requesting side, so the worker never runs the environment's functions itself. A
// function left empty gets a default: the standard folder, no own addresses, or the system's zone.
IcsCalendarTree::Options IcsCalendarSource::options() const
{
    IcsCalendarTree::Options made;
    made.root = m_environment.rootFolder ? m_environment.rootFolder() : HubCore::CalendarFolder::defaultPath();
    if (m_environment.ownAddresses)
        made.ownAddresses = m_environment.ownAddresses();
    made.localZone = m_environment.localZone ? m_environment.localZone() : QTimeZone::systemTimeZone();
    return made;
}

// Two queued hops: `work` runs on the worker, then `done` on the context's thread. The queued call
// holds its own share of the tree and copies of the rest, so it does not reach into this object;
// `work` should keep to the tree it is given and its own captures.
template <typename T>
void IcsCalendarSource::run(QObject* context, std::function<T(IcsCalendarTree&)> work, Answer<T> done)
{
    // Without a context the application object decides the thread, so it has to exist by now.
    QObject* target = context ? context : QCoreApplication::instance();
    // The answer's carrier lives on the caller's thread and is freed by the answer, so the
    // worker can always post to it, whatever became of the context.
    auto* carrier = new QObject;
    // An object can only be moved away by the thread it lives in, which is still this one, so this
    // must happen before the worker learns of the carrier.
    if (carrier->thread() != target->thread())
        carrier->moveToThread(target->thread());
    QMetaObject::invokeMethod(
        m_worker,
        [tree = m_tree, carrier, guard = QPointer<QObject>(context), hadContext = context != nullptr,
         work = std::move(work), done = std::move(done)] {
            T result = work(*tree);
            QMetaObject::invokeMethod(
                carrier,
                [carrier, guard, hadContext, done, result = std::move(result)] {
                    // Comes before the check below, so the carrier is freed even when nobody is
                    // left to answer. It is deferred because this very call is being delivered to
                    // the carrier.
                    carrier->deleteLater();
                    // A null guard alone could mean either no context or a destroyed one;
                    // hadContext tells them apart. The check runs on the context's own thread, so
                    // a context destroyed there cannot vanish between the check and the call.
                    if (done && (!hadContext || guard))
                        done(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void IcsCalendarSource::reset(QObject* context, std::function<void()> done)
{
    run<bool>(
        context,
        [](IcsCalendarTree& tree) {
            tree.reset();
            // run() needs a result to carry, so a bool that nobody reads takes its place.
            return true;
        },
        [done = std::move(done)](bool) {
            // The wrapper around `done` is never empty, so run()'s own check cannot notice an
            // empty `done`.
            if (done)
                done();
        });
}

void IcsCalendarSource::calendars(QObject* context, Answer<QList<CalendarInfo>> done)
{
    // The capture calls options() now, not on the worker: a folder changed while this waits in the
    // queue does not affect it.
    run<QList<CalendarInfo>>(
        context, [options = options()](IcsCalendarTree& tree) { return tree.calendars(options); }, std::move(done));
}

void IcsCalendarSource::skippedItems(QObject* context, Answer<QList<SkippedItem>> done)
{
    // Takes its turn in the same queue, so when asked right after calendars() or events() it
    // reports on that read.
    run<QList<SkippedItem>>(
        context, [](IcsCalendarTree& tree) { return tree.skipped(); }, std::move(done));
}

void IcsCalendarSource::events(const CalendarSchedule::DateRange& range, const QSet<QString>& calendarIDs,
                               QObject* context, Answer<QList<EventRecord>> done)
{
    run<QList<EventRecord>>(
        context,
        [options = options(), range, calendarIDs](IcsCalendarTree& tree) {
            return tree.events(options, range, calendarIDs);
        },
        std::move(done));
}

void IcsCalendarSource::remindersStatus(QObject* context, Answer<HubCore::PermissionStatus> done)
{
    run<HubCore::PermissionStatus>(
        context, [root = options().root](IcsCalendarTree& tree) { return tree.status(root); }, std::move(done));
}

void IcsCalendarSource::requestRemindersAccess(QObject* context, Answer<HubCore::PermissionStatus> done)
{
    // The chooser may answer long after this call, so the lambda holds only weak ties to the
    // source and the context. The folder is read when it answers, which picks up one just chosen.
    const auto readAfresh = [this, alive = std::weak_ptr<int>(m_alive), guard = QPointer<QObject>(context),
                             hadContext = context != nullptr, done = std::move(done)](HubCore::PermissionStatus) {
        // Has to come before any use of `this`, which may be gone by the time the chooser answers.
        if (alive.expired() || (hadContext && !guard))
            return;
        // Whatever the chooser answered, the status is read again and what was read is dropped.
        run<HubCore::PermissionStatus>(
            guard.data(),
            [root = options().root](IcsCalendarTree& tree) {
                // Reset and status share one piece of work, so no other request can read the old
                // state back in between them.
                tree.reset();
                return tree.status(root);
            },
            done);
    };
    if (m_environment.requestAccess) {
        m_environment.requestAccess(context, readAfresh);
        return;
    }
    // readAfresh ignores its argument; the status answered is the one the tree reads.
    readAfresh(HubCore::PermissionStatus::notDetermined);
}

void IcsCalendarSource::reminders(double dueBefore, QObject* context, Answer<QList<ReminderItem>> done)
{
    run<QList<ReminderItem>>(
        context, [options = options(), dueBefore](IcsCalendarTree& tree) { return tree.reminders(options, dueBefore); },
        std::move(done));
}

} // namespace ModuleCalendar
