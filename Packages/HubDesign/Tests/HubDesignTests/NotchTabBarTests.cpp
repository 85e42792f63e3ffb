/*
 * Checks how the tab bar picks one of four forms for its width, from titles on every tab down to a
 * scrolling row, and how selection, drawing and scrolling behave in them. The bar fixture sets
 * tabs and selection, then sizes and shows the bar, so each test starts with a laid-out row. Text
 * widths depend on the font in use, so the limits between the forms are measured from a probe bar
 * and not written as numbers. Animations are stepped to their end before geometry or pixels are
 * read after a change.
 */
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchTabBar.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAbstractAnimation>
#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace HubDesign;
using Form = NotchTabBar::Form;

namespace {

// Animations are stepped to their end, never waited for.
void finishAnimations(QObject& root)
{
    for (auto* animation : root.findChildren<QAbstractAnimation*>()) {
        // An animation without a defined length reports -1 and has no end to step to, so it is
        // left alone. For the others, reaching the total duration also stops them.
        if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
            animation->setCurrentTime(animation->totalDuration());
    }
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // Drawing only the children leaves out the window background, so whatever the bar does not
    // paint stays black and the pixel checks do not depend on the system palette.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool near(const QColor& actual, const QColor& expected)
{
    // A difference of 3 per channel absorbs rounding while blending. Alpha is not compared.
    return std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
           && std::abs(actual.blue() - expected.blue()) <= 3;
}

// The width the open island offers its tab bar.
constexpr int islandWidth = static_cast<int>(HubIsland::expandedWidth - 2 * HubIsland::expandedHorizontalPadding);

// Thirteen tabs, more than the open island can show with every title. One title has a letter
// outside ASCII, which is why the strings are read as UTF-8.
std::vector<NotchTab> everyModule()
{
    const std::vector<std::pair<const char*, const char*>> modules{
        {"serverMonitor", "Servers"}, {"portManager", "Ports"},  {"screenshots", "Screenshots"},
        {"windowLayouts", "Windows"}, {"audioMixer", "Mixer"},   {"shipments", "Shipments"},
        {"tools", "Tools"},           {"calendar", "Calendar"},  {"devices", "Devices"},
        {"shelf", "Shelf"},           {"statusBoard", "Status"}, {"prompter", "Prompter"},
        {"turkey", "Türkiye"}};
    std::vector<NotchTab> tabs;
    for (const auto& [id, title] : modules)
        tabs.push_back({QString::fromUtf8(id), QString::fromUtf8(title), QStringLiteral("square")});
    return tabs;
}

// The count must not exceed the thirteen modules, since a larger one would append tabs with empty
// ids and titles.
std::vector<NotchTab> firstTabs(std::size_t count)
{
    auto tabs = everyModule();
    tabs.resize(count);
    return tabs;
}

struct BarFixture {
    BarFixture(std::vector<NotchTab> tabs, const QString& selection, int width)
    {
        // Tabs and selection are in place before the width is set, so the form is chosen for the
        // final content.
        bar.setTabs(std::move(tabs));
        bar.setSelection(selection);
        bar.resize(width, static_cast<int>(HubSize::tabHeight));
        bar.show();
    }
    NotchTabButton* button(const QString& id) const
    {
        for (NotchTabButton* b : bar.buttons()) {
            if (b->tab().id == id)
                return b;
        }
        // Null for an id without a tab. The click helper uses the result unchecked, so it needs an
        // id that is in the bar.
        return nullptr;
    }
    // Ids of the tabs that show a title, in bar order, so one comparison checks both how many
    // titles there are and whose they are.
    std::vector<QString> titled() const
    {
        std::vector<QString> ids;
        for (NotchTabButton* b : bar.buttons()) {
            if (b->showsTitle())
                ids.push_back(b->tab().id);
        }
        return ids;
    }
    void click(const QString& id)
    {
        QTest::mouseClick(button(id), Qt::LeftButton, {}, button(id)->rect().center());
        // Without this the geometry and colours read after a click could still be on their way.
        finishAnimations(bar);
    }
    NotchTabBar bar;
};

// Every shown title fits its capsule with the padding on both sides.
void expectNoTitleCut(const NotchTabBar& bar)
{
    const QFontMetricsF metrics(HubFont::tab());
    for (const NotchTabButton* b : bar.buttons()) {
        if (b->showsTitle()) {
            // Button widths are whole pixels and font metrics are fractional; the added 1 allows
            // for that rounding.
            EXPECT_GE(b->width() + 1, metrics.horizontalAdvance(b->tab().title) + 2 * b->horizontalPadding())
                << b->tab().id.toStdString();
        }
    }
}

} // namespace

TEST(NotchTabBar, fallsBackFormByFormAsTheWidthShrinks)
{
    const QString shelf = QStringLiteral("shelf");
    // Only measures: it is never shown or resized, and its ideal widths apply to the fixtures
    // because they use the same tabs and selection.
    NotchTabBar probe;
    probe.setTabs(everyModule());
    probe.setSelection(shelf);
    const int every = probe.idealWidth(Form::everyTitle);
    const int selected = probe.idealWidth(Form::selectedTitle);
    const int narrow = probe.idealWidth(Form::narrow);
    // The rows below need distinct limits. If two were equal, a width one less than the larger
    // would fall past the form expected for it.
    ASSERT_GT(every, selected);
    ASSERT_GT(selected, narrow);

    // A form still holds at exactly its ideal width and gives way one pixel below it, so both
    // sides of each limit are listed.
    struct Row {
        int width;
        Form form;
    } rows[] = {{every + 50, Form::everyTitle},  {every, Form::everyTitle},    {every - 1, Form::selectedTitle},
                {selected, Form::selectedTitle}, {selected - 1, Form::narrow}, {narrow, Form::narrow},
                {narrow - 1, Form::scrolling},   {80, Form::scrolling}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        BarFixture f(everyModule(), shelf, row.width);
        EXPECT_EQ(f.bar.form(), row.form);
        const std::vector<QString> titled = f.titled();
        if (row.form == Form::everyTitle)
            EXPECT_EQ(titled.size(), everyModule().size());
        else
            EXPECT_EQ(titled, std::vector<QString>{shelf});
        for (const NotchTabButton* b : f.bar.buttons()) {
            // In the two tightest forms the unselected tabs give up padding; the selected one
            // keeps the full amount around its title.
            const bool narrowPadding = (row.form == Form::narrow || row.form == Form::scrolling) && !b->isSelected();
            EXPECT_EQ(b->horizontalPadding(), narrowPadding ? HubSpacing::s8 : HubSpacing::s14);
            EXPECT_EQ(b->height(), HubSize::tabHeight);
        }
        expectNoTitleCut(f.bar);
    }
}

TEST(NotchTabBar, fitsAFewModulesInTheOpenIslandAndCentresThem)
{
    BarFixture few(firstTabs(4), QStringLiteral("portManager"), islandWidth);
    EXPECT_EQ(few.bar.form(), Form::everyTitle);
    const auto buttons = few.bar.buttons();
    const int left = buttons.front()->geometry().left();
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the extra 1 here and in the gap below.
    const int right = islandWidth - buttons.back()->geometry().right() - 1;
    // An odd remainder cannot be split evenly, so the two sides may differ by one pixel.
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(buttons[1]->geometry().left() - buttons[0]->geometry().right() - 1, HubSpacing::s6);

    BarFixture all(everyModule(), QStringLiteral("portManager"), islandWidth);
    EXPECT_NE(all.bar.form(), Form::everyTitle);
    expectNoTitleCut(all.bar);
}

TEST(NotchTabBar, aClickSelectsAndMovesTheTitle)
{
    BarFixture f(everyModule(), QStringLiteral("shelf"), islandWidth);
    // Only in a form that titles the selected tab alone can the title move, so the rest of the
    // test depends on this.
    ASSERT_EQ(f.bar.form(), Form::selectedTitle);
    QSignalSpy spy(&f.bar, &NotchTabBar::selectionChanged);

    f.click(QStringLiteral("calendar"));

    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("calendar"));
    EXPECT_EQ(f.bar.selection(), QStringLiteral("calendar"));
    EXPECT_EQ(f.titled(), std::vector<QString>{QStringLiteral("calendar")});
    EXPECT_TRUE(f.button(QStringLiteral("calendar"))->isChecked());
    EXPECT_FALSE(f.button(QStringLiteral("shelf"))->isChecked());
    expectNoTitleCut(f.bar);

