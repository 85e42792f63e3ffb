/*
 * Checks the widget that draws one item of the strip: when it has content, how much room it asks
 * for, when it reports a change and who owns a module's indicator. ItemFixture feeds a real
 * IslandStatus from a fake reader, and a refresh passes new values to the views built on that
 * status. Values move only when a test changes the reader and calls refresh(), and clock texts
 * only when it advances the scheduler, so signal counts are exact.
 */
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Views/IslandBatteryLabel.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace NotchKit;

namespace {

// A status over a fake reader on virtual time; memory is set exactly (one-byte pages).
struct ItemFixture {
    ItemFixture()
    {
        auto fake = std::make_unique<TestSupport::FakeSystemStatusReader>();
        reader = fake.get();
        status = std::make_unique<IslandStatus>(std::move(fake), scheduler);
        // Child widgets inherit the locale of their parent, so number and date texts, and with
        // them the widths, don't depend on the settings of the machine.
        host.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void answerAll()
    {
        reader->batteryState = BatteryState{0.5, false, true, false};
        reader->ticks = ProcessorTicks{10, 10, 20, 0};
        setMemory(0.4);
        reader->diskFree = 50'000'000'000;
        reader->counters = QHash<QString, InterfaceCounters>{{QStringLiteral("eth0"), {1000, 0}}};
    }
    // With pages of one byte and 1000 bytes installed, the page count is the fraction in
    // thousandths: 0.45 becomes 450 of 1000. Finer values are cut off by the conversion.
    void setMemory(double used) { reader->memorySample = MemorySample{std::uint64_t(used * 1000), 0, 0, 0, 1, 1000}; }
    // Two samples, so the network has a rate.
    void sampleTwice()
    {
        status->refresh();
        scheduler.advance(2);
        status->refresh();
    }
    IslandStripItemView* view(const IslandStripItem& item, QWidget* indicator = nullptr,
                              IslandStripOptions options = IslandStripOptions::standard())
    {
        // The host is the parent and deletes the view, so tests never delete the returned pointer
        // themselves.
        return new IslandStripItemView(item, *status, options, indicator, scheduler, &host);
    }

    // Members are destroyed from the last to the first, so `host` and its views go before the
    // status and scheduler they refer to.
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeSystemStatusReader* reader = nullptr;
    std::unique_ptr<IslandStatus> status;
    QWidget host;
};

const IslandStripOptions compact{false, false, false};

} // namespace

// System items have content only when the status holds their value. Date and time need no reading,
// so they have content even with an empty status. A module depends on its indicator alone, so a
// full status doesn't help it.
TEST(IslandStripItemView, hasContentExactlyWhenItsValueOrIndicatorIsThere)
{
    ItemFixture empty;
    ItemFixture full;
    full.answerAll();
    full.sampleTwice();
    // Can live on the stack because hasContent() is static and only looks at the pointer. A view
    // would take ownership and delete it.
    QLabel indicator(QStringLiteral("3"));
    struct Row {
        IslandStripItem item;
        bool withIndicator;
        bool whenEmpty;
        bool whenFull;
    };
    const Row rows[] = {
        {IslandStripItem::processor(), false, false, true},
        {IslandStripItem::memory(), false, false, true},
        {IslandStripItem::disk(), false, false, true},
        {IslandStripItem::network(), false, false, true},
        {IslandStripItem::battery(), false, false, true},
        {IslandStripItem::date(), false, true, true},
        {IslandStripItem::time(), false, true, true},
        {IslandStripItem::module(QStringLiteral("shelf")), false, false, false},
        {IslandStripItem::module(QStringLiteral("shelf")), true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.code().toStdString() + (row.withIndicator ? " with indicator" : ""));
        const QWidget* given = row.withIndicator ? &indicator : nullptr;
        EXPECT_EQ(IslandStripItemView::hasContent(row.item, *empty.status, given), row.whenEmpty);
        EXPECT_EQ(IslandStripItemView::hasContent(row.item, *full.status, given), row.whenFull);
    }
}

// One view lacks a reading and the other an indicator; both must be hidden, with zero size and no
// content widget, so that they leave no gap in the strip.
TEST(IslandStripItemView, takesNoRoomWithoutContentAndComesBackWithIt)
{
    ItemFixture fixture;
    fixture.answerAll();
    fixture.reader->batteryState.reset();
    fixture.status->refresh();
    IslandStripItemView* battery = fixture.view(IslandStripItem::battery());
    IslandStripItemView* module = fixture.view(IslandStripItem::module(QStringLiteral("shelf")));
    // Showing a parent also shows its children unless they were hidden explicitly, so the empty
    // views must have hidden themselves. The host has to be visible for the isVisible() check
    // below.
    fixture.host.show();
    for (IslandStripItemView* view : {battery, module}) {
        SCOPED_TRACE(view->item().code().toStdString());
        EXPECT_TRUE(view->isHidden());
        EXPECT_EQ(view->sizeHint(), QSize(0, 0));
        EXPECT_TRUE(view->size().isEmpty());
        EXPECT_EQ(view->idealWidth(IslandStripOptions::standard()), 0);
        EXPECT_EQ(view->content(), nullptr);
    }

    QSignalSpy changed(battery, &IslandStripItemView::contentChanged);
    fixture.reader->batteryState = BatteryState{0.7, true, true, false};
    fixture.status->refresh();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(battery->isVisible());
    EXPECT_GT(battery->sizeHint().width(), 0);
    ASSERT_NE(qobject_cast<IslandBatteryLabel*>(battery->content()), nullptr);

    fixture.reader->batteryState.reset();
    fixture.status->refresh();
    // Losing the reading must undo everything: the view hides again and the label is gone, not
    // merely invisible.
    EXPECT_TRUE(battery->isHidden());
    EXPECT_EQ(battery->content(), nullptr);
}

// idealWidth() can be asked for options the view isn't using, so it must give the width of a form
// that isn't drawn. The test checks it against sizeHint() for both forms, as a difference would
// mean that the room reserved is not the room taken.
TEST(IslandStripItemView, idealWidthMatchesWhatItDrawsAndShrinksInCompactFormsWhereTheFormMatters)
{
    ItemFixture fixture;
    fixture.answerAll();
    fixture.reader->batteryState = BatteryState{0.5, true, true, false};
    fixture.sampleTwice();
    // Only the single module row receives this label, and its view takes it over, so it isn't
    // handed out twice.
    auto* indicator = new QLabel(QStringLiteral("indicator"));
    struct Row {
        IslandStripItem item;
        bool formMatters;
    };
    const Row rows[] = {
        {IslandStripItem::processor(), false},
        {IslandStripItem::memory(), false},
        {IslandStripItem::disk(), false},
        {IslandStripItem::network(), false},
        {IslandStripItem::battery(), true},
        {IslandStripItem::date(), true},
        {IslandStripItem::module(QStringLiteral("shelf")), false},
    };
    const IslandStripOptions seconds{true, true, true};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.code().toStdString());
        IslandStripItemView* view = fixture.view(row.item, row.item.isModule() ? indicator : nullptr, seconds);
        fixture.host.show();
        const double full = view->idealWidth(seconds);
        EXPECT_GT(full, 0);
        EXPECT_EQ(full, view->sizeHint().width()) << "measured without widgets as drawn";
        // An equality with formMatters, so it also fails if an item that should ignore the options
        // becomes narrower.
        EXPECT_EQ(full > view->idealWidth(compact), row.formMatters);
        // After the options change, the drawn form must follow at once, without waiting for a new
        // sample.
        view->setOptions(compact);
        EXPECT_EQ(view->idealWidth(compact), view->sizeHint().width());
    }
    IslandStripItemView* time = fixture.view(IslandStripItem::time(), nullptr, seconds);
    EXPECT_GT(time->idealWidth(seconds), time->idealWidth(compact)) << "seconds take room";
}

