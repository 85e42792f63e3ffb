/*
 * Saves, updates, restores and undoes window layouts, and reacts to changes of the display setup.
 * The operations look up what they need, pass the gate in begin(), and then chain asynchronous
 * window calls whose last callback clears the busy flag and answers the caller. Screen signals run
 * through a debounce to applyDisplayChange(), which may start an automatic restore by the same
 * route. Trust is asked anew at the gate and can also be polled. Observable fields change through
 * setters that emit changed() only on a real difference.
 */
#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>

#include <ModuleWindowLayouts/Accessibility/WindowAccessing.h>
#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/Views/LayoutPeekContent.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Permissions/PermissionCenter.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>

namespace ModuleWindowLayouts {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("windowLayouts")); }

} // namespace

QString LayoutManager::Outcome::text() const
{
    switch (kind) {
    case Kind::saved:
        // The name is filled in after translate(), so a "%n" inside a layout's name is not taken
        // for the count.
        return QCoreApplication::translate("LayoutManager", "Saved \u201C%1\u201D with %n windows", nullptr, count)
            .arg(name);
    case Kind::restored:
        // A restore that moved nothing is still a success, with its own wording.
        if (count < 1)
            return QCoreApplication::translate("LayoutManager", "\u201C%1\u201D is already in place").arg(name);
        return QCoreApplication::translate("LayoutManager", "Restored \u201C%1\u201D \u00B7 %n windows moved", nullptr,
                                           count)
            .arg(name);
    case Kind::undone: return QCoreApplication::translate("LayoutManager", "Windows put back");
    case Kind::nothingToSave: return QCoreApplication::translate("LayoutManager", "No windows to save");
    }
    // Reached only by a kind outside the cases above.
    return {};
}

// Builds the dependencies for real use. They are plain members and function objects, and the
// manager checks several of them for null before use, so a partly filled environment works too.
LayoutManager::Environment LayoutManager::Environment::live(const NotchKit::AppServices& services)
{
    Environment environment;
    environment.windows = std::make_shared<X11WindowAccess>();
    environment.activityCenter = services.activityCenter;
    environment.currentSetup = [] { return DisplaySetup::current(); };
    environment.debounce = 1.5;
    environment.now = [clock = services.clock] { return clock->wallNow().toUTC(); };
    environment.isTrusted = [permissions = services.permissions](QObject* context, TrustAnswer answer) {
        const auto done = [answer = std::move(answer)](HubCore::PermissionStatus status) {
            // Only granted counts as trust; any other status is a no.
            answer(status == HubCore::PermissionStatus::granted);
        };
        if (permissions)
            HubCore::PermissionCenter::status(HubCore::HubPermission::accessibility, context, done, *permissions);
        else
            HubCore::PermissionCenter::status(HubCore::HubPermission::accessibility, context, done);
    };
    environment.scheduler = services.scheduler;
    return environment;
}

// m_setup reads the member m_environment, as the parameter has been moved from by then. This needs
// m_environment to be declared before m_setup.
LayoutManager::LayoutManager(LayoutStore& store, QString moduleID, Environment environment, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_moduleID(std::move(moduleID))
    , m_environment(std::move(environment))
    , m_setup(m_environment.currentSetup())
{
    refreshTrust();
}

LayoutManager::~LayoutManager()
{
    // Cuts the signals while the members still exist; QObject's own destructor would do so only
    // after they are gone.
    for (const QMetaObject::Connection& connection : std::as_const(m_screenConnections))
        disconnect(connection);
}

// Lifecycle

void LayoutManager::start()
{
    if (m_isRunning)
        return;
    setRunning(true);
    // The displays may have changed since construction, and later changes are judged against this
    // value.
    setSetup(m_environment.currentSetup());
    refreshTrust();
    // Without a GUI application there are no screens to follow, but the manager still runs.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_screenConnections.append(connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            // A new screen needs its own geometry connection, or later resolution changes on it
            // would go unseen.
            followScreen(screen);
            displaysChanged();
        }));
        m_screenConnections.append(connect(app, &QGuiApplication::screenRemoved, this, [this] { displaysChanged(); }));
        m_screenConnections.append(
            connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { displaysChanged(); }));
        for (QScreen* screen : QGuiApplication::screens())
            followScreen(screen);
    }
}

void LayoutManager::followScreen(QObject* screen)
{
    if (auto* qscreen = qobject_cast<QScreen*>(screen))
        m_screenConnections.append(connect(qscreen, &QScreen::geometryChanged, this, [this] { displaysChanged(); }));
}

