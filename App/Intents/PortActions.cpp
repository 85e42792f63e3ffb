/*
 * Offers listening ports as pickable entities and adds the actions that stop one or report them
 * all. Entity lookups are synchronous: they find the module, hold a nested event loop until its
 * scan answers, and then filter or name the results. The actions are asynchronous instead: they go
 * through CommandSupport, which may delay them until the module has started, and pass its answer
 * to the automation reply. Port text is parsed by the same function in the entity type and in the
 * stop action, so both accept the same ids.
 */
#include <App/Intents/PortActions.h>

#include <App/Intents/CommandSupport.h>
#include <App/Intents/OpenIslandAction.h>

#include <ModulePortManager/PortManagerModule.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace Brimvale {

using ModulePortManager::PortChoice;
using ModulePortManager::PortManagerModule;

namespace {

// The entity type is registered under this id and the "port" parameter refers to it, so the two
// must stay equal.
constexpr QLatin1StringView entityTypeID{"PortEntity"};

// The scan answers within the runner's 5 s limit; this only guards against a lost answer.
constexpr int choicesWaitLimitMilliseconds = 8000;

// The digits serve as both id and title, and the process name goes into the subtitle. The search
// relies on this split: it compares numbers with the id and names with the subtitle.
AutomationEntity entityOf(std::int64_t port, const QString& processName)
{
    return {QString::number(port), QString::number(port), processName};
}

// The queries answer at once, so they wait here, letting the event loop run, for the scan.
std::vector<PortChoice> waitForChoices(PortManagerModule& module)
{
    // The result lives on the heap because a late answer may arrive after this function has timed
    // out and returned. The loop is a local, so the callback reaches it through a QPointer, which
    // is null once the loop is destroyed.
    auto result = std::make_shared<std::optional<std::vector<PortChoice>>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    module.portChoices([result, guard](const std::vector<PortChoice>& choices) {
        *result = choices;
        if (guard)
            guard->quit();
    });
    // If the answer came during the call above, its quit() had no effect on a loop not yet
    // running. Entering the loop anyway would then hold the caller for the full 8 seconds.
    if (!*result) {
        // With the loop as its context, the timer's call is dropped when the loop is destroyed, so
        // an early answer leaves nothing behind.
        QTimer::singleShot(choicesWaitLimitMilliseconds, &loop, &QEventLoop::quit);
        // User input is held back while waiting, but timers and other events are still delivered,
        // so other code on this thread can run before the function returns.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A timeout gives an empty list, which callers cannot tell from a scan that found nothing.
    return result->value_or(std::vector<PortChoice>{});
}

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

// Reads ASCII digits one by one, so signs, blanks and digits of other scripts are refused.
std::optional<std::int64_t> PortQuery::portFromID(const QString& id)
{
    // Five digits reach at most 99999, so the sum below cannot overflow. Leading zeros count
    // towards the length: "00080" gives 80, while "000080" is refused.
    if (id.isEmpty() || id.size() > 5)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "443" the value goes 4, 44, 443.
        value = value * 10 + (c.unicode() - u'0');
    }
    // Five digits can still exceed the range, as 70000 does, and "0" passes the digit test, so
    // both ends are checked here.
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

// Asks the module anew on each call and can block for as long as waitForChoices does. Protected
// ports are left out because these entries are offered for stopping.
std::vector<AutomationEntity> PortQuery::listening(PortManagerModule* module)
{
    // The module's own switch: this query never waits for a start.
    if (!module || !module->isEnabled())
        return {};
    std::vector<AutomationEntity> entities;
    for (const PortChoice& choice : waitForChoices(*module)) {
        if (!choice.isProtected)
            entities.push_back(entityOf(choice.port, choice.processName));
    }
    return entities;
}

std::vector<AutomationEntity> PortQuery::matching(const std::vector<AutomationEntity>& listening, const QString& text)
{
    // Measured before trimming, so surrounding blanks count towards the limit.
    if (text.size() > maximumQueryLength)
        return {};
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    // Blank text leaves begin equal to end and gives an empty string. Each id starts with that, so
    // a blank search returns the whole list.
    const QString trimmed = text.sliced(begin, end - begin);
    std::vector<AutomationEntity> found;
    for (const AutomationEntity& entity : listening) {
        // "80" finds ports 80 and 8080 by number, but 1080 only if its process name contains "80".
        if (entity.id.startsWith(trimmed) || AutomationCatalogue::titleContains(entity.subtitle, trimmed))
            found.push_back(entity);
    }
    return found;
}

// A valid port that is not listening still gets an entity, with an empty name, so a saved choice
// keeps resolving after its process ends. Text that is no port is skipped, so the result can be
// shorter than the ids.
std::vector<AutomationEntity> PortQuery::entities(const std::vector<AutomationEntity>& listening, const QStringList& ids)
{
    std::vector<AutomationEntity> found;
    for (const QString& id : ids) {
        const auto port = portFromID(id);
        if (!port)
            continue;
        // Compares with the number written out again, so "00080" finds the entry "80" and also
        // comes back as "80".
        const auto listed = std::ranges::find(listening, QString::number(*port), &AutomationEntity::id);
        found.push_back(entityOf(*port, listed != listening.end() ? listed->subtitle : QString()));
    }
    return found;
}

void addPortActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    const CommandSupport support(services);
    // Looks the module up at each call, so no module pointer is kept from the time of
    // registration.
    const auto module = [support] { return support.module<PortManagerModule>(); };

    catalogue.addEntityType({
        .id = QString(entityTypeID),
        .typeName = {"PortEntity", QT_TRANSLATE_NOOP("PortEntity", "Port")},
        .suggested = [module] { return PortQuery::listening(module()); },
        .entities = [module](const QStringList& ids) { return PortQuery::entities(PortQuery::listening(module()), ids); },
        .matching = [module](const QString& text) {
            // PortQuery::matching has the same limit, but its list argument is built before it is
            // entered. Checking here spares overlong text a scan.
            if (text.size() > PortQuery::maximumQueryLength)
                return std::vector<AutomationEntity>{};
            return PortQuery::matching(PortQuery::listening(module()), text);
        },
        .acceptsID = [](const QString& id) { return PortQuery::portFromID(id).has_value(); },
    });

    catalogue.addAction({
        .id = QStringLiteral("StopPortIntent"),
        .title = {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Stop Port")},
        .parameters = {AutomationParameter(QStringLiteral("port"), {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Port")},
                                           AutomationParameterType::entity)
                           .of(QString(entityTypeID))
                           .required()},
        .summary = {"StopPortIntent", QT_TRANSLATE_NOOP("StopPortIntent", "Stop the process on port ${port}")},
        .perform =
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // Checked as a port by the entity type before the action runs.
                const std::int64_t port = PortQuery::portFromID(parameters.value(QStringLiteral("port")).toString()).value_or(0);
                support.run<PortManagerModule>(
                    [port](PortManagerModule& portManager, CommandReply done) {
                        // The stop answers later, so the callback holds its own copy of the reply.
                        portManager.stopPort(port, PortManagerModule::automationStopTimeout,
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
            [support, services](const QVariantMap&, AutomationReply reply) {
                support.run<PortManagerModule>(
                    [services](PortManagerModule& portManager, CommandReply done) {
                        // Read before the report starts, so the callback does not need the module
                        // to still exist when it runs.
                        const QString tab = portManager.id();
                        portManager.reportPorts([done, tab, services](const HubCore::CommandOutcome& outcome) {
                            // Only a command that ran opens the island; the runner's refusals do not.
                            openIslandForAnswer(services, tab);
                            done(outcome);
                        });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
