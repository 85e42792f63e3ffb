/*
 * Follows the battery through UPower's D-Bus properties and falls back to polling a reader while
 * UPower is not running. Values from the watches and from the first blocking read meet in m_heard,
 * and upowerState turns them into a battery state once all five UPower values are there. Changes
 * lead through refreshSoon to refresh, which prefers UPower, uses the reader only while polling,
 * and passes on a state only if it differs from the last one delivered. Watches, connections and
 * queued calls hang on m_context, so stop ends them by destroying it.
 */
#include <NotchKit/SystemEvents/UPowerPowerSource.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>
#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/PowerProfiles.h>
#include <HubCore/Platform/DBus/UPower.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QMetaType>

#include <cmath>

namespace NotchKit {

namespace {

namespace PowerProfiles = HubCore::PowerProfiles;
namespace UPower = HubCore::UPower;

// UPower's device kind and state numbers.
constexpr uint batteryType = 2;
constexpr uint chargingState = 1;

// One property to watch: where it lives on the bus, and the type its value must have.
struct Followed {
    QLatin1StringView service;
    QLatin1StringView path;
    QLatin1StringView interfaceName;
    QString property;
    QMetaType type;
};

} // namespace

std::optional<BatteryState> UPowerPowerSource::batteryState(const DisplayDevice& device, bool onBattery,
                                                            bool lowPowerMode)
{
    // The finite test is needed beside the range: NaN is neither below 0 nor above 100 and would
    // pass both comparisons. The limits 0 and 100 themselves are accepted.
    if (device.type != batteryType || !device.isPresent || !std::isfinite(device.percentage) || device.percentage < 0
        || device.percentage > 100)
        return std::nullopt;
    const bool charging = device.state == chargingState;
    // Charging implies plugged in, even if OnBattery still says true. A percentage of 80, a state
    // other than charging and OnBattery false give level 0.8, not charging, plugged in.
    return BatteryState(device.percentage / 100, charging, charging || !onBattery, lowPowerMode);
}

UPowerPowerSource::UPowerPowerSource(std::unique_ptr<SystemStatusReading> reader, QDBusConnection bus,
                                     HubCore::Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_bus(std::move(bus))
    , m_scheduler(scheduler)
{
}

UPowerPowerSource::~UPowerPowerSource() { stop(); }

void UPowerPowerSource::start(Handler handler)
{
    stop();
    m_handler = std::move(handler);
    m_context = std::make_unique<QObject>();
    // The watches are set up before the blocking read, so a change that arrives during the read
    // has a receiver.
    followBus();
    const bool upowerRuns = m_bus.isConnected() && m_bus.interface()
                            && m_bus.interface()->isServiceRegistered(UPower::service).value();
    if (upowerRuns)
        readNow();
    else
        startPolling();
    // UPower that does not answer in time is read again by the watches; until then the reader
    // stands in.
    const std::optional<std::optional<BatteryState>> fromUPower = upowerState();
    // An empty outer optional means UPower's values are incomplete and the reader is asked; an
    // empty inner one means UPower knows of no usable battery, and that is delivered as it is.
    // This calls deliver and not refresh, because m_delivered is empty after stop and a first
    // state without a battery would look unchanged and never be reported.
    deliver(fromUPower ? *fromUPower : m_reader->battery());
}

void UPowerPowerSource::stop()
{
    m_poll.reset();
    m_context.reset();
    // The queued call that clears this flag dies with the context. Left true, it would make
    // refreshSoon return early after the next start, and no change would be reported.
    m_refreshQueued = false;
    m_handler = nullptr;
    m_heard = {};
    m_delivered.reset();
}

void UPowerPowerSource::followBus()
{
    if (!m_bus.isConnected())
        return;
    const Followed followed[] = {
        {UPower::service, UPower::path, UPower::interfaceName, QStringLiteral("OnBattery"),
         QMetaType::fromType<bool>()},
        {UPower::service, UPower::displayDevicePath, UPower::deviceInterface, QStringLiteral("Type"),
         QMetaType::fromType<uint>()},
        {UPower::service, UPower::displayDevicePath, UPower::deviceInterface, QStringLiteral("State"),
         QMetaType::fromType<uint>()},
        {UPower::service, UPower::displayDevicePath, UPower::deviceInterface, QStringLiteral("Percentage"),
         QMetaType::fromType<double>()},
        {UPower::service, UPower::displayDevicePath, UPower::deviceInterface, QStringLiteral("IsPresent"),
         QMetaType::fromType<bool>()},
        {PowerProfiles::service, PowerProfiles::path, PowerProfiles::interfaceName, QStringLiteral("ActiveProfile"),
         QMetaType::fromType<QString>()},
    };
    // The watches are children of m_context and end with it. The property name is captured by
    // value because the array is gone once this function returns.
    for (const Followed& one : followed) {
        auto* watch = new HubCore::DBusPropertyWatch(m_bus, one.service, one.path, one.interfaceName, one.property,
                                                     one.type, m_context.get());
        connect(watch, &HubCore::DBusPropertyWatch::valueChanged, m_context.get(),
                [this, property = one.property](const QVariant& value) {
                    take(property, value);
                    refreshSoon();
                });
        connect(watch, &HubCore::DBusPropertyWatch::serviceLost, m_context.get(),
                [this, property = one.property] { forget(property); });
        watch->start();
    }

    auto* owner = new QDBusServiceWatcher(UPower::service, m_bus, QDBusServiceWatcher::WatchForOwnerChange,
                                          m_context.get());
    // An empty new owner means UPower has left the bus, so the reader takes over by polling. A new
    // owner ends the polling; until its values are complete, refresh reports nothing.
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, m_context.get(),
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty()) {
                    startPolling();
                } else {
                    m_poll.reset();
                    refreshSoon();
                }
            });
}