// Leaves m_isBusy alone: an operation under way clears it in its own last callback. The undo
// snapshot goes, so an undo waiting at the gate finds nothing to do.
void LayoutManager::stop()
{
    if (!m_isRunning)
        return;
    setRunning(false);
    for (const QMetaObject::Connection& connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_screenConnections.clear();
    m_debounceTask.reset();
    stopWaitingForTrust();
    setUndoSnapshot(std::nullopt);
    setLastOutcome(std::nullopt);
    m_peekID.reset();
    if (m_environment.activityCenter)
        m_environment.activityCenter->dismissAll(m_moduleID);
}

void LayoutManager::displaysChanged()
{
    if (!m_environment.scheduler)
        return;
    // Plugging in one display can raise several signals; each stores a new task over the held one,
    // so the setup is read once things have settled.
    m_debounceTask = m_environment.scheduler->after(m_environment.debounce, [this] { applyDisplayChange(); });
}

void LayoutManager::applyDisplayChange()
{
    const DisplaySetup current = m_environment.currentSetup();
    // Only the fingerprint counts. A signal that leaves it unchanged keeps the undo snapshot and
    // the last outcome.
    if (current.fingerprint == m_setup.fingerprint)
        return;
    setSetup(current);
    // The snapshot's frames belong to the previous setup and would put windows in the wrong places
    // on this one.
    setUndoSnapshot(std::nullopt);
    setLastOutcome(std::nullopt);
    if (!m_store.restoresAutomatically())
        return;
    const std::optional<SavedLayout> automatic = m_store.automaticLayout(current);
    if (!automatic)
        return;
    qCInfo(log) << "Display setup changed; restoring a saved layout";
    // Announced, since the user did not ask for this restore and gets the chance to undo it.
    restore(automatic->id, true);
}

// Trust

void LayoutManager::refreshTrust(TrustAnswer answered)
{
    // With nothing to ask, the last known value is the answer.
    if (!m_environment.isTrusted) {
        if (answered)
            answered(m_isTrusted);
        return;
    }
    m_environment.isTrusted(this, [this, answered = std::move(answered)](bool trusted) {
        setTrusted(trusted);
        if (answered)
            answered(trusted);
    });
}

// Does nothing when trust is already there, a poll is running or there is no scheduler to wait
// with.
void LayoutManager::waitForTrust()
{
    if (m_isTrusted || m_trustPolling || !m_environment.scheduler)
        return;
    m_trustPolling = true;
    // The new number tells this round from earlier ones. If round 1 is stopped while its question
    // is out and round 2 starts, the late answer finds 1 != 2 and ends, although m_trustPolling is
    // true again.
    scheduleTrustPoll(++m_trustPoll);
}

void LayoutManager::scheduleTrustPoll(std::uint64_t poll)
{
    // Asks after the interval, and the next wait starts only once the answer is in, so questions
    // of one round never overlap.
    m_trustTask = m_environment.scheduler->after(trustPollInterval, [this, poll] {
        if (!m_environment.isTrusted) {
            m_trustPolling = false;
            return;
        }
        m_environment.isTrusted(this, [this, poll](bool trusted) {
            // Stored even for an outdated round, because the answer about trust itself still
            // holds.
            setTrusted(trusted);
            // A poll stopped (or replaced) while its question was out ends here.
            if (!m_trustPolling || poll != m_trustPoll)
                return;
            if (trusted)
                m_trustPolling = false;
            else
                scheduleTrustPoll(poll);
        });
    });
}

// Clearing the flag is enough to end a question still out; the round number moves on at the next
// waitForTrust().
void LayoutManager::stopWaitingForTrust()
{
    m_trustTask.reset();
    m_trustPolling = false;
}

// The gate before each operation. It calls done once: with a refusal, or with none after setting
// the busy flag. In the second case the caller owns the flag and has to clear it on each path.
// Calls made meanwhile are refused, not queued.
void LayoutManager::begin(BeginDone done)
{
    if (m_isBusy || m_beginPending) {
        // The trust check is still asked, so isTrusted stays current.
        refreshTrust();
        done(Refusal::busy);
        return;
    }
    if (!m_environment.isTrusted) {
        done(Refusal::noAccess);
        return;
    }
    // Covers the time between question and answer, when m_isBusy is still false; without it two
    // callers could both get through.
    m_beginPending = true;
    m_environment.isTrusted(this, [this, done = std::move(done)](bool trusted) {
        m_beginPending = false;
        setTrusted(trusted);
        // The later steps use m_environment.windows without a null check and rely on this line.
        if (!trusted || !m_environment.windows || !m_environment.windows->isAvailable()) {
            done(Refusal::noAccess);
            return;
        }
        if (m_isBusy) {
            done(Refusal::busy);
            return;
        }
        setBusy(true);
        done(std::nullopt);
    });
}

// Operations

std::optional<SavedLayout> LayoutManager::layout(const QUuid& id) const
{
    // Returns a copy, which stays valid when the store changes during an asynchronous step.
    for (const SavedLayout& candidate : m_store.layouts()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

void LayoutManager::restore(const QUuid& id, bool announces, RestoreDone done)
{
    // Wraps the optional callback so that the paths below need no check for an empty one. It is
    // copied into the nested callbacks.
    const auto answer = [done = std::move(done)](std::expected<int, Refusal> result) {
        if (done)
            done(result);
    };
    // Looked up before the gate, so an unknown id is refused without a trust question or a busy
    // phase.
    const std::optional<SavedLayout> found = layout(id);
    if (!found) {
        answer(std::unexpected(Refusal::notFound));
        return;
    }
    // The layout is captured by value: deleting or updating it in the store does not alter a
    // restore under way.
    begin([this, layout = *found, announces, answer](std::optional<Refusal> refusal) {
        if (refusal) {
            answer(std::unexpected(*refusal));
            return;
        }
        // The current windows are read before any is moved; this reading becomes the undo
        // snapshot.
        m_environment.windows->capture(this, [this, layout, announces, answer](QList<WindowRecord> snapshot) {
            m_environment.windows->restore(
                layout.windows, this, [this, layout, announces, answer, snapshot = std::move(snapshot)](int moved) {
                    // When nothing moved, an earlier snapshot stays, so the restore before this
                    // one can still be undone.
                    if (moved > 0)
                        setUndoSnapshot(snapshot);
                    setLastOutcome(Outcome::restored(layout.name, moved));
                    if (moved > 0 && announces)
                        announceRestore(layout);
                    // Cleared before the answer, so the caller's callback can start another
                    // operation without being refused as busy.
                    setBusy(false);
                    answer(moved);
                });
        });
    });
}

void LayoutManager::announceRestore(const SavedLayout& layout)
{
    if (!m_environment.activityCenter)
        return;
    const QString title = QCoreApplication::translate("LayoutManager", "Layout restored");
    // The posted activity may outlive the manager; the guarded pointer then turns its undo into a
    // no-op.
    QPointer<LayoutManager> manager(this);
    const auto undo = [manager] {
        if (manager)
            manager->undoRestore();
    };
    NotchKit::NotchActivity activity(QUuid::createUuid(), m_moduleID, NotchKit::NotchActivity::Priority::normal,
                                     NotchKit::NotchActivity::Lifetime::fixed(peekLifetime),
                                     NotchKit::NotchActivity::Style::standard, title, layout.name, std::nullopt, false,
                                     false, {}, [title, name = layout.name, undo](QWidget* parent) -> QWidget* {
                                         return new LayoutPeekContent(title, name, undo, parent);
                                     });
    // Kept so that undoRestore() can dismiss this activity, and set before posting so that it is
    // known as soon as the activity shows.
    m_peekID = activity.id();
    m_environment.activityCenter->post(activity);
}

// An empty desktop is not a refusal: it answers with an empty optional and the nothingToSave
// outcome, and the store stays untouched.
void LayoutManager::saveCurrent(const QString& name, SaveDone done)
{
    const auto answer = [done = std::move(done)](std::expected<std::optional<SavedLayout>, Refusal> result) {
        if (done)
            done(std::move(result));
    };
    begin([this, name, answer](std::optional<Refusal> refusal) {
        if (refusal) {
            answer(std::unexpected(*refusal));
            return;
        }
        m_environment.windows->capture(this, [this, name, answer](QList<WindowRecord> windows) {
            if (windows.isEmpty()) {
                setLastOutcome(Outcome::nothingToSave());
                setBusy(false);
                answer(std::optional<SavedLayout>());
                return;
            }
            QString used = name.trimmed();
            // A name of spaces only counts as none: "  Desk " is stored as "Desk", "   " gets a
            // numbered name.
            if (used.isEmpty())
                used = defaultName();
            SavedLayout saved;
            saved.id = QUuid::createUuid();
            saved.name = used;
            // The setup last applied, the same one defaultName() counts layouts for.
            saved.setup = m_setup;
            saved.windows = std::move(windows);
            saved.savedAt = m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
            saved.restoresAutomatically = false;
            m_store.add(saved);
            // As stored: the store may have made it its setup's automatic layout.
            if (const std::optional<SavedLayout> stored = layout(saved.id))
                saved = *stored;
            setLastOutcome(Outcome::saved(saved.name, static_cast<int>(saved.windows.size())));
            setBusy(false);
            answer(std::optional<SavedLayout>(saved));
        });
    });
}

void LayoutManager::updateLayout(const QUuid& id, Done done)
{
    const auto answer = [done = std::move(done)](std::expected<void, Refusal> result) {
        if (done)
            done(result);
    };
    if (!layout(id)) {
        answer(std::unexpected(Refusal::notFound));
        return;
    }
    begin([this, id, answer](std::optional<Refusal> refusal) {
        if (refusal) {
            answer(std::unexpected(*refusal));
            return;
        }
        m_environment.windows->capture(this, [this, id, answer](QList<WindowRecord> windows) {
            // Read again, as the layout may have been deleted since the first check. The copy also
            // supplies the name for the outcome.
            const std::optional<SavedLayout> current = layout(id);
            // An empty reading leaves the stored windows as they are instead of wiping the layout.
            if (windows.isEmpty()) {
                setLastOutcome(Outcome::nothingToSave());
            } else if (current) {
                m_store.update(id, windows, m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc());
                setLastOutcome(Outcome::saved(current->name, static_cast<int>(windows.size())));
            }
            setBusy(false);
            // Deleted while the windows were read: nothing was replaced.
            if (!current)
                answer(std::unexpected(Refusal::notFound));
            else
                answer({});
        });
    });
}

void LayoutManager::undoRestore(Done done)
{
    const auto answer = [done = std::move(done)](std::expected<void, Refusal> result) {
        if (done)
            done(result);
    };
    // Nothing to undo counts as success and skips the gate.
    if (!m_undoSnapshot) {
        answer({});
        return;
    }
    begin([this, answer](std::optional<Refusal> refusal) {
        if (refusal) {
            answer(std::unexpected(*refusal));
            return;
        }
        // Stopped or a new setup while the gate was asked: nothing is left to undo.
        if (!m_undoSnapshot) {
            setBusy(false);
            answer({});
            return;
        }
        // A copy, since a display change or stop() can clear the member while the windows are
        // being moved.
        const QList<WindowRecord> snapshot = *m_undoSnapshot;
        m_environment.windows->restore(snapshot, this, [this, answer](int moved) {
            // Undo works once; the state before it is not kept for a redo.
            setUndoSnapshot(std::nullopt);
            setLastOutcome(Outcome::undone(moved));
            // The activity still offers an undo that has just been used, so it is dismissed.
            if (m_peekID) {
                if (m_environment.activityCenter)
                    m_environment.activityCenter->dismiss(*m_peekID);
                m_peekID.reset();
            }
            setBusy(false);
            answer({});
        });
    });
}

QString LayoutManager::numberedName(int number)
{
    return QCoreApplication::translate("LayoutManager", "Layout %1").arg(number);
}

// Starts one above the number of distinct names, then counts up past taken ones. With "Layout 1"
// and "Layout 3" the set holds 2, so it tries "Layout 3", finds it taken and returns "Layout 4".
// Names are unique within this setup only.
QString LayoutManager::defaultName() const
{
    QSet<QString> names;
    for (const SavedLayout& saved : m_store.layouts(m_setup))
        names.insert(saved.name);
    int number = static_cast<int>(names.size()) + 1;
    while (names.contains(numberedName(number)))
        ++number;
    return numberedName(number);
}

// Observable fields

void LayoutManager::setSetup(const DisplaySetup& setup)
{
    // Compares the whole setup, not just the fingerprint. As in the setters below, the new value
    // is stored before changed() goes out, so listeners read the current state.
    if (m_setup == setup)
        return;
    m_setup = setup;
    Q_EMIT changed();
}

void LayoutManager::setTrusted(bool trusted)
{
    if (m_isTrusted == trusted)
        return;
    m_isTrusted = trusted;
    Q_EMIT changed();
}

void LayoutManager::setBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    Q_EMIT changed();
}

void LayoutManager::setLastOutcome(const std::optional<Outcome>& outcome)
{
    if (m_lastOutcome == outcome)
        return;
    m_lastOutcome = outcome;
    Q_EMIT changed();
}

void LayoutManager::setUndoSnapshot(const std::optional<QList<WindowRecord>>& snapshot)
{
    // Compares the lists record by record, so an equal snapshot raises no signal.
    if (m_undoSnapshot == snapshot)
        return;
    m_undoSnapshot = snapshot;
    Q_EMIT changed();
}

void LayoutManager::setRunning(bool running)
{
    if (m_isRunning == running)
        return;
    m_isRunning = running;
    Q_EMIT changed();
}

} // namespace ModuleWindowLayouts
