/*
 * Drives a NotchRootView on top of the island fixture and checks its size, outline, content,
 * shadow and colours across the island's states. A RootIsland joins the view to the fixture's
 * model, settings, activity center and scheduler; a test changes one of these or the view itself
 * and looks at what the view made of it. Calling settle() lets a change arrive but leaves
 * animations running, so a test can step them frame by frame, while finish() also ends them and
 * shows the island at rest. Rendered images, and the view's own counts of pictures made, tell what
 * was drawn and how often.
 */
#include "ActivityFixtures.h"
#include "IslandViewFixture.h"

#include <NotchKit/Views/CompactView.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Views/PeekView.h>
#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <TestSupport/RegionOutline.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;
namespace HubMotion = HubDesign::HubMotion;
using Style = NotchActivity::Style;

namespace {

// Makes a one-line label in the peek label font and primary colour, or in the caption font and
// secondary colour when `secondary` is set. The false handed to textSecondary asks for the colour
// of normal contrast.
QWidget* text(const QString& value, QWidget* parent = nullptr, bool secondary = false)
{
    auto* label = new HubDesign::OneLineText(value, parent);
    label->setFont(secondary ? HubDesign::HubFont::caption() : HubDesign::HubFont::peekLabel());
    label->setColor(secondary ? HubDesign::HubColor::Notch::textSecondary(false)
                              : HubDesign::HubColor::Notch::textPrimary());
    return label;
}

// A peek body of each style, as modules build them.
NotchActivity::ContentFactory bodyFor(Style style)
{
    // Standard and preview return from inside the switch, while showcase leaves it and takes the
    // factory at the end. With no default label, a compiler that checks enum switches can point
    // out a Style added later.
    switch (style) {
    case Style::standard:
        // The widgets are made inside the factory instead of being captured, so each call gives a
        // new body for the parent it is handed.
        return [](QWidget* parent) -> QWidget* {
            QWidget* dot = new HubDesign::StatusDot(HubDesign::HubStatus::ok, HubDesign::HubSize::statusDotPeek, false);
            return new HubDesign::PeekLayout(QList<QWidget*>{dot, text(QStringLiteral("Build passed"))},
                                             QList<QWidget*>{text(QStringLiteral("2m 14s"))}, parent);
        };
    case Style::preview:
        return [](QWidget* parent) -> QWidget* {
            // The column is made without a parent and handed over in PeekLayout's leading list,
            // like the dot of the standard style. Its two labels are children of the column
            // itself.
            auto* column = new QWidget;
            auto* rows = new QVBoxLayout(column);
            // A box layout otherwise takes its margins from the widget style, which would make
            // this column taller than its two lines and their spacing.
            rows->setContentsMargins(0, 0, 0, 0);
            rows->addWidget(text(QStringLiteral("Screenshot saved"), column));
            rows->addWidget(text(QStringLiteral("Invoice March.png"), column, true));
            return new HubDesign::PeekLayout(QList<QWidget*>{column}, QList<QWidget*>{text(QStringLiteral("Undo"))},
                                             parent);
        };
    case Style::showcase: break;
    }
    return [](QWidget* parent) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* rows = new QVBoxLayout(body);
        rows->addWidget(text(QStringLiteral("Welcome to the island"), body));
        rows->addWidget(text(QStringLiteral("Hover to open, click a peek to act on it."), body, true));
        // The stretch takes the height left over, so both lines stay at the top of the showcase
        // instead of being spread over it.
        rows->addStretch(1);
        return body;
    };
}

// Builds an activity whose body matches its style. A fresh UUID per call keeps two peeks apart
// even when their texts are equal, so a test can compare the model's state with the id of one of
// them. Module and priority matter only where one peek has to push out another.
NotchActivity peek(Style style, const QString& moduleID = QStringLiteral("calendar"),
                   NotchActivity::Priority priority = NotchActivity::Priority::normal)
{
    return NotchActivity(QUuid::createUuid(), moduleID, priority, NotchActivity::Lifetime::automatic(), style,
                         QStringLiteral("Build passed"), QStringLiteral("2m 14s"), HubDesign::HubStatus::ok, false,
                         false, {}, bodyFor(style));
}

