/*
 * Checks the island's small building blocks by geometry, painted pixels, animation state and
 * accessibility: dots, icons, symbols, empty states, containers and the preview strip. Widgets are
 * built directly or inside a host, and an IslandEnvironment installed on the host or the view
 * supplies the motion and contrast settings. Changing a setting afterwards must reach views that
 * already exist. Pixel checks go through renderOf(), and animations are moved by setting their
 * current time, so the expected values do not depend on timing.
 */
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/EqualizerBars.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/LivePreviewStrip.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/NotchCard.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchRow.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace HubDesign;

namespace {

// Starts from a transparent image and leaves out the window background, so pixels the widget does
// not paint keep an alpha of 0. The rounded-corner checks depend on that; an opaque ground would
// hide a square corner.
QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A fixed-size child standing in for narrow content.
QWidget* narrowContent()
{
    auto* content = new QWidget;
    content->setFixedSize(40, 12);
    return content;
}

} // namespace

// Reduced motion is set before the dot exists, so the dot must never start to breathe even though
// it is created with breathing on and then shown.
TEST(StatusDot, reducedMotionKeepsABreathingDotSolid)
{
    IslandEnvironment environment;
    environment.setReducesMotion(true);
    QWidget host;
    IslandEnvironment::install(&host, &environment);
    auto* dot = new StatusDot(HubStatus::critical, HubSize::statusDotCompact, true, &host);
    host.resize(20, 20);
    host.show();

    EXPECT_EQ(dot->size(), QSize(8, 8));
    EXPECT_FALSE(dot->isDimmed());
    EXPECT_EQ(dot->opacity(), 1.0);
    EXPECT_NE(dot->breathingAnimation()->state(), QAbstractAnimation::Running);
    // The centre of the 8 by 8 dot is clear of its antialiased rim, so the critical fill can be
    // compared exactly.
    const QImage image = renderOf(*dot);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(0xFF, 0x45, 0x3A));
}

TEST(StatusDot, breathesWhileShownAndStopsWhenMotionIsReduced)
{
    IslandEnvironment environment;
    QWidget host;
    IslandEnvironment::install(&host, &environment);
    auto* dot = new StatusDot(HubStatus::critical, HubSize::statusDotPeek, true, &host);
    EXPECT_FALSE(dot->isDimmed()) << "a new dot starts undimmed";
    host.show();
    // Showing the dot starts the breath. isDimmed() tells which state the dot is heading for, not
    // how it looks now: at time 0 it is already true while the opacity is still 1.0.
    ASSERT_TRUE(dot->isDimmed());
    AnimationDriver* breath = dot->breathingAnimation();
    ASSERT_EQ(breath->state(), QAbstractAnimation::Running);

    struct Row {
        int milliseconds;
        double opacity;
    };
    // One breath fades from 1.0 to 0.35 in 1200 ms and returns by 2400 ms; the value at 3600 ms
    // proves that it repeats.
    const Row rows[] = {{0, 1.0}, {1200, 0.35}, {2400, 1.0}, {3600, 0.35}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.milliseconds);
        breath->setCurrentTime(row.milliseconds);
        EXPECT_NEAR(dot->opacity(), row.opacity, 1e-6);
    }
    // Halfway through the fade only the range is checked, which leaves the easing curve free to
    // change.
    breath->setCurrentTime(600);
    EXPECT_GT(dot->opacity(), 0.35);
    EXPECT_LT(dot->opacity(), 1.0);

    // Reduced motion must stop a breath already under way and restore full opacity, rather than
    // freeze the dot at the value it had at 600 ms.
    environment.setReducesMotion(true);
    EXPECT_FALSE(dot->isDimmed());
    EXPECT_EQ(dot->opacity(), 1.0);
    EXPECT_NE(breath->state(), QAbstractAnimation::Running);

    // Lifting the setting resumes the breath by itself, because the dot still remembers that it
    // should breathe; setBreathing(false) then ends it for good.
    environment.setReducesMotion(false);
    EXPECT_TRUE(dot->isDimmed());
    dot->setBreathing(false);
    EXPECT_FALSE(dot->isDimmed());
    EXPECT_NE(breath->state(), QAbstractAnimation::Running);

    // Hiding the host only suspends the breath, so showing it again needs no second setBreathing()
    // call.
    dot->setBreathing(true);
    host.hide();
    EXPECT_NE(breath->state(), QAbstractAnimation::Running) << "nothing breathes off screen";
    host.show();
    EXPECT_EQ(breath->state(), QAbstractAnimation::Running);
}

