/*
 * Shows the store's items as tiles under a header, or a drop area when there are none. Each
 * itemsChanged deletes the page's widgets and builds them anew in rebuild, then resolveAll has
 * every item looked up on a pool thread. Answers come back on the widget's own thread and go both
 * to the matching tile and into m_locations, keyed by item id, from which the next rebuild starts
 * its tiles. A generation number ties each answer to its round, so late ones from an earlier round
 * are ignored.
 */
#include <ModuleShelf/Views/ShelfExpandedView.h>

#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfDropArea.h>
#include <ModuleShelf/Views/ShelfGridLayout.h>

#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace ModuleShelf {

// Runs on a pool thread when it serves as the default resolver, so it works from its argument
// alone. The path is kept even when stat fails, which leaves exists false but still gives the tile
// a URL. stat follows symbolic links: a link to a folder counts as a folder, a dangling link as
// missing.
ShelfLocation ShelfExpandedView::resolve(const ShelfItem& item)
{
    ShelfLocation location;
    location.path = item.resolvedPath();
    struct stat info {};
    if (!location.path.isEmpty() && ::stat(location.path.constData(), &info) == 0) {
        location.exists = true;
        location.isDirectory = S_ISDIR(info.st_mode);
    }
    return location;
}

ShelfExpandedView::ShelfExpandedView(ShelfStore& store, const ShelfActions& actions, Resolver resolver, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_actions(actions)
    , m_resolver(resolver ? std::move(resolver) : Resolver(resolve))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    connect(&store, &ShelfStore::itemsChanged, this, [this] {
        rebuild();
        resolveAll();
    });
    // Only builds; the widget is not visible yet, so the lookups wait for showEvent.
    rebuild();
}

ShelfExpandedView::~ShelfExpandedView() = default;

void ShelfExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resolveAll();
}

// Follows the tiles' order and uses the last known locations, files that were not found included.
QList<QUrl> ShelfExpandedView::currentURLs() const
{
    QList<QUrl> urls;
    for (const ShelfTile* tile : m_tiles)
        urls.append(tile->url());
    return urls;
}

void ShelfExpandedView::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The tiles are children of m_grid and must go first: deleting the grid would delete them too
    // and leave m_tiles full of dangling pointers.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    delete m_header;
    delete m_grid;
    delete m_empty;
    // The count, the buttons and the grid layout went with their parents, so only the pointers are
    // cleared. A null m_share also lets the next sharing answer add its button.
    m_header = m_grid = m_empty = nullptr;
    m_gridLayout = nullptr;
    m_count = nullptr;
    m_share = m_reveal = m_clear = nullptr;

    const QList<ShelfItem>& items = m_store.items();
    if (items.isEmpty()) {
        m_empty = new ShelfDropArea(this);
        column->addWidget(m_empty);
        // A child created under a parent already on screen starts hidden, so it has to be shown
        // explicitly.
        m_empty->setVisible(true);
        return;
    }

    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_count = new QLabel(tr("%n files", nullptr, static_cast<int>(items.size())), m_header);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(HubDesign::HubFont::cardTitle());
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
    m_count->setPalette(palette);
    header->addWidget(m_count);
    header->addStretch(1);

    m_grid = new QWidget(this);
    m_gridLayout = new ShelfGridLayout(static_cast<int>(HubDesign::HubSize::shelfTileWidth),
                                       static_cast<int>(HubDesign::HubSpacing::s8),
                                       static_cast<int>(HubDesign::HubSpacing::s10), m_grid);
    // An item resolved before keeps its answer across rebuilds, so adding one file does not reset
    // the other tiles. An item without an answer starts with exists false, and a drag of its tile
    // carries no URL until the lookup ends.
    for (const ShelfItem& item : items) {
        // Until its answer comes, a tile shows the stored path and the icon of its kind.
        ShelfLocation location = m_locations.value(item.id, ShelfLocation{QFile::encodeName(item.path), false, false});
        auto* tile = new ShelfTile(item, location, m_store, m_actions, m_grid);
        m_gridLayout->addWidget(tile);
        m_tiles.append(tile);
    }

    // The URLs are collected at the click, so they include locations that arrived after the button
    // was made.
    m_reveal = new HubDesign::PillButton(
        HubDesign::PillButton::Kind::neutral, tr("Show in File Manager"), std::nullopt,
        [this] { m_actions.reveal(currentURLs()); }, m_header);
    // Forgets every entry; no file is touched.
    m_clear = new HubDesign::PillButton(
        HubDesign::PillButton::Kind::destructive, tr("Clear"), std::nullopt,
        [this] {
            // Queued because a change of items makes rebuild delete this very button, which must
            // not happen while its click is still being handled.
            QMetaObject::invokeMethod(
                this, [this] { m_store.setItems({}); }, Qt::QueuedConnection);
        },
        m_header);
    header->addWidget(m_reveal);
    header->addWidget(m_clear);

    column->addWidget(m_header);
    column->addWidget(m_grid);
    m_header->setVisible(true);
    m_grid->setVisible(true);

    // The answer comes later; it is dropped with the header when the page is rebuilt first.
    if (m_actions.canAirDrop)
        m_actions.canAirDrop(currentURLs(), m_header, [this, header](bool can) {
            // A second positive answer must not add a second button.
            if (!can || m_share)
                return;
            m_share = new HubDesign::PillButton(
                HubDesign::PillButton::Kind::accent, tr("Send to Device"), QStringLiteral("square.and.arrow.up"),
                [this] { m_actions.airDrop(currentURLs()); }, m_header);
            // After the count and its stretch, before the other buttons.
            header->insertWidget(2, m_share);
            m_share->setVisible(true);
        });
}

// Starts one lookup per item, but only while the page is visible; showEvent catches up on changes
// made while it was hidden.
void ShelfExpandedView::resolveAll()
{
    if (!isVisible())
        return;
    // Outdates every lookup still running. If 3 are out when the list grows to 4, m_pending
    // restarts at 4 and the 3 old answers return before the decrement, so it ends at 0 and not at
    // -3.
    const std::uint64_t generation = ++m_generation;
    const QList<ShelfItem> items = m_store.items();
    m_pending = static_cast<int>(items.size());
    for (const ShelfItem& item : items) {
        auto* watcher = new QFutureWatcher<ShelfLocation>(this);
        connect(watcher, &QFutureWatcher<ShelfLocation>::finished, this, [this, watcher, generation, id = item.id] {
            // Comes before the generation check so that outdated watchers are freed too, and is
            // deferred because the watcher is still emitting its signal.
            watcher->deleteLater();
            if (generation != m_generation)
                return;
            --m_pending;
            const ShelfLocation location = watcher->result();
            m_locations.insert(id, location);
            for (ShelfTile* tile : std::as_const(m_tiles))
                if (tile->item().id == id)
                    tile->setLocation(location);
        });
        // Set after connecting, so that a lookup which ends at once is still noticed. The worker
        // gets copies of the resolver and the item and touches neither the view nor the store, so
        // either may go while a lookup hangs.
        watcher->setFuture(QtConcurrent::run([resolver = m_resolver, item] { return resolver(item); }));
    }
}

} // namespace ModuleShelf
