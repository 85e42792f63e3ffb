#pragma once

#include <ModuleShelf/Actions/ShelfActions.h>
#include <ModuleShelf/Models/ShelfItem.h>
#include <ModuleShelf/Views/ShelfTile.h>

#include <QHash>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace HubDesign {
class PillButton;
}

namespace ModuleShelf {

class ShelfGridLayout;
class ShelfStore;

// The shelf's page: a header with the count and the whole-shelf buttons over a grid of tiles,
// newest first, or an invitation to drop files. Locations are worked out off the main thread
// when the page comes up or the list changes; tiles draw from the last answer, so a hanging
// mount never stalls the island.
class ShelfExpandedView final : public QWidget {
    Q_OBJECT
public:
    using Resolver = std::function<ShelfLocation(const ShelfItem&)>;

    // Without `resolver`, the item's bookmark and the file system answer.
    ShelfExpandedView(ShelfStore& store, const ShelfActions& actions, Resolver resolver = {},
                      QWidget* parent = nullptr);
    ~ShelfExpandedView() override;

    const QList<ShelfTile*>& tiles() const { return m_tiles; }
    bool showsEmptyState() const { return m_empty != nullptr; }
    QLabel* countLabel() const { return m_count; }
    // None while sharing is not possible.
    HubDesign::PillButton* shareButton() const { return m_share; }
    HubDesign::PillButton* revealButton() const { return m_reveal; }
    HubDesign::PillButton* clearButton() const { return m_clear; }
    // Resolutions still out.
    int pendingResolutions() const { return m_pending; }

    static ShelfLocation resolve(const ShelfItem& item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void resolveAll();
    QList<QUrl> currentURLs() const;

    ShelfStore& m_store;
    const ShelfActions& m_actions;
    Resolver m_resolver;
    QHash<QUuid, ShelfLocation> m_locations;
    QList<ShelfTile*> m_tiles;
    QWidget* m_header = nullptr;
    QWidget* m_grid = nullptr;
    ShelfGridLayout* m_gridLayout = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_count = nullptr;
    HubDesign::PillButton* m_share = nullptr;
    HubDesign::PillButton* m_reveal = nullptr;
    HubDesign::PillButton* m_clear = nullptr;
    std::uint64_t m_generation = 0;
    int m_pending = 0;
};

} // namespace ModuleShelf
