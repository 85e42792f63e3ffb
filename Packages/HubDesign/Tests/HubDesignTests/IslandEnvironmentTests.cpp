/*
 * Checks how widgets find the environment of the island around them and how they hear that it
 * changed. An environment is installed on a container, lookups from a descendant resolve to the
 * nearest one, and a followed widget gets a callback on a change of value or of container. The
 * tests vary the order of building, reparenting, installing and showing, because pages are made
 * before they have a container. The side width keys, the size reader and the accent tint are
 * covered as well.
 */
#include <HubDesign/Components/IslandEnvironment.h>

#include <QWidget>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(IslandEnvironment, defaultsApplyOutsideAnyIsland)
{
    // With no parent there is no environment to find, so each lookup has to return its default.
    // Showing is the one that defaults to true.
    QWidget lone;
    EXPECT_FALSE(IslandEnvironment::reducesMotion(&lone));
    EXPECT_TRUE(IslandEnvironment::isShowing(&lone));
    EXPECT_EQ(IslandEnvironment::cameraGap(&lone), 0);
    EXPECT_FALSE(IslandEnvironment::increasesContrast(&lone));
    EXPECT_EQ(IslandEnvironment::of(nullptr), nullptr);
}

TEST(IslandEnvironment, viewsBuiltApartFollowTheContainerTheyEndUpUnder)
{
    enum class Arrival { containerGetsItLate, followedPageMovesIn, pageMovesInAndIsShown };
    struct Row {
        const char* name;
        Arrival arrival;
    } rows[] = {{"container gets its environment late", Arrival::containerGetsItLate},
                {"a followed page moves under the container", Arrival::followedPageMovesIn},
                {"a plain page moves in and is shown", Arrival::pageMovesInAndIsShown}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the window so that it is destroyed after it: the widgets go while their
        // environment still exists.
        IslandEnvironment environment;
        QWidget window;
        // A page built on its own with a follower deep inside, as a module hands it over.
        QWidget* page = new QWidget;
        // Two levels below the page, so the follower's direct parent never changes; only an
        // ancestor further up does.
        auto* leaf = new QWidget(new QWidget(page));
        int heard = 0;
        IslandEnvironment::follow(leaf, [&] { ++heard; });
        switch (row.arrival) {
        case Arrival::containerGetsItLate:
            page->setParent(&window);
            IslandEnvironment::install(&window, &environment);
            break;
        case Arrival::followedPageMovesIn:
            // Here the page itself is followed too, and its move has to reach the leaf without the
            // window being shown. The next case has no such follower and shows the window instead.
            IslandEnvironment::follow(page, [] {});
            IslandEnvironment::install(&window, &environment);
            page->setParent(&window);
            break;
        case Arrival::pageMovesInAndIsShown:
            IslandEnvironment::install(&window, &environment);
            page->setParent(&window);
            window.show();
            break;
        }
        // Exactly one call in each order of arrival: a missed container gives 0 and a double
        // report gives 2.
        EXPECT_EQ(heard, 1) << "the new environment is news";
        environment.setIncreasesContrast(true);
        EXPECT_EQ(heard, 2);
        EXPECT_TRUE(IslandEnvironment::increasesContrast(leaf));
    }
}

TEST(IslandEnvironment, nearestContainerWinsAndFollowersHearChanges)
{
    IslandEnvironment outer, inner;
    outer.setCameraGap(185);
    inner.setReducesMotion(true);
    QWidget root;
    IslandEnvironment::install(&root, &outer);
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    EXPECT_EQ(IslandEnvironment::cameraGap(leaf), 185);

    int heard = 0;
    IslandEnvironment::follow(leaf, [&] { ++heard; });
    // Of the two setter calls here only the second changes a value, hence a count of 1.
    outer.setCameraGap(185); // same value: nothing to hear
    outer.setShowing(false);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(IslandEnvironment::isShowing(leaf));

    IslandEnvironment::install(middle, &inner);
    // Taking the leaf out and putting it back may be reported more than once, so the check below
    // asks for at least 2 and not an exact count.
    leaf->setParent(nullptr);
    leaf->setParent(middle); // moving under another container is a change too
    EXPECT_GE(heard, 2);
    EXPECT_TRUE(IslandEnvironment::reducesMotion(leaf));
    // The count so far is not fixed, so the next check compares against this snapshot.
    const int before = heard;
    outer.setShowing(true);
    EXPECT_EQ(heard, before) << "the old environment no longer reaches the leaf";
    inner.setCameraGap(-3);
    EXPECT_EQ(inner.cameraGap(), 0) << "a negative gap is clamped";
}

TEST(IslandEnvironment, sideWidthKeysKeepTheLarger)
{
    double peek = PeekSideWidthKey::defaultValue;
    // The running maximum goes 60, 84, 84: the later and smaller 12 must not replace the larger
    // width.
    for (double v : {60.0, 84.0, 12.0})
        peek = PeekSideWidthKey::reduce(peek, v);
    EXPECT_EQ(peek, 84);
    EXPECT_EQ(CompactSideWidthKey::defaultValue, 0);
}

TEST(IslandEnvironment, readSizeReportsFirstShowAndEachChange)
{
    QWidget widget;
    widget.resize(40, 20);
    std::vector<QSizeF> sizes;
    // The callback waits for the widget to be visible, so the resize to 50 by 20 is reported with
    // the first show and not by itself.
    readSize(&widget, [&](QSizeF s) { sizes.push_back(s); });
    widget.resize(50, 20); // hidden: not yet
    widget.show();
    widget.hide();
    widget.show(); // same size again: no second call
    ASSERT_EQ(sizes.size(), 1u);
    // Each resize of the visible widget adds one report, which takes the count from 1 to 3.
    widget.resize(60, 20);
    widget.resize(70, 30);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes.back(), QSizeF(70, 30));
}

TEST(AccentTint, unknownNamesTintBlue)
{
    struct Row {
        std::optional<QString> stored;
        QRgb expected;
    };
    // Names match by exact case, so "Green" falls back to the same blue as a null string or no
    // stored name.
    const Row rows[] = {
        {QStringLiteral("green"), 0x30D158},
        {QStringLiteral("Green"), 0x0A84FF},
        {QString(), 0x0A84FF},
        {std::nullopt, 0x0A84FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.value_or(QStringLiteral("<none>")).toStdString());
        // QRgb keeps alpha in its top byte; the mask drops it so that the rows can hold plain RGB.
        EXPECT_EQ(AccentTint::colorFor(row.stored).rgb() & 0xFFFFFF, row.expected);
    }
    QWidget root;
    auto* child = new QWidget(&root);
    AccentTint::apply(&root, QStringLiteral("orange"));
    // The tint is applied to the root only; the child picks it up through palette inheritance.
    EXPECT_EQ(child->palette().color(QPalette::Highlight).rgb() & 0xFFFFFF, 0xFF9F0Au);
}
