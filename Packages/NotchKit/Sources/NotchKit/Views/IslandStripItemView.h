#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace HubCore {
class Scheduler;
}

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
    ~IslandStripItemView() override;

    static bool hasContent(const IslandStripItem& item, const IslandStatus& status, const QWidget* moduleIndicator);
    const IslandStripItem& item() const;
    // Shows the item in another display form (the fitting picks one per side).
    void setOptions(const IslandStripOptions& options);
    const IslandStripOptions& options() const;
    // The width this item would take in `form` now, from text metrics, without building widgets;
    // 0 without content. Cheap: may be called for every candidate.
    double idealWidth(const IslandStripOptions& form) const;

    // The label drawn now (a module's indicator for a module item), or nullptr without content.
    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The item's own status value or text changed, so its ideal widths may have changed.
    void contentChanged();

protected:
    bool event(QEvent* event) override;

private:
    struct Value;

    void statusChanged();
    void build();
    void apply(const Value& value);

    IslandStripItem m_item;
    const IslandStatus& m_status;
    IslandStripOptions m_options;
    HubCore::Scheduler& m_scheduler;
    QPointer<QWidget> m_indicator;
    QPointer<QWidget> m_content;
    std::unique_ptr<Value> m_value;
    bool m_hiddenEmpty = false;
    bool m_visibleBeforeEmpty = false;
};

} // namespace NotchKit