// The status has one signal for all its values, so each view has to compare its own value before
// passing a change on. Otherwise a change in free space would make every item in the strip
// announce itself.
TEST(IslandStripItemView, reportsAChangeOnlyOfItsOwnValue)
{
    ItemFixture fixture;
    fixture.answerAll();
    fixture.status->refresh();
    IslandStripItemView* memory = fixture.view(IslandStripItem::memory());
    IslandStripItemView* disk = fixture.view(IslandStripItem::disk());
    IslandStripItemView* battery = fixture.view(IslandStripItem::battery());
    fixture.host.show();
    QSignalSpy memoryChanged(memory, &IslandStripItemView::contentChanged);
    QSignalSpy diskChanged(disk, &IslandStripItemView::contentChanged);
    QSignalSpy batteryChanged(battery, &IslandStripItemView::contentChanged);

    fixture.reader->diskFree = 40'000'000'000;
    fixture.status->refresh();
    EXPECT_EQ(diskChanged.count(), 1);
    EXPECT_EQ(memoryChanged.count(), 0);
    EXPECT_EQ(batteryChanged.count(), 0);

    fixture.setMemory(0.45);
    // No virtual time has passed and the disk reading is the same, so only the memory view has
    // something to report.
    fixture.status->refresh();
    EXPECT_EQ(memoryChanged.count(), 1);
    EXPECT_EQ(diskChanged.count(), 1);

    // Options are the caller's to choose; they do not count as a change of content.
    battery->setOptions(compact);
    EXPECT_EQ(batteryChanged.count(), 0);
}

// The view makes the label its child, returns that same widget as its content and takes its width
// from it even for the compact options.
TEST(IslandStripItemView, ownsTheModulesIndicatorAndDrawsItUnchanged)
{
    ItemFixture fixture;
    // A QPointer turns null when its object is deleted, which is how the check after the block
    // sees that the view took the label with it.
    QPointer<QLabel> indicator = new QLabel(QStringLiteral("2 running"));
    {
        std::unique_ptr<IslandStripItemView> view(
            new IslandStripItemView(IslandStripItem::module(QStringLiteral("board")), *fixture.status,
                                    IslandStripOptions::standard(), indicator, fixture.scheduler));
        EXPECT_EQ(indicator->parentWidget(), view.get());
        EXPECT_EQ(view->content(), indicator.data());
        EXPECT_EQ(view->idealWidth(compact), indicator->sizeHint().width());
    }
    EXPECT_TRUE(indicator.isNull());
}

// The view must wait for the moment its text changes instead of reporting at regular steps from
// its creation. After 19.5 s the clock is at 59.5 s and the text is the same; the last 0.5 s reach
// the full minute and give exactly one report.
TEST(IslandStripItemView, reportsEachNewTimeTextAtItsBoundary)
{
    ItemFixture fixture;
    IslandStripItemView* time = fixture.view(IslandStripItem::time());
    fixture.host.show();
    QSignalSpy changed(time, &IslandStripItemView::contentChanged);
    // The clock starts 40 s into a minute.
    fixture.scheduler.advance(19.5);
    EXPECT_EQ(changed.count(), 0);
    fixture.scheduler.advance(0.5);
    EXPECT_EQ(changed.count(), 1);
}
