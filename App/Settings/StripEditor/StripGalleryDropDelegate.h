#pragma once

#include <QObject>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace Brimvale {

class StripEditorModel;

// The gallery's drop receiver: it takes only a row or tray item of the editor's own drag, and
// removes that item from the layout.
class StripGalleryDropDelegate final : public QObject {
    Q_OBJECT
public:
    explicit StripGalleryDropDelegate(StripEditorModel& model, QObject* parent = nullptr);

    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    void drop(QDropEvent* event);

private:
    bool accepts(const QDropEvent* event) const;

    StripEditorModel& m_model;
};

} // namespace Brimvale
