#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripLayout.h>

#include <QHash>
#include <QList>
#include <QRectF>

#include <optional>

// Where an item dragged over one side of the strip would land, and where its caret stands.
// A side's shown items are the ones on screen, in list order (from the screen edge toward the
// camera); its full list may also hold hidden items, so a position among the shown items and a
// position in the list differ. Frames are in one coordinate space with x growing to the right
// (Qt's own), so screen order is left to right: the leading list as it is, the trailing list
// reversed. An item without a frame takes no part in the geometry.
namespace NotchKit::IslandStripDrop {

using Frames = QHash<IslandStripItem, QRectF>;

struct Target {
    // Among the shown items without the dragged one, in list order.
    qsizetype index = 0;
    double caretX = 0;

    friend bool operator==(const Target&, const Target&) = default;
};

// The dragged item (`moving`) is left out, so dragging it over its own place answers the place
// it would take among the others. A frame whose middle is exactly at `x` counts as right of it.
Target target(IslandStripLayout::Side side, const QList<IslandStripItem>& shownItems, const Frames& frames,
              const std::optional<IslandStripItem>& moving, double x, double emptyCaretX);

// The caret for an insertion at `index` (list order, among the shown items): before the item at
// that screen place, else after the rightmost item, else `emptyCaretX` on a side with no frames.
double caretX(IslandStripLayout::Side side, const QList<IslandStripItem>& shownItems, const Frames& frames,
              qsizetype index, double emptyCaretX);

// The index in the side's full list for an insertion at `shownIndex` among the shown items:
// directly before that shown item, or at the end directly after the last shown item (ahead of
// any hidden items that follow it).
qsizetype listIndex(qsizetype shownIndex, const QList<IslandStripItem>& shownItems, const QList<IslandStripItem>& list);

// How many shown items stand before the item in the full list; the number of shown items when
// the list lacks it.
qsizetype shownIndex(const IslandStripItem& item, const QList<IslandStripItem>& shownItems,
                     const QList<IslandStripItem>& list);

} // namespace NotchKit::IslandStripDrop