// Builds four modules with fixed indicators, so that the strip and the saved pictures do not
// depend on the machine running the test.
std::vector<std::unique_ptr<ViewModule>> placeholderModules()
{
    std::vector<std::unique_ptr<ViewModule>> list;
    const std::pair<const char*, const char*> specs[] = {
        {"calendar", "9:41"}, {"devices", "82%"}, {"shelf", "3"}, {"tools", nullptr}};
    for (const auto& [id, indicator] : specs) {
        // A null indicator becomes nullopt, a module without an indicator, and not one with an
        // empty text. The pointer is tested before it is converted, so "tools" passes no null into
        // fromLatin1.
        list.push_back(std::make_unique<ViewModule>(
            QString::fromLatin1(id), indicator ? std::optional(QString::fromLatin1(indicator)) : std::nullopt));
    }
    // The images are set by position, so these indexes must follow the order of `specs`: 0 is
    // calendar and 3 is tools. Inserting a module in the middle moves the images after it.
    list[0]->m_systemImage = QStringLiteral("calendar");
    list[1]->m_systemImage = QStringLiteral("headphones");
    list[2]->m_systemImage = QStringLiteral("tray.full");
    list[3]->m_systemImage = QStringLiteral("wrench.and.screwdriver");
    return list;
}

// The same ids as in placeholderModules(), handed to the island as the enabled modules. An id
// added there has to be added here as well.
const QStringList allPlaceholders{QStringLiteral("calendar"), QStringLiteral("devices"), QStringLiteral("shelf"),
                                  QStringLiteral("tools")};

// Adds the root view to the fixture. The view is a member of the derived struct and is destroyed
// before the base, so the model and scheduler it was given by reference are still there when it
// goes.
struct RootIsland : Island {
    // Leaving out `appDefaults` gives the view no application store, which the accent test relies
    // on for its second island.
    RootIsland(std::vector<std::unique_ptr<ViewModule>> list, const QStringList& enabled,
               NotchGeometry geometry = pill(), HubCore::UserDefaults* appDefaults = nullptr)
        : Island(std::move(list), enabled, geometry)
    {
        // The model settles before the view is built on it, and finish() runs once the view is
        // shown, so a test starts from an island at rest.
        settle();
        root = std::make_unique<NotchRootView>(*model, scheduler, appDefaults);
        root->show();
        finish();
    }
    // The order matters: settling can start animations by bringing a change to the view, and
    // finishAnimations() then ends them. The other way round, the new animations would still be
    // running afterwards.
    void finish()
    {
        settle();
        finishAnimations(*root);
    }
    // Held by pointer because it is built only after the first settle() and because a test can
    // delete it early, while the model lives on.
    std::unique_ptr<NotchRootView> root;
};

} // namespace

