#include <ModuleTools/Power/LogindSleepBlocker.h>

#include <HubCore/Logging/HubLog.h>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <algorithm>

namespace ModuleTools {

namespace {

const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// The portal's inhibit flags.
constexpr std::uint32_t portalSuspend = 4;
constexpr std::uint32_t portalIdle = 8;

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("tools")); }

// No one owns the name, or its owner does not offer the call: the service is not there.
bool isAbsent(const QDBusMessage& reply)
{
    static const QStringList absentErrors{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
    };
    return reply.type() == QDBusMessage::ErrorMessage && absentErrors.contains(reply.errorName());
}

QDBusMessage callWithoutActivation(const QDBusConnection& bus, QDBusMessage call, int timeout)
{
    // A service that is not running is not started for this: that could take longer than the
    // caller waits, and a desktop without it is simply not asked.
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, timeout);
}

} // namespace

LogindSleepBlocker::Environment LogindSleepBlocker::Environment::live()
{
    Environment environment;
    environment.systemBus = [] { return QDBusConnection::systemBus(); };
    environment.sessionBus = [] { return QDBusConnection::sessionBus(); };
    return environment;
}

LogindSleepBlocker::LogindSleepBlocker(Environment environment) : m_environment(std::move(environment)) {}

LogindSleepBlocker::~LogindSleepBlocker() { release(); }

int LogindSleepBlocker::timeoutMilliseconds() const
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(m_environment.callTimeout.count(), 1, 60000));
}

bool LogindSleepBlocker::begin(bool keepsDisplayOn)
{
    const QDBusConnection noBus{QString()};
    auto lock = takeSleepLock(m_environment.systemBus ? m_environment.systemBus() : noBus);
    if (!lock)
        return false;
    Hold hold;
    hold.sleepLock = *lock;
    hold.sessionBus = m_environment.sessionBus ? m_environment.sessionBus() : noBus;

    bool granted = true;
    const Answer portal = inhibitThroughPortal(hold.sessionBus, keepsDisplayOn, hold);
    if (portal == Answer::refused)
        granted = false;
    else if (portal == Answer::absent && keepsDisplayOn)
        granted = inhibitScreenSaver(hold.sessionBus, hold) != Answer::refused;

    if (!granted) {
        drop(hold);
        return false;
    }
    // Only now is the old hold given up, so there is no moment with nothing held.
    std::optional<Hold> old = std::move(m_hold);
    m_hold = std::move(hold);
    if (old)
        drop(*old);
    return true;
}

void LogindSleepBlocker::release()
{
    if (!m_hold)
        return;
    Hold hold = std::move(*m_hold);
    m_hold.reset();
    drop(hold);
}

std::optional<QDBusUnixFileDescriptor> LogindSleepBlocker::takeSleepLock(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        qCInfo(log) << "No system bus: keep-awake refused";
        return std::nullopt;
    }
    if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qCInfo(log) << "The system bus passes no descriptors: keep-awake refused";
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_environment.logindService, logindPath, logindInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Brimvale") << lockName() << QStringLiteral("block");
    const QDBusMessage reply = callWithoutActivation(bus, call, timeoutMilliseconds());
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(log).noquote() << "logind refused the inhibitor lock:" << reply.errorName();
        return std::nullopt;
    }
    if (reply.signature() != QLatin1String("h") || reply.arguments().size() != 1) {
        qCInfo(log).noquote() << "logind answered the inhibitor lock with" << reply.signature().left(32);
        return std::nullopt;
    }
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        qCInfo(log) << "logind answered the inhibitor lock without a descriptor";
        return std::nullopt;
    }
    return descriptor;
}

LogindSleepBlocker::Answer LogindSleepBlocker::inhibitThroughPortal(const QDBusConnection& bus, bool keepsDisplayOn,
                                                                     Hold& hold)
{
    if (!bus.isConnected())
        return Answer::absent;
    QDBusMessage call = QDBusMessage::createMethodCall(m_environment.portalService, portalPath, portalInterface,
                                                       QStringLiteral("Inhibit"));
    const std::uint32_t flags = portalSuspend | (keepsDisplayOn ? portalIdle : 0);
    call << QString() << flags << QVariantMap{{QStringLiteral("reason"), lockName()}};
    const QDBusMessage reply = callWithoutActivation(bus, call, timeoutMilliseconds());
    if (isAbsent(reply))
        return Answer::absent;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("o")) {
        qCInfo(log).noquote() << "The desktop portal refused to inhibit:" << reply.errorName() << reply.signature().left(32);
        return Answer::refused;
    }
    hold.portalRequest = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    return Answer::granted;
}

LogindSleepBlocker::Answer LogindSleepBlocker::inhibitScreenSaver(const QDBusConnection& bus, Hold& hold)
{
    if (!bus.isConnected())
        return Answer::absent;
    QDBusMessage call = QDBusMessage::createMethodCall(m_environment.screenSaverService, screenSaverPath,
                                                       screenSaverInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Brimvale") << lockName();
    const QDBusMessage reply = callWithoutActivation(bus, call, timeoutMilliseconds());
    if (isAbsent(reply))
        return Answer::absent;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u")) {
        qCInfo(log).noquote() << "The screen saver refused to inhibit:" << reply.errorName() << reply.signature().left(32);
        return Answer::refused;
    }
    hold.screenSaverCookie = reply.arguments().constFirst().toUInt();
    return Answer::granted;
}

void LogindSleepBlocker::drop(Hold& hold)
{
    // Closing the descriptor ends logind's lock.
    hold.sleepLock = QDBusUnixFileDescriptor();
    const QDBusConnection& bus = hold.sessionBus;
    if (!hold.portalRequest.isEmpty() && bus.isConnected()) {
        bus.send(QDBusMessage::createMethodCall(m_environment.portalService, hold.portalRequest, requestInterface,
                                                QStringLiteral("Close")));
    }
    if (hold.screenSaverCookie && bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_environment.screenSaverService, screenSaverPath,
                                                           screenSaverInterface, QStringLiteral("UnInhibit"));
        call << *hold.screenSaverCookie;
        bus.send(call);
    }
    hold.portalRequest.clear();
    hold.screenSaverCookie.reset();
}

} // namespace ModuleTools
