/*
 * Handles drags over the editor row by keeping the model's drop target under the pointer and
 * completing a drop through finishLater. Enter and move set the target, leave clears it, and drop
 * needs both a drag and a target, so it relies on an earlier enter or move.
 */
#include <App/Settings/StripEditor/StripRowDropDelegate.h>

#include <App/Settings/StripEditor/StripDropFinish.h>
#include <App/Settings/StripEditor/StripEditorModel.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>

namespace Brimvale {

using StripDropFinish::carriesText;
using StripDropFinish::finishLater;


StripRowDropDelegate::StripRowDropDelegate(StripEditorModel& model, QObject* parent) : QObject(parent), m_model(model)
{
}

void StripRowDropDelegate::dragEnter(QDragEnterEvent* event)
{
    if (!m_model.drag() || !carriesText(event)) {
        event->ignore();
        return;
    }
    m_model.updateDropTarget(event->position());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void StripRowDropDelegate::dragMove(QDragMoveEvent* event)
{
    if (!m_model.drag() || !carriesText(event)) {
        event->ignore();
        return;
    }
    m_model.updateDropTarget(event->position());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Clearing the target keeps a position from an earlier pass out of a later drop.
void StripRowDropDelegate::dragLeave(QDragLeaveEvent*) { m_model.setDropTarget(std::nullopt); }

void StripRowDropDelegate::drop(QDropEvent* event)
{
    // Both are copied before the work is deferred, as the model's drag and target may change
    // before the callback runs.
    const std::optional<StripDragPayload> expected = m_model.drag();
    const std::optional<StripDropTarget> target = m_model.dropTarget();
    if (!expected || !target || !carriesText(event)) {
        event->ignore();
        return;
    }
    finishLater(m_model, event, [expected, target = *target](StripEditorModel& model, const std::optional<QString>& token) {
        model.finishDrop(token, expected, target);
    });
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

} // namespace Brimvale