// Runs 7 arrangements on 2 screens and saves 14 pictures. Geometry is compared with the model's
// metrics, so a change of the metrics alone does not break those checks, while the fixed numbers
// below pin what the metrics do not cover.
TEST(NotchRootView, drawsEveryStateAtItsMetricsAndSavesAPictureOfIt)
{
    // How a state is reached, kept apart from the kind expected: three arrangements end in a peek
    // and two in an expanded island.
    enum class Arrange { idle, compact, standardPeek, previewPeek, showcasePeek, expandedEmpty, expandedPages };
    struct Row {
        const char* name;
        Arrange arrange;
        NotchState::Kind kind;
    } rows[] = {
        {"idle", Arrange::idle, NotchState::Kind::idle},
        {"compact", Arrange::compact, NotchState::Kind::compact},
        {"peek-standard", Arrange::standardPeek, NotchState::Kind::peek},
        {"peek-preview", Arrange::previewPeek, NotchState::Kind::peek},
        {"peek-showcase", Arrange::showcasePeek, NotchState::Kind::peek},
        {"expanded-no-modules", Arrange::expandedEmpty, NotchState::Kind::expanded},
        {"expanded-placeholder-pages", Arrange::expandedPages, NotchState::Kind::expanded},
    };
    const std::pair<const char*, NotchGeometry> screens[] = {{"pill", pill()}, {"notch", notch()}};
    for (const auto& [screenName, geometry] : screens) {
        for (const Row& row : rows) {
            // Gives for example "notch-peek-preview", used both in failure traces and as the name
            // of the picture.
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(screenName), QLatin1String(row.name));
            SCOPED_TRACE(name.toStdString());
            // An island with modules comes to rest as compact, so idle needs an island without
            // any. The compact row therefore has nothing left to do in the switch below.
            const bool withModules = row.arrange != Arrange::idle && row.arrange != Arrange::expandedEmpty;
            RootIsland island(withModules ? placeholderModules() : std::vector<std::unique_ptr<ViewModule>>{},
                              withModules ? allPlaceholders : QStringList{}, geometry);
            // Values for the open island's top row: processor, memory and battery.
            island.reader->batteryState = BatteryState(0.64, true, true, false);
            // The tick counts grow over time, so one sample gives no load. Compared with the
            // second sample further down, they rise by 30, 20, 50 and 0, which is 100 ticks in
            // all.
            island.reader->ticks = ProcessorTicks{100, 50, 850, 0};
            // The sample is optional and has to exist before its fields are set. 520 internal
            // pages of 4096 bytes against a memory of 1000 such pages make 52 percent.
            island.reader->memorySample.emplace();
            island.reader->memorySample->internalPages = 520;
            island.reader->memorySample->pageSize = 4096;
            island.reader->memorySample->physicalMemory = 4096 * 1000;
            switch (row.arrange) {
            case Arrange::idle:
            case Arrange::compact: break;
            case Arrange::standardPeek: island.post(peek(Style::standard)); break;
            case Arrange::previewPeek: island.post(peek(Style::preview)); break;
            case Arrange::showcasePeek: island.post(peek(Style::showcase)); break;
            // With no modules there is no page to name, so the id is empty.
            case Arrange::expandedEmpty: island.open(QString()); break;
            case Arrange::expandedPages: island.open(QStringLiteral("devices")); break;
            }
            island.finish();
            if (row.kind == NotchState::Kind::expanded) {
                // A second sample gives the processor load.
                island.reader->ticks = ProcessorTicks{130, 70, 900, 0};
                // The new ticks have to be in the reader before the clock moves, because advancing
                // by one status interval is what triggers the next sample.
                island.scheduler.advance(HubDesign::HubTiming::islandStatusInterval);
                island.finish();
            }
            NotchRootView& root = *island.root;

            // Asserted because the metrics read next belong to the current state; in a wrong state
            // the checks after it would compare the wrong sizes.
            ASSERT_EQ(island.model->state().kind(), row.kind);
            const NotchMetrics metrics = island.model->metrics();
            // The widget keeps the size of the whole panel in each state; only the island's
            // rectangle inside it changes.
            EXPECT_EQ(root.size(), NotchGeometry::panelSize.toSize());
            EXPECT_EQ(root.islandRect().size(), metrics.size);
            // The island touches the top edge when there is a notch and hangs 6 below it as a
            // pill.
            EXPECT_DOUBLE_EQ(root.islandRect().top(), geometry.hasNotch ? 0 : 6);
            EXPECT_DOUBLE_EQ(root.islandRect().center().x(), root.width() / 2.0);
            EXPECT_EQ(root.displayedTopRadius(), metrics.topRadius);
            EXPECT_EQ(root.displayedBottomRadius(), metrics.bottomRadius);
            // An idle island casts no shadow, while the other three kinds share one opacity.
            EXPECT_DOUBLE_EQ(root.shadowOpacity(), row.kind == NotchState::Kind::idle ? 0.0 : 0.45);
            EXPECT_DOUBLE_EQ(root.environment()->cameraGap(), geometry.hasNotch ? 185 : 0);
            switch (row.kind) {
            case NotchState::Kind::idle: EXPECT_EQ(root.content(), nullptr); break;
            case NotchState::Kind::compact: EXPECT_NE(qobject_cast<CompactView*>(root.content()), nullptr); break;
            case NotchState::Kind::peek: EXPECT_NE(qobject_cast<PeekView*>(root.content()), nullptr); break;
            case NotchState::Kind::expanded: EXPECT_NE(qobject_cast<ExpandedView*>(root.content()), nullptr); break;
            }
            if (root.content()) {
                // The content fills the whole island, and once the transition has ended no
                // graphics effect may stay on it.
                EXPECT_EQ(root.content()->size(), metrics.size.toSize());
                EXPECT_EQ(root.content()->graphicsEffect(), nullptr) << "no transition left over";
            }

            // One black shape: its middle, where the camera sits, is filled.
            const QImage picture = render(root);
            const QRectF outline = root.islandRect();
            // Sampled 2 pixels below the top edge and not on it, where a smoothed edge could mix
            // in the background.
            EXPECT_EQ(picture.pixelColor(outline.center().toPoint().x(), static_cast<int>(outline.top()) + 2),
                      QColor(Qt::black));
            if (auto* compact = qobject_cast<CompactView*>(root.content())) {
                // Both edges are mapped into the root's coordinates first. The leading side must
                // end, and the trailing side begin, at least half the camera gap from the middle;
                // without a gap they only may not cross the middle.
                const int leadingEnd =
                    compact->leadingSide()->mapTo(&root, QPoint(compact->leadingSide()->width(), 0)).x();
                const int trailingStart = compact->trailingSide()->mapTo(&root, QPoint(0, 0)).x();
                EXPECT_LE(leadingEnd, root.width() / 2 - geometry.cameraGap() / 2);
                EXPECT_GE(trailingStart, root.width() / 2 + geometry.cameraGap() / 2);
            }
            // A failed EXPECT does not leave the test, so the picture is saved for those rows too
            // and can be looked at.
            saveScreenshot(root, name);
        }
    }
}