// Blocks the caller, for up to startReadMilliseconds on each of at most three property reads. A
// failed or empty reply leaves its values unset, and start then turns to the reader if one of
// UPower's five is missing.
void UPowerPowerSource::readNow()
{
    const auto readAll = [this](const QString& service, const QString& path, const QString& interfaceName) {
        const HubCore::MessageBus::Properties object(m_bus, service, path);
        const QDBusMessage reply = object.getAllBlocking(interfaceName,
                                                         {.timeoutMs = startReadMilliseconds, .autoStart = true});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        for (auto property = properties.constBegin(); property != properties.constEnd(); ++property)
            take(property.key(), property.value());
    };
    readAll(UPower::service, UPower::path, UPower::interfaceName);
    readAll(UPower::service, UPower::displayDevicePath, UPower::deviceInterface);
    // Asked only when it runs: the call would start the daemon on a bus that activates it.
    if (m_bus.interface()->isServiceRegistered(PowerProfiles::service).value())
        readAll(PowerProfiles::service, PowerProfiles::path, PowerProfiles::interfaceName);
}

// Matches by name alone, so a property added from another interface must not share a name with one
// used here. Unknown names and values of the wrong type are ignored and leave the earlier value in
// place; the full property maps from readNow rely on this.
void UPowerPowerSource::take(const QString& property, const QVariant& value)
{
    const int type = value.metaType().id();
    if (property == QStringLiteral("OnBattery") && type == QMetaType::Bool)
        m_heard.onBattery = value.toBool();
    else if (property == QStringLiteral("Type") && type == QMetaType::UInt)
        m_heard.type = value.toUInt();
    else if (property == QStringLiteral("State") && type == QMetaType::UInt)
        m_heard.state = value.toUInt();
    else if (property == QStringLiteral("Percentage") && type == QMetaType::Double)
        m_heard.percentage = value.toDouble();
    else if (property == QStringLiteral("IsPresent") && type == QMetaType::Bool)
        m_heard.isPresent = value.toBool();
    else if (property == QStringLiteral("ActiveProfile") && type == QMetaType::QString)
        m_heard.lowPowerMode = value.toString() == QStringLiteral("power-saver");
}

// Losing one UPower property clears all five, as they share a service, and makes upowerState empty
// so that refresh no longer prefers stale values. The low power mode belongs to another service
// and survives; only the loss of that service turns it off.
void UPowerPowerSource::forget(const QString& property)
{
    if (property == QStringLiteral("ActiveProfile"))
        m_heard.lowPowerMode = false;
    else
        m_heard = Heard{.onBattery = {},
                        .type = {},
                        .state = {},
                        .percentage = {},
                        .isPresent = {},
                        .lowPowerMode = m_heard.lowPowerMode};
}

std::optional<std::optional<BatteryState>> UPowerPowerSource::upowerState() const
{
    // A partial set is not judged: with the percentage heard but OnBattery missing, the plug could
    // not be told.
    if (!m_heard.onBattery || !m_heard.type || !m_heard.state || !m_heard.percentage || !m_heard.isPresent)
        return std::nullopt;
    const DisplayDevice device{.type = *m_heard.type,
                               .state = *m_heard.state,
                               .percentage = *m_heard.percentage,
                               .isPresent = *m_heard.isPresent};
    return batteryState(device, *m_heard.onBattery, m_heard.lowPowerMode);
}

void UPowerPowerSource::startPolling()
{
    // A poll already pending keeps its time; scheduling again would push it back.
    if (!m_poll.isPending())
        schedulePoll();
}

void UPowerPowerSource::schedulePoll()
{
    m_poll = m_scheduler.after(pollInterval, [this] {
        // Scheduled before the refresh because the handler may stop this source. The other way
        // round, the new poll would outlive that stop.
        schedulePoll();
        refresh();
    });
}

void UPowerPowerSource::refreshSoon()
{
    // One reading for a burst of changes, taken after every receiver of the same message (the
    // reader's own profile watch among them) has heard it.
    if (m_refreshQueued || !m_context)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // Cleared before the refresh, so a change that comes in while the handler runs can
            // queue another reading.
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void UPowerPowerSource::refresh()
{
    if (!m_handler)
        return;
    std::optional<BatteryState> state;
    if (const std::optional<std::optional<BatteryState>> fromUPower = upowerState())
        state = *fromUPower;
    else if (isPolling())
        state = m_reader->battery();
    else
        return; // UPower runs and has not answered yet.
    // Polls and bursts often find the same state, which is dropped here; a battery that disappears
    // differs from the last state and is reported as none.
    if (state != m_delivered)
        deliver(state);
}

void UPowerPowerSource::deliver(const std::optional<BatteryState>& state)
{
    // Recorded before the handler runs: if the handler restarts the source, the state recorded by
    // that restart must not be overwritten afterwards.
    m_delivered = state;
    // A copy: the handler may stop or restart this source.
    const Handler handler = m_handler;
    if (handler)
        handler(state);
}

} // namespace NotchKit
