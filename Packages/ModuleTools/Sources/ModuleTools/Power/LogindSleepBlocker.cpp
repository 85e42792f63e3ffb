/*
 * Keeps the machine awake with an inhibitor lock from logind on the system bus, joined by the
 * desktop portal on the session bus, or by the screen saver when the portal is absent or silent
 * and the display must stay on. Each begin makes one attempt that its asynchronous replies share
 * and that counts the calls still out. When the count is back at 0 the attempt is judged as a
 * whole: a grant replaces the current hold, a refusal gives back what came in. A later begin or a
 * release abandons the attempt, and its late grants are returned.
 */
#include <ModuleTools/Power/LogindSleepBlocker.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/DesktopPortal.h>
#include <HubCore/Platform/DBus/Logind.h>
#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/ScreenSaver.h>

#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include <algorithm>

namespace ModuleTools {

namespace {

namespace MessageBus = HubCore::MessageBus;

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("tools")); }

// No one owns the name, or its owner does not offer the call: the service is not there.
bool isAbsent(const QDBusMessage& reply)
{
    static const QStringList absentErrors{
        MessageBus::serviceUnknownError, MessageBus::nameHasNoOwnerError,   MessageBus::unknownMethodError,
        MessageBus::unknownObjectError,  MessageBus::unknownInterfaceError,
    };
    // Other errors, such as a denied access, are a refusal and not an absence, so they do not lead
    // to the screen saver.
    return reply.type() == QDBusMessage::ErrorMessage && absentErrors.contains(reply.errorName());
}

bool isUnanswered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage
           && (reply.errorName() == MessageBus::noReplyError || reply.errorName() == MessageBus::timeoutError);
}

} // namespace

// What one begin was granted, and where to give it back.
struct LogindSleepBlocker::Hold {
    QDBusUnixFileDescriptor sleepLock;
    // The portal's request object; empty when the portal granted nothing.
    QString portalRequest;
    std::optional<std::uint32_t> screenSaverCookie;
    // The session bus the desktop's parts were asked on, to give them back on.
    QDBusConnection sessionBus{QString()};
    QString portalService;
    QString screenSaverService;

    // Gives back whatever part was granted and clears it, so a second call finds nothing to do.
    // That matters because an abandoned attempt is dropped when it is replaced, again when a late
    // grant comes in, and once more after its last reply.
    void drop()
    {
        // Closing the descriptor ends logind's lock.
        sleepLock = QDBusUnixFileDescriptor();
        if (!portalRequest.isEmpty() && sessionBus.isConnected())
            HubCore::DesktopPortal::Request(sessionBus, portalService, portalRequest).close();
        if (screenSaverCookie && sessionBus.isConnected())
            HubCore::ScreenSaver::Proxy(sessionBus, screenSaverService).unInhibit(*screenSaverCookie);
        portalRequest.clear();
        screenSaverCookie.reset();
    }
};

// One begin while its calls are out.
struct LogindSleepBlocker::Attempt {
    bool keepsDisplayOn = false;
    Answer answered;
    Hold hold;
    // Calls sent and not yet handled; the attempt is judged only at 0.
    int waiting = 0;
    // Superseded by a later begin or a release: what it is granted goes back at once.
    bool abandoned = false;
    bool sleepHeld = false;
    // An explicit no, as opposed to a portal that is absent or silent: it fails the attempt even
    // when logind gave its lock.
    bool portalRefused = false;
    // Set by the portal or the screen saver, and only when the display was to be kept on.
    bool displayHeld = false;
};

LogindSleepBlocker::Environment LogindSleepBlocker::Environment::live()
{
    Environment environment;
    // Functions and not connections, so a bus is looked up anew by each attempt.
    environment.systemBus = [] { return QDBusConnection::systemBus(); };
    environment.sessionBus = [] { return QDBusConnection::sessionBus(); };
    return environment;
}

LogindSleepBlocker::LogindSleepBlocker(Environment environment)
    : m_environment(std::move(environment))
    , m_context(std::make_unique<QObject>())
{
}

LogindSleepBlocker::~LogindSleepBlocker()
{
    release();
    // Deletes the watchers still waiting, so no callback that captured this object can run after
    // it; a pending answer is then never called.
    m_context.reset();
}

int LogindSleepBlocker::timeoutMilliseconds() const
{
    // Clamped before it is narrowed to int: 120000 becomes 60000, and 0 or a negative timeout
    // becomes 1.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(m_environment.callTimeout.count(), 1, 60000));
}

