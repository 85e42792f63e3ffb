#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripLayout.h>

#include <HubDesign/Tokens/HubAnimation.h>

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace HubDesign {
class AnimationDriver;
}

namespace Brimvale {

class StripAnimatedValue;
class StripCameraLens;
class StripEditorItem;
class StripEditorModel;
class StripDropDelegate;
class StripSettingsButtonGlyph;

// The editable copy of the island's open top row: the items the island would show on each side
// of the camera, the lens and the settings button, on the island's black. Its own widget
// coordinates (paddings included) are the row's space: each shown item's frame is written into
// the model in them and taken out when the item leaves, so no stale frame steers a drop. It draws
// the drop caret, the whole-row outline and the place mark of a selected item it does not show.
class StripEditorRow final : public QWidget {
    Q_OBJECT
public:
    using Side = NotchKit::IslandStripLayout::Side;
    using Select = std::function<void(const NotchKit::IslandStripItem&)>;

    static constexpr int rowHeight = 46;
    // The vertical centre of the item band.
    static constexpr double bandCentre = 16;

    StripEditorRow(StripEditorModel& model, Select select, QWidget* parent = nullptr);
    ~StripEditorRow() override;

    // The row's items on `side`, in list order (from the screen edge toward the camera).
    QList<StripEditorItem*> items(Side side) const;
    StripEditorItem* item(const NotchKit::IslandStripItem& item) const;
    // Left to right, as seen.
    QStringList visibleCodes() const;
    StripCameraLens* lens() const { return m_lens; }
    QWidget* camera() const { return m_camera; }
    StripSettingsButtonGlyph* settingsGlyph() const { return m_gear; }
    StripDropDelegate* dropDelegate() const { return m_drop; }
    // Items glide to their new places after a layout write; tests step it by hand.
    HubDesign::AnimationDriver* moveAnimation() const { return m_move; }
    // The caret's fade, 0 (gone) to 1 (at its full opacity).
    StripAnimatedValue* caretFade() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void sync();
    void place();
    void prepareMove(const HubDesign::HubAnimation& animation);
    void applyMove();

    StripEditorModel& m_model;
    Select m_select;
    StripDropDelegate* m_drop;
    QWidget* m_camera;
    StripCameraLens* m_lens;
    StripSettingsButtonGlyph* m_gear;
    QWidget* m_highlight;
    QList<StripEditorItem*> m_leading;
    QList<StripEditorItem*> m_trailing;
    HubDesign::AnimationDriver* m_move;
    // Where each item stood when the write came, and where it goes.
    QHash<NotchKit::IslandStripItem, QPoint> m_moveFrom;
    QHash<NotchKit::IslandStripItem, QRect> m_moveTo;
};

} // namespace Brimvale
