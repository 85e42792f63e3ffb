#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

namespace NotchKit {

class NotchViewModel;

// Lets files dragged onto the island reach the first enabled module that takes files. A file
// drag entering the island opens it on that module's page; there is no highlight of its own.
// While no module takes files the island takes no part in drag and drop. Main thread only.
class FileDropTarget final : public QObject {
    Q_OBJECT
public:
    // Where in `island` a drag counts as over the island; the whole widget when not given.
    using Contains = std::function<bool(const QPointF& position)>;

    FileDropTarget(NotchViewModel& model, QWidget* island, Contains contains = {});

    // Opens the island on the receiving module's page, unless it shows that page already.
    static void fileDragEntered(NotchViewModel& model);
    // Hands the dropped files to the receiving module as it is now. True only when the module
    // took at least one; a drop without a local, readable file is refused untouched.
    static bool receiveDrop(NotchViewModel& model, const QMimeData& data);
    // The local files among the drag's URLs, in order; remote URLs are left out.
    static QList<QUrl> fileURLs(const QMimeData& data);
    // Those of them that can be read now.
    static QList<QUrl> readableFiles(const QList<QUrl>& urls);

    bool acceptsDrops() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyReceiver();
    void setTargeted(bool targeted);

    NotchViewModel& m_model;
    QPointer<QWidget> m_island;
    Contains m_contains;
    bool m_isTargeted = false;
};

} // namespace NotchKit
