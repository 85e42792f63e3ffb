#include <NotchKit/Window/IslandOpener.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/PointerEventSource.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QPointer>

#include <utility>
#include <vector>

namespace NotchKit {

namespace {

const QString answerHoldName = QStringLiteral("brimvale-answer-hold");

// The wait of one island opened for an answer; it goes with its island, or when that closes.
class AnswerHold final : public QObject {
public:
    explicit AnswerHold(NotchViewModel* model) : QObject(model) { setObjectName(answerHoldName); }
    // Done at once: no longer found, nothing left to run; the object goes a turn later.
    void end()
    {
        task.reset();
        setObjectName(QString());
        deleteLater();
    }
    HubCore::ScheduledTask task;
};

void holdForAnswer(NotchViewModel* model, const AppServices& services)
{
    // A newer answer on the same island starts the wait again.
    delete model->findChild<QObject*>(answerHoldName, Qt::FindDirectChildrenOnly);
    auto* hold = new AnswerHold(model);
    QObject::connect(model, &NotchViewModel::stateChanged, hold, [model, hold] {
        if (!model->state().isExpanded())
            hold->end();
    });
    PointerEventSource* pointer = services.pointer;
    hold->task = services.scheduler->after(HubDesign::HubTiming::peekDurationHigh, [model, hold, pointer] {
        hold->end();
        if (!model->state().isExpanded())
            return;
        const std::optional<QRectF> area = model->hitRect();
        const bool pointerOnIt = pointer && area && area->contains(pointer->pointerLocation());
        // With the pointer on it, leaving closes it as after any hover.
        if (!pointerOnIt)
            model->send(NotchStateMachine::Event::dismissRequested());
    });
}

} // namespace

void openIslandForAnswer(const AppServices& services, const std::optional<QString>& tab)
{
    NotchWindowController* island = services.islandOpener ? services.islandOpener->island() : nullptr;
    if (!island)
        return;
    std::vector<std::pair<QPointer<NotchViewModel>, bool>> before;
    for (const DisplayID id : island->sessionDisplayIDs()) {
        NotchViewModel* model = island->viewModel(id);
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

} // namespace NotchKit
