#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerIssue.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>
#include <ModuleServerMonitor/Models/Thresholds.h>

#include <HubCore/Module/HubStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchCard.h>

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;

namespace HubDesign {
class MetricBar;
class OneLineText;
class StatusDot;
} // namespace HubDesign

namespace ModuleServerMonitor {

class ServerMonitor;

// One server on the island page: its status and name, the uptime, the processor, memory and
// disk meters or the failure, the problems the meters do not show, when it was last checked and
// a button that checks it now. It rebuilds only when what it shows has changed.
class ServerCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    // How often "Checked … ago" is written again while the card is on screen.
    static constexpr double footerRefreshInterval = 1;

    // One problem line as shown: label, carried text (a password masked) and value.
    struct IssueLine {
        QLabel* label;
        // None for the kinds that carry no text.
        QLabel* subject;
        QLabel* value;
        ServerIssue issue;
    };

    ServerCard(ServerMonitor& monitor, const Server& server, QWidget* parent = nullptr);

    // Reads the server, its snapshot and the thresholds again; rebuilds only on a change.
    void refresh(const Server& server);

    // The issues the meters and the failure text do not already show, in the evaluator's order.
    static QList<ServerIssue> detailIssues(const QList<ServerIssue>& issues, const ServerSnapshot& snapshot);
    // "3d 4h", "1h 30m".
    static QString uptimeText(double seconds);
    // The meter status of a used fraction against its limit.
    static HubCore::HubStatus meterStatus(double fraction, double limit);

    const Server& server() const { return m_server; }
    int buildCount() const { return m_builds; }

    // None while the server has no status: the spinner shows instead.
    HubDesign::StatusDot* dot() const { return m_dot; }
    QWidget* spinner() const { return m_spinner; }
    HubDesign::OneLineText* nameText() const { return m_name; }
    // None without metrics.
    QLabel* uptimeLabel() const { return m_uptime; }
    QList<HubDesign::MetricBar*> meters() const { return m_meters; }
    // None unless the run failed.
    QLabel* failureLabel() const { return m_failure; }
    const QList<IssueLine>& issueLines() const { return m_issueLines; }
    QLabel* footerLabel() const { return m_footer; }
    QToolButton* checkNowButton() const { return m_checkNow; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void applyColors();
    void writeFooter();
    void scheduleFooter();

    ServerMonitor& m_monitor;
    Server m_server;
    ServerSnapshot m_snapshot;
    Thresholds m_thresholds;
    std::optional<HubCore::HubStatus> m_status;
    int m_builds = 0;

    QWidget* m_body = nullptr;
    HubDesign::StatusDot* m_dot = nullptr;
    QWidget* m_spinner = nullptr;
    HubDesign::OneLineText* m_name = nullptr;
    QLabel* m_uptime = nullptr;
    QList<HubDesign::MetricBar*> m_meters;
    QLabel* m_failure = nullptr;
    QList<IssueLine> m_issueLines;
    QLabel* m_footer = nullptr;
    QToolButton* m_checkNow = nullptr;
    HubCore::ScheduledTask m_footerTick;
};

} // namespace ModuleServerMonitor
