#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <HubCore/Platform/Scheduler.h>

#include <QPointer>
#include <QWidget>

class QLabel;

namespace NotchKit {

class IslandStatus;

// One item of the strip, drawn in one display form. Passive: it never samples.
class IslandStripItemView final : public QWidget {
    Q_OBJECT
public:
    // `moduleIndicator`: the module's compact indicator for a module item (reparented into this
    // view, which then owns it), else nullptr. `scheduler` drives the date and time labels' refresh
    // (wall clock), only while shown.
    IslandStripItemView(IslandStripItem item, const IslandStatus& status, IslandStripOptions options,
                        QWidget* moduleIndicator, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);
    static bool hasContent(const IslandStripItem& item, const IslandStatus& status, const QWidget* moduleIndicator);
    const IslandStripItem& item() const;
    // Shows the item in another display form (the fitting picks one per side).
    void setOptions(const IslandStripOptions& options);
    const IslandStripOptions& options() const;
    // The width this item would take in `form` now, from text metrics, without building widgets;
    // 0 without content. Cheap: may be called for every candidate.
    double idealWidth(const IslandStripOptions& form) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The item's own status value or text changed, so its ideal widths may have changed.
    void contentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text(const IslandStripOptions& form) const;
    void refreshContent();
    void scheduleTick();

    IslandStripItem m_item;
    const IslandStatus& m_status;
    IslandStripOptions m_options;
    QPointer<QWidget> m_indicator;
    HubCore::Scheduler& m_scheduler;
    QLabel* m_label = nullptr;
    QString m_shown;
    bool m_hasContent = false;
    HubCore::ScheduledTask m_tick;
};

} // namespace NotchKit
