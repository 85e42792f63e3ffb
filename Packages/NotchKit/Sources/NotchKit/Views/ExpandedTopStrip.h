#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <HubCore/Platform/Scheduler.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QHBoxLayout;

namespace NotchKit {

class IslandSettingsButton;
class IslandStripItemView;
class NotchViewModel;

// The top row of the open island: the strip layout's items on both sides of the camera, nothing
// over the camera itself, and the settings button at the right end. Each side shows the items
// nearest the screen edge that fit, in the fullest display form that fits; an item with nothing
// to show takes no room. While shown it keeps the island's status sampling. Clock and date
// follow `scheduler`'s wall clock.
class ExpandedTopStrip final : public QWidget {
    Q_OBJECT
public:
    using Side = IslandStripLayout::Side;

    ExpandedTopStrip(NotchViewModel& model, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);
    ~ExpandedTopStrip() override;

    IslandSettingsButton* settingsButton() const { return m_settingsButton; }
    // The item views shown on `side`, from the screen edge toward the camera.
    QList<IslandStripItemView*> shownViews(Side side) const;
    // Codes of the items shown on each side, from the screen edge toward the camera.
    QStringList leadingCodes() const;
    QStringList trailingCodes() const;
    // The space kept free over the camera.
    int cameraSpace() const;
    // Whether the status is being sampled now.
    bool isSampling() const { return m_sampling.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Slot {
        IslandStripItem item;
        IslandStripItemView* view = nullptr;
        // Ideal width per form of the side, kept until the item's content changes.
        QList<double> widths;
    };
    struct SideState {
        QWidget* row = nullptr;
        QHBoxLayout* items = nullptr;
        QList<Slot> entries;
        QList<IslandStripOptions> forms;
        int shownCount = 0;
    };

    double cameraGap() const;
    // Which system readings have something to show now; a change means other items are visible.
    unsigned readingsPresent() const;
    void settingsChanged();
    void statusChanged();
    void rebuild();
    void buildSide(SideState& side, const QList<IslandStripItem>& items, bool fromTheRight);
    void clearSide(SideState& side);
    void contentChanged(Side which, IslandStripItemView* view);
    QList<double> measure(const Slot& slot, const QList<IslandStripOptions>& forms) const;
    void fit(Side which);
    SideState& state(Side which) { return m_sides[which == Side::leading ? 0 : 1]; }
    const SideState& state(Side which) const { return m_sides[which == Side::leading ? 0 : 1]; }
    QStringList shownCodes(Side which) const;

    NotchViewModel& m_model;
    HubCore::Scheduler& m_scheduler;
    QWidget* m_spacer;
    IslandSettingsButton* m_settingsButton;
    std::array<SideState, 2> m_sides;
    // What the sides were last built from.
    std::optional<IslandStripLayout> m_layout;
    IslandStripOptions m_options;
    unsigned m_readings = 0;
    HubCore::ScheduledTask m_sampling;
};

} // namespace NotchKit
