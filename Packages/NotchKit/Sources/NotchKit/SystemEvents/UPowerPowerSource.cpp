#include <NotchKit/SystemEvents/UPowerPowerSource.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QMetaType>

namespace NotchKit {

namespace {

const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");
const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString powerProfilesService = QStringLiteral("net.hadess.PowerProfiles");
const QString powerProfilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString powerProfilesInterface = QStringLiteral("net.hadess.PowerProfiles");

struct Followed {
    const QString& service;
    const QString& path;
    const QString& interfaceName;
    QString property;
    QMetaType type;
};

} // namespace

UPowerPowerSource::UPowerPowerSource(std::unique_ptr<SystemStatusReading> reader, QDBusConnection bus,
                                     HubCore::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)), m_bus(std::move(bus)), m_scheduler(scheduler)
{
}

UPowerPowerSource::~UPowerPowerSource() { stop(); }

void UPowerPowerSource::start(Handler handler)
{
    stop();
    m_handler = std::move(handler);
    m_context = std::make_unique<QObject>();
    followBus();
    const bool upowerRuns = m_bus.isConnected() && m_bus.interface() &&
                            m_bus.interface()->isServiceRegistered(upowerService).value();
    if (!upowerRuns)
        startPolling();
    deliver(m_reader->battery());
}

void UPowerPowerSource::stop()
{
    m_poll.reset();
    m_context.reset();
    m_refreshQueued = false;
    m_handler = nullptr;
    m_delivered.reset();
}

void UPowerPowerSource::followBus()
{
    if (!m_bus.isConnected())
        return;
    // Each of these only says that something about the power changed; what changed is read.
    const Followed followed[] = {
        {upowerService, upowerPath, upowerInterface, QStringLiteral("OnBattery"), QMetaType::fromType<bool>()},
        {upowerService, displayDevicePath, deviceInterface, QStringLiteral("State"), QMetaType::fromType<uint>()},
        {upowerService, displayDevicePath, deviceInterface, QStringLiteral("Percentage"), QMetaType::fromType<double>()},
        {upowerService, displayDevicePath, deviceInterface, QStringLiteral("IsPresent"), QMetaType::fromType<bool>()},
        {powerProfilesService, powerProfilesPath, powerProfilesInterface, QStringLiteral("ActiveProfile"),
         QMetaType::fromType<QString>()},
    };
    for (const Followed& one : followed) {
        auto* watch = new HubCore::DBusPropertyWatch(m_bus, one.service, one.path, one.interfaceName, one.property,
                                                     one.type, m_context.get());
        connect(watch, &HubCore::DBusPropertyWatch::valueChanged, m_context.get(), [this] { refreshSoon(); });
        watch->start();
    }

    auto* owner = new QDBusServiceWatcher(upowerService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, m_context.get());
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

void UPowerPowerSource::startPolling()
{
    if (!m_poll.isPending())
        schedulePoll();
}

void UPowerPowerSource::schedulePoll()
{
    m_poll = m_scheduler.after(pollInterval, [this] {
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
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void UPowerPowerSource::refresh()
{
    if (!m_handler)
        return;
    const std::optional<BatteryState> state = m_reader->battery();
    if (state != m_delivered)
        deliver(state);
}

void UPowerPowerSource::deliver(const std::optional<BatteryState>& state)
{
    m_delivered = state;
    // A copy: the handler may stop or restart this source.
    const Handler handler = m_handler;
    if (handler)
        handler(state);
}

} // namespace NotchKit
