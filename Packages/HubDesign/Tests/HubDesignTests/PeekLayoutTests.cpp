/*
 * Puts a peek, the row of items on either side of the island's camera, through its geometry: the
 * spacer width, the side width it publishes and where the items land. Settings travel from an
 * IslandEnvironment installed on a parent widget down to the PeekLayout below it. Side widths
 * travel the other way, measured on layout and announced through sideWidthChanged, so those tests
 * show the peek before reading them. The last two tests cover the text styles and the one-line
 * text that peeks use.
 */
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace HubDesign;

namespace {

// Both dimensions are fixed, so a layout can move a block but not stretch it, and the expected
// positions can be computed exactly. The height of 12 returns in the centring check below.
QWidget* block(int width)
{
    auto* widget = new QWidget;
    widget->setFixedSize(width, 12);
    return widget;
}

// The island hands a peek a fixed frame; its content then lays out inside it.
void showAt(QWidget& widget, int width)
{
    widget.resize(width, 46);
    widget.show();
}

} // namespace

TEST(PeekLayout, spacerKeepsTheCameraGapFreeWithSpacingOnBothSides)
{
    struct Row {
        double gap;
        double spacer;
    };
    // The two positive gaps each gain 20 in total, 200 giving 220 and 185 giving 205. A gap of
    // zero or less falls back to 16, so a negative gap cannot shrink the spacer.
    const Row rows[] = {{0, 16}, {200, 220}, {-40, 16}, {185, 205}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gap);
        EXPECT_EQ(PeekLayout::spacerWidth(row.gap), row.spacer);

        // Declared before the island so that it is destroyed after it; the peek, a child of the
        // island, goes while its environment still exists.
        IslandEnvironment environment;
        environment.setCameraGap(row.gap);
        QWidget island;
        IslandEnvironment::install(&island, &environment);
        auto* peek = new PeekLayout({block(60)}, {block(60)}, &island);
        EXPECT_EQ(peek->cameraSpacerWidth(), row.spacer);
    }
}

TEST(PeekLayout, followsACameraGapThatChangesLater)
{
    IslandEnvironment environment;
    QWidget island;
    IslandEnvironment::install(&island, &environment);
    auto* peek = new PeekLayout(&island);
    EXPECT_EQ(peek->cameraSpacerWidth(), 16);
    // No events are processed before the next check, so the spacer has to follow the gap within
    // this call.
    environment.setCameraGap(200);
    EXPECT_EQ(peek->cameraSpacerWidth(), 220);
}

TEST(PeekLayout, publishesTheWiderSideOnceMeasured)
{
    struct Row {
        const char* name;
        QList<int> leading;
        QList<int> trailing;
        double published;
    };
    // The last row adds up one side: 60 + 8 + 20 = 88, which beats the 84 opposite. An empty side
    // counts as nothing and leaves the other to decide.
    const Row rows[] = {
        {"trailing wider", {60}, {84}, 84},
        {"leading wider", {120}, {30}, 120},
        {"empty trailing side", {60}, {}, 60},
        {"items 8 apart", {60, 20}, {84}, 88},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<QWidget*> leading;
        QList<QWidget*> trailing;
        for (int width : row.leading)
            leading << block(width);
        for (int width : row.trailing)
            trailing << block(width);
        PeekLayout peek(leading, trailing);
        EXPECT_EQ(peek.sideWidth(), 0) << "nothing is published before the sides are measured";
        // Attached before the first show, so that it catches the publication made by the first
        // layout.
        QSignalSpy published(&peek, &PeekLayout::sideWidthChanged);
        showAt(peek, 400);
        EXPECT_EQ(peek.sideWidth(), row.published);
        ASSERT_FALSE(published.isEmpty());
        // Several signals may arrive while the layout settles; the last one has to carry the final
        // width.
        EXPECT_EQ(published.last().at(0).toDouble(), row.published);
    }
}

TEST(PeekLayout, republishesWhenASideChangesWidth)
{
    auto* grows = new OneLineText(QStringLiteral("1"));
    PeekLayout peek({block(20)}, {grows});
    showAt(peek, 400);
    const double before = peek.sideWidth();
    // Created after the first layout has published, so what it records comes from the text change.
    QSignalSpy published(&peek, &PeekLayout::sideWidthChanged);
    grows->setText(QStringLiteral("1 000 000 000 000"));
    // The side re-measures on the layout pass that follows the change.
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(peek.sideWidth(), before);
    EXPECT_FALSE(published.isEmpty());
}

