#include <NotchKit/Status/IslandStatus.h>

#include <NotchKit/Status/LinuxSystemStatusReader.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QPointer>

namespace NotchKit {

namespace {

constexpr std::int64_t diskStep = 10'000'000;

// Counters read longer ago than this are not a base for a rate: the average since the strip
// last showed says nothing of now, and 32-bit counters may have wrapped more than once.
constexpr double staleCounterAge = 2 * HubDesign::HubTiming::islandStatusInterval;

template <typename T>
bool publish(std::optional<T>& field, const std::optional<T>& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

struct IslandStatus::Loop {
    HubCore::ScheduledTask wait;
    bool cancelled = false;
};

IslandStatus::IslandStatus(std::unique_ptr<SystemStatusReading> reader, HubCore::Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_scheduler(scheduler)
{
}

IslandStatus::~IslandStatus() = default;

std::unique_ptr<IslandStatus> IslandStatus::live(HubCore::Scheduler& scheduler, QObject* parent)
{
    return std::make_unique<IslandStatus>(std::make_unique<LinuxSystemStatusReader>(), scheduler, parent);
}

void IslandStatus::refresh()
{
    bool moved = publish(m_battery, m_reader->battery());

    if (const auto ticks = m_reader->processorTicks()) {
        if (const auto load = ticks->load(m_lastTicks))
            moved |= publish(m_processorLoad, load);
        m_lastTicks = ticks;
    }

    const auto memory = m_reader->memory();
    moved |= publish(m_memoryUsed, memory ? memory->usedFraction() : std::nullopt);

    const auto disk = m_reader->diskFreeBytes();
    moved |= publish(m_diskFree, disk ? std::optional(*disk / diskStep * diskStep) : std::nullopt);

    if (auto counters = m_reader->networkCounters()) {
        const double now = m_scheduler.clock().now();
        if (m_lastCounters) {
            const double seconds = now - m_lastCounters->at;
            if (!(seconds > staleCounterAge))
                moved |= publish(m_networkRates, NetworkRates::between(m_lastCounters->counters, *counters, seconds));
        }
        m_lastCounters = CounterReading{std::move(*counters), now};
    }

    if (moved)
        Q_EMIT changed();
}

HubCore::ScheduledTask IslandStatus::run()
{
    auto loop = std::make_shared<Loop>();
    auto handle = std::make_shared<HubCore::Detail::ScheduledState>();
    handle->onCancel = [loop] {
        loop->cancelled = true;
        loop->wait.reset();
    };
    waitThenRefresh(*this, loop);
    return HubCore::ScheduledTask(std::move(handle));
}

void IslandStatus::waitThenRefresh(IslandStatus& status, const std::shared_ptr<Loop>& loop)
{
    // The pending wait holds the loop weakly, so dropping the handle frees it; the model may go
    // before a handle does.
    loop->wait = status.m_scheduler.after(HubDesign::HubTiming::islandStatusInterval,
                                          [self = QPointer(&status), weak = std::weak_ptr(loop)] {
                                              const auto current = weak.lock();
                                              if (!current || current->cancelled || !self)
                                                  return;
                                              self->refresh();
                                              // A slot of changed() may have dropped the handle.
                                              if (!current->cancelled && self)
                                                  waitThenRefresh(*self, current);
                                          });
}

} // namespace NotchKit
