#include <App/Intents/OpenIslandAction.h>

#include <App/Intents/CommandSupport.h>

#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/PointerEventSource.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace Brimvale {

namespace {

constexpr auto optionID = "ModuleOption";
const QString answerHoldName = QStringLiteral("brimvale-answer-hold");

// The wait of one island opened for an answer; it goes with its island, or when that closes.
class AnswerHold final : public QObject {
public:
    explicit AnswerHold(NotchKit::NotchViewModel* model) : QObject(model) { setObjectName(answerHoldName); }
    // Done at once: no longer found, nothing left to run; the object goes a turn later.
    void end()
    {
        task.reset();
        setObjectName(QString());
        deleteLater();
    }
    HubCore::ScheduledTask task;
};

void holdForAnswer(NotchKit::NotchViewModel* model, const NotchKit::AppServices& services)
{
    // A newer answer on the same island starts the wait again.
    delete model->findChild<QObject*>(answerHoldName, Qt::FindDirectChildrenOnly);
    auto* hold = new AnswerHold(model);
    QObject::connect(model, &NotchKit::NotchViewModel::stateChanged, hold, [model, hold] {
        if (!model->state().isExpanded())
            hold->end();
    });
    NotchKit::PointerEventSource* pointer = services.pointer;
    hold->task = services.scheduler->after(HubDesign::HubTiming::peekDurationHigh, [model, hold, pointer] {
        hold->end();
        if (!model->state().isExpanded())
            return;
        const std::optional<QRectF> area = model->hitRect();
        const bool pointerOnIt = pointer && area && area->contains(pointer->pointerLocation());
        // With the pointer on it, leaving closes it as after any hover.
        if (!pointerOnIt)
            model->send(NotchKit::NotchStateMachine::Event::dismissRequested());
    });
}

} // namespace

void openIslandForAnswer(const NotchKit::AppServices& services, const std::optional<QString>& tab)
{
    NotchKit::NotchWindowController* island = services.islandOpener ? services.islandOpener->island() : nullptr;
    if (!island)
        return;
    std::vector<std::pair<QPointer<NotchKit::NotchViewModel>, bool>> before;
    for (const NotchKit::DisplayID id : island->sessionDisplayIDs()) {
        NotchKit::NotchViewModel* model = island->viewModel(id);
        const bool held = model && model->findChild<QObject*>(answerHoldName, Qt::FindDirectChildrenOnly);
        before.emplace_back(model, model && model->state().isExpanded() && !held);
    }
    island->open(tab);
    if (!services.scheduler)
        return;
    // The island this opened: one that is open now and was not open by the user before.
    for (const auto& [model, openBefore] : before) {
        if (model && !openBefore && model->state().isExpanded())
            holdForAnswer(model, services);
    }
}

AutomationOptionList moduleOption()
{
    const auto entry = [](const char* id, const char* title) {
        return AutomationOptionList::Case{QString::fromLatin1(id), {"ModuleOption", title}};
    };
    return {QString::fromLatin1(optionID),
            {"ModuleOption", QT_TRANSLATE_NOOP("ModuleOption", "Module")},
            {
                entry("serverMonitor", QT_TRANSLATE_NOOP("ModuleOption", "Server Monitor")),
                entry("portManager", QT_TRANSLATE_NOOP("ModuleOption", "Port Manager")),
                entry("screenshots", QT_TRANSLATE_NOOP("ModuleOption", "Screenshots")),
                entry("windowLayouts", QT_TRANSLATE_NOOP("ModuleOption", "Window Layouts")),
                entry("audioMixer", QT_TRANSLATE_NOOP("ModuleOption", "Audio Mixer")),
                entry("shipments", QT_TRANSLATE_NOOP("ModuleOption", "Shipments")),
                entry("tools", QT_TRANSLATE_NOOP("ModuleOption", "Tools")),
                entry("calendar", QT_TRANSLATE_NOOP("ModuleOption", "Calendar")),
                entry("devices", QT_TRANSLATE_NOOP("ModuleOption", "Devices")),
                entry("shelf", QT_TRANSLATE_NOOP("ModuleOption", "Shelf")),
                entry("statusBoard", QT_TRANSLATE_NOOP("ModuleOption", "Status Board")),
                entry("prompter", QT_TRANSLATE_NOOP("ModuleOption", "Prompter")),
                entry("turkey", QT_TRANSLATE_NOOP("ModuleOption", "Türkiye")),
            }};
}

void addOpenIslandAction(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    catalogue.addOptionList(moduleOption());
    catalogue.addAction({
        .id = QStringLiteral("OpenIslandIntent"),
        .title = {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Open Island")},
        .parameters = {AutomationParameter(QStringLiteral("module"),
                                           {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Module")},
                                           AutomationParameterType::option)
                            .of(QString::fromLatin1(optionID))},
        .summary = {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Open the island on ${module}")},
        .perform =
            [services](const QVariantMap& parameters, AutomationReply reply) {
                std::optional<QString> tab;
                if (parameters.contains(QStringLiteral("module")))
                    tab = parameters.value(QStringLiteral("module")).toString();
                // Gone with its owner, or never set: nothing opens, and the action still ends.
                openIslandForAnswer(services, tab);
                reply({});
            },
    });
}

} // namespace Brimvale
