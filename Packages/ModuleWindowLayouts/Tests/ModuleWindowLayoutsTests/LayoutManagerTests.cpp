/*
 * Runs a LayoutManager over the fakes and checks how it follows display changes, waits for trust,
 * saves, restores and undoes; the texts and the peek widget come last. Many tests take the same
 * path: open two windows, save them, move them away, restore, and compare the windows with copies
 * taken along the way. Time passes when a test advances the scheduler, and window calls answer at
 * once unless holdsAnswers is set, so results can be read on the next line. Besides the windows,
 * the tests watch what the manager remembers: the undo snapshot, the last outcome and the id of
 * its peek.
 */
#include "LayoutManagerFixture.h"

#include <ModuleWindowLayouts/Views/LayoutPeekContent.h>
#include <ModuleWindowLayouts/Views/LayoutSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LogCapture.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;
using namespace LayoutFixtures;
using Outcome = LayoutManager::Outcome;
using Refusal = LayoutManager::Refusal;

namespace {

class LayoutManagerTest : public ::testing::Test, public LayoutManagerFixture {};

// The same displays with the built-in flag flipped: another setup, the same fingerprint.
DisplaySetup sameFingerprint(const DisplaySetup& setup)
{
    DisplaySetup other = setup;
    // Needs at least one display, because first() on an empty list is not allowed.
    other.displays.first().isBuiltIn = !other.displays.first().isBuiltIn;
    return other;
}

// Counts the info lines logged while it lives; everything else goes on to the test main.
struct InfoLines : TestSupport::LogCapture {
    InfoLines() : TestSupport::LogCapture({.types = {QtInfoMsg}, .passesOnCaptured = false}) {}
};

} // namespace

// Lifecycle and display changes

TEST_F(LayoutManagerTest, followsScreenSignalsOnceAndAppliesABurstOnceAfterItsLastSignal)
{
    manager->start();
    // Starting again must not follow the signals twice; the single timer and the single read
    // checked below depend on it.
    manager->start();
    ASSERT_TRUE(manager->isRunning());
    current = laptopSetup();
    // The setup has been read before this point, so the checks below compare with this count
    // instead of zero.
    const int readsBefore = setupReads;
    for (int i = 0; i < 100; ++i)
        Q_EMIT qGuiApp->primaryScreenChanged(qGuiApp->primaryScreen());
    // A hundred signals share one waiting timer, because a new signal restarts the wait instead of
    // adding another.
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // Three more notices 0.5 s apart: applied 1.5 s after the third.
    for (int i = 0; i < 3; ++i) {
        scheduler.advance(0.5);
        manager->displaysChanged();
    }
    // The notices came at 0.5, 1.0 and 1.5 s, so the change is due at 3.0 s. This step reaches 2.9
    // s, where nothing may have been read yet, and the next one completes the wait.
    scheduler.advance(1.4);
    EXPECT_EQ(setupReads, readsBefore);
    EXPECT_EQ(manager->setup(), deskSetup());
    scheduler.advance(0.1);
    // One reading serves the whole burst, taken when the wait ends and not when a signal arrives.
    EXPECT_EQ(setupReads, readsBefore + 1);
    EXPECT_EQ(manager->setup(), laptopSetup());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LayoutManagerTest, stopEndsTheWaitingChangeAndForgetsUndoAndOutcome)
{
    manager->stop();
    EXPECT_TRUE(poster.dismissedModules.empty()) << "stopping a stopped manager dismisses nothing";

    openTwoWindows();
    const SavedLayout saved = save("Desk");
    moveEverythingAway();
    manager->start();
    // Announced, so that stop() has a peek to dismiss as well as an undo snapshot and an outcome
    // to forget.
    manager->restore(saved.id, true);
    ASSERT_TRUE(manager->undoSnapshot());
    current = laptopSetup();
    // Leaves a change waiting, which stop() has to cancel.
    manager->displaysChanged();
    // Created this late so that the signals of the save and the restore are not counted.
    QSignalSpy changes(manager.get(), &LayoutManager::changed);

    manager->stop();
    EXPECT_FALSE(manager->isRunning());
    EXPECT_FALSE(manager->undoSnapshot());
    EXPECT_FALSE(manager->lastOutcome());
    EXPECT_FALSE(manager->peekID());
    EXPECT_EQ(poster.dismissedModules, std::vector<QString>{"windowLayouts"});
    scheduler.advance(10);
    EXPECT_EQ(manager->setup(), deskSetup()) << "a change still waiting when stopped is never applied";
    Q_EMIT qGuiApp->primaryScreenChanged(qGuiApp->primaryScreen());
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "screen signals are no longer followed";
    EXPECT_GE(changes.count(), 1);
}

