/*
 * Checks the parts of X11WindowAccess that need no X server: the rule for which windows belong to
 * a layout, the reading of titles from raw property bytes, and the behaviour when no display can
 * be opened. The first two are static functions fed from tables. The last builds a real object and
 * runs the event loop by hand to see when, and how often, its callbacks arrive.
 */
#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace ModuleWindowLayouts;
using Traits = X11WindowAccess::WindowTraits;
using Type = Traits::Type;

TEST(X11WindowAccess, takesOnlyStandardWindowsOfTheCurrentWorkspace)
{
    // The starting point of each row: an ordinary window on workspace 1 while workspace 1 is
    // current. A row changes only what it is about, so its result can be put down to that change.
    const Traits normal{Type::normal, false, false, false, false, 1u, 1u, 300, 200};
    // Works on a copy, so rows do not affect one another. It takes a plain function pointer, which
    // the lambdas in the table can become only as long as they capture nothing.
    const auto with = [&](void (*change)(Traits&)) {
        Traits traits = normal;
        change(traits);
        return traits;
    };
    const struct {
        const char* name;
        Traits traits;
        bool standard;
    } cases[] = {
        {"normal", normal, true},
        {"untyped", with([](Traits& t) { t.type = Type::absent; }), true},
        {"untyped but transient (a dialog)", with([](Traits& t) {
             t.type = Type::absent;
             t.transientFor = true;
         }),
         false},
        {"normal and transient", with([](Traits& t) { t.transientFor = true; }), true},
        {"dialog, utility or other type", with([](Traits& t) { t.type = Type::other; }), false},
        {"skips the task bar", with([](Traits& t) { t.skipTaskbar = true; }), false},
        {"minimised", with([](Traits& t) { t.hidden = true; }), false},
        {"full screen", with([](Traits& t) { t.fullscreen = true; }), false},
        {"on another workspace", with([](Traits& t) { t.desktop = 2u; }), false},
        {"on every workspace", with([](Traits& t) { t.desktop = 0xFFFFFFFFu; }), true},
        {"no workspace of its own", with([](Traits& t) { t.desktop.reset(); }), true},
        {"manager without workspaces", with([](Traits& t) {
             t.currentDesktop.reset();
             t.desktop = 3u;
         }),
         true},
        {"zero width", with([](Traits& t) { t.width = 0; }), false},
        {"zero height", with([](Traits& t) { t.height = 0; }), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(X11WindowAccess::isStandardWindow(row.traits), row.standard);
    }
}

TEST(X11WindowAccess, readsTitlesLenientlyAndBounded)
{
    const QByteArray huge(5000, 'x');
    // A title whose cut would fall inside a surrogate pair loses the whole pair.
    const QByteArray pairAtCut = QByteArray(X11WindowAccess::maximumTitleLength - 1, 'a') + "\xF0\x9F\x98\x80tail";
    const struct {
        const char* name;
        // std::nullopt stands for a property that is absent, an empty QByteArray for one that is
        // there but empty. Only the absent one falls back to the legacy name.
        std::optional<QByteArray> netWMName;
        std::optional<QByteArray> wmName;
        bool wmNameIsUTF8;
        QString title;
    } cases[] = {
        {"UTF-8 name first", QByteArray("Caf\xC3\xA9"), QByteArray("other"), false, QStringLiteral("Café")},
        {"an empty UTF-8 name still wins", QByteArray(), QByteArray("other"), false, QString()},
        {"invalid UTF-8 replaced",
         QByteArray("a\xFF"
                    "b"),
         std::nullopt, false, QStringLiteral("a\uFFFDb")},
        {"legacy name is Latin-1", std::nullopt, QByteArray("Caf\xE9"), false, QStringLiteral("Café")},
        {"legacy name said UTF-8", std::nullopt, QByteArray("Caf\xC3\xA9"), true, QStringLiteral("Café")},
        {"no name", std::nullopt, std::nullopt, false, QString()},
        {"huge title cut", huge, std::nullopt, false, QString(X11WindowAccess::maximumTitleLength, u'x')},
        {"cut keeps pairs whole", pairAtCut, std::nullopt, false,
         QString(X11WindowAccess::maximumTitleLength - 1, u'a')},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(X11WindowAccess::title(row.netWMName, row.wmName, row.wmNameIsUTF8), row.title);
    }
}

TEST(X11WindowAccess, withoutADisplayAnswersNothingAtOnceAndOnlyOnce)
{
    const QByteArray saved = qgetenv("DISPLAY");
    // The variable is gone only while the access is built, then put back for the tests that run
    // later in this process.
    qunsetenv("DISPLAY");
    X11WindowAccess access;
    qputenv("DISPLAY", saved);
    EXPECT_FALSE(access.isAvailable());

    QObject context;
    int captures = 0;
    int restores = 0;
    // Starts with one record, and `moved` below with -1, so that an empty list and a 0 can only
    // have come from the callbacks.
    QList<WindowRecord> captured{WindowRecord{}};
    int moved = -1;
    access.capture(&context, [&](QList<WindowRecord> records) {
        ++captures;
        captured = records;
    });
    access.restore({WindowRecord{"A", "A", "t", 0, 0, 10, 10}}, &context, [&](int count) {
        ++restores;
        moved = count;
    });
    // Asynchronous even when there is nothing to do.
    EXPECT_EQ(captures, 0);
    QCoreApplication::processEvents();
    // The second pass gives a repeated answer the chance to arrive, which would push a count past
    // 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(captured.isEmpty());
    EXPECT_EQ(moved, 0);

    // A caller gone before the answer is not called.
    auto gone = std::make_unique<QObject>();
    bool called = false;
    access.capture(gone.get(), [&](QList<WindowRecord>) { called = true; });
    // The context dies after the request but before the event loop runs, so the answer is already
    // on its way when its receiver disappears.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