// Nothing blends a masked widget's edge: the mask itself must be round at the ends, pixel for
// pixel, or the island reads as a polygon.
TEST(NotchRootView, masksTheIslandToItsRoundOutlinePixelForPixel)
{
    // A peek is left out here; the rows cover a small and a large pill, the shape without content,
    // and the shape that joins the top edge.
    enum class Arrange { idle, compact, expanded };
    const struct {
        const char* name;
        Arrange arrange;
        NotchGeometry geometry;
    } rows[] = {
        {"idle pill", Arrange::idle, pill()},
        {"compact pill", Arrange::compact, pill()},
        {"open pill", Arrange::expanded, pill()},
        {"open under a notch", Arrange::expanded, notch()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool withModules = row.arrange != Arrange::idle;
        RootIsland island(withModules ? placeholderModules() : std::vector<std::unique_ptr<ViewModule>>{},
                          withModules ? allPlaceholders : QStringList{}, row.geometry);
        if (row.arrange == Arrange::expanded)
            island.open(QStringLiteral("devices"));
        island.finish();
        const NotchRootView& root = *island.root;
        // The mask is in the island widget's coordinates and the shape in the root's, so the
        // outline is moved by the island's position before they are compared.
        const QPoint origin = root.island()->geometry().topLeft();
        const QPainterPath outline = root.islandShape().translated(-origin);
        // Qt reports an empty region for a widget that has no mask, so this separates a missing
        // mask from one with a wrong edge.
        ASSERT_FALSE(root.island()->mask().isEmpty());
        // Returns a description of where the region leaves the outline, or nothing when it follows
        // it.
        const std::optional<QString> stray = TestSupport::regionStraysFromOutline(root.island()->mask(), outline);
        EXPECT_FALSE(stray) << stray.value_or(QString()).toStdString();
    }
}

TEST(NotchRootView, anInvisibleIslandIsTransparentButKeepsItsFrame)
{
    RootIsland island(placeholderModules(), allPlaceholders, notch());
    // In this mode the island shows itself only for activities, and none has been posted, so the
    // model turns invisible while its state still has metrics.
    island.settings->setNotificationOnly(true);
    island.finish();
    ASSERT_FALSE(island.model->isVisible());
    NotchRootView& root = *island.root;
    EXPECT_EQ(root.islandOpacity(), 0);
    EXPECT_EQ(root.shadowOpacity(), 0);
    EXPECT_EQ(root.islandRect().size(), island.model->metrics().size);
    EXPECT_FALSE(root.environment()->isShowing());
    // An opaque grey that the island does not use: if it were still painted, the middle pixel
    // would be black instead of this colour.
    const QColor ground(0x8a, 0x94, 0xa0);
    EXPECT_EQ(render(root, ground).pixelColor(root.islandRect().center().toPoint()), ground);
}

TEST(NotchRootView, aClickInsideTheOutlineGoesToTheStateMachine)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    // The default trigger is hover, so a click has to be chosen and settled before it can be
    // expected to open the island.
    island.settings->setOpenTrigger(IslandOpenTrigger::click);
    island.finish();
    ASSERT_EQ(island.model->state(), NotchState::compact());
    QWidget* target = island.root->island();

    // QTest sends the event straight to the widget, so the mask does not filter it and the view
    // itself has to turn the corner down. The point is (1, 1) because QTest takes a null point,
    // (0, 0), to mean the middle of the widget.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(island.model->state(), NotchState::compact()) << "a corner outside the round end";
    QTest::mouseClick(island.root.get(), Qt::LeftButton, {}, QPoint(10, 300));
    EXPECT_EQ(island.model->state(), NotchState::compact()) << "the panel beside the island";

    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    EXPECT_TRUE(island.model->state().isExpanded());
}