TEST(ModuleIcon, scalesRadiusAndSymbolWithItsSide)
{
    struct Row {
        double size;
        double radius;
        double symbol;
    };
    // The symbol takes 0.55 of the side, so 30 gives 16.5 and 22 gives 12.1. The radius is a whole
    // number, near 0.27 of the side: 8 for 30, 6 for 22 and 10 for 36.
    const Row rows[] = {{30, 8, 16.5}, {22, 6, 12.1}, {36, 10, 19.8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        ModuleIcon icon(QStringLiteral("server.rack"), HubColor::Module::serverMonitor(), row.size);
        EXPECT_EQ(icon.size(), QSize(int(row.size), int(row.size)));
        EXPECT_DOUBLE_EQ(icon.cornerRadius(), row.radius);
        EXPECT_NEAR(icon.symbolSize(), row.symbol, 1e-9);
    }
}

TEST(ModuleIcon, drawsAWhiteSymbolOnARoundedTile)
{
    ModuleIcon icon(QStringLiteral("server.rack"), QColor(0x0A, 0x84, 0xFF), 36);
    const QImage image = renderOf(icon);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner is rounded off";
    // This point lies midway along the top edge, above the centred symbol of about 20 pixels, so
    // it shows the bare tile colour.
    EXPECT_EQ(image.pixelColor(18, 2), QColor(0x0A, 0x84, 0xFF));
    // Only pure white pixels count, so the blended edges of the glyph are left out; the low
    // threshold asks for a drawn symbol without fixing its shape.
    int white = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 36; ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_GT(white, 20) << "the symbol is drawn";
}

TEST(SystemSymbol, everyNameHasAGlyphInTheIconFont)
{
    // Stops here if the icon font is missing, since the glyph checks below would then be measured
    // against some other font.
    ASSERT_TRUE(SystemSymbol::fontIsLoaded());
    const QFontMetrics metrics(SystemSymbol::font(24));
    const QStringList names = SystemSymbol::knownNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "each name once";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto glyph = SystemSymbol::glyph(name);
        ASSERT_TRUE(glyph);
        EXPECT_TRUE(metrics.inFontUcs4(glyph->at(0).unicode()));
    }
    // glyph() reports an unknown name as empty, while glyphOrFallback() swaps in the fallback,
    // which must itself be in the font or unknown symbols would draw nothing useful.
    EXPECT_EQ(SystemSymbol::glyph(u"no.such.symbol"), std::nullopt);
    EXPECT_EQ(SystemSymbol::glyphOrFallback(u"no.such.symbol"), SystemSymbol::fallbackGlyph());
    EXPECT_TRUE(metrics.inFontUcs4(SystemSymbol::fallbackGlyph().at(0).unicode()));
}

TEST(NotchEmptyState, showsTheMessageOnlyWhenGiven)
{
    NotchEmptyState bare(QStringLiteral("tray.full"), QStringLiteral("Nothing here"), std::nullopt);
    // Without a message there is no third layout item at all, so no empty label takes up space or
    // spacing.
    EXPECT_EQ(bare.layout()->count(), 2);
    NotchEmptyState full(QStringLiteral("tray.full"), QStringLiteral("Nothing here"), QStringLiteral("<b>Drop</b>"));
    ASSERT_EQ(full.layout()->count(), 3);

    // The labels come in the order they were added: symbol, title, message. The indexes below rely
    // on it.
    const auto labels = full.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    // Plain text keeps markup in a caller's string literal, so "<b>Drop</b>" appears with its tags
    // instead of in bold.
    for (QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QLabel* symbol = labels.at(0);
    QLabel* message = labels.at(2);
    EXPECT_EQ(symbol->palette().color(QPalette::WindowText), QColor(0x8E, 0x8E, 0x93));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(0xAE, 0xAE, 0xB2));
    // The environment comes after the view was built, as a window that installs it last.
    IslandEnvironment environment;
    IslandEnvironment::install(&full, &environment);
    // Higher contrast moves both greys to a lighter step: the symbol takes the colour the message
    // had before, and the message becomes lighter still.
    environment.setIncreasesContrast(true);
    EXPECT_EQ(symbol->palette().color(QPalette::WindowText), QColor(0xAE, 0xAE, 0xB2));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(0xD1, 0xD1, 0xD6));
}