void LogindSleepBlocker::begin(bool keepsDisplayOn, Answer answered)
{
    // Only the pending attempt is given up here. The hold already granted stays until the new
    // attempt succeeds, and the answer of the replaced one is never called.
    if (m_attempt) {
        m_attempt->abandoned = true;
        m_attempt->hold.drop();
    }
    auto attempt = std::make_shared<Attempt>();
    attempt->keepsDisplayOn = keepsDisplayOn;
    attempt->answered = std::move(answered);
    attempt->hold.portalService = m_environment.portalService;
    attempt->hold.screenSaverService = m_environment.screenSaverService;
    // Stored before asking, since without a usable system bus the attempt is answered inside ask
    // and must be found and cleared there.
    m_attempt = attempt;
    ask(attempt);
}

void LogindSleepBlocker::release()
{
    if (m_attempt) {
        m_attempt->abandoned = true;
        m_attempt->hold.drop();
        m_attempt.reset();
    }
    if (m_hold) {
        // Moved out first, so the member is already empty while the hold makes its bus calls.
        std::shared_ptr<Hold> hold = std::move(m_hold);
        hold->drop();
    }
}

void LogindSleepBlocker::ask(const std::shared_ptr<Attempt>& attempt)
{
    // A missing bus function yields an unconnected bus and so takes the same path as a bus that is
    // down.
    const QDBusConnection noBus{QString()};
    const QDBusConnection system = m_environment.systemBus ? m_environment.systemBus() : noBus;
    attempt->hold.sessionBus = m_environment.sessionBus ? m_environment.sessionBus() : noBus;
    const QDBusConnection& session = attempt->hold.sessionBus;

    // Without a lock from logind nothing can be held: nothing else is asked.
    if (!system.isConnected()) {
        qCInfo(log) << "No system bus: keep-awake refused";
        // No call is out yet, so this refuses at once, before begin returns.
        answered(attempt);
        return;
    }
    // The lock is handed over as a file descriptor, which such a bus could not deliver.
    if (!(system.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qCInfo(log) << "The system bus passes no descriptors: keep-awake refused";
        answered(attempt);
        return;
    }

    // A service that is not running is not started for this: that could take longer than the
    // caller waits, and a desktop without it is simply not asked.
    const auto watch = [this, attempt](const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> handle) {
        // Watchers signal from the event loop, so the calls to logind and the portal are both
        // counted before the first reply is handled.
        ++attempt->waiting;
        auto* watcher = new QDBusPendingCallWatcher(call, m_context.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                         [this, attempt, watcher, handle = std::move(handle)] {
                             watcher->deleteLater();
                             // The handler runs before the count goes down because it may send
                             // another call. If the portal's reply is the last one out, asking the
                             // screen saver raises the count from 1 to 2, the next line makes it
                             // 1, and the attempt stays open.
                             handle(watcher->reply());
                             --attempt->waiting;
                             answered(attempt);
                         });
    };

    const HubCore::DBusCallOptions options{.timeoutMs = timeoutMilliseconds(), .autoStart = false};
    const HubCore::Logind::Manager logind(system, m_environment.logindService);
    // The lock covers sleep and idle whatever the display setting is; that setting only changes
    // what the session bus is asked.
    const QDBusPendingCall inhibit = logind.inhibit(QStringLiteral("sleep:idle"), QStringLiteral("Brimvale"),
                                                    lockName(), QStringLiteral("block"), options);
    // Each early return leaves sleepHeld false, which is enough to refuse the attempt.
    watch(inhibit, [attempt](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCInfo(log).noquote() << "logind refused the inhibitor lock:" << reply.errorName();
            return;
        }
        // The signature h stands for a single file descriptor.
        if (reply.signature() != QLatin1String("h") || reply.arguments().size() != 1) {
            qCInfo(log).noquote() << "logind answered the inhibitor lock with" << reply.signature().left(32);
            return;
        }
        const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
        if (!descriptor.isValid()) {
            qCInfo(log) << "logind answered the inhibitor lock without a descriptor";
            return;
        }
        attempt->hold.sleepLock = descriptor;
        attempt->sleepHeld = true;
        // A lock that comes too late is closed at once, without waiting for the other replies.
        if (attempt->abandoned)
            attempt->hold.drop();
    });

    // Without a session bus logind's lock alone decides: it is enough when the display may turn
    // off, and a refusal follows when it must stay on.
    if (!session.isConnected())
        return;
    namespace DesktopPortal = HubCore::DesktopPortal;
    const uint flags = DesktopPortal::inhibitSuspend | (attempt->keepsDisplayOn ? DesktopPortal::inhibitIdle : 0);
    const DesktopPortal::Inhibit portal(session, m_environment.portalService);
    const QDBusPendingCall portalInhibit = portal.inhibit(QString(), flags,
                                                          QVariantMap{{QStringLiteral("reason"), lockName()}}, options);
    watch(portalInhibit, [this, attempt](const QDBusMessage& reply) {
        // Neither a grant nor a refusal. The screen saver is needed only for the display, since
        // sleep is covered by logind's lock, and an abandoned attempt asks for nothing more.
        if (isAbsent(reply) || isUnanswered(reply)) {
            if (isUnanswered(reply))
                qCInfo(log) << "The desktop portal did not answer the inhibit request";
            if (attempt->keepsDisplayOn && !attempt->abandoned)
                askScreenSaver(attempt);
            return;
        }
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("o")) {
            qCInfo(log).noquote() << "The desktop portal refused to inhibit:" << reply.errorName()
                                  << reply.signature().left(32);
            attempt->portalRefused = true;
            return;
        }
        // The object path is what drop needs later to close the request.
        attempt->hold.portalRequest = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        // Without the idle flag the portal was asked about suspend only, so its grant says nothing
        // about the display.
        attempt->displayHeld = attempt->keepsDisplayOn;
        if (attempt->abandoned)
            attempt->hold.drop();
    });
}