TEST_F(LayoutManagerTest, aChangeThatKeepsTheFingerprintKeepsSetupUndoAndOutcome)
{
    openTwoWindows();
    const SavedLayout saved = save("Desk");
    moveEverythingAway();
    manager->start();
    manager->restore(saved.id, false);
    const auto snapshot = manager->undoSnapshot();
    const auto outcome = manager->lastOutcome();
    ASSERT_TRUE(snapshot);

    current = sameFingerprint(deskSetup());
    // Guards the test itself: if the two setups compared equal, the checks below could not tell
    // which of them the manager kept.
    ASSERT_NE(current, deskSetup());
    manager->displaysChanged();
    scheduler.advance(1.5);
    // The fingerprint decides whether the setup is new. With an equal one the manager keeps its
    // earlier setup and drops the new reading, flipped flag included.
    EXPECT_EQ(manager->setup(), deskSetup());
    EXPECT_EQ(manager->undoSnapshot(), snapshot);
    EXPECT_EQ(manager->lastOutcome(), outcome);
}

TEST_F(LayoutManagerTest, aNewSetupRestoresItsAutomaticLayoutOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        bool switchOn;
        bool hasAutomatic;
        bool restores;
    };
    const Case cases[] = {
        {"switch on, automatic layout", true, true, true},
        {"switch off", false, true, false},
        {"no layout for the new setup", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutManagerFixture f;
        // Off while the case is prepared; otherwise going to the laptop setup and back would
        // itself restore an automatic layout.
        f.store.setRestoresAutomatically(false);
        f.openTwoWindows();
        const SavedLayout desk = f.save("Desk");
        f.moveEverythingAway();
        f.manager->restore(desk.id, false); // leaves Undo and an outcome to be cleared
        ASSERT_TRUE(f.manager->undoSnapshot());
        if (c.hasAutomatic) {
            // The manager has not been started yet; displaysChanged() takes effect all the same,
            // so the setup can be switched by hand.
            f.current = laptopSetup();
            f.manager->displaysChanged();
            f.scheduler.advance(1.5);
            const SavedLayout laptop = f.save("Laptop");
            // Laptop is the second layout in the store but the first for its setup, and that is
            // what earns it the automatic mark.
            ASSERT_TRUE(laptop.restoresAutomatically);
            f.current = deskSetup();
            f.manager->displaysChanged();
            f.scheduler.advance(1.5);
        }
        f.store.setRestoresAutomatically(c.switchOn);
        f.manager->start();
        // Switching setups above may have cleared the first Undo, so a second move and restore
        // gives every case an Undo and an outcome to lose.
        f.moveEverythingAway();
        f.manager->restore(desk.id, false);
        // Two stages are kept for later: here the windows stand at their saved places, and in
        // moved they stand 300 to the right and 200 down. The automatic restore must lead to the
        // first, and Undo back to the second.
        const auto afterRestore = f.windows->windows;
        f.moveEverythingAway();
        const auto moved = f.windows->windows;

        InfoLines lines;
        f.current = laptopSetup();
        // Three notices in a row must still end in a single restore, which the log count below
        // confirms.
        for (int i = 0; i < 3; ++i)
            f.manager->displaysChanged();
        f.scheduler.advance(1.5);

        EXPECT_EQ(f.manager->setup(), laptopSetup());
        EXPECT_EQ(lines.count("Display setup changed; restoring a saved layout"), c.restores ? 1 : 0);
        // Without a restore the new setup still clears Undo and outcome, since both belonged to
        // the old one, while the windows stay where they are.
        if (!c.restores) {
            EXPECT_EQ(f.windows->windows, moved);
            EXPECT_FALSE(f.manager->undoSnapshot());
            EXPECT_FALSE(f.manager->lastOutcome());
            EXPECT_TRUE(f.poster.posted.empty());
            continue;
        }
        // The restores in the preparation were not announced, so the one peek here comes from the
        // display change.
        ASSERT_EQ(f.poster.posted.size(), 1u);
        EXPECT_EQ(f.poster.posted[0].title(), "Layout restored");
        EXPECT_EQ(f.poster.posted[0].message(), "Laptop");
        EXPECT_EQ(f.windows->windows, afterRestore) << "the laptop layout was saved where the desk restore left them";
        EXPECT_EQ(f.manager->lastOutcome(), Outcome::restored("Laptop", 2));

        // Made without a parent, so the unique_ptr has to own the widget.
        std::unique_ptr<QWidget> content(f.poster.posted[0].makeContent(nullptr));
        auto* peek = qobject_cast<LayoutPeekContent*>(content.get());
        ASSERT_TRUE(peek);
        // Goes through the button rather than the manager, which also proves that the peek's
        // action is connected to the manager's undo.
        peek->undoButton()->click();
        EXPECT_EQ(f.windows->windows, moved) << "Undo puts back the windows the change found";
        EXPECT_EQ(f.poster.dismissedIDs, std::vector<QUuid>{f.poster.posted[0].id()});
    }
}

