/*
 * Keeps a page of server cards in step with the store and the monitor. Changes to servers,
 * thresholds or snapshots all lead to one sync, which reads the whole server list again, so the
 * order in which signals arrive does not matter. With no servers the card grid is hidden behind an
 * empty state; otherwise existing cards are reused by server id, missing ones are created,
 * leftovers deleted and the grid laid out anew.
 */
#include <ModuleServerMonitor/Views/ServerExpandedView.h>

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>
#include <ModuleServerMonitor/Views/ServerCard.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>

namespace ModuleServerMonitor {

ServerExpandedView::ServerExpandedView(ServerMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_gridHost(new QWidget(this))
    , m_grid(new QGridLayout(m_gridHost))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gridHost);
    layout->addStretch(1);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    m_grid->setVerticalSpacing(static_cast<int>(HubDesign::HubSpacing::s12));

    connect(&monitor.store(), &ServerStore::serversChanged, this, &ServerExpandedView::sync);
    connect(&monitor.store(), &ServerStore::thresholdsChanged, this, &ServerExpandedView::sync);
    connect(&monitor, &ServerMonitor::snapshotsChanged, this, &ServerExpandedView::sync);
    // The signals report later changes, so the first fill has to be asked for here.
    sync();
}

QList<ServerCard*> ServerExpandedView::cards() const { return m_cards; }

void ServerExpandedView::sync()
{
    const QList<Server>& servers = m_monitor.store().servers();
    if (servers.isEmpty()) {
        // The cards are deleted at once, so the list must be emptied with them or cards() would
        // hand out dangling pointers.
        qDeleteAll(m_cards);
        m_cards.clear();
        if (!m_empty) {
            m_empty = new HubDesign::NotchEmptyState(
                QStringLiteral("server.rack"), QCoreApplication::translate("ServerExpandedView", "No servers yet"),
                QCoreApplication::translate("ServerExpandedView", "Add one in Settings → Server Monitor."), this);
            static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_empty, 1);
            // A child created under a parent that is already visible starts hidden; under a hidden
            // parent it appears together with the page.
            if (isVisible())
                m_empty->show();
        }
        m_gridHost->hide();
        return;
    }
    delete m_empty;
    m_empty = nullptr;
    m_gridHost->show();

    // Cards are kept by position and server id; a card whose server stays is only refreshed.
    QHash<QUuid, ServerCard*> existing;
    // Cards still in this map after the loop below belong to servers that are gone. take() gives
    // null for an unknown id, which leads to a new card.
    for (ServerCard* card : m_cards)
        existing.insert(card->server().id, card);
    QList<ServerCard*> ordered;
    for (const Server& server : servers) {
        ServerCard* card = existing.take(server.id);
        if (card)
            card->refresh(server);
        else
            card = new ServerCard(m_monitor, server, m_gridHost);
        ordered.append(card);
    }
    qDeleteAll(existing);
    // Kept cards leave their old cells before any is placed again, since a removal or a new order
    // can move each of them.
    for (ServerCard* card : ordered)
        m_grid->removeWidget(card);
    // One server fills the page; more go two by two, the columns sharing the width.
    const int columnCount = ordered.size() == 1 ? 1 : columns;
    // The grid remembers stretch factors, so both columns are set each time: going from two
    // servers to one must return the second column to 0.
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, column < columnCount ? 1 : 0);
    // Cells fill row by row: with two columns, index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    for (qsizetype index = 0; index < ordered.size(); ++index) {
        m_grid->addWidget(ordered.at(index), static_cast<int>(index / columnCount),
                          static_cast<int>(index % columnCount), Qt::AlignTop);
        ordered.at(index)->show();
    }
    m_cards = ordered;
}

} // namespace ModuleServerMonitor
