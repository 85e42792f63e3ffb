#pragma once

#include <App/Settings/StripEditor/StripDragPayload.h>
#include <App/Settings/StripEditor/StripDropTarget.h>

#include <NotchKit/Status/IslandStripDrop.h>
#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Status/IslandStripOptions.h>
#include <NotchKit/Window/ScreenListing.h>

#include <HubDesign/Tokens/HubAnimation.h>

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace HubCore {
class ModuleRegistry;
class Scheduler;
} // namespace HubCore

namespace NotchKit {
class IslandStatus;
class NotchSettings;
class SystemStatusReading;
} // namespace NotchKit

namespace Brimvale {

// The strip editor's model: it edits the island's stored top-row layout in place, predicts side
// by side what the island's top row will show and in which form, and keeps the selection, the
// drag in progress, the drop position and what the editor's views measure. It stores nothing of
// its own: every layout change is written at once into the island settings, which the island
// follows, and each layout read is taken afresh from there. Main thread only.
class StripEditorModel final : public QObject {
    Q_OBJECT
public:
    using Side = NotchKit::IslandStripLayout::Side;
    using Item = NotchKit::IslandStripItem;
    using Frames = NotchKit::IslandStripDrop::Frames;
    using Widths = QHash<NotchKit::IslandStripOptions, QHash<Item, double>>;
    using Mutation = std::function<void(NotchKit::IslandStripLayout&)>;

    struct Environment {
        // Required; it times the status sampling and the clock labels and must outlive the model.
        HubCore::Scheduler* scheduler = nullptr;
        // Makes the reader behind the editor's status; none reads the running machine.
        std::function<std::unique_ptr<NotchKit::SystemStatusReading>()> systemStatus;
        // The desktop's screens in its order; none lists Qt's.
        std::function<std::vector<NotchKit::ListedScreen>()> screens;
        // The alert for a keyboard move that cannot be made; none is the desktop's beep.
        std::function<void()> beep;
    };

    // Padding at each end of the editor row.
    static constexpr double rowPadding = 22;

    // Samples nothing: whoever shows the values refreshes and runs the status.
    StripEditorModel(HubCore::ModuleRegistry& registry, NotchKit::NotchSettings& settings, Environment environment,
                     QObject* parent = nullptr);
    ~StripEditorModel() override;

    HubCore::ModuleRegistry& registry() const { return m_registry; }
    NotchKit::NotchSettings& settings() const { return m_settings; }
    NotchKit::IslandStatus& status() const { return *m_status; }
    HubCore::Scheduler& scheduler() const { return *m_environment.scheduler; }
    // The housing width of the first screen that has one, taken when the model was made; 0 when
    // every screen shows the pill.
    double cameraGap() const { return m_cameraGap; }

    // Geometry of the editor row, from the camera gap.
    NotchKit::IslandStripMetrics::SideWidths sideWidths() const;
    double sideWidth(Side side) const;
    double cameraSpace() const;
    // Both sides, the camera and the paddings: 660 unless the camera is very wide.
    double rowWidth() const;

    // Every registered module that can ever show an indicator, on or off, in registry order.
    QStringList moduleIDs() const;
    // The stored layout brought up to date with moduleIDs(), or the standard one.
    NotchKit::IslandStripLayout layout() const;
    // The item's title, or its module's name; empty for a module the registry lacks.
    QString name(const Item& item) const;
    // Whether the island would draw the item now: status items while their reading exists, date
    // and time always, a module's item while the module is on and shows an indicator.
    bool hasContent(const Item& item) const;
    bool isModuleOff(const Item& item) const;

    // The fit prediction, as the island's own top row would fit.
    NotchKit::IslandStripMetrics::Candidate fit(Side side) const;
    QList<Item> shownItems(Side side) const;
    QSet<Item> hiddenItems() const;
    QList<Item> idleItems() const;
    // Hidden items, then those with nothing to show, each group left to right.
    QList<Item> trayItems() const;
    NotchKit::IslandStripOptions rowOptions(const Item& item) const;
    double neededWidth(const QList<Item>& items) const;
    std::optional<double> placeMark(const Item& item) const;
    double emptyCaretX(Side side) const;

    // Observable fields.
    const std::optional<Item>& selection() const { return m_selection; }
    void setSelection(const std::optional<Item>& item);
    const std::optional<StripDragPayload>& drag() const { return m_drag; }
    // Counts the drags begun, so a late drop finish can tell that another drag has begun since.
    std::uint64_t dragSerial() const { return m_dragSerial; }
    const std::optional<StripDropTarget>& dropTarget() const { return m_dropTarget; }
    void setDropTarget(const std::optional<StripDropTarget>& target);
    bool reducesMotion() const { return m_reducesMotion; }
    void setReducesMotion(bool on);
    const Frames& frames() const { return m_frames; }
    // A frame that is not finite is not kept.
    void setFrame(const Item& item, const QRectF& frame);
    void removeFrame(const Item& item);
    const Widths& widths() const { return m_widths; }
    // A width that is negative or not finite counts as not measured.
    void setWidth(const NotchKit::IslandStripOptions& form, const Item& item, double width);

    // The animation layout writes run with now: the resize spring, or the short ease while
    // motion is reduced.
    HubDesign::HubAnimation layoutAnimation() const;

    // Changing the layout; each stores at once, and a result equal to the layout stores nothing.
    void change(const Mutation& mutation);
    // At the camera end of the side with more free room; selects the item.
    void add(const Item& item);
    void remove(const Item& item);
    void restoreStandard();
    void moveSelection(bool towardLeft);
    void removeSelection();

    // Drag and drop.
    QMimeData* beginDrag(const StripDragPayload& payload);
    // `point` in the row's own coordinates; only x counts.
    void updateDropTarget(QPointF point);
    void finishDrop(const std::optional<QString>& token, const std::optional<StripDragPayload>& expected,
                    const StripDropTarget& target);
    void finishRemoval(const std::optional<QString>& token, const std::optional<StripDragPayload>& expected);

Q_SIGNALS:
    void selectionChanged();
    void dragChanged();
    void dropTargetChanged();
    void reducesMotionChanged();
    void framesChanged();
    void widthsChanged();
    // What the row shows, hides or draws in which form may differ now.
    void fitChanged();
    // Emitted just before a layout write, with the animation the views should run it with.
    void layoutWillChange(const HubDesign::HubAnimation& animation);

private:
    struct FitSnapshot {
        QList<Item> leading;
        QList<Item> trailing;
        QList<Item> tray;
        QList<NotchKit::IslandStripOptions> forms;
        friend bool operator==(const FitSnapshot&, const FitSnapshot&) = default;
    };

    QList<Item> contentItems(const QList<Item>& list) const;
    QList<NotchKit::IslandStripOptions> forms(Side side) const;
    QList<Item> visualOrder() const;
    QList<Item> keyboardOrder() const;
    void write(const std::optional<NotchKit::IslandStripLayout>& layout);
    FitSnapshot snapshot() const;
    void refreshFit();

    HubCore::ModuleRegistry& m_registry;
    NotchKit::NotchSettings& m_settings;
    Environment m_environment;
    std::unique_ptr<NotchKit::IslandStatus> m_status;
    double m_cameraGap = 0;

    std::optional<Item> m_selection;
    std::optional<StripDragPayload> m_drag;
    std::uint64_t m_dragSerial = 0;
    std::optional<StripDropTarget> m_dropTarget;
    bool m_reducesMotion = false;
    Frames m_frames;
    Widths m_widths;
    FitSnapshot m_fit;
};

} // namespace Brimvale