TEST_F(LayoutManagerTest, anEmptyReadingIsASetupOfItsOwn)
{
    manager->start();
    current = DisplaySetup();
    manager->displaysChanged();
    scheduler.advance(1.5);
    // A reading without displays is applied like any other and does not leave the desk setup in
    // place.
    EXPECT_EQ(manager->setup(), DisplaySetup());
    EXPECT_TRUE(manager->setup().displays.isEmpty());
}

// Trust

TEST_F(LayoutManagerTest, waitsForTrustWithOnePollThatEndsOnGrantOnRequestOrOnStop)
{
    manager->waitForTrust();
    EXPECT_FALSE(manager->isWaitingForTrust()) << "trusted: nothing to wait for";

    trusted = false;
    // The manager remembers the last trust answer, so the changed flag means nothing to it until
    // it asks again.
    manager->refreshTrust();
    ASSERT_FALSE(manager->isTrusted());
    manager->waitForTrust();
    // Asking twice must not start a second poll, which would double the checks counted below.
    manager->waitForTrust();
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    const int checks = trustChecks;
    scheduler.advance(3);
    EXPECT_EQ(trustChecks, checks + 3) << "once a second";
    trusted = true;
    // The fourth check is the first to see the grant, and it ends the poll by itself.
    scheduler.advance(1);
    EXPECT_TRUE(manager->isTrusted());
    EXPECT_FALSE(manager->isWaitingForTrust());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    trusted = false;
    manager->refreshTrust();
    manager->waitForTrust();
    manager->stopWaitingForTrust();
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    manager->start();
    // trusted is still false from above, so there is a poll for stop() to end.
    manager->waitForTrust();
    manager->stop();
    EXPECT_FALSE(manager->isWaitingForTrust());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LayoutManagerTest, theGateRefusesWhileBusyAndWithoutAccessAndSaysWhich)
{
    openTwoWindows();
    const SavedLayout saved = save("Desk");
    moveEverythingAway();

    // Keeps the restore's window call unanswered, which holds the manager busy until releaseAll().
    windows->holdsAnswers = true;
    manager->restore(saved.id, true);
    ASSERT_TRUE(manager->isBusy());
    // The three layers answer three questions: whether the callback ran, whether the save was
    // refused, and whether a layout was stored.
    std::optional<std::expected<std::optional<SavedLayout>, Refusal>> saveResult;
    manager->saveCurrent("Other", [&](auto result) { saveResult = result; });
    // The refusal arrives while the restore is still out; the save is not queued to run later.
    ASSERT_TRUE(saveResult);
    EXPECT_EQ(*saveResult, std::unexpected(Refusal::busy));
    EXPECT_TRUE(manager->isBusy());
    windows->releaseAll();
    EXPECT_FALSE(manager->isBusy());
    EXPECT_EQ(store.layouts().size(), 1u) << "the save asked during the restore stored nothing";
    windows->holdsAnswers = false;

    struct Case {
        const char* name;
        bool trusted;
        bool available;
    };
    // Both flags are set in every case, so the second one gets back the trust that the first took
    // away.
    for (const Case& c : {Case{"no trust", false, true}, Case{"no display", true, false}}) {
        SCOPED_TRACE(c.name);
        trusted = c.trusted;
        windows->available = c.available;
        // A refused restore must leave the previous outcome standing, because nothing has happened
        // to the windows.
        const auto outcome = manager->lastOutcome();
        std::optional<std::expected<int, Refusal>> restoreResult;
        manager->restore(saved.id, true, [&](auto result) { restoreResult = result; });
        ASSERT_TRUE(restoreResult);
        EXPECT_EQ(*restoreResult, std::unexpected(Refusal::noAccess));
        // Both cases are refused with noAccess, so isTrusted() is what tells missing trust from
        // missing windows access.
        EXPECT_EQ(manager->isTrusted(), c.trusted);
        EXPECT_FALSE(manager->isBusy());
        EXPECT_EQ(manager->lastOutcome(), outcome);
    }
}

