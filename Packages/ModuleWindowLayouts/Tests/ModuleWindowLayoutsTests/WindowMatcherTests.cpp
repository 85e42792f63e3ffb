/*
 * Checks how WindowMatcher::moves turns saved records and open windows into the list of moves a
 * restore has to make. Tables of cases go through small builders for records, windows and expected
 * moves, and each row is compared under its own trace name. The first test covers who is paired
 * with whom, the second how far a frame may be off before it counts as out of place, and the third
 * how the maximized and shaded states override a matching frame. No display is involved, as the
 * matcher works on plain values.
 */
#include <ModuleWindowLayouts/Geometry/WindowMatcher.h>

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;

namespace {

// The default size equals that of window(), while x has no default. A case that gives neither side
// a frame thus differs only in x, by at least 10, which is enough to need a move.
WindowRecord record(const char* bundleID, const char* title, double x, double y = 0, double width = 500,
                    double height = 400)
{
    return {QString::fromUtf8(bundleID), QStringLiteral("App"), QString::fromUtf8(title), x, y, width, height};
}

OpenWindow window(int index, const char* bundleID, const char* title, QRectF frame = {0, 0, 500, 400})
{
    return {index, QString::fromUtf8(bundleID), QString::fromUtf8(title), frame};
}

// Sets index and frame only. The maximized flag keeps its default, so the test with maximized
// records compares that flag by itself.
WindowMove move(int index, const WindowRecord& to) { return {index, QRectF(to.x, to.y, to.width, to.height)}; }

} // namespace

// Exact titles are settled for the whole application before position counts. With records notes,
// again and windows 0 "other", 1 "notes.txt", the first record takes window 1 by title. The second
// finds no title left and takes window 0. The result is ordered by window index, so the move to
// the second record comes first.
TEST(WindowMatcher, pairsByTitleThenByPositionWithinEachApplication)
{
    const WindowRecord notes = record("editor", "notes.txt", 100);
    const WindowRecord todo = record("editor", "todo.txt", 200);
    const WindowRecord again = record("editor", "notes.txt", 300);
    const WindowRecord files = record("files", "Home", 400);
    const WindowRecord mail = record("mail", "Inbox", 500);

    const struct {
        const char* name;
        QList<WindowRecord> saved;
        QList<OpenWindow> open;
        QList<WindowMove> moves;
    } cases[] = {
        {"no records", {}, {window(0, "editor", "notes.txt")}, {}},
        {"no windows", {notes}, {}, {}},
        {"an application without windows takes no other's", {mail}, {window(0, "editor", "Inbox")}, {}},
        {"exact title before list order",
         {notes, todo},
         {window(0, "editor", "todo.txt"), window(1, "editor", "notes.txt")},
         {move(0, todo), move(1, notes)}},
        {"a changed title is paired by position",
         {notes, todo},
         {window(3, "editor", "letter.txt"), window(5, "editor", "todo.txt")},
         {move(3, notes), move(5, todo)}},
        {"two records of one title: the second takes the first window left",
         {notes, again},
         {window(0, "editor", "other"), window(1, "editor", "notes.txt")},
         {move(0, again), move(1, notes)}},
        {"two windows of one title: the lower index goes first",
         {notes, todo},
         {window(2, "editor", "notes.txt"), window(4, "editor", "notes.txt")},
         {move(2, notes), move(4, todo)}},
        {"leftovers and candidates run out", {notes, todo, again}, {window(0, "editor", "x")}, {move(0, notes)}},
        {"empty titles match",
         {record("term", "", 10)},
         {window(0, "term", "a"), window(1, "term", "")},
         {move(1, record("term", "", 10))}},
        {"sorted by window index across applications",
         {files, notes, mail},
         {window(9, "editor", "notes.txt"), window(1, "mail", "Inbox"), window(4, "files", "Home")},
         {move(1, mail), move(4, files), move(9, notes)}},
        // The window in place uses up its record, so the second record pairs with another window.
        {"a window in place still uses its record",
         {notes, again},
         {window(0, "editor", "notes.txt", {100, 0, 500, 400}), window(1, "editor", "scratch")},
         {move(1, again)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowMatcher::moves(c.saved, c.open), c.moves);
    }
}

// The tolerance includes its limit and holds for each measure by itself: x at 102 against a saved
// 100 stays, 102.5 moves. Being 2 off in all four at once still counts as in place, so the
// differences are not added up. A window that does move gets the exact saved frame.
TEST(WindowMatcher, leavesWindowsWithinTwoPixelsInPlace)
{
    const WindowRecord saved = record("editor", "notes.txt", 100, 50, 800, 600);
    const struct {
        const char* name;
        QRectF frame;
        bool moves;
    } cases[] = {
        {"exactly there", {100, 50, 800, 600}, false},         {"2 off in x", {102, 50, 800, 600}, false},
        {"2 off in every measure", {98, 52, 802, 598}, false}, {"2.5 off in x", {102.5, 50, 800, 600}, true},
        {"2.5 off in y", {100, 47.5, 800, 600}, true},         {"2.5 off in width", {100, 50, 802.5, 600}, true},
        {"2.5 off in height", {100, 50, 800, 597.5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moves = WindowMatcher::moves({saved}, {window(7, "editor", "notes.txt", c.frame)});
        EXPECT_EQ(moves, c.moves ? QList<WindowMove>{move(7, saved)} : QList<WindowMove>{});
    }
}

// A window in its saved frame is still out of place while maximized, shaded, or no longer
// maximized as it was saved.
TEST(WindowMatcher, aWindowIsInPlaceOnlyMaximizedAsSavedAndNotShaded)
{
    WindowRecord maximized = record("editor", "notes.txt", 0, 19, 1920, 1061);
    maximized.maximized = true;
    const WindowRecord plain = record("editor", "notes.txt", 100, 50, 800, 600);
    // Puts the window exactly at the record's frame, so only the two state flags can decide
    // whether it moves.
    const auto open = [](const WindowRecord& at, bool isMaximized, bool isShaded) {
        OpenWindow made = window(3, "editor", "notes.txt", QRectF(at.x, at.y, at.width, at.height));
        made.maximized = isMaximized;
        made.shaded = isShaded;
        return made;
    };
    const struct {
        const char* name;
        WindowRecord saved;
        OpenWindow now;
        bool moves;
    } cases[] = {
        {"maximized as saved", maximized, open(maximized, true, false), false},
        {"saved maximized, now at that frame unmaximized", maximized, open(maximized, false, false), true},
        {"saved plain, now maximized at that frame", plain, open(plain, true, false), true},
        {"shaded in its frame", plain, open(plain, false, true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moves = WindowMatcher::moves({c.saved}, {c.now});
        // This must be fatal, because first() below needs a list that is not empty.
        ASSERT_EQ(moves.size(), c.moves ? 1 : 0);
        if (c.moves) {
            EXPECT_EQ(moves.first().maximized, c.saved.maximized);
        }
    }
}
