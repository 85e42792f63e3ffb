#pragma once

#include <ModuleShelf/Actions/ShelfActions.h>
#include <ModuleShelf/Models/ShelfItem.h>

#include <QIcon>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QMenu;
class QMimeData;

namespace ModuleShelf {

class ShelfStore;

// Where an item's file was found, worked out off the main thread.
struct ShelfLocation {
    QByteArray path;
    bool exists = false;
    bool isDirectory = false;
};

// One remembered file: its icon and name. A click opens it, a drag hands out a copy of its
// location (never a move), and its menu opens, reveals, sends or forgets it.
class ShelfTile final : public QWidget {
    Q_OBJECT
public:
    // A drag hands out a copy only: a move would let the receiver take the file away.
    static constexpr Qt::DropActions dragActions = Qt::CopyAction;

    ShelfTile(ShelfItem item, ShelfLocation location, ShelfStore& store, const ShelfActions& actions,
              QWidget* parent = nullptr);

    const ShelfItem& item() const { return m_item; }
    const ShelfLocation& location() const { return m_location; }
    void setLocation(const ShelfLocation& location);
    QUrl url() const;

    // What a drag of the tile carries: the file's URL while it exists, nothing otherwise.
    QMimeData* makeDragData() const;
    // The tile's context menu, owned by `parent`.
    QMenu* makeMenu(QWidget* parent) const;
    // The theme's icon for the file (for its kind when it is gone), else a generic one.
    QIcon icon() const;
    // The lines a tile shows `name` on at `width`: broken between words, at most two, cut in
    // the middle when it needs more.
    static QStringList nameLines(const QString& name, const QFont& font, int width);
    static constexpr int maxNameLines = 2;
    const QStringList& shownNameLines() const { return m_lines; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ShelfItem m_item;
    ShelfLocation m_location;
    ShelfStore& m_store;
    const ShelfActions& m_actions;
    QStringList m_lines;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace ModuleShelf