TEST_F(LayoutManagerTest, aManagerDestroyedWhileAWindowCallIsOutIsNeverTouched)
{
    openTwoWindows();
    const SavedLayout saved = save("Desk");
    windows->holdsAnswers = true;
    bool answered = false;
    manager->restore(saved.id, true, [&](auto) { answered = true; });
    // Destroys the manager with its window call still out. The fixture shares ownership of the
    // fake windows, so they outlive it and releaseAll() can deliver the late answer, which must
    // not reach the callback.
    manager.reset();
    windows->releaseAll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(store.layouts().size(), 1u);
}

// Save and replace

TEST_F(LayoutManagerTest, savesUnderTheTrimmedNameOrTheDefaultName)
{
    openTwoWindows();
    const QString longName(10000, QLatin1Char('x'));
    struct Case {
        QString given;
        QString stored;
    };
    // The cases build on each other in one store: the blank name comes second and becomes Layout
    // 2, the empty one third and becomes Layout 3. Whitespace goes from the ends alone, so the
    // inner tab and the control character stay, and the long name is not cut.
    const Case cases[] = {
        {"  Desk \n", "Desk"}, {" \t\n ", "Layout 2"}, {"", "Layout 3"}, {"Tab\tinside\u0007", "Tab\tinside\u0007"},
        {longName, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.left(20).toStdString());
        const SavedLayout saved = save(c.given);
        EXPECT_EQ(saved.name, c.stored);
        EXPECT_EQ(saved.setup, deskSetup());
        EXPECT_EQ(saved.windows, windows->windows);
        // Virtual time stands still between the calls, so the exact moment can be compared.
        EXPECT_EQ(saved.savedAt, scheduler.clock().wallNow().toUTC());
        EXPECT_EQ(store.layouts().last(), saved);
        EXPECT_EQ(manager->lastOutcome(), Outcome::saved(c.stored, 2));
        EXPECT_FALSE(manager->isBusy());
    }
    EXPECT_EQ(store.layouts().size(), std::size(cases));
    // The first layout of a setup is marked automatic, and later ones leave that mark alone.
    EXPECT_TRUE(store.layouts().first().restoresAutomatically);
    EXPECT_FALSE(store.layouts().last().restoresAutomatically);
}

TEST_F(LayoutManagerTest, savingWithNoWindowsStoresNothing)
{
    std::optional<std::expected<std::optional<SavedLayout>, Refusal>> result;
    manager->saveCurrent("Desk", [&](auto r) { result = r; });
    ASSERT_TRUE(result && result->has_value());
    // Having nothing to save is not a refusal: the expected holds a value, and the optional inside
    // it is empty.
    EXPECT_FALSE(**result);
    EXPECT_EQ(manager->lastOutcome(), Outcome::nothingToSave());
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_FALSE(manager->isBusy());
}

