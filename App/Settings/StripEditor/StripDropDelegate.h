#pragma once

#include <QObject>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace Brimvale {

class StripEditorModel;

// The drop receiver of the editor row and of the gallery; the surface forwards its drag events.
// Only the editor's own drag is taken. Over the row the pointer moves the drop target, and a drop
// lands there; the gallery takes only an item dragged out of the row, and removes it. A drop takes
// the drag (and target) as they are at that moment, reads the token and finishes on a later turn
// of the event loop; a finish that comes after another drag has begun, or whose token disagrees,
// changes nothing.
class StripDropDelegate final : public QObject {
    Q_OBJECT
public:
    enum class Surface { row, gallery };

    StripDropDelegate(StripEditorModel& model, Surface surface, QObject* parent = nullptr);

    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    void drop(QDropEvent* event);

private:
    bool accepts(const QDropEvent* event) const;
    // Enter and move alike.
    void hover(QDragMoveEvent* event);

    StripEditorModel& m_model;
    Surface m_surface;
};

} // namespace Brimvale
