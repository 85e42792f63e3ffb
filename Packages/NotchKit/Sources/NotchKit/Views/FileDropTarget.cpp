/*
 * Turns drag events on the island widget into an opened module page and a delivered list of files.
 * An event filter installed on the widget handles enter, move, leave and drop, while the static
 * functions do the work on the model and the dragged data. Whether the island takes drops at all
 * follows the model's current receiver and is set again when the modules change. The one piece of
 * state between events is whether the drag was last seen over the island's shape.
 */
#include <NotchKit/Views/FileDropTarget.h>

#include <NotchKit/State/NotchViewModel.h>

#include <HubCore/Module/HubModule.h>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace NotchKit {

FileDropTarget::FileDropTarget(NotchViewModel& model, QWidget* island, Contains contains)
    : QObject(island)
    , m_model(model)
    , m_island(island)
    , m_contains(std::move(contains))
{
    island->installEventFilter(this);
    connect(&model, &NotchViewModel::modulesChanged, this, &FileDropTarget::applyReceiver);
    // The signal only tells of later changes, so the receiver present now is applied by hand.
    applyReceiver();
}

void FileDropTarget::fileDragEntered(NotchViewModel& model)
{
    // Casts from the drop interface across to the module that implements it. The result is null
    // when there is no receiver or it is not a module, and then there is no page to open.
    const auto* receiver = dynamic_cast<const HubCore::HubModule*>(model.fileDropReceiver());
    if (!receiver)
        return;
    const QString moduleID = receiver->id();
    if (model.state().isExpanded() && model.state().tab() == moduleID)
        return;
    model.send(NotchStateMachine::Event::openRequested(moduleID));
}

bool FileDropTarget::receiveDrop(NotchViewModel& model, const QMimeData& data)
{
    HubCore::FileDropReceiving* receiver = model.fileDropReceiver();
    if (!receiver)
        return false;
    // Unusable entries are dropped without refusing the rest: of a web link, a deleted file and a
    // readable file, only the last is handed over.
    const QList<QUrl> files = readableFiles(fileURLs(data));
    if (files.isEmpty())
        return false;
    return receiver->receiveFiles(files);
}

QList<QUrl> FileDropTarget::fileURLs(const QMimeData& data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls()) {
        // A file URL can still have an empty path, which names nothing.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    }
    return files;
}

QList<QUrl> FileDropTarget::readableFiles(const QList<QUrl>& urls)
{
    QList<QUrl> readable;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        // Folders pass this test too; a link whose target is gone does not.
        if (info.exists() && info.isReadable())
            readable.append(url);
    }
    return readable;
}

bool FileDropTarget::acceptsDrops() const { return m_island && m_island->acceptDrops(); }

void FileDropTarget::applyReceiver()
{
    if (m_island)
        m_island->setAcceptDrops(m_model.fileDropReceiver() != nullptr);
}

void FileDropTarget::setTargeted(bool targeted)
{
    // Only arriving over the island opens it; moving about on it or leaving does nothing.
    const bool arrives = targeted && !m_isTargeted;
    m_isTargeted = targeted;
    if (arrives)
        fileDragEntered(m_model);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_island)
        return false;
    const auto inside = [this](const QPointF& position) { return !m_contains || m_contains(position); };
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Drags without a file are not offered to the island at all.
        if (!m_model.fileDropReceiver() || fileURLs(*drag->mimeData()).isEmpty()) {
            drag->ignore();
            return true;
        }
        // Accepted for the whole widget, so moves keep arriving and the shape is tested on each.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        setTargeted(inside(drag->position()));
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // The island's shape can be smaller than its widget, so each move is accepted or refused
        // by its own position.
        const bool over = inside(drag->position());
        setTargeted(over);
        if (over) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave: setTargeted(false); return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // No leave event follows a drop. Without this reset the next drag would not count as
        // arriving and would not open the island.
        setTargeted(false);
        // The position is tested first, so a drop outside the shape never reaches the module.
        if (inside(drop->position()) && receiveDrop(m_model, *drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: break;
    }
    return false;
}

} // namespace NotchKit