TEST_F(LayoutManagerTest, defaultNameCountsDistinctNamesOfTheCurrentSetup)
{
    struct Case {
        QStringList names;
        QString expected;
    };
    // The number starts at one more than the count of distinct names and goes up while that name
    // is taken. Layout 1 and Layout 3 make two names, so 3 is tried, found in use, and 4 is
    // chosen; Same twice counts once and gives 2.
    const Case cases[] = {
        {{}, "Layout 1"},
        {{"Work", "Home"}, "Layout 3"},
        {{"Layout 1", "Layout 3"}, "Layout 4"},
        {{"Same", "Same"}, "Layout 2"},
        {{"Layout 2"}, "Layout 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        QList<SavedLayout> layouts;
        for (const QString& name : c.names)
            layouts.append(layout(name, deskSetup()));
        layouts.append(layout("Layout 1", laptopSetup())); // another setup's names do not count
        store.setLayouts(layouts);
        EXPECT_EQ(manager->defaultName(), c.expected);
    }
}

TEST_F(LayoutManagerTest, replacingKeepsNameAndMarkAndTakesTheWindowsOpenNow)
{
    openTwoWindows();
    const SavedLayout saved = save("Desk");
    moveEverythingAway();
    // Moves the clock on, so that the new savedAt can be told from the first one.
    scheduler.advance(60);
    manager->updateLayout(saved.id);
    const SavedLayout updated = store.layouts().first();
    EXPECT_EQ(updated.name, "Desk");
    EXPECT_TRUE(updated.restoresAutomatically);
    EXPECT_EQ(updated.windows, windows->windows);
    EXPECT_EQ(updated.savedAt, saved.savedAt.addSecs(60));
    EXPECT_EQ(manager->lastOutcome(), Outcome::saved("Desk", 2));

    windows->windows.clear();
    manager->updateLayout(saved.id);
    // With no windows open, the stored layout stays as it was instead of being replaced by an
    // empty one.
    EXPECT_EQ(store.layouts().first(), updated);
    EXPECT_EQ(manager->lastOutcome(), Outcome::nothingToSave());

    std::optional<std::expected<void, Refusal>> result;
    manager->updateLayout(QUuid::createUuid(), [&](auto r) { result = r; });
    EXPECT_EQ(result, std::unexpected(Refusal::notFound));
}

// Restore and undo

TEST_F(LayoutManagerTest, aMovingRestoreKeepsUndoAndAnnouncesWhenAsked)
{
    openTwoWindows();
    const SavedLayout saved = save("Desk");
    moveEverythingAway();
    // Taken after the move, so this is where Undo must lead, as opposed to the places stored in
    // the layout.
    const auto before = windows->windows;

    std::optional<std::expected<int, Refusal>> moved;
    manager->restore(saved.id, true, [&](auto r) { moved = r; });
    EXPECT_EQ(moved, 2);
    // Compares complete records in order, so titles and sizes must match along with the positions.
    EXPECT_EQ(windows->windows, saved.windows);
    EXPECT_EQ(manager->undoSnapshot(), before);
    EXPECT_EQ(manager->lastOutcome(), Outcome::restored("Desk", 2));
    ASSERT_EQ(poster.posted.size(), 1u);
    const NotchKit::NotchActivity& peek = poster.posted[0];
    EXPECT_EQ(peek.moduleID(), "windowLayouts");
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
    EXPECT_EQ(peek.duration(), 6.0);
    EXPECT_EQ(peek.style(), NotchKit::NotchActivity::Style::standard);
    EXPECT_EQ(peek.title(), "Layout restored");
    EXPECT_EQ(peek.message(), "Desk");
    EXPECT_FALSE(peek.status());
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.isFeedback());
    EXPECT_EQ(manager->peekID(), peek.id());

    // Again: nothing moves, the first restore's Undo stays, no second peek.
    manager->restore(saved.id, true, [&](auto r) { moved = r; });
    EXPECT_EQ(moved, 0);
    // A restore that moves nothing still sets the outcome but must not take a new snapshot. The
    // snapshot would hold the restored places, and Undo could no longer bring back the windows as
    // they were.
    EXPECT_EQ(manager->undoSnapshot(), before);
    EXPECT_EQ(manager->lastOutcome(), Outcome::restored("Desk", 0));
    EXPECT_EQ(poster.posted.size(), 1u);

    // Undo goes back to before the first restore, takes the peek away, and works once.
    manager->undoRestore();
    EXPECT_EQ(windows->windows, before);
    EXPECT_FALSE(manager->undoSnapshot());
    EXPECT_FALSE(manager->peekID());
    EXPECT_EQ(manager->lastOutcome(), Outcome::undone(2));
    EXPECT_EQ(poster.dismissedIDs, std::vector<QUuid>{peek.id()});
    // Counts the calls into window access, so the second undo must not even reach it.
    const int restores = windows->restores;
    manager->undoRestore();
    EXPECT_EQ(windows->restores, restores);
}

TEST_F(LayoutManagerTest, restoresWithoutPeekUnknownIdsAndOtherSetups)
{
    openTwoWindows();
    const SavedLayout desk = save("Desk");
    moveEverythingAway();
    manager->restore(desk.id, false);
    EXPECT_TRUE(poster.posted.empty()) << "announcing off";
    EXPECT_TRUE(manager->undoSnapshot());

    // The id is looked up before trust is checked, so an unknown one leaves this count unchanged.
    const int checks = trustChecks;
    std::optional<std::expected<int, Refusal>> result;
    manager->restore(QUuid::createUuid(), true, [&](auto r) { result = r; });
    EXPECT_EQ(result, std::unexpected(Refusal::notFound));
    EXPECT_EQ(trustChecks, checks) << "an unknown id does not take the gate";

    // Belongs to the laptop setup while the desk one is current, and names just the terminal, so
    // one of the two open windows moves. Declining layouts of other setups is left to the command.
    SavedLayout other = layout("Elsewhere", laptopSetup(), true, {window("org.gnome.Terminal", "shell", 5, 5)});
    store.add(other);
    manager->restore(other.id, false, [&](auto r) { result = r; });
    EXPECT_EQ(result, 1) << "the manager does not check the setup";
}