TEST(NotchRootView, aNewPeekComesInAfterTheOldOneHasGone)
{
    // One row per motion setting: the animations expected for the arriving and the leaving peek,
    // and whether the new one also slides and grows or only fades.
    struct Row {
        bool reducesMotion;
        HubDesign::HubAnimation in;
        HubDesign::HubAnimation out;
        bool moves;
    } rows[] = {{false, HubMotion::contentIn, HubMotion::contentOut, true},
                {true, HubMotion::reduced, HubMotion::reduced, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reducesMotion);
        RootIsland island(placeholderModules(), allPlaceholders);
        island.settings->setDebugReducesMotion(row.reducesMotion);
        // The reduced setting has to be in the model before the first peek is posted, as each
        // transition is checked against it.
        island.settle();
        EXPECT_EQ(island.model->reducesMotion(), row.reducesMotion) << "pushed into the model at once";
        EXPECT_EQ(island.root->environment()->reducesMotion(), row.reducesMotion);
        const NotchActivity first = peek(Style::standard);
        island.post(first);
        finishAnimations(*island.root);
        // A QPointer turns null when the widget is deleted, which is how the test sees that the
        // old view has really gone.
        QPointer<QWidget> firstView = island.root->content();

        // The higher priority makes this peek replace the first at once instead of waiting for it
        // to run out.
        const NotchActivity second = peek(Style::standard, QStringLiteral("devices"), NotchActivity::Priority::high);
        island.post(second);
        ASSERT_EQ(island.model->state(), NotchState::peek(second.id()));
        // The old view is still alive here and carries its own removal effect, while content()
        // already returns the new one.
        auto* leaving = qobject_cast<ViewTransition*>(firstView->graphicsEffect());
        ASSERT_NE(leaving, nullptr);
        EXPECT_EQ(leaving->direction(), ViewTransition::Direction::removal);
        EXPECT_EQ(leaving->animation(), row.out);

        auto* arriving = qobject_cast<ViewTransition*>(island.root->content()->graphicsEffect());
        ASSERT_NE(arriving, nullptr);
        EXPECT_EQ(arriving->animation(), row.in);
        EXPECT_EQ(arriving->moves(), row.moves);
        // The first frame is checked before time moves: fully transparent, and with motion also 8
        // higher and at 98 percent of its size.
        EXPECT_EQ(arriving->opacity(), 0);
        EXPECT_DOUBLE_EQ(arriving->yOffset(), row.moves ? -8 : 0);
        EXPECT_DOUBLE_EQ(arriving->scale(), row.moves ? 0.98 : 1);
        if (row.moves) {
            // After 120 ms on both drivers the old peek has finished and the new one is still at
            // opacity 0, so the two are never seen on top of each other.
            leaving->driver()->setCurrentTime(120);
            arriving->driver()->setCurrentTime(120);
            EXPECT_EQ(arriving->opacity(), 0) << "waits until the old peek has gone";
            // Deferred deletions wait for an event loop, which this test does not run, so they are
            // sent by hand. The old view's effect goes with it, and `leaving` must not be used
            // after this.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(firstView.isNull());
        }
        finishAnimations(*island.root);
        EXPECT_TRUE(firstView.isNull());
        EXPECT_EQ(island.root->content()->graphicsEffect(), nullptr);
    }
}

TEST(NotchRootView, aPeekWhoseActivityIsGoneIsAnEmptyIslandOfThePeeksSize)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    const NotchActivity activity = peek(Style::standard);
    island.post(activity);
    island.finish();
    // Read while the activity still exists, because the metrics become those of the compact island
    // once the model catches up.
    const QSizeF peekSize = island.model->metrics().size;

    // Between this call and the next settle the view has no activity to show, though the state
    // still names it. It drops the content but keeps the size, and shrinks only with the model's
    // change to compact.
    island.center.dismiss(activity.id());
    ASSERT_EQ(island.model->state(), NotchState::peek(activity.id())) << "the model catches up a turn later";
    EXPECT_EQ(island.root->content(), nullptr);
    EXPECT_EQ(island.root->islandRect().size(), peekSize);
    island.finish();
    EXPECT_EQ(island.model->state(), NotchState::compact());
}

TEST(NotchRootView, pushesTheSystemsReducedMotionIntoTheIsland)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    EXPECT_FALSE(island.model->reducesMotion());
    // No settle() follows, so these checks also require the value to reach the model and the
    // environment within the call.
    island.root->setSystemReducesMotion(true);
    EXPECT_TRUE(island.model->reducesMotion());
    EXPECT_TRUE(island.root->environment()->reducesMotion());
    island.root->setSystemReducesMotion(false);
    EXPECT_FALSE(island.model->reducesMotion());
}

namespace {

// A page and a peek body made of the design system's own views, as modules build them.
class EmptyPageModule final : public ViewModule {
public:
    using ViewModule::ViewModule;
    // Keeps hold of the page it hands out so that a test can look at its colours later. The parent
    // owns the page, and the QPointer turns null if it is deleted with the view.
    QWidget* expandedView(QWidget* parent) override
    {
        page = new HubDesign::NotchEmptyState(QStringLiteral("tray"), QStringLiteral("Nothing yet"),
                                              QStringLiteral("Drop files here."), parent);
        return page;
    }
    QPointer<HubDesign::NotchEmptyState> page;
};

QColor messageColor(const HubDesign::NotchEmptyState& state)
{
    // findChildren() lists children in the order they were added, so the last label is the message
    // as long as the message is added after the title.
    return state.findChildren<QLabel*>().last()->palette().color(QPalette::WindowText);
}

} // namespace

