/*
 * Registers the port entity type and the two port actions in the automation catalogue, and turns
 * scan results into entities. An entity query goes through SharedScan to portChoices(); PortQuery
 * then filters the resulting list by text or resolves ids against it. The actions go through the
 * command runner, whose callback receives the module and calls stopPort() or reportPorts(). The
 * module is held by QPointer, so these callbacks may outlive it, while the runner is captured by
 * reference and has to outlive the actions.
 */
#include <ModulePortManager/Commands/PortManagerActions.h>

#include <ModulePortManager/PortManagerModule.h>
#include <ModulePortManager/Views/PortTexts.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <HubCore/Platform/Scheduler.h>

#include <QCoreApplication>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <utility>

namespace ModulePortManager {

using NotchKit::AutomationEntitiesAnswer;
using NotchKit::AutomationEntity;

namespace {

constexpr QLatin1StringView entityTypeID{"PortEntity"};

// The scan answers within the runner's 5 s limit; this only guards against a lost answer.
constexpr double choicesWaitLimit = 8;

// The process name goes into the subtitle, which matching() searches and entities() reads back, so
// the order of the values matters.
AutomationEntity entityOf(std::int64_t port, const QString& processName)
{
    return {QString::number(port), QString::number(port), processName};
}

// The listening list of the queries: one scan for every query that waits, so that any number of
// them costs one lsof and nests no event loop. Answered at once (empty) while the module is off
// or missing, and empty after the limit without an answer. Main thread only.
class SharedScan {
public:
    explicit SharedScan(HubCore::Scheduler& scheduler) : m_state(std::make_shared<State>(scheduler)) {}

    void listen(PortManagerModule* module, AutomationEntitiesAnswer answer)
    {
        // The module's own switch: this query never waits for a start.
        if (!module || !module->isEnabled()) {
            answer({});
            return;
        }
        State& state = *m_state;
        state.waiting.push_back(std::move(answer));
        // Only the step from an empty queue to one answer starts a scan. Three queries arriving
        // before it ends lead to one portChoices() call and three answers from the same list.
        if (state.waiting.size() > 1)
            return;
        // Both the guard and the scan carry this number, and whichever reaches finish() first uses
        // it up.
        const std::uint64_t scan = ++state.scan;
        const std::weak_ptr<State> weak = m_state;
        // The guard is armed before the scan is requested, so that an answer given at once finds
        // it and resets it; armed afterwards, it would stay pending once the round was over.
        state.guard = state.scheduler.after(choicesWaitLimit, [weak, scan] { finish(weak, scan, {}); });
        module->commands().portChoices(
            [weak, scan](const std::vector<PortChoice>& choices) { finish(weak, scan, choices); });
    }

private:
    struct State {
        explicit State(HubCore::Scheduler& s) : scheduler(s) {}
        HubCore::Scheduler& scheduler;
        // Non-empty while a round is open; listen() relies on this to decide whether to start one.
        std::vector<AutomationEntitiesAnswer> waiting;
        // Rises twice per round, at its start and at its end: the first round runs as 1 and leaves
        // 2, the next runs as 3.
        std::uint64_t scan = 0;
        HubCore::ScheduledTask guard;
    };

    // Ends a round for the scan or the guard, whichever comes first. If the guard ends round 1,
    // the counter moves to 2, and the scan's late answer, still carrying 1, is ignored.
    static void finish(const std::weak_ptr<State>& weak, std::uint64_t scan, const std::vector<PortChoice>& choices)
    {
        const std::shared_ptr<State> state = weak.lock();
        // A scan that was given up (or an answer after its guard) answers nobody.
        if (!state || scan != state->scan || state->waiting.empty())
            return;
        // The round is closed before the answers are called. An answer may call listen() again,
        // and it has to find an empty queue to start a new round.
        ++state->scan;
        state->guard.reset();
        const std::vector<AutomationEntitiesAnswer> waiting = std::exchange(state->waiting, {});
        const std::vector<AutomationEntity> entities = PortQuery::listening(choices);
        for (const AutomationEntitiesAnswer& answer : waiting)
            answer(entities);
    }