// Texts

TEST(LayoutTexts, outcomesSummariesAndSetups)
{
    struct OutcomeCase {
        Outcome outcome;
        QString text;
    };
    // The name with %1 and %n must come out literally. Filling a Qt text by chained arg() calls
    // would treat a marker inside the name as the next one to replace.
    const OutcomeCase outcomes[] = {
        {Outcome::saved("Desk", 3), "Saved \u201CDesk\u201D with 3 windows"},
        {Outcome::restored("Desk", 0), "\u201CDesk\u201D is already in place"},
        {Outcome::restored("Desk", 3), "Restored \u201CDesk\u201D \u00B7 3 windows moved"},
        {Outcome::restored("%1 %n", 1), "Restored \u201C%1 %n\u201D \u00B7 1 windows moved"},
        {Outcome::undone(4), "Windows put back"},
        {Outcome::nothingToSave(), "No windows to save"},
    };
    for (const OutcomeCase& c : outcomes) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.outcome.text(), c.text);
    }

    const auto w = [](const QString& app) { return LayoutManagerFixture::window(app, "t", 0, 0); };
    struct SummaryCase {
        QList<WindowRecord> windows;
        QString text;
    };
    // Windows are counted singly and apps by distinct id: a, a, b, c, c makes five windows but
    // three apps.
    const SummaryCase summaries[] = {
        {{}, "0 windows \u00B7 0 apps"},
        {{w("a"), w("a"), w("b"), w("c"), w("c")}, "5 windows \u00B7 3 apps"},
    };
    for (const SummaryCase& c : summaries) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(layout("L", deskSetup(), false, c.windows).contentSummary(), c.text);
    }

    const DisplayInfo builtIn{1, 1, 0, 0, 0, 1512, 982, true};
    const DisplayInfo external{2, 2, 0, 1512, 0, 2560, 1440, false};
    // Stands right of the other two: 1512 plus 2560 gives the x of 4072.
    const DisplayInfo external2{3, 3, 0, 4072, 0, 1920, 1080, false};
    struct SetupCase {
        QList<DisplayInfo> displays;
        QString text;
    };
    // The built-in display is named and the others are merely counted, so three displays with one
    // built in read as 2 external.
    const SetupCase setups[] = {
        {{builtIn}, "Built-in display"},
        {{builtIn, external, external2}, "Built-in + 2 external"},
        {{external}, "1 external"},
        {{}, "No display"},
    };
    for (const SetupCase& c : setups) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DisplaySetup(c.displays).summary(), c.text);
    }
}

// The peek

TEST(LayoutPeekContent, showsTitleAndCutNameAndUndoes)
{
    int undos = 0;
    // W is a wide letter, so 60 of them are meant to overrun the width limit whatever font the
    // test gets.
    const QString name = QString(60, QLatin1Char('W'));
    LayoutPeekContent peek("Layout restored", name, [&] { ++undos; });
    peek.resize(600, 40);
    // Qt lays out a widget's children when it is shown, so the widths below mean something only
    // after this.
    peek.show();
    EXPECT_EQ(peek.titleText()->text(), "Layout restored");
    // text() keeps the full name; the cut with the ellipsis, U+2026, affects displayedText()
    // alone.
    EXPECT_EQ(peek.nameText()->text(), name);
    EXPECT_LE(peek.nameText()->width(), LayoutPeekContent::maximumTextWidth);
    EXPECT_TRUE(peek.nameText()->displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(peek.symbol()->systemImage(), "rectangle.split.2x1");
    EXPECT_EQ(peek.symbol()->color(), QColor(174, 174, 178));
    EXPECT_EQ(peek.undoButton()->text(), "Undo");
    EXPECT_EQ(peek.undoButton()->kind(), HubDesign::PillButton::Kind::accent);
    // The widget just calls the function it was given, once per click; putting windows back is the
    // caller's part.
    peek.undoButton()->click();
    EXPECT_EQ(undos, 1);
}