void LogindSleepBlocker::askScreenSaver(const std::shared_ptr<Attempt>& attempt)
{
    const HubCore::ScreenSaver::Proxy screenSaver(attempt->hold.sessionBus, m_environment.screenSaverService);
    const QDBusPendingCall inhibit = screenSaver.inhibit(QStringLiteral("Brimvale"), lockName(),
                                                         {.timeoutMs = timeoutMilliseconds(), .autoStart = false});
    // Counted on the same attempt while the portal's reply is still being handled, which keeps the
    // attempt from being judged too early.
    ++attempt->waiting;
    auto* watcher = new QDBusPendingCallWatcher(inhibit, m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(), [this, attempt, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("u")) {
            // The cookie names this one inhibition and is needed to undo it.
            attempt->hold.screenSaverCookie = reply.arguments().constFirst().toUInt();
            attempt->displayHeld = true;
            if (attempt->abandoned)
                attempt->hold.drop();
        } else if (!isAbsent(reply)) {
            qCInfo(log).noquote() << "The screen saver refused to inhibit:" << reply.errorName()
                                  << reply.signature().left(32);
        }
        --attempt->waiting;
        answered(attempt);
    });
}

// Reached after each reply, and directly when nothing could be asked; only the call that finds no
// reply outstanding goes on to judge the attempt.
void LogindSleepBlocker::answered(const std::shared_ptr<Attempt>& attempt)
{
    if (attempt->waiting > 0)
        return;
    // The caller has moved on, so it hears nothing of this attempt.
    if (attempt->abandoned) {
        attempt->hold.drop();
        return;
    }
    // Cleared before the caller is told, so a begin made from the answer finds no attempt to
    // abandon.
    if (m_attempt == attempt)
        m_attempt.reset();
    // With the lock held and the display to stay on, an absent portal and a screen saver cookie
    // give a grant, while a refusing portal does not. With the display free to turn off, the lock
    // and an absent portal are enough.
    const bool granted = attempt->sleepHeld && !attempt->portalRefused
                         && (!attempt->keepsDisplayOn || attempt->displayHeld);
    if (granted) {
        // Only now is the old hold given up, so there is no moment with nothing held.
        std::shared_ptr<Hold> old = std::move(m_hold);
        m_hold = std::make_shared<Hold>(std::move(attempt->hold));
        // The descriptor is shared on copy: the attempt must keep no second reference to it.
        attempt->hold.sleepLock = QDBusUnixFileDescriptor();
        if (old)
            old->drop();
    } else {
        if (attempt->sleepHeld && attempt->keepsDisplayOn && !attempt->displayHeld && !attempt->portalRefused)
            qCInfo(log) << "Neither the desktop portal nor a screen saver keeps the display on: keep-awake refused";
        // Returns a partial grant, such as a lock whose portal request was refused. The earlier
        // hold is not touched, so a refused begin leaves it in force.
        attempt->hold.drop();
    }
    // Last: the answer may ask again.
    if (attempt->answered)
        attempt->answered(granted);
}

} // namespace ModuleTools
