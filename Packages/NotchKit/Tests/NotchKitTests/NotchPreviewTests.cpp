/*
 * Checks the preview widget that runs an island of its own inside a canvas, treating that canvas
 * as a screen. A fixture supplies two enabled fake modules, in-memory defaults and a hand-driven
 * scheduler, so modes, delays and sampling take effect only when a test runs due work or advances
 * the clock. The tests cover the geometry rule, then peeks, tabs and resizing through the
 * preview's model, and finally when the system status is sampled.
 */
#include "ActivityFixtures.h"
#include "NotchStatePrinting.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Views/NotchPreview.h>
#include <NotchKit/Views/NotchRootView.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

using namespace NotchKit;
using Kind = NotchState::Kind;

namespace {

const QString calendar = QStringLiteral("calendar");
const QString shelf = QStringLiteral("shelf");

// Holds what the previews refer to, so a test must declare it before them and let it be destroyed
// last. The registry comes after the defaults for the same reason, since it is built on them.
struct PreviewFixture {
    PreviewFixture()
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (const QString& id : {calendar, shelf}) {
            // Both modules are switched on before the registry is constructed over these defaults.
            defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
            auto module = std::make_unique<TestSupport::FakeModule>(id);
            module->finishesImmediately = true;
            modules.push_back(std::move(module));
        }
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults);
    }

    std::unique_ptr<NotchPreview> show(NotchPreview::Mode mode, double startDelay = 0, QSize canvas = {600, 300})
    {
        // Each preview gets its own model but shares the fixture's scheduler, so advancing the
        // clock once moves them together. The mode is not expected to have taken effect until the
        // caller runs due work.
        auto preview = std::make_unique<NotchPreview>(
            std::move(mode), *registry, true, QSizeF(185, 32), startDelay, nullptr,
            NotchViewModel::Environment{&scheduler, [] { return false; }, {}});
        preview->resize(canvas);
        preview->show();
        return preview;
    }

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
};

} // namespace