TEST(NotchRootView, theDesktopsContrastReachesModulePagesAndPeekContent)
{
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<EmptyPageModule>(QStringLiteral("shelf")));
    // Taken before the list is moved into the island. Moving a unique_ptr leaves the object where
    // it is, so the pointer stays valid, and the cast holds because the module was made one line
    // above.
    auto* module = static_cast<EmptyPageModule*>(list.front().get());
    RootIsland island(std::move(list), {QStringLiteral("shelf")});
    // Raised before any content exists, so the peek and the page have to pick the contrast up when
    // they are made.
    island.root->setIncreasedContrast(true);

    QPointer<HubDesign::NotchEmptyState> peekBody;
    island.post(NotchActivity(QUuid::createUuid(), QStringLiteral("shelf"), NotchActivity::Priority::normal,
                              NotchActivity::Lifetime::automatic(), Style::showcase, QStringLiteral("Saved"),
                              std::nullopt, std::nullopt, false, false, {}, [&peekBody](QWidget* parent) -> QWidget* {
                                  peekBody = new HubDesign::NotchEmptyState(QStringLiteral("tray"),
                                                                            QStringLiteral("Saved"),
                                                                            QStringLiteral("Invoice.pdf"), parent);
                                  return peekBody;
                              }));
    island.finish();
    ASSERT_FALSE(peekBody.isNull());
    EXPECT_TRUE(peekBody->increasedContrast());
    EXPECT_EQ(messageColor(*peekBody), HubDesign::HubColor::Notch::textSecondary(true));

    island.center.dismiss(island.center.current()->id());
    island.open(QStringLiteral("shelf"));
    island.finish();
    ASSERT_FALSE(module->page.isNull());
    EXPECT_EQ(messageColor(*module->page), HubDesign::HubColor::Notch::textSecondary(true));

    // A change while the page is open reaches it too.
    island.root->setIncreasedContrast(false);
    // Read without finish() in between and from the same page, so the open page has to change its
    // colour in place.
    EXPECT_EQ(messageColor(*module->page), HubDesign::HubColor::Notch::textSecondary(false));
}

TEST(NotchRootView, tintsWithTheAccentOfTheApplicationsStoreAndFollowsItsChanges)
{
    const QString key(HubDesign::hubAccentStorageKey);
    // Declared before the island and therefore destroyed after it, because the view is given only
    // a pointer to this store.
    HubCore::InMemoryDefaults appDefaults;
    appDefaults.setString(key, QStringLiteral("green"));
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<ViewModule>(QStringLiteral("shelf")));
    RootIsland island(std::move(list), {QStringLiteral("shelf")}, pill(), &appDefaults);
    // The island settings' store holds the same key; it is not where the choice lives.
    island.defaults.setString(key, QStringLiteral("orange"));
    island.open(QStringLiteral("shelf"));
    island.finish();
    QWidget* open = island.root->content();
    ASSERT_NE(open, nullptr);
    // Reads the palette anew on each call from the one widget that stays open, so a new tint has
    // to reach that widget rather than a replacement.
    const auto tint = [&] { return open->palette().color(QPalette::Highlight); };
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::green));

    appDefaults.setString(key, QStringLiteral("indigo"));
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::indigo)) << "the open view is tinted anew";
    // With the key gone the tint falls back to blue, not to the last value read and not to the
    // orange in the island's store.
    appDefaults.remove(key);
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::blue));

    // Without an application store the island store's value still does not tint.
    RootIsland bare({}, {});
    bare.defaults.setString(key, QStringLiteral("orange"));
    EXPECT_EQ(bare.root->palette().color(QPalette::Highlight), HubDesign::color(HubDesign::HubAccent::blue));
}