    // The selected tab again: nothing is written.
    f.click(QStringLiteral("calendar"));
    EXPECT_EQ(spy.count(), 1);
    // A plain checkable button would turn off on a second click; the selected tab has to stay
    // checked.
    EXPECT_TRUE(f.button(QStringLiteral("calendar"))->isChecked());
}

TEST(NotchTabBar, drawsTheSelectedCapsuleInvertedAndFollowsContrastOnlyOnOthers)
{
    BarFixture f(firstTabs(3), QStringLiteral("portManager"), islandWidth);
    NotchTabButton* selected = f.button(QStringLiteral("portManager"));
    NotchTabButton* other = f.button(QStringLiteral("serverMonitor"));
    EXPECT_EQ(other->tab().title, other->toolTip());
    EXPECT_EQ(other->tab().title, other->accessibleName());

    const QImage image = render(f.bar);
    const auto capsulePixel = [&](NotchTabButton* b) {
        // Six pixels in from the left edge falls in the padding before the title, and half the
        // height avoids the rounded corners, so the sample is pure background.
        return image.pixelColor(b->geometry().left() + 6, b->geometry().center().y());
    };
    EXPECT_TRUE(near(capsulePixel(selected), HubColor::Notch::tabActiveBackground()));
    EXPECT_TRUE(near(capsulePixel(other), HubColor::Notch::surface()));

    // Taken before the environment is installed, to compare with the colour under increased
    // contrast.
    const QColor selectedText = selected->foreground();
    EXPECT_EQ(other->foreground(), HubColor::Notch::textSecondary(false));
    IslandEnvironment environment;
    // The buttons already exist at this point, so this also covers an environment that arrives
    // late.
    IslandEnvironment::install(&f.bar, &environment);
    environment.setIncreasesContrast(true);
    EXPECT_EQ(other->foreground(), HubColor::Notch::textSecondary(true));
    EXPECT_EQ(selected->foreground(), selectedText);
    EXPECT_EQ(selected->background(), HubColor::Notch::tabActiveBackground());
}