TEST(NotchPreview, laysTheCanvasOutAsAScreenWithTheNotchThatFits)
{
    struct Row {
        const char* name;
        QSizeF canvas;
        bool hasNotch;
        QSizeF notchSize;
        bool expectsNotch;
        QSizeF expectedNotch;
    };
    // The notch is cut to the canvas width, so 185 on a canvas of 120 becomes 120. If no width or
    // no height is left, the pill of 200 by 24 takes over, and that one is not cut, even on a
    // canvas of width 0.
    const Row rows[] = {
        {"notch", {600, 300}, true, {185, 32}, true, {185, 32}},
        {"canvas narrower than the notch", {120, 300}, true, {185, 32}, true, {120, 32}},
        {"notch of no height", {600, 300}, true, {185, 0}, false, {200, 24}},
        {"canvas of no width", {0, 300}, true, {185, 32}, false, {200, 24}},
        {"no notch wanted", {600, 300}, false, {185, 32}, false, {200, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NotchGeometry geometry = NotchPreview::geometry(row.canvas, row.hasNotch, row.notchSize);
        EXPECT_EQ(geometry.screenFrame, QRectF(QPointF(0, 0), row.canvas));
        EXPECT_EQ(geometry.hasNotch, row.expectsNotch);
        EXPECT_EQ(geometry.notchSize, row.expectedNotch);
    }
}

TEST(NotchPreview, showsAPeekOnlyInItsOwnIslandAfterTheStartDelay)
{
    PreviewFixture f;
    const NotchActivity greeting = makeActivity({.title = QStringLiteral("Hello")});
    // All three share one registry and scheduler, so a peek that leaked between islands would show
    // up in the others.
    const auto now = f.show(NotchPreview::Peek{greeting});
    const auto later = f.show(NotchPreview::Peek{makeActivity({.title = QStringLiteral("Later")})}, 1.0);
    const auto quiet = f.show(NotchPreview::Idle{});
    f.scheduler.runDue();

    ASSERT_NE(now->model(), nullptr);
    EXPECT_EQ(now->model()->state(), NotchState::peek(greeting.id()));
    EXPECT_NE(now->rootView()->content(), nullptr);
    EXPECT_EQ(later->model()->state().kind(), Kind::compact);
    EXPECT_EQ(quiet->activityCenter()->pendingCount(), 0u);
    EXPECT_FALSE(now->activityCenter()->systemNotifier()) << "reached the system's notifications";

    // 0.9 s is still short of the 1 s start delay, and the next 0.1 s reaches it.
    f.scheduler.advance(0.9);
    EXPECT_EQ(later->model()->state().kind(), Kind::compact);
    f.scheduler.advance(0.1);
    EXPECT_EQ(later->model()->state().kind(), Kind::peek);
    EXPECT_EQ(now->model()->state().kind(), Kind::peek) << "the other peek moved";
    EXPECT_EQ(quiet->model()->state().kind(), Kind::compact);
}

TEST(NotchPreview, opensOnTheGivenTabOrWhereTheIslandChooses)
{
    PreviewFixture f;
    const auto onShelf = f.show(NotchPreview::Expanded{shelf});
    // No tab is named, so only the kind of state is checked and the choice of tab stays with the
    // island.
    const auto anyTab = f.show(NotchPreview::Expanded{std::nullopt});
    f.scheduler.runDue();
    EXPECT_EQ(onShelf->model()->state(), NotchState::expanded(shelf));
    EXPECT_EQ(anyTab->model()->state().kind(), Kind::expanded);
}

TEST(NotchPreview, followsTheCanvasSizeWithoutApplyingTheModeAgain)
{
    PreviewFixture f;
    const auto preview = f.show(NotchPreview::Expanded{calendar});
    f.scheduler.runDue();
    NotchViewModel* model = preview->model();
    // Moves away from the tab the mode asked for. Applying the mode again on resize would bring
    // calendar back, which the final check would catch.
    preview->model()->send(NotchStateMachine::Event::tabSelected(shelf));

    preview->resize(900, 400);
    f.scheduler.runDue();
    // The same pointer shows that resizing updates the model in place and does not build a new
    // one.
    EXPECT_EQ(preview->model(), model);
    EXPECT_EQ(model->geometry().screenFrame, QRectF(0, 0, 900, 400));
    EXPECT_EQ(preview->rootView()->geometry(), QRect(0, 0, 900, 400));
    EXPECT_EQ(model->state(), NotchState::expanded(shelf));
}

TEST(NotchPreview, itsModelSamplesTheGivenReaderOnlyWhileItShowsTheTopRow)
{
    struct Row {
        const char* name;
        NotchPreview::Mode mode;
        // The open island samples once on showing and then every 2 s, so 60 s give 1 + 60 / 2 =
        // 31. The compact one must not sample at all.
        int samplesAfterAMinute;
    } rows[] = {{"compact", NotchPreview::Compact{}, 0}, {"expanded", NotchPreview::Expanded{calendar}, 31}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row starts the clock and the scheduled work afresh.
        PreviewFixture f;
        TestSupport::FakeSystemStatusReader* reader = nullptr;
        const auto makeReader = [&reader] {
            auto made = std::make_unique<TestSupport::FakeSystemStatusReader>();
            // The returned pointer carries the ownership away; this raw one only watches, and is
            // read while the preview is still alive.
            reader = made.get();
            made->diskFree = 20'000'000;
            return made;
        };
        const NotchViewModel::Environment environment{
            .scheduler = &f.scheduler, .isMouseButtonPressed = [] { return false; }, .systemStatus = makeReader};
        NotchPreview preview(row.mode, *f.registry, true, QSizeF(185, 32), 0, nullptr, environment);
        preview.resize(600, 300);
        preview.show();
        f.scheduler.advance(60);
        ASSERT_NE(preview.model(), nullptr);
        ASSERT_NE(reader, nullptr);
        // The open island's top row samples from the moment it shows, every 2 s.
        EXPECT_EQ(reader->samples, row.samplesAfterAMinute);
        // The reader has a value to offer in both rows, but the status stays empty until a first
        // sample is taken.
        EXPECT_EQ(preview.model()->status().diskFree().has_value(), row.samplesAfterAMinute > 0);

        preview.hide();
        // Compared with a count taken after hiding, because a timer left running would add 30
        // samples in the next minute.
        const int samples = reader->samples;
        f.scheduler.advance(60);
        EXPECT_EQ(reader->samples, samples) << "nothing samples while the preview is hidden";
    }
}
