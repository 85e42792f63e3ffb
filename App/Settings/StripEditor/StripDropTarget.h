#pragma once

#include <NotchKit/Status/IslandStripLayout.h>

#include <QtGlobal>

#include <variant>

namespace Brimvale {

// Where a drop on the editor row would land: an insertion point on one side, or (for the
// standard set) the whole row.
class StripDropTarget {
public:
    struct WholeRow {
        friend bool operator==(const WholeRow&, const WholeRow&) = default;
    };
    struct Position {
        NotchKit::IslandStripLayout::Side side = NotchKit::IslandStripLayout::Side::leading;
        // In the side's full list (hidden and empty items counted, the dragged item left out).
        qsizetype index = 0;
        // In the row's own coordinates.
        double caretX = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    static StripDropTarget wholeRow() { return StripDropTarget(WholeRow{}); }
    static StripDropTarget position(NotchKit::IslandStripLayout::Side side, qsizetype index, double caretX)
    {
        return StripDropTarget(Position{side, index, caretX});
    }

    bool isWholeRow() const { return std::holds_alternative<WholeRow>(m_value); }
    const Position* asPosition() const { return std::get_if<Position>(&m_value); }

    friend bool operator==(const StripDropTarget&, const StripDropTarget&) = default;

private:
    explicit StripDropTarget(std::variant<WholeRow, Position> value) : m_value(value) {}

    std::variant<WholeRow, Position> m_value;
};

} // namespace Brimvale
