#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QMenu;

namespace Brimvale {

class StripAnimatedValue;
class StripEditorItemContent;
class StripEditorModel;

// One item of the editor row or of the stage's tray: click to select, drag to move it (or onto
// the gallery to remove it), a context menu to move or remove it. The widget reaches 4 px
// beyond its drawing on every side, so the hover plate and the selection ring take clicks too.
class StripEditorItem final : public QWidget {
    Q_OBJECT
public:
    enum class Placement { row, tray };

    StripEditorItem(NotchKit::IslandStripItem item, StripEditorModel& model, Placement placement,
                    std::function<void()> select, QWidget* parent = nullptr);
    ~StripEditorItem() override;

    const NotchKit::IslandStripItem& item() const { return m_item; }
    Placement placement() const { return m_placement; }
    StripEditorItemContent* content() const { return m_content; }
    // The drawing's rectangle in this widget, without the hit margin.
    QRect contentRect() const;

    bool isSelected() const;
    bool isDragged() const;
    bool isHovering() const { return m_hovering; }
    // How far the hover plate and the selection ring stand in, 0 to 1, while they ease.
    StripAnimatedValue* plateOpacity() const { return m_plate; }
    StripAnimatedValue* ringOpacity() const { return m_ring; }
    double contentOpacity() const;
    QString name() const;
    QString help() const;
    QString accessibleValue() const;

    // The context menu as it stands for the current layout; the caller owns it.
    QMenu* makeContextMenu(QWidget* parent = nullptr);
    // What the menu and the accessibility actions do.
    void select();
    void move(bool towardLeft);
    void moveToOtherSide();
    void remove();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void sizeChanged();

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
    void startDrag();
    void followHover();

    NotchKit::IslandStripItem m_item;
    StripEditorModel& m_model;
    Placement m_placement;
    std::function<void()> m_select;
    StripEditorItemContent* m_content;
    QGraphicsOpacityEffect* m_opacity;
    StripAnimatedValue* m_plate;
    StripAnimatedValue* m_ring;
    bool m_hovering = false;
    std::optional<QPoint> m_pressedAt;
};

} // namespace Brimvale