TEST(NotchTabBar, scrollingRowKeepsTheSelectionInTheMiddle)
{
    // Too narrow even for the form with reduced padding, so the row has to scroll; the assertion
    // below confirms it.
    constexpr int width = 160;
    BarFixture f(everyModule(), QStringLiteral("tools"), width);
    ASSERT_EQ(f.bar.form(), Form::scrolling);
    EXPECT_LE(std::abs(f.button(QStringLiteral("tools"))->geometry().center().x() - width / 2), 1);

    // The last tab cannot come to the middle: the row ends at the bar's edge.
    f.bar.setSelection(QStringLiteral("turkey"));
    finishAnimations(f.bar);
    EXPECT_EQ(f.bar.buttons().back()->geometry().right() + 1, width);
    // The offset is capped at the part of the row that does not fit, that is its ideal width less
    // the 160 of the bar.
    EXPECT_EQ(f.bar.scrollOffset(), f.bar.idealWidth(Form::scrolling) - width);
    expectNoTitleCut(f.bar);
}

TEST(NotchTabBar, aSelectionOfNoTabHighlightsNoneAndDoesNotScroll)
{
    // An id that matches no tab is accepted: no title shows, no tab is selected, and with nothing
    // to centre the row stays at its start.
    BarFixture scrolling(everyModule(), QStringLiteral("gone"), 160);
    EXPECT_EQ(scrolling.bar.form(), Form::scrolling);
    EXPECT_TRUE(scrolling.titled().empty());
    EXPECT_EQ(scrolling.bar.scrollOffset(), 0);
    for (const NotchTabButton* b : scrolling.bar.buttons())
        EXPECT_FALSE(b->isSelected());

    // Without tabs the ideal width is 0, which fits the bar, so the first form applies.
    BarFixture empty({}, QStringLiteral("gone"), islandWidth);
    EXPECT_EQ(empty.bar.idealWidth(Form::everyTitle), 0);
    EXPECT_EQ(empty.bar.form(), Form::everyTitle);
    EXPECT_TRUE(empty.bar.buttons().empty());
}
