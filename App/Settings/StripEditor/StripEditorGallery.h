#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QList>
#include <QPoint>
#include <QScrollArea>

#include <optional>

class QGridLayout;
class QLabel;
class QMenu;

namespace Brimvale {

class StripEditorItemContent;
class StripEditorModel;
class StripDropDelegate;
class StripAnimatedValue;
class StripItemSymbol;
class StripStaticRow;

// One item offered by the gallery: its chip as the island draws it (or its symbol when that is too
// wide for the tile), its name, and a check mark while it stands in the top row. A click adds it
// (or selects it where it stands), a drag carries it into the row, and its menu adds it to either
// side or removes it.
class StripGalleryTile final : public QWidget {
    Q_OBJECT
public:
    StripGalleryTile(NotchKit::IslandStripItem item, StripEditorModel& model, QWidget* parent = nullptr);
    ~StripGalleryTile() override;

    const NotchKit::IslandStripItem& item() const { return m_item; }
    bool isPlaced() const;
    bool showsLiveChip() const;
    QString name() const;
    QString help() const;
    QString accessibleValue() const;
    bool isHovering() const { return m_hovering; }
    QLabel* nameLabel() const { return m_name; }
    // The hover ring's opacity and the placed badge's scale (also its opacity), easing 0 to 1.
    StripAnimatedValue* ringOpacity() const { return m_ring; }
    StripAnimatedValue* badgeScale() const { return m_badge; }

    QMenu* makeContextMenu(QWidget* parent = nullptr);
    // A click: adds the item, or selects it where it already stands.
    void activate();
    // The accessibility default action: removes a placed item, adds one that is not.
    void toggle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QRectF chipRect() const;

    NotchKit::IslandStripItem m_item;
    StripEditorModel& m_model;
    StripEditorItemContent* m_live;
    StripItemSymbol* m_symbol;
    QLabel* m_name;
    StripAnimatedValue* m_ring;
    StripAnimatedValue* m_badge;
    bool m_hovering = false;
    std::optional<QPoint> m_pressedAt;
};

// The standard layout drawn as an island row; dragged onto the row it brings that layout back.
class StripStandardSetTile final : public QWidget {
    Q_OBJECT
public:
    StripStandardSetTile(StripEditorModel& model, QWidget* parent = nullptr);

    StripStaticRow* row() const { return m_row; }
    void restore();
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    StripEditorModel& m_model;
    StripStaticRow* m_row;
    std::optional<QPoint> m_pressedAt;
};

// The lower half of the strip editor: every item the top row can hold, in groups, and the
// standard set. Dropping a row item anywhere on it removes that item from the row.
class StripEditorGallery final : public QScrollArea {
    Q_OBJECT
public:
    explicit StripEditorGallery(StripEditorModel& model, QWidget* parent = nullptr);
    ~StripEditorGallery() override;

    QList<StripGalleryTile*> tiles() const { return m_tiles; }
    StripGalleryTile* tile(const NotchKit::IslandStripItem& item) const;
    // Group titles in order.
    QStringList groupTitles() const;
    StripStandardSetTile* standardSet() const { return m_standard; }
    StripDropDelegate* dropDelegate() const { return m_drop; }
    int columnCount() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Group {
        QLabel* title;
        QGridLayout* grid;
        QList<StripGalleryTile*> tiles;
    };
    void arrange();

    StripEditorModel& m_model;
    StripDropDelegate* m_drop;
    QList<Group> m_groups;
    QList<StripGalleryTile*> m_tiles;
    StripStandardSetTile* m_standard;
    int m_columns = 0;
};

} // namespace Brimvale
