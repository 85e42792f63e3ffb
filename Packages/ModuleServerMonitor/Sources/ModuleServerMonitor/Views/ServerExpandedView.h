#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

class QGridLayout;

namespace HubDesign {
class NotchEmptyState;
}

namespace ModuleServerMonitor {

class ServerCard;
class ServerMonitor;

// The server monitor's island page: the empty state, one full-width card, or the cards two by
// two in server order. A change rebuilds only the cards whose server, snapshot or limits changed.
class ServerExpandedView : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 2;

    explicit ServerExpandedView(ServerMonitor& monitor, QWidget* parent = nullptr);

    // None while there are servers.
    HubDesign::NotchEmptyState* emptyState() const { return m_empty; }
    // In server order.
    QList<ServerCard*> cards() const;
    QGridLayout* grid() const { return m_grid; }

private:
    void sync();

    ServerMonitor& m_monitor;
    HubDesign::NotchEmptyState* m_empty = nullptr;
    QWidget* m_gridHost;
    QGridLayout* m_grid;
    QList<ServerCard*> m_cards;
};

} // namespace ModuleServerMonitor
