#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>

namespace NotchKit {
class IslandStripItemView;
}

namespace Brimvale {

class StripEditorModel;

// A picture of the open island's top row for one layout: the items on both sides of the camera,
// the camera and the settings button, on the island's black, 660 × 46 in all. Each side leaves
// out items with nothing to show and keeps the items nearest the screen edge that fit, in the
// fullest display form that fits, as the island does. It follows the status, the display options
// and the modules, but never samples and takes no clicks.
class StripStaticRow final : public QWidget {
    Q_OBJECT
public:
    using Side = NotchKit::IslandStripLayout::Side;

    // The row itself; the island's lower edge adds the padding below it.
    static constexpr QSize rowSize{660, 32};
    static constexpr int bottomPadding = 14;

    StripStaticRow(NotchKit::IslandStripLayout layout, StripEditorModel& model, QWidget* parent = nullptr);
    ~StripStaticRow() override;

    const NotchKit::IslandStripLayout& stripLayout() const { return m_layout; }
    void setStripLayout(const NotchKit::IslandStripLayout& layout);

    // The item views drawn on `side`, from the screen edge toward the camera.
    QList<NotchKit::IslandStripItemView*> shownViews(Side side) const;
    // Codes of the items drawn on `side`, from the screen edge toward the camera.
    QStringList shownCodes(Side side) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        NotchKit::IslandStripItem item;
        NotchKit::IslandStripItemView* view = nullptr;
        // Natural width in each form of the side.
        QList<double> widths;
    };
    struct SideState {
        QList<Slot> entries;
        QList<NotchKit::IslandStripOptions> forms;
        int shownCount = 0;
        // The index in `forms` of the form the shown items are drawn in.
        int shownForm = 0;
    };

    SideState& state(Side side) { return m_sides[side == Side::leading ? 0 : 1]; }
    const SideState& state(Side side) const { return m_sides[side == Side::leading ? 0 : 1]; }
    unsigned readingsPresent() const;
    void rebuild();
    void buildSide(Side side);
    void clearSide(SideState& side);
    void contentChanged(Side side, NotchKit::IslandStripItemView* view);
    void fit(Side side);
    void place(Side side);

    StripEditorModel& m_model;
    NotchKit::IslandStripLayout m_layout;
    // What the sides were last built from.
    NotchKit::IslandStripOptions m_options;
    unsigned m_readings = 0;
    std::array<SideState, 2> m_sides;
};

} // namespace Brimvale
