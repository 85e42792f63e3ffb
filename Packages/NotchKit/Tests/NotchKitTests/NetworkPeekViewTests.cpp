/*
 * Checks the small view that announces a network loss or return, from the event it is given to the
 * pixels, texts and motion that come out. Each test walks a table of events, builds a fresh view
 * per row and compares its symbol, labels or animation state with that row. For pixel checks, the
 * expected symbol is drawn independently and the view's symbol is rendered onto an equally sized
 * black image, so that the two can be compared for equality. Those checks run only where the
 * symbol font is loaded; names, colours and texts are checked regardless.
 */
#include "IslandLabelPixels.h"

#include <NotchKit/Views/NetworkPeekView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QAbstractAnimation>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

using NotchKit::NetworkPeekView;
using Link = NotchKit::NetworkState::Link;
using Loss = NotchKit::NetworkAnnouncer::Loss;
using Lost = NetworkPeekView::Lost;
using Restored = NetworkPeekView::Restored;

namespace {

// Pins the default locale to US English while in scope, because the expected durations and link
// names are English. `saved` is initialised before the constructor body runs, so it holds the
// earlier default, and the destructor puts that back even when an ASSERT leaves the test early.
struct EnglishLocale {
    QLocale saved;
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(saved); }
};

// The symbol as the table draws it on its own, to compare the view's pixels with.
QImage expectedSymbol(const QString& name, const QColor& color, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // Antialiased edges blend with whatever lies beneath them, so both images need the same opaque
    // background to match.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    HubDesign::SystemSymbol::paint(painter, QRectF(QPointF(0, 0), size), name, 14, color);
    return image;
}

