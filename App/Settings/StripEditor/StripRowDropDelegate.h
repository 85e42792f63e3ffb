#pragma once

#include <QObject>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace Brimvale {

class StripEditorModel;

// The editor row's drop receiver. The row forwards its drag events; while the editor's own drag
// is in progress the pointer moves the drop target, and a drop takes the drag and target as they
// are at that moment, reads the token and finishes on a later turn of the event loop. A finish
// that comes after another drag has begun, or whose token disagrees, changes nothing.
class StripRowDropDelegate final : public QObject {
    Q_OBJECT
public:
    explicit StripRowDropDelegate(StripEditorModel& model, QObject* parent = nullptr);

    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    void drop(QDropEvent* event);

private:
    StripEditorModel& m_model;
};

} // namespace Brimvale
