/*
 * Decides which drag events a surface takes and turns drops into calls on the model. Enter and
 * move share hover(), which over the row also moves the model's drop target; leaving the row
 * clears it. A drop copies the drag and the target, then queues finishDrop() or finishRemoval()
 * through finishLater().
 */
#include <App/Settings/StripEditor/StripDropDelegate.h>

#include <App/Settings/StripEditor/StripEditorModel.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>

#include <cstdint>
#include <optional>

namespace Brimvale {

namespace {

bool carriesText(const QDropEvent* event) { return StripDragPayload::carriesPlainText(event->mimeData()); }

// Qt hands the text over at once; the finish still runs a turn later, on what was expected at
// the drop, so a drag begun in between is never finished by this drop.
template <typename Finish>
void finishLater(StripEditorModel& model, const QDropEvent* event, Finish finish)
{
    const std::optional<QString> token = StripDragPayload::readToken(event->mimeData());
    const std::uint64_t serial = model.dragSerial();
    // The closure holds copies only, as the event and its data may be gone when it runs.
    QMetaObject::invokeMethod(
        &model,
        [model = QPointer<StripEditorModel>(&model), token, serial, finish] {
            if (!model || model->dragSerial() != serial)
                return;
            finish(*model, token);
        },
        Qt::QueuedConnection);
}

} // namespace

StripDropDelegate::StripDropDelegate(StripEditorModel& model, Surface surface, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_surface(surface)
{
}

bool StripDropDelegate::accepts(const QDropEvent* event) const
{
    // No drag in the model means the data came from elsewhere. The gallery also refuses the
    // standard set and its own tiles, which are not from the row.
    const std::optional<StripDragPayload>& drag = m_model.drag();
    if (!drag || !carriesText(event))
        return false;
    return m_surface == Surface::row || (drag->asItem() && drag->asItem()->fromRow);
}

void StripDropDelegate::hover(QDragMoveEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    if (m_surface == Surface::row)
        m_model.updateDropTarget(event->position());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void StripDropDelegate::dragEnter(QDragEnterEvent* event) { hover(event); }

void StripDropDelegate::dragMove(QDragMoveEvent* event) { hover(event); }

void StripDropDelegate::dragLeave(QDragLeaveEvent*)
{
    // The gallery never sets a target, so it leaves the row's alone.
    if (m_surface == Surface::row)
        m_model.setDropTarget(std::nullopt);
}

void StripDropDelegate::drop(QDropEvent* event)
{
    // Copied now, because the model's drag and target may change before the queued call runs.
    const std::optional<StripDragPayload> expected = m_model.drag();
    const std::optional<StripDropTarget> target = m_model.dropTarget();
    // A row drop needs a target from an earlier hover(); this test is also what allows `*target`
    // below.
    if (!accepts(event) || (m_surface == Surface::row && !target)) {
        event->ignore();
        return;
    }
    if (m_surface == Surface::row) {
        finishLater(m_model, event,
                    [expected, target = *target](StripEditorModel& model, const std::optional<QString>& token) {
                        model.finishDrop(token, expected, target);
                    });
    } else {
        finishLater(m_model, event, [expected](StripEditorModel& model, const std::optional<QString>& token) {
            model.finishRemoval(token, expected);
        });
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

} // namespace Brimvale