// The blur is the costliest thing the island draws: made once for a shape, reused every frame.
TEST(NotchRootView, blursTheShadowOncePerShapeAndDrawsItBelowTheIsland)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    island.post(peek(Style::standard));
    island.finish();
    const QRectF outline = island.root->islandRect();
    const QColor ground(0x8a, 0x94, 0xa0);
    const QImage first = render(*island.root, ground);
    // Counted after the first render, so that the frames below can be checked to add none.
    const int made = island.root->shadowPicturesMade();
    const int tints = island.root->shadowTintsMade();
    EXPECT_GE(made, 1);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(render(*island.root, ground), first);
    EXPECT_EQ(island.root->shadowPicturesMade(), made) << "the same shape draws from the same picture";
    EXPECT_EQ(island.root->shadowTintsMade(), tints) << "at one opacity the picture is tinted once";

    // Darker below the island, where the shadow drops, than beside its top, and the ground far off.
    const int x = static_cast<int>(outline.center().x());
    // Taken 12 pixels under the island's middle, where the ground has to be at least 20 steps
    // darker than far from the island.
    const QColor below = first.pixelColor(x, static_cast<int>(outline.bottom()) + 12);
    EXPECT_LT(below.lightness(), ground.lightness() - 20);
    // Close to the panel's bottom left corner, where the shadow must have faded out completely.
    EXPECT_EQ(first.pixelColor(2, first.height() - 2), ground);

    island.open(QStringLiteral("devices"));
    island.finish();
    render(*island.root, ground);
    EXPECT_GT(island.root->shadowPicturesMade(), made) << "a new shape blurs anew";
}

namespace {

// Draws `island` frame by frame while its outline moves, each frame 1/60 s later; how many
// frames were drawn.
int renderWhileMoving(RootIsland& island, QImage& image)
{
    HubDesign::AnimationDriver* driver = island.root->islandAnimation();
    int frames = 0;
    // Stops when the driver does, or after 240 frames if it never ends.
    for (int time = 16; driver->state() == QAbstractAnimation::Running && frames < 240; time += 16, ++frames) {
        // Clamped so that the last step lands exactly on the end, which stops the driver and the
        // loop. A 300 ms motion gives 18 frames up to 288 ms and a 19th at 300 instead of 304.
        driver->setCurrentTime(std::min(time, driver->duration()));
        // Cleared for each frame, as the half-transparent shadow would otherwise pile up from
        // frame to frame.
        image.fill(Qt::transparent);
        // Without DrawWindowBackground the image stays transparent around the island, so its alpha
        // is that of the island and shadow alone.
        island.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return frames;
}

// Makes a transparent image with the widget's size times `ratio` in pixels: a 300 by 200 widget at
// ratio 2 gets 600 by 400. The ratio set on the image lets the widget still draw in its own units,
// and the fill is needed because a new QImage holds undefined pixels.
QImage canvasFor(QWidget& widget, qreal ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(NotchRootView, blursAMovingShadowOnlyNowAndThenAndRestsOnTheExactShape)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        RootIsland moved(placeholderModules(), allPlaceholders);
        QImage image = canvasFor(*moved.root, ratio);
        moved.open(QStringLiteral("devices"));
        // Only settled, not finished: the motion has to be still running for the loop to step
        // through it.
        moved.settle();
        const int before = moved.root->shadowPicturesMade();
        const int frames = renderWhileMoving(moved, image);
        // Makes sure the limit below says something. At 21 frames it would allow 7 blurs.
        ASSERT_GT(frames, 20);
        // Radii and height change in every frame of the opening; a blur per frame was a frame's budget.
        EXPECT_LE(moved.root->shadowPicturesMade() - before, frames / 3);

        // At rest the shadow is the one an island that never moved draws.
        moved.finish();
        RootIsland still(placeholderModules(), allPlaceholders);
        // Hidden while it opens, so this island is not on screen during its motion and its shadow
        // can serve as the reference for the one at rest.
        still.root->hide();
        still.open(QStringLiteral("devices"));
        still.finish();
        still.root->show();
        QImage expected = canvasFor(*still.root, ratio);
        still.root->render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
        image.fill(Qt::transparent);
        moved.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(image, expected);
    }
}

// While the island moves, its shadow is the picture it had, stretched and shrunk slice by slice
// with the island: no blur in any frame of the motion, its last one included: the shape it rests
// in is blurred before the first.
TEST(NotchRootView, drawsAMovingShadowFromThePictureItHadAndBlursOnlyTheRestingShape)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        for (const bool opening : {true, false}) {
            SCOPED_TRACE(opening ? "opening" : "closing");
            RootIsland island(placeholderModules(), allPlaceholders);
            // Closing starts from an island that is already open and at rest, so its count covers
            // only the way back.
            if (!opening) {
                island.open(QStringLiteral("devices"));
                island.finish();
            }
            QImage image = canvasFor(*island.root, ratio);
            // Gives the view a first picture for the shape it starts from, and tells it the ratio
            // to prepare the next one at.
            island.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const int beforeChange = island.root->shadowPicturesMade();
            if (opening)
                island.open(QStringLiteral("devices"));
            else
                island.model->send(NotchStateMachine::Event::dismissRequested());
            island.settle();
            // The resting shape is blurred as the motion starts, at the ratio last drawn at.
            const int before = island.root->shadowPicturesMade();
            // Exactly one more than before the change: the starting shape has its picture from the
            // render above, and only the shape at the end is new.
            EXPECT_EQ(before, beforeChange + 1);
            ASSERT_GT(renderWhileMoving(island, image), 10);
            EXPECT_EQ(island.root->shadowPicturesMade(), before) << "a frame of the motion blurred";
            // Dark under the island in every frame, the last one too.
            const QRectF outline = island.root->islandRect();
            // pixel() counts in the image's own pixels, so the point is scaled by the ratio. The
            // image still holds the last frame drawn.
            const QPoint below = (QPointF(outline.center().x(), outline.bottom() + 6) * ratio).toPoint();
            EXPECT_GT(qAlpha(image.pixel(below)), 20);
        }
    }
}

