/*
 * Starts a module's parts one after another in the order they were added, and stops them in
 * reverse. Each part gets a callback that moves on to the next, so a slow part holds up those
 * after it, and the caller's done runs after the last. A separate pair of methods tracks whether
 * the compact indicator shows.
 */
#include <NotchKit/Module/FeatureModule.h>

#include <QPointer>

namespace NotchKit {

void FeatureModule::addAutomation(AutomationCataloguing& /*catalogue*/, const CommandRunner& /*runner*/) {}

void FeatureModule::addPart(Step start, Step stop) { m_parts.push_back({std::move(start), std::move(stop)}); }

void FeatureModule::addQuickPart(std::function<void()> start, std::function<void()> stop)
{
    const auto step = [](std::function<void()> body) -> Step {
        // An empty function must stay an empty step, which startFrom() and stopFrom() skip;
        // wrapped, it would throw when called.
        if (!body)
            return {};
        return [body = std::move(body)](Done done) {
            body();
            done();
        };
    };
    addPart(step(std::move(start)), step(std::move(stop)));
}

void FeatureModule::start(Done done)
{
    if (m_isRunning) {
        done();
        return;
    }
    // Set before any part runs, so a second start() in the meantime answers at once and does not
    // start the parts twice.
    m_isRunning = true;
    startFrom(0, std::move(done));
}

void FeatureModule::stop(Done done)
{
    if (!m_isRunning) {
        done();
        return;
    }
    m_isRunning = false;
    stopFrom(m_parts.size(), std::move(done));
}

void FeatureModule::startFrom(std::size_t index, Done done)
{
    while (index < m_parts.size() && !m_parts[index].start)
        ++index;
    if (index == m_parts.size()) {
        done();
        return;
    }
    // A part may finish later; the module may be gone by then, and the registry with it.
    QPointer<FeatureModule> guard(this);
    m_parts[index].start([guard, index, done = std::move(done)]() mutable {
        if (guard)
            guard->startFrom(index + 1, std::move(done));
    });
}

// Here `index` counts the parts still to stop, so the next one is at index - 1: with three parts,
// 3, 2 and 1 stop parts 2, 1 and 0, and 0 ends the chain without the unsigned index wrapping.
void FeatureModule::stopFrom(std::size_t index, Done done)
{
    while (index > 0 && !m_parts[index - 1].stop)
        --index;
    if (index == 0) {
        done();
        return;
    }
    QPointer<FeatureModule> guard(this);
    m_parts[index - 1].stop([guard, index, done = std::move(done)]() mutable {
        if (guard)
            guard->stopFrom(index - 1, std::move(done));
    });
}

void FeatureModule::stopFollowingCompactIndicator()
{
    // Clearing the list alone would leave the signals connected, as a connection handle does not
    // disconnect when destroyed.
    for (const QMetaObject::Connection& connection : m_following)
        disconnect(connection);
    m_following.clear();
}

void FeatureModule::recheckCompactIndicator()
{
    const bool shows = showsCompactIndicator();
    if (shows == m_showsCompactIndicator)
        return;
    // Stored before the signal, so a slot that causes another recheck compares with the new value.
    m_showsCompactIndicator = shows;
    Q_EMIT compactIndicatorChanged();
}

} // namespace NotchKit