TEST(PeekLayout, keepsEachSideAgainstItsOuterEdgeAndClearOfTheGap)
{
    IslandEnvironment environment;
    environment.setCameraGap(200);
    QWidget island;
    IslandEnvironment::install(&island, &environment);
    auto* leading = block(60);
    auto* trailing = block(84);
    auto* peek = new PeekLayout({leading}, {trailing}, &island);
    // The width is an exact fit for the wider side: 168 + 36 + 220 = 424. That puts the gap at 102
    // to 322, and the trailing block, 84 wide and 18 from the right edge, starts at exactly 322.
    island.resize(2 * 84 + 2 * 18 + 220, 46);
    // The island has no layout of its own here, so the peek must be given its size by hand.
    peek->resize(island.size());
    island.show();

    const int gapLeft = (island.width() - 220) / 2;
    // The items may be nested deeper than the peek, so their positions are mapped to the island
    // before being compared.
    const QRect leadingRect(leading->mapTo(&island, QPoint()), leading->size());
    const QRect trailingRect(trailing->mapTo(&island, QPoint()), trailing->size());
    EXPECT_EQ(leadingRect.left(), 18);
    EXPECT_LE(leadingRect.right(), gapLeft);
    EXPECT_GE(trailingRect.left(), gapLeft + 220);
    // QRect::right() is left + width - 1, hence the extra 1: 424 - 18 - 1 = 405.
    EXPECT_EQ(trailingRect.right(), island.width() - 18 - 1);
    EXPECT_EQ(leadingRect.top(), (46 - 12) / 2) << "items are centred vertically";
}

TEST(PeekTextStyles, giveEachKindItsFontAndColour)
{
    struct Row {
        const char* name;
        QFont font;
        QColor color;
        int pixelSize;
        QFont::Weight weight;
        QColor expected;
    };
    // A value without a status takes the same white as a title; a status changes its colour and
    // leaves size and weight alone.
    const Row rows[] = {
        {"title", PeekTextStyles::titleFont(), PeekTextStyles::titleColor(), 14, QFont::DemiBold, QColor(0xFFFFFF)},
        {"label", PeekTextStyles::labelFont(), PeekTextStyles::labelColor(), 12, QFont::Normal, QColor(0xAEAEB2)},
        {"value", PeekTextStyles::valueFont(), PeekTextStyles::valueColor(std::nullopt), 15, QFont::DemiBold,
         QColor(0xFFFFFF)},
        {"critical value", PeekTextStyles::valueFont(), PeekTextStyles::valueColor(HubStatus::critical), 15,
         QFont::DemiBold, QColor(0xFF6961)},
        {"ok value", PeekTextStyles::valueFont(), PeekTextStyles::valueColor(HubStatus::ok), 15, QFont::DemiBold,
         QColor(0x30D158)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.font.pixelSize(), row.pixelSize);
        EXPECT_EQ(row.font.weight(), row.weight);
        EXPECT_EQ(row.color, row.expected);
    }
}

TEST(OneLineText, showsMarkupAsTextAndCutsItsEndWhenNarrow)
{
    OneLineText* text = PeekTextStyles::makeTitle(QStringLiteral("<b>Deploy</b> finished on every server"));
    EXPECT_EQ(text->accessibleName(), QStringLiteral("<b>Deploy</b> finished on every server"));
    // Far less than the text needs, which forces the cut checked below.
    text->setMaximumWidth(60);
    QWidget host;
    text->setParent(&host);
    auto* layout = new QHBoxLayout(&host);
    layout->addWidget(text);
    host.show();

    EXPECT_EQ(text->width(), 60);
    const QString shown = text->displayedText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>"))) << "markup is never interpreted";

    // This is Qt's default maximum, so setting it lifts the cap. The pending layout request must
    // then be delivered and the layout activated before the new width can be read.
    text->setMaximumWidth(QWIDGETSIZE_MAX);
    QCoreApplication::sendPostedEvents();
    layout->activate();
    EXPECT_EQ(text->width(), text->textWidth());
    EXPECT_EQ(text->displayedText(), text->text());
}