QImage renderedSymbol(NetworkPeekView& view)
{
    QImage image(view.symbolView()->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren alone leaves out the window background, so the black fill stays behind the
    // symbol as it does in expectedSymbol.
    view.symbolView()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(NetworkPeekView, drawsTheSymbolOfEachEventInItsStatusColour)
{
    struct Row {
        NetworkPeekView::Event event;
        const char* symbol;
    };
    // Lost internet has a symbol of its own only on Wi-Fi; on Ethernet or with no link given it is
    // the warning triangle. A lost link picks the symbol by link type, with other and absent
    // sharing one. A return goes by link too, and there Ethernet, other and absent share
    // "network".
    const Row rows[] = {
        {Lost{Link::wifi, Loss::internet}, "wifi.exclamationmark"},
        {Lost{Link::ethernet, Loss::internet}, "exclamationmark.triangle.fill"},
        {Lost{std::nullopt, Loss::internet}, "exclamationmark.triangle.fill"},
        {Lost{Link::wifi, Loss::link}, "wifi.slash"},
        {Lost{Link::ethernet, Loss::link}, "cable.connector.slash"},
        {Lost{Link::cellular, Loss::link}, "antenna.radiowaves.left.and.right.slash"},
        {Lost{Link::other, Loss::link}, "network.slash"},
        {Lost{std::nullopt, Loss::link}, "network.slash"},
        {Restored{Link::wifi, Loss::internet, 5}, "wifi.circle.fill"},
        {Restored{Link::cellular, Loss::link, 5}, "personalhotspot"},
        {Restored{Link::ethernet, Loss::link, 5}, "network"},
        {Restored{Link::other, Loss::internet, 5}, "network"},
        {Restored{std::nullopt, Loss::link, 5}, "network"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.symbol);
        const QString symbol = QString::fromLatin1(row.symbol);
        EXPECT_TRUE(HubDesign::SystemSymbol::glyph(symbol).has_value()) << "every symbol is in the table";
        NetworkPeekView view(row.event);
        EXPECT_EQ(NetworkPeekView::symbolName(row.event), symbol);
        const bool lost = std::holds_alternative<Lost>(row.event);
        const QColor color = HubDesign::color(lost ? HubDesign::HubStatus::critical : HubDesign::HubStatus::ok);
        EXPECT_EQ(view.symbolColor(), color);
        if (HubDesign::SystemSymbol::fontIsLoaded()) {
            const QImage image = renderedSymbol(view);
            // Two blank images would also be equal, so this first makes sure that something was
            // drawn in the status colour.
            EXPECT_TRUE(LabelPixels::hasInk(image, color));
            EXPECT_EQ(image, expectedSymbol(symbol, color, image.size()));
        }
    }
}

TEST(NetworkPeekView, titlesTheEventAndListsTheOutageAndTheLinkOnTheTrailingSide)
{
    const EnglishLocale english;
    struct Row {
        NetworkPeekView::Event event;
        const char* title;
        std::optional<QString> outage;
        std::optional<QString> link;
    };
    // The kind of loss decides the title. Seconds are dropped once the outage reaches hours: 3 *
    // 3600 + 5 * 60 + 7 = 11107 s reads "3 hr, 5 min", and 3630 s reads "1 hr" with no zero
    // minutes after it.
    const Row rows[] = {
        {Lost{Link::cellular, Loss::link}, "Connection lost", std::nullopt, QStringLiteral("Cellular")},
        {Lost{Link::ethernet, Loss::internet}, "No internet", std::nullopt, QStringLiteral("Ethernet")},
        {Lost{std::nullopt, Loss::link}, "Connection lost", std::nullopt, std::nullopt},
        {Restored{Link::wifi, Loss::link, 42}, "Connected again", QStringLiteral("Down for 42 sec"),
         QStringLiteral("Wi-Fi")},
        {Restored{Link::other, Loss::internet, 3 * 3600 + 5 * 60 + 7}, "Internet is back",
         QStringLiteral("Down for 3 hr, 5 min"), QStringLiteral("Network")},
        {Restored{std::nullopt, Loss::link, 3600 + 30}, "Connected again", QStringLiteral("Down for 1 hr"),
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        NetworkPeekView view(row.event);
        view.show();
        EXPECT_EQ(view.titleText()->text(), QString::fromLatin1(row.title));
        EXPECT_EQ(view.titleText()->font(), HubDesign::PeekTextStyles::titleFont());

        QStringList trailing;
        if (row.outage) {
            // The label is dereferenced next, so a null must end the test here instead of only
            // recording a failure.
            ASSERT_NE(view.outageLabel(), nullptr);
            EXPECT_EQ(view.outageLabel()->font(), HubDesign::PeekTextStyles::labelFont());
            EXPECT_EQ(view.outageLabel()->color(), HubDesign::PeekTextStyles::labelColor());
            trailing << view.outageLabel()->text();
        } else {
            EXPECT_EQ(view.outageLabel(), nullptr);
        }
        if (row.link) {
            ASSERT_NE(view.linkText(), nullptr);
            EXPECT_EQ(view.linkText()->font(), HubDesign::PeekTextStyles::valueFont());
            EXPECT_EQ(view.linkText()->color(), HubDesign::PeekTextStyles::valueColor(std::nullopt));
            trailing << view.linkText()->text();
        } else {
            EXPECT_EQ(view.linkText(), nullptr);
        }
        QStringList expected;
        if (row.outage)
            expected << *row.outage;
        if (row.link)
            expected << *row.link;
        EXPECT_EQ(trailing, expected);
        // The symbol and title stay left of the camera; the trailing side holds only its texts.
        EXPECT_GT(view.layoutView()->leadingWidth(), view.titleText()->width());
        // A loss without a link has neither text, and then the trailing side must take no width at
        // all.
        if (expected.isEmpty())
            EXPECT_EQ(view.layoutView()->trailingWidth(), 0);
        else
            EXPECT_GT(view.layoutView()->trailingWidth(), 0);
    }
}

TEST(NetworkPeekView, aLossBouncesOnceWhenShownButNotUnderReducedMotionNorOnReturn)
{
    struct Row {
        const char* name;
        NetworkPeekView::Event event;
        bool reducesMotion;
        bool bounces;
    };
    const Row rows[] = {
        {"loss", Lost{Link::wifi, Loss::link}, false, true},
        {"loss under reduced motion", Lost{Link::wifi, Loss::link}, true, false},
        {"return", Restored{Link::wifi, Loss::link, 10}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the island, so it is destroyed after the widget tree it is installed on.
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(row.reducesMotion);
        QWidget island;
        HubDesign::IslandEnvironment::install(&island, &environment);
        // The island is the parent and deletes the view at the end of the row.
        auto* view = new NetworkPeekView(row.event, &island);
        EXPECT_FALSE(view->hasAppeared());
        EXPECT_FALSE(view->isBouncing()) << "nothing moves before it is on screen";

        island.show();
        // Under reduced motion hasAppeared stays false even once shown, while a return sets it
        // without bouncing, so the two flags need separate checks.
        EXPECT_EQ(view->hasAppeared(), !row.reducesMotion);
        EXPECT_EQ(view->isBouncing(), row.bounces);

        // Settled, it draws the symbol at full size; shown again it does not bounce again.
        for (auto* animation : view->findChildren<QAbstractAnimation*>())
            animation->setCurrentTime(animation->totalDuration());
        // Moving a running animation to its total duration stops it, so the bounce ends without
        // waiting for real time.
        EXPECT_FALSE(view->isBouncing());
        // Hiding and showing the parent gives the view a second show event, which must not start
        // the bounce over.
        island.hide();
        island.show();
        EXPECT_FALSE(view->isBouncing());
        if (HubDesign::SystemSymbol::fontIsLoaded()) {
            // Equal pixels also prove that the bounce left no scaling behind in the drawing.
            const QImage image = renderedSymbol(*view);
            EXPECT_EQ(image, expectedSymbol(NetworkPeekView::symbolName(row.event), view->symbolColor(), image.size()));
        }
    }
}
