#pragma once

#include <HubCore/Module/HubStatus.h>

#include <QList>
#include <QString>
#include <QWidget>

namespace HubDesign {
class StatusDot;
}

namespace ModuleServerMonitor {

class ServerMonitor;

// The server monitor in the compact strip: a dot per server that has a status, in server order,
// or one dot of the worst status once more than three have one. Only critical dots breathe.
class ServerCompactView : public QWidget {
    Q_OBJECT
public:
    static constexpr int mostSeparateDots = 3;

    explicit ServerCompactView(ServerMonitor& monitor, QWidget* parent = nullptr);

    // The statuses of the servers that have one, in stored order.
    static QList<HubCore::HubStatus> statuses(const ServerMonitor& monitor);
    // The dots to draw for those statuses.
    static QList<HubCore::HubStatus> dots(const QList<HubCore::HubStatus>& statuses);
    static HubCore::HubStatus worst(const QList<HubCore::HubStatus>& statuses);
    // What assistive technologies hear for a status.
    static QString accessibilityDescription(HubCore::HubStatus status);

    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    QList<HubDesign::StatusDot*> dotViews() const { return m_dots; }

private:
    void rebuild();

    ServerMonitor& m_monitor;
    QList<HubDesign::StatusDot*> m_dots;
};

} // namespace ModuleServerMonitor
