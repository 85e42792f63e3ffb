/*
 * Teaches googletest to print rectangles, sizes and the island's own values, so a failed
 * comparison shows words and numbers instead of raw bytes. Googletest finds an overload through
 * the namespace of its argument, which is why the Qt ones are global and the others sit in
 * NotchKit. The functions are inline because more than one test source includes them.
 */
#pragma once

#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/State/NotchStateMachine.h>
#include <NotchKit/Status/IslandStripLayout.h>

#include <QRectF>
#include <QSizeF>

#include <ostream>

// Readable failure messages for the island's values.
inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

inline void PrintTo(const QSizeF& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }

namespace NotchKit {

inline void PrintTo(const NotchState& state, std::ostream* out)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point at
    // a kind added later. Until it gets a case, such a kind prints nothing.
    switch (state.kind()) {
    case NotchState::Kind::idle: *out << "idle"; return;
    case NotchState::Kind::compact: *out << "compact"; return;
    case NotchState::Kind::peek: *out << "peek(" << state.activityID().toString().toStdString() << ")"; return;
    case NotchState::Kind::expanded: *out << "expanded(\"" << state.tab().toStdString() << "\")"; return;
    }
}

inline void PrintTo(const NotchStateMachine::Effect& effect, std::ostream* out)
{
    using Kind = NotchStateMachine::Effect::Kind;
    switch (effect.kind()) {
    case Kind::performActivityAction:
        *out << "performActivityAction(" << effect.activityID().toString().toStdString() << ")";
        return;
    case Kind::startHoverOpenTimer: *out << "startHoverOpenTimer"; return;
    case Kind::cancelHoverOpenTimer: *out << "cancelHoverOpenTimer"; return;
    case Kind::startHoverCloseTimer: *out << "startHoverCloseTimer"; return;
    case Kind::cancelHoverCloseTimer: *out << "cancelHoverCloseTimer"; return;
    case Kind::pauseActivityTimer: *out << "pauseActivityTimer"; return;
    case Kind::resumeActivityTimer: *out << "resumeActivityTimer"; return;
    }
}

inline void PrintTo(const NotchMetrics& metrics, std::ostream* out)
{
    ::PrintTo(metrics.size, out);
    *out << ", radii " << metrics.topRadius << " / " << metrics.bottomRadius;
}

inline void PrintTo(const IslandStripItem& item, std::ostream* out) { *out << item.code().toStdString(); }

// For one leading item a, trailing items b and c and modules x and y this prints "{leading: a;
// trailing: b c; known: x,y}". The space goes before each code, so an empty side ends right at its
// colon.
inline void PrintTo(const IslandStripLayout& layout, std::ostream* out)
{
    const auto items = [out](const QList<IslandStripItem>& list) {
        for (const IslandStripItem& item : list)
            *out << " " << item.code().toStdString();
    };
    *out << "{leading:";
    items(layout.leading);
    *out << "; trailing:";
    items(layout.trailing);
    *out << "; known: " << layout.knownModules.join(QLatin1Char(',')).toStdString() << "}";
}

} // namespace NotchKit
