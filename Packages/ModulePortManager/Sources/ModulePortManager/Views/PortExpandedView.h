#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace HubDesign {
class HapticPerforming;
class NotchEmptyState;
} // namespace HubDesign

namespace ModulePortManager {

class PortMonitor;
class PortRow;

// The port manager's page in the island: a row per listening port, or why there is none, or a
// spinner before the first scan. While it is on screen the monitor keeps scanning.
class PortExpandedView : public QWidget {
    Q_OBJECT
public:
    enum class Content { rows, failed, empty, loading };

    // `monitor` must outlive the page; `haptics` defaults to the process's performer.
    explicit PortExpandedView(PortMonitor& monitor, QWidget* parent = nullptr,
                              HubDesign::HapticPerforming* haptics = nullptr);
    ~PortExpandedView() override;

    Content content() const { return m_content; }
    const QList<PortRow*>& rows() const { return m_rows; }
    // None unless an empty state shows.
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    QWidget* spinner() const { return m_spinner; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void clear();

    QPointer<PortMonitor> m_monitor;
    HubDesign::HapticPerforming& m_haptics;
    QVBoxLayout* m_layout;
    Content m_content = Content::loading;
    QList<PortRow*> m_rows;
    HubDesign::NotchEmptyState* m_emptyState = nullptr;
    QWidget* m_spinner = nullptr;
    QList<QWidget*> m_shown;
    bool m_isOnScreen = false;
};

} // namespace ModulePortManager
