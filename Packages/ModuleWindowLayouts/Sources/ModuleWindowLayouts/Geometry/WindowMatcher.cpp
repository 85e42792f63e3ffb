/*
 * Plans moves without touching a window. Both lists are grouped by bundleID, paired within each
 * group, and passed through appendMove(), which drops pairs already in place. The groups hold
 * pointers into the arguments, so nothing here may outlive the call.
 */
#include <ModuleWindowLayouts/Geometry/WindowMatcher.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace ModuleWindowLayouts::WindowMatcher {

namespace {

// With a tolerance of 2, 100 and 102 are near, 100 and 102.5 are not.
bool near(double a, double b) { return std::fabs(a - b) <= tolerance; }

void appendMove(const OpenWindow& window, const WindowRecord& record, QList<WindowMove>& into)
{
    const QRectF& frame = window.frame;
    if (near(frame.x(), record.x) && near(frame.y(), record.y) && near(frame.width(), record.width)
        && near(frame.height(), record.height) && window.maximized == record.maximized && !window.shaded)
        return;
    into.append({.windowIndex = window.index,
                 .frame = QRectF(record.x, record.y, record.width, record.height),
                 .maximized = record.maximized});
}

} // namespace

QList<WindowMove> moves(const QList<WindowRecord>& restoring, const QList<OpenWindow>& open)
{
    std::map<QString, QList<const WindowRecord*>> records;
    for (const WindowRecord& record : restoring)
        records[record.bundleID].append(&record);
    std::map<QString, QList<const OpenWindow*>> windows;
    for (const OpenWindow& window : open)
        windows[window.bundleID].append(&window);

    QList<WindowMove> planned;
    for (const auto& [bundleID, saved] : records) {
        const auto found = windows.find(bundleID);
        // An application with no open window is skipped.
        if (found == windows.end())
            continue;
        QList<const OpenWindow*> candidates = found->second;
        QList<const WindowRecord*> leftovers;
        for (const WindowRecord* record : saved) {
            // Takes the first equal title, so windows sharing a title are used in list order.
            const auto same = std::ranges::find(candidates, record->title, &OpenWindow::title);
            if (same == candidates.end()) {
                leftovers.append(record);
                continue;
            }
            const OpenWindow* window = *same;
            // The window pointer is read before this, since erasing invalidates the iterator.
            candidates.erase(same);
            appendMove(*window, *record, planned);
        }
        // The surplus on either side is left alone: 3 records and 2 windows make 2 pairs.
        const qsizetype pairs = std::min(leftovers.size(), candidates.size());
        for (qsizetype i = 0; i < pairs; ++i)
            appendMove(*candidates[i], *leftovers[i], planned);
    }
    // Until here the moves are in bundleID order, from the map.
    std::ranges::sort(planned, {}, &WindowMove::windowIndex);
    return planned;
}

} // namespace ModuleWindowLayouts::WindowMatcher