TEST(NotchContainers, takeTheFullWidthAndKeepContentAtTheLeadingEdge)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new NotchCard;
    QWidget* cardContent = narrowContent();
    card->addWidget(cardContent);
    auto* row = new NotchRow;
    QWidget* rowContent = narrowContent();
    row->addWidget(rowContent);
    layout->addWidget(card);
    layout->addWidget(row);
    page.resize(400, 300);
    page.show();

    EXPECT_EQ(card->width(), 400);
    EXPECT_EQ(row->width(), 400);
    // The 40 by 12 content keeps its size although the containers stretch to 400, so its position
    // shows the padding: 16 across and 14 down in the card, 14 and 10 in the row.
    EXPECT_EQ(cardContent->geometry(), QRect(16, 14, 40, 12));
    EXPECT_EQ(rowContent->geometry(), QRect(14, 10, 40, 12));
    EXPECT_EQ(card->height(), 14 + 12 + 14);
    EXPECT_EQ(row->height(), 10 + 12 + 10);
    const QImage image = renderOf(*card);
    // This point is to the right of the content, which ends at x = 56, so it shows the card's own
    // fill.
    EXPECT_EQ(image.pixelColor(200, 20), QColor(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";
}

TEST(LivePreviewStrip, hangsTheIslandFromTheTopCentre)
{
    auto* island = new QWidget;
    island->setFixedSize(200, 40);
    LivePreviewStrip strip(island);
    strip.resize(500, 200);
    strip.show();

    // The strip keeps its height of 92 although 200 was asked for. The island is centred across,
    // (500 - 200) / 2 = 150, and touches the top edge.
    EXPECT_EQ(strip.height(), 92);
    EXPECT_EQ(strip.island(), island);
    EXPECT_EQ(island->geometry(), QRect(150, 0, 200, 40));
    EXPECT_FALSE(strip.mask().contains(QPoint(0, 0))) << "the island is clipped to the rounded well";
    EXPECT_TRUE(strip.mask().contains(QPoint(250, 46)));
}

TEST(DecorativeViews, areInvisibleToAssistiveTechnologiesWhileOnScreen)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* island = new QLabel(QStringLiteral("Build passed"));
    // The order matters, as the strip is looked up again below as rows[3].
    struct Row {
        const char* name;
        QWidget* view;
    } rows[] = {
        {"status dot", new StatusDot(HubStatus::critical, HubSize::statusDotPeek, true)},
        {"module icon", new ModuleIcon(QStringLiteral("calendar"), HubColor::Module::calendar(), 30)},
        {"equalizer bars", new EqualizerBars(true)},
        {"preview strip", new LivePreviewStrip(island)},
    };
    for (const Row& row : rows) {
        // A name given by a caller must not make a decoration speak either.
        row.view->setAccessibleName(QString::fromLatin1(row.name));
        layout->addWidget(row.view);
    }
    auto* control = new QLabel(QStringLiteral("Calendar"));
    layout->addWidget(control);
    window.show();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A hidden widget reports itself as invisible anyway, so the checks below mean something
        // only if the view is really on screen.
        ASSERT_TRUE(row.view->isVisible());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row.view);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().invisible);
        EXPECT_TRUE(accessible->text(QAccessible::Name).isEmpty());
        // For the strip this also covers the label inside it: a preview must not be announced as
        // if it were the real island.
        EXPECT_EQ(accessible->childCount(), 0);
    }
    // The island inside the strip is not reached through it, and plain views stay readable.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(rows[3].view);
    EXPECT_EQ(strip->child(0), nullptr);
    // The plain label is the control case: it shares the window with the decorations, so hiding
    // them must not silence their neighbours.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->state().invisible);
}
