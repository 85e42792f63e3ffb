#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QProgressBar;
class QVBoxLayout;

namespace HubDesign {
class NotchEmptyState;
}

namespace ModuleDevices {

class DeviceMonitor;
class DeviceRow;

// The devices page of the open island: one row per listed device (kept through a failed later
// read), else the failure, the empty state or, before the first read, a spinner. While it shows
// it counts as a visible panel of the monitor.
class DevicesExpandedView final : public QWidget {
    Q_OBJECT
public:
    enum class Content { rows, failed, empty, loading };

    explicit DevicesExpandedView(DeviceMonitor& monitor, QWidget* parent = nullptr);
    ~DevicesExpandedView() override;

    Content content() const { return m_content; }
    const QList<DeviceRow*>& rows() const { return m_rows; }
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    QProgressBar* progress() const { return m_progress; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    void clear();
    void setOnScreen(bool onScreen);

    DeviceMonitor& m_monitor;
    QVBoxLayout* m_layout;
    Content m_content = Content::loading;
    QList<DeviceRow*> m_rows;
    HubDesign::NotchEmptyState* m_emptyState = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_onScreen = false;
};

} // namespace ModuleDevices
