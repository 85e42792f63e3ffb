/*
 * Checks the restore and save commands from the caller's side: the outcome handed to the callback,
 * the reply peek posted for it, and the list of layouts offered for choosing. The fixture's
 * helpers issue a command, release any held window calls, and then read the outcome that the
 * callback left in a local. Most expectations sit in one table, whose cases run one after the
 * other on a newly built fixture that already holds a layout named Desk. The last tests cover a
 * restore whose peek replaces the reply and a name that is too long.
 */
#include "LayoutsModuleFixture.h"

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;
using namespace LayoutFixtures;
using HubCore::CommandOutcome;
using HubCore::HubStatus;

namespace {

struct CommandsFixture : LayoutsModuleFixture {
    // The callback writes into a local, so it must have run by the time releaseAll() returns. An
    // outcome that has not arrived by then makes value() throw, which ends the test instead of
    // comparing a made-up result.
    CommandOutcome restore(const std::optional<QUuid>& id)
    {
        std::optional<CommandOutcome> outcome;
        module.commands().restoreLayout(id, [&](const CommandOutcome& o) { outcome = o; });
        windows->releaseAll();
        return outcome.value();
    }
    // Works like restore() above; a nullopt name asks the command to choose the default name
    // itself.
    CommandOutcome saveNamed(const std::optional<QString>& name)
    {
        std::optional<CommandOutcome> outcome;
        module.commands().saveLayout(name, [&](const CommandOutcome& o) { outcome = o; });
        windows->releaseAll();
        return outcome.value();
    }
    // The reply peek's title and message, when one was posted for the last command.
    std::optional<std::pair<QString, QString>> lastReply(std::size_t before) const
    {
        // The caller counts the replies before it runs the command, so an unchanged count means
        // that nothing new was posted and an older reply is not mistaken for this one.
        if (replies.posted.size() == before)
            return std::nullopt;
        const auto& peek = replies.posted.back();
        // A reply to a command carries the requested mark, while the peek that the manager posts
        // after a restore does not.
        EXPECT_TRUE(peek.isRequested());
        return std::pair(peek.title(), peek.message().value_or(QString()));
    }
};

class LayoutCommandsTest : public ::testing::Test, public CommandsFixture {};

} // namespace

TEST_F(LayoutCommandsTest, choicesAreTheCurrentSetupsNewestFirstAndLookupSpansEverySetup)
{
    EXPECT_TRUE(module.commands().layoutChoices().isEmpty());
    SavedLayout nine = layout("Nine", deskSetup()), ten = layout("Ten", deskSetup()),
                eight = layout("Eight", deskSetup());
    // layout() gives its results the same savedAt, so the times are set apart here. The store
    // receives Nine, Ten, Other, Eight, and the expected Ten, Nine, Eight therefore has to come
    // from sorting by time.
    nine.savedAt = at(9 * 3600);
    ten.savedAt = at(10 * 3600);
    eight.savedAt = at(8 * 3600);
    // Other keeps the default time of 760000000 s, far later than Ten's 36000 s, and is marked
    // automatic. It would lead the choices and win the restore without an id if either looked
    // beyond the current setup.
    const SavedLayout other = layout("Other", laptopSetup(), true);
    store.setLayouts({nine, ten, other, eight});
    QStringList names;
    for (const LayoutChoice& choice : module.commands().layoutChoices())
        names.append(choice.name);
    EXPECT_EQ(names, QStringList({"Ten", "Nine", "Eight"}));
    EXPECT_EQ(module.commands().layoutChoice(other.id), (LayoutChoice{other.id, "Other", 1}));
    EXPECT_FALSE(module.commands().layoutChoice(QUuid::createUuid()));

    // Without an id: the newest, unless the setup has an automatic layout.
    openTwoWindows();
    EXPECT_EQ(restore(std::nullopt).title, "Ten");
    // Eight is the oldest of the desk layouts, so its automatic mark alone can put it ahead of
    // Ten. The store was given copies, so the list has to be set again for the mark to count.
    eight.restoresAutomatically = true;
    store.setLayouts({nine, ten, other, eight});
    EXPECT_EQ(restore(std::nullopt).title, "Eight");
}

