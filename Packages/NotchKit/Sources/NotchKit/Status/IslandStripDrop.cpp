/*
 * Turns a pointer position over one side into an insertion index and caret, and converts between
 * places among the shown items and places in the full list. The geometry runs in screen order, so
 * on the trailing side both the frames and the index are mirrored. The functions keep no state,
 * and a result is good only for the lists and frames passed in.
 */
#include <NotchKit/Status/IslandStripDrop.h>

#include <HubDesign/Tokens/HubSize.h>

#include <algorithm>

namespace NotchKit::IslandStripDrop {

namespace {

using Side = IslandStripLayout::Side;

constexpr double caretGap = HubDesign::HubSize::stripEditorCaretGap;

// The frames of the items that have one, left to right.
QList<QRectF> framesLeftToRight(Side side, const QList<IslandStripItem>& items, const Frames& frames)
{
    QList<QRectF> result;
    result.reserve(items.size());
    for (const IslandStripItem& item : items) {
        if (const auto found = frames.constFind(item); found != frames.cend())
            result.append(*found);
    }
    if (side == Side::trailing)
        std::ranges::reverse(result);
    return result;
}

// Before the frame at `position`, else after the last frame, else the empty side's caret.
double caretAt(const QList<QRectF>& ordered, qsizetype position, double emptyCaretX)
{
    position = std::max<qsizetype>(position, 0);
    if (position < ordered.size())
        return ordered.at(position).left() - caretGap;
    if (!ordered.isEmpty())
        return ordered.last().right() + caretGap;
    return emptyCaretX;
}

} // namespace

Target target(Side side, const QList<IslandStripItem>& shownItems, const Frames& frames,
              const std::optional<IslandStripItem>& moving, double x, double emptyCaretX)
{
    QList<IslandStripItem> candidates = shownItems;
    if (moving)
        candidates.removeAll(*moving);
    const QList<QRectF> ordered = framesLeftToRight(side, candidates, frames);
    // The count is the gap's place on screen: with three frames and x past one middle, the caret
    // goes before the second frame. The leading index is then 1, the trailing one 3 - 1 = 2.
    const qsizetype left = std::ranges::count_if(ordered, [x](const QRectF& frame) { return x > frame.center().x(); });
    const qsizetype index = side == Side::leading ? left : ordered.size() - left;
    return {index, caretAt(ordered, left, emptyCaretX)};
}

double caretX(Side side, const QList<IslandStripItem>& shownItems, const Frames& frames, qsizetype index,
              double emptyCaretX)
{
    const QList<QRectF> ordered = framesLeftToRight(side, shownItems, frames);
    // A trailing index above the number of frames goes negative here; caretAt raises it to 0, the
    // leftmost gap.
    const qsizetype position = side == Side::leading ? index : ordered.size() - index;
    return caretAt(ordered, position, emptyCaretX);
}

qsizetype listIndex(qsizetype shownIndex, const QList<IslandStripItem>& shownItems, const QList<IslandStripItem>& list)
{
    // An item missing from the list falls through to the end rule below.
    if (!shownItems.isEmpty() && shownIndex < shownItems.size()) {
        if (const qsizetype index = list.indexOf(shownItems.at(std::max<qsizetype>(shownIndex, 0))); index >= 0)
            return index;
    }
    if (shownItems.isEmpty())
        return 0;
    // With list A, H, B, K and A, B shown, index 2 gives 3: after B, before K.
    const qsizetype last = list.indexOf(shownItems.last());
    return last >= 0 ? last + 1 : 0;
}

qsizetype shownIndex(const IslandStripItem& item, const QList<IslandStripItem>& shownItems,
                     const QList<IslandStripItem>& list)
{
    // With list A, H, B and A, B shown, B stands at 2 in the list but at 1 among the shown.
    const qsizetype index = list.indexOf(item);
    if (index < 0)
        return shownItems.size();
    return std::count_if(list.cbegin(), list.cbegin() + index,
                         [&](const IslandStripItem& before) { return shownItems.contains(before); });
}

} // namespace NotchKit::IslandStripDrop
