/*
 * Receives the gallery's drag events and turns a drag of one of the layout's items into its
 * removal. Enter, move and drop each run the same test against the model's current drag, so the
 * answer can change while the pointer is inside. A drop snapshots the drag, and the removal itself
 * runs in the callback given to finishLater.
 */
#include <App/Settings/StripEditor/StripGalleryDropDelegate.h>

#include <App/Settings/StripEditor/StripDropFinish.h>
#include <App/Settings/StripEditor/StripEditorModel.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace Brimvale {

using StripDropFinish::carriesText;
using StripDropFinish::finishLater;

StripGalleryDropDelegate::StripGalleryDropDelegate(StripEditorModel& model, QObject* parent)
    : QObject(parent), m_model(model)
{
}

bool StripGalleryDropDelegate::accepts(const QDropEvent* event) const
{
    // The order of the tests matters: the payload is looked into only once a drag exists, and
    // fromRow only once it is an item.
    const std::optional<StripDragPayload>& drag = m_model.drag();
    return drag && drag->asItem() && drag->asItem()->fromRow && carriesText(event);
}

void StripGalleryDropDelegate::dragEnter(QDragEnterEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void StripGalleryDropDelegate::dragMove(QDragMoveEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void StripGalleryDropDelegate::dragLeave(QDragLeaveEvent*) {}

void StripGalleryDropDelegate::drop(QDropEvent* event)
{
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    // Captured by value, because the model's drag may have changed by the time the callback runs.
    const std::optional<StripDragPayload> expected = m_model.drag();
    finishLater(m_model, event, [expected](StripEditorModel& model, const std::optional<QString>& token) {
        model.finishRemoval(token, expected);
    });
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

} // namespace Brimvale