TEST_F(LayoutCommandsTest, answersEveryRestoreAndSaveWithItsOutcomeAndReply)
{
    const QString permission = "Window Layouts needs the Accessibility permission. Allow it in Brimvale settings.";
    // run receives the fixture so that a case can arrange its own starting state before it issues
    // the command; posts says whether a reply peek must follow.
    struct Case {
        const char* name;
        std::function<CommandOutcome(CommandsFixture&)> run;
        CommandOutcome expected;
        bool posts;
    };
    // Looks Desk up when the case runs, because every case gets its own fixture and so its own
    // saved layout.
    const auto desk = [](CommandsFixture& t) { return t.store.layouts().first(); };
    const Case cases[] = {
        {"restore, nothing saved",
         [](CommandsFixture& t) {
             // The loop has saved Desk by now, so the list must be emptied to reach this answer.
             t.store.setLayouts({});
             return t.restore(std::nullopt);
         },
         {"No layout is saved for these displays yet.", "Window Layouts", "None saved"},
         true},
        {"restore, unknown id",
         [](CommandsFixture& t) { return t.restore(QUuid::createUuid()); },
         {"That layout no longer exists.", "Window Layouts", "Not found", HubStatus::warning},
         true},
        {"restore, other displays",
         [](CommandsFixture& t) {
             // The command turns down a layout of another setup, whereas LayoutManager::restore()
             // would carry it out.
             const SavedLayout other = layout("Away", laptopSetup());
             t.store.add(other);
             return t.restore(other.id);
         },
         {"\u201CAway\u201D was saved for a different set of displays.", "Away", "Other displays", HubStatus::warning},
         true},
        {"restore, nothing moves",
         [desk](CommandsFixture& t) { return t.restore(desk(t).id); },
         {"\u201CDesk\u201D is already in place, or its windows are not open.", "Desk", "Nothing to move"},
         true},
        {"restore, one window",
         [desk](CommandsFixture& t) {
             // Moves one of the two windows off its saved place, so the message must count one and
             // use the singular wording.
             t.windows->windows[0].x += 50;
             return t.restore(desk(t).id);
         },
         {"Moved one window into \u201CDesk\u201D.", "Desk", "Restored", HubStatus::ok},
         false},
        {"restore, two windows",
         [desk](CommandsFixture& t) {
             t.moveEverythingAway();
             return t.restore(desk(t).id);
         },
         {"Moved 2 windows into \u201CDesk\u201D.", "Desk", "Restored", HubStatus::ok},
         false},
        {"restore while busy",
         [desk](CommandsFixture& t) {
             // Holding the answers keeps the save unfinished, so the manager is still busy when
             // the restore is asked for. The flag is cleared before the release so that follow-up
             // calls are not held as well.
             t.windows->holdsAnswers = true;
             t.manager->saveCurrent("Held");
             std::optional<CommandOutcome> outcome;
             t.module.commands().restoreLayout(desk(t).id, [&](const CommandOutcome& o) { outcome = o; });
             t.windows->holdsAnswers = false;
             t.windows->releaseAll();
             return outcome.value();
         },
         {"Window Layouts is busy with another layout. Try again in a moment.", "Window Layouts", "Busy",
          HubStatus::warning},
         true},
        {"restore without trust",
         [desk](CommandsFixture& t) {
             t.trusted = false;
             return t.restore(desk(t).id);
         },
         {permission, "Window Layouts", "Permission needed", HubStatus::warning},
         true},
        {"save without trust",
         [](CommandsFixture& t) {
             t.trusted = false;
             return t.saveNamed("Work");
         },
         {permission, "Window Layouts", "Permission needed", HubStatus::warning},
         true},
        {"save, no windows",
         [](CommandsFixture& t) {
             t.windows->windows.clear();
             return t.saveNamed(std::nullopt);
         },
         {"There are no windows to save.", "Window Layouts", "Nothing to save", HubStatus::warning},
         true},
        {"save, one window",
         [](CommandsFixture& t) {
             t.windows->windows.removeLast();
             // The blanks and the line break around the name must be gone from the message and the
             // title alike.
             return t.saveNamed("  Solo \n");
         },
         {"Saved \u201CSolo\u201D with one window.", "Solo", "Saved", HubStatus::ok},
         true},
        {"save, default name",
         [](CommandsFixture& t) { return t.saveNamed(std::nullopt); },
         {"Saved \u201CLayout 2\u201D with 2 windows.", "Layout 2", "Saved", HubStatus::ok},
         true},
        {"save while a restore runs",
         [desk](CommandsFixture& t) {
             t.moveEverythingAway();
             t.windows->holdsAnswers = true;
             // Started directly on the manager and left unanswered, so the save command that
             // follows meets a busy manager.
             t.manager->restore(desk(t).id, false);
             std::optional<CommandOutcome> outcome;
             t.module.commands().saveLayout("Late", [&](const CommandOutcome& o) { outcome = o; });
             t.windows->holdsAnswers = false;
             t.windows->releaseAll();
             return outcome.value();
         },
         {"Window Layouts is busy with another layout. Try again in a moment.", "Window Layouts", "Busy",
          HubStatus::warning},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases drop trust, remove windows or empty the store, so sharing one fixture would let
        // them affect the cases after them.
        CommandsFixture t;
        t.openTwoWindows();
        // Desk is the one layout stored at this point, which is why the default name case expects
        // Layout 2.
        t.save("Desk");
        const qsizetype layouts = t.store.layouts().size();
        const std::size_t before = t.replies.posted.size();
        const CommandOutcome outcome = c.run(t);
        EXPECT_EQ(outcome, c.expected);
        const auto reply = t.lastReply(before);
        if (c.posts) {
            // The next lines dereference the reply, so a missing one has to stop the test here.
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->first, c.expected.title);
            EXPECT_EQ(reply->second, c.expected.detail);
        } else {
            EXPECT_FALSE(reply);
        }
        // Refused commands must leave the manager free too, or later commands would be answered as
        // busy.
        EXPECT_FALSE(t.manager->isBusy());
        if (!t.trusted) {
            EXPECT_EQ(t.store.layouts().size(), layouts) << "without trust nothing is stored";
        }
    }
}

TEST_F(LayoutCommandsTest, aMovingRestoreShowsTheManagersPeekInsteadOfAReply)
{
    // One center for both, as in the application.
    LayoutsModuleFixture f(true);
    f.openTwoWindows();
    const SavedLayout desk = f.save("Desk");
    f.moveEverythingAway();
    f.module.commands().restoreLayout(desk.id, [](const CommandOutcome&) {});
    // Both kinds of peek land in this one poster, so a count of one shows that the command added
    // no reply beside the manager's peek.
    ASSERT_EQ(f.poster.posted.size(), 1u);
    EXPECT_EQ(f.poster.posted[0].title(), "Layout restored");
    EXPECT_FALSE(f.poster.posted[0].isRequested());
}

TEST_F(LayoutCommandsTest, namesFromOutsideAreBounded)
{
    openTwoWindows();
    const CommandOutcome outcome = saveNamed(QString(10000, QLatin1Char('n')));
    // The bound belongs to the command: the manager's own save keeps a name of 10000 characters
    // whole.
    EXPECT_EQ(store.layouts().last().name.size(), WindowLayoutsCommands::maximumNameLength);
    // The outcome must show the shortened name that was stored, not the one passed in.
    EXPECT_EQ(outcome.title, store.layouts().last().name);
}