    // Pending callbacks hold this weakly: once the SharedScan is gone, a late scan or guard finds
    // nothing and the queued answers are dropped uncalled.
    std::shared_ptr<State> m_state;
};

} // namespace

// Checks each character itself, so signs, blanks and non-ASCII digits are refused. Leading zeros
// pass: "00080" gives 80, while "65536" fails the range check and "000080" the length check.
std::optional<std::int64_t> PortQuery::portFromID(const QString& id)
{
    // Five digits are enough for the largest port and keep the sum at 99999 or less, so it can't
    // overflow.
    if (id.isEmpty() || id.size() > 5)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

// Protection is judged by the choice, which stands for the first process of its port; further
// processes on that port are not seen here.
std::vector<AutomationEntity> PortQuery::listening(const std::vector<PortChoice>& choices)
{
    std::vector<AutomationEntity> entities;
    for (const PortChoice& choice : choices) {
        if (!choice.isProtected)
            entities.push_back(entityOf(choice.port, choice.processName));
    }
    return entities;
}

// The number is matched by its beginning only: "30" finds 3000 but not 8030, unless the name
// contains it. Text made of blanks trims to an empty prefix, which returns the whole list.
std::vector<AutomationEntity> PortQuery::matching(const std::vector<AutomationEntity>& listening, const QString& text)
{
    if (text.size() > maximumQueryLength)
        return {};
    const QString trimmed = PortTexts::withoutHorizontalSpace(text).toString();
    std::vector<AutomationEntity> found;
    for (const AutomationEntity& entity : listening) {
        if (entity.id.startsWith(trimmed) || NotchKit::AutomationCataloguing::titleContains(entity.subtitle, trimmed))
            found.push_back(entity);
    }
    return found;
}

// An id that is no port is skipped. A valid port missing from the list still yields an entity,
// with an empty name, so a port chosen earlier resolves even while nothing listens on it.
std::vector<AutomationEntity> PortQuery::entities(const std::vector<AutomationEntity>& listening,
                                                  const QStringList& ids)
{
    std::vector<AutomationEntity> found;
    for (const QString& id : ids) {
        const auto port = portFromID(id);
        if (!port)
            continue;
        // The number is turned back into digits before the search, so "0080" finds the entry "80"
        // and the returned entity carries "80" too.
        const auto listed = std::ranges::find(listening, QString::number(*port), &AutomationEntity::id);
        found.push_back(entityOf(*port, listed != listening.end() ? listed->subtitle : QString()));
    }
    return found;
}

void addPortManagerActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                           PortManagerModule& module)
{
    const QPointer<PortManagerModule> portManager(&module);
    // The load callback keeps a copy of this pointer, so its queries share one queue for as long
    // as that callback exists. The scheduler is held by reference and has to outlive it.
    auto scan = std::make_shared<SharedScan>(*module.monitor().environment().scheduler);

    catalogue.addEntityType({
        .id = QString(entityTypeID),
        .typeName = {"PortEntity", QT_TRANSLATE_NOOP("PortEntity", "Port")},
        .suggested = {},
        .entities = {},
        .matching = {},
        .acceptsID = [](const QString& id) { return PortQuery::portFromID(id).has_value(); },
        .load = [portManager, scan](AutomationEntitiesAnswer answer) { scan->listen(portManager, std::move(answer)); },
        .entitiesIn = [](const NotchKit::AutomationEntities& listed,
                         const QStringList& ids) { return PortQuery::entities(listed, ids); },
        .matchingIn = [](const NotchKit::AutomationEntities& listed,
                         const QString& text) { return PortQuery::matching(listed, text); },
    });

    catalogue.addAction({
        .id = QStringLiteral("StopPortIntent"),
        .title = {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Stop Port")},
        .parameters = {NotchKit::AutomationParameter(QStringLiteral("port"),
                                                     {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Port")},
                                                     NotchKit::AutomationParameterType::entity)
                           .of(QString(entityTypeID))
                           .required()},
        .summary = {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Stop the process on port ${port}")},
        .perform =
            [&runner, portManager](const QVariantMap& parameters, NotchKit::AutomationReply reply) {
                // Checked as a port by the entity type before the action runs.
                const std::int64_t port =
                    PortQuery::portFromID(parameters.value(QStringLiteral("port")).toString()).value_or(0);
                // Should the id not parse, port becomes 0, which lies outside the valid range and
                // would end in the "not in use" answer.
                runner.run(
                    portManager,
                    [port](PortManagerModule& held, NotchKit::CommandReply done) {
                        // The outcome comes only after the wait and the scans before and after it,
                        // so done is copied into the callback.
                        held.commands().stopPort(port, PortManagerCommands::automationStopTimeout,
                                                 [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });

    catalogue.addAction({
        .id = QStringLiteral("ListeningPortsIntent"),
        .title = {"ListeningPortsIntent", QT_TRANSLATE_NOOP("ListeningPortsIntent", "Show Listening Ports")},
        .parameters = {},
        .summary = {},
        .perform =
            [&runner, portManager](const QVariantMap&, NotchKit::AutomationReply reply) {
                runner.run(
                    portManager,
                    [portManager](PortManagerModule& held, NotchKit::CommandReply done) {
                        // The scan answers later, when the module may be gone, so this callback
                        // uses the weak pointer and must not touch held.
                        held.commands().reportPorts([portManager, done](const HubCore::CommandOutcome& outcome) {
                            // Only a command that ran opens the island; the runner's refusals do not.
                            if (portManager)
                                portManager->openIslandForAnswer();
                            done(outcome);
                        });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace ModulePortManager