// The open island's content is laid out and drawn when the island starts to open, at the ratio it
// was last drawn at, so that no frame of the opening draws it anew.
TEST(NotchRootView, drawsNewContentBeforeTheIslandStartsMoving)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        RootIsland island(placeholderModules(), allPlaceholders);
        QImage image = canvasFor(*island.root, ratio);
        // This render comes first because the content drawn ahead uses the ratio of the last
        // drawing.
        island.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        island.open(QStringLiteral("devices"));
        island.settle();
        ASSERT_TRUE(island.root->content());
        // The effect is removed when the transition ends. The QPointer then turns null, which ends
        // the loop below.
        QPointer<ViewTransition> transition = qobject_cast<ViewTransition*>(island.root->content()->graphicsEffect());
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->picturesMade(), 1) << "the content was not drawn ahead";
        int frames = 0;
        for (int time = 16; transition && frames < 120; time += 16, ++frames) {
            // Steps the running animations under the root together, the island's and the
            // content's, and clamps each to its own end. Those without a known duration are left
            // alone.
            for (auto* animation : island.root->findChildren<QAbstractAnimation*>())
                if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
                    animation->setCurrentTime(std::min(time, animation->totalDuration()));
            QCoreApplication::sendPostedEvents();
            image.fill(Qt::transparent);
            island.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // Checked again because the step just made may have ended the transition.
            if (transition) {
                EXPECT_EQ(transition->picturesMade(), 1) << "frame " << frames << " drew the content anew";
            }
        }
        // Guards against a transition that ends at once, which would leave the loop with almost
        // nothing checked.
        EXPECT_GT(frames, 5);
    }
}

TEST(NotchRootView, goesWhileTheIslandMovesWithoutItsDriverReachingIt)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    island.open(QStringLiteral("devices"));
    HubDesign::AnimationDriver* driver = island.root->islandAnimation();
    // The motion has to be running, since a stopped driver would have nothing to report when it is
    // deleted.
    ASSERT_EQ(driver->state(), QAbstractAnimation::Running);
    int stops = 0;
    // The driver is also the context object, so the connection lasts until the driver itself goes.
    // The single stop counted at the end shows that the deletion did interrupt a running motion.
    QObject::connect(driver, &QAbstractAnimation::stateChanged, driver, [&stops] { ++stops; });
    // The driver reports its stop while the widget's children are deleted; the sanitizer build
    // shows any use of the half-destroyed view.
    island.root.reset();
    EXPECT_EQ(stops, 1);
}

TEST(NotchRootView, spreadsTheShadowAsFarOnADenseScreen)
{
    RootIsland island(placeholderModules(), allPlaceholders);
    island.open(QStringLiteral("devices"));
    island.finish();
    const QRectF outline = island.root->islandRect();
    // Returns the shadow's alpha at a distance below the island, given in the widget's units. The
    // point is scaled by the ratio, so both densities are read at the same place on the island.
    const auto shadowBelow = [&](qreal ratio, double distance) {
        QImage image = canvasFor(*island.root, ratio);
        island.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPoint at = (QPointF(outline.center().x(), outline.bottom() + distance) * ratio).toPoint();
        return qAlpha(image.pixel(at));
    };
    // Blurred in the screen's pixels, a 2x shadow reached half as far.
    for (const double distance : {4.0, 16.0, 32.0, 48.0}) {
        SCOPED_TRACE(distance);
        // Allows 3 of 255 steps for rounding between the two sizes of picture.
        EXPECT_NEAR(shadowBelow(2, distance), shadowBelow(1, distance), 3);
    }
}
