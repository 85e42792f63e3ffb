#pragma once

#include <ModuleWindowLayouts/Models/WindowRecord.h>

#include <QList>
#include <QRectF>
#include <QString>

namespace ModuleWindowLayouts {

// A window open now, as the window access lists it.
struct OpenWindow {
    // Its place in the window access's list of live windows, from 0.
    int index = 0;
    QString bundleID;
    QString title;
    QRectF frame;
    bool maximized = false;
    // Rolled up into its title bar: never in place.
    bool shaded = false;

    bool operator==(const OpenWindow&) const = default;
};

struct WindowMove {
    int windowIndex = 0;
    QRectF frame;
    // Maximized once it stands there.
    bool maximized = false;

    bool operator==(const WindowMove&) const = default;
};

// Pairs saved windows with open ones of the same application, first by equal title, then the
// rest in order, and plans a move for each pair not already in place (its frame within the
// tolerance, maximized as saved and not shaded).
namespace WindowMatcher {

// Within this many pixels in x, y, width and height (inclusive), a window counts as in place.
inline constexpr double tolerance = 2;

// In ascending window index; each window and each record is used at most once.
QList<WindowMove> moves(const QList<WindowRecord>& restoring, const QList<OpenWindow>& open);

} // namespace WindowMatcher

} // namespace ModuleWindowLayouts
