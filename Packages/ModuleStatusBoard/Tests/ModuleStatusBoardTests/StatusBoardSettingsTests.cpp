/*
 * Checks how the status board settings read, store and announce the accept switch and the set of
 * states that peek, all on an in-memory store. The switch and each state have a Boolean key of
 * their own, and a key that is missing or holds another type falls back to its default. Every
 * assignment is written, and a value that could not be read is first copied to a second key.
 */
#include <ModuleStatusBoard/Models/StatusBoardSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusBoardSettings;
using State = ModuleStatusBoard::StatusUpdate::State;
using StateSet = StatusBoardSettings::StateSet;

TEST(StatusBoardSettings, readsStoredBooleansOverTheDefaults)
{
    struct Row {
        const char* name;
        std::vector<std::pair<QString, HubCore::UserDefaults::Value>> stored;
        bool accepts;
        StateSet peeks;
    };
    // The defaults are not accepting, and peeking for waiting, done and failed. Stored keys change
    // them one at a time: done off and info on leave waiting, failed and info. The texts "yes" and
    // "no" are not read as Booleans.
    const Row rows[] = {
        {"nothing stored", {}, false, {State::waiting, State::done, State::failed}},
        {"done off, info on",
         {{"statusBoard.peek.done", false}, {"statusBoard.peek.info", true}},
         false,
         {State::waiting, State::failed, State::info}},
        {"a string where a Boolean belongs reads as the default",
         {{"statusBoard.peek.failed", QStringLiteral("no")}, {"statusBoard.acceptsStatuses", QStringLiteral("yes")}},
         false,
         {State::waiting, State::done, State::failed}},
        {"accepting stored on",
         {{"statusBoard.acceptsStatuses", true}},
         true,
         {State::waiting, State::done, State::failed}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HubCore::InMemoryDefaults defaults;
        // Written straight to the store before the settings object exists, as if left by an
        // earlier run.
        for (const auto& [key, value] : row.stored)
            defaults.setValue(key, value);
        const StatusBoardSettings settings(defaults);
        EXPECT_EQ(settings.acceptsStatuses(), row.accepts);
        EXPECT_EQ(settings.peekStates(), row.peeks);
    }
}

TEST(StatusBoardSettings, writesEveryAssignmentButTellsOnlyOfChanges)
{
    HubCore::InMemoryDefaults defaults;
    StatusBoardSettings settings(defaults);
    // Both spies are attached before the first assignment, so a signal for the unchanged value
    // would be caught.
    QSignalSpy accepting(&settings, &StatusBoardSettings::acceptsStatusesChanged);
    QSignalSpy peeks(&settings, &StatusBoardSettings::peekStatesChanged);

    // False is already the value in force, through the default.
    settings.setAcceptsStatuses(false);
    EXPECT_EQ(defaults.boolValue("statusBoard.acceptsStatuses"), false) << "written although unchanged";
    EXPECT_EQ(accepting.size(), 0);
    settings.setAcceptsStatuses(true);
    EXPECT_EQ(defaults.boolValue("statusBoard.acceptsStatuses"), true);
    EXPECT_EQ(accepting.size(), 1);

    settings.setPeeks(true, State::done);
    EXPECT_EQ(settings.peekStates(), StateSet({State::waiting, State::done, State::failed}));
    EXPECT_EQ(defaults.boolValue("statusBoard.peek.done"), true) << "an already chosen state is stored explicitly";
    EXPECT_EQ(peeks.size(), 1) << "peek observers hear of every call";
    // Starting from waiting, done and failed, this takes done out and the next call puts running
    // in.
    settings.setPeeks(false, State::done);
    settings.setPeeks(true, State::running);
    EXPECT_EQ(settings.peekStates(), StateSet({State::running, State::waiting, State::failed}));

    // A second object on the same store has only the stored keys to go by, so equal answers show
    // that the changes were really saved.
    const StatusBoardSettings reread(defaults);
    EXPECT_TRUE(reread.acceptsStatuses());
    EXPECT_EQ(reread.peekStates(), settings.peekStates());
}

TEST(StatusBoardSettings, keepsAnUnreadableValueAsideBeforeWritingOverIt)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setString("statusBoard.acceptsStatuses", QStringLiteral("sure"));
    // Set up before the settings object, so the warning is awaited from the first read on.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(
        QRegularExpression(QStringLiteral("^Kept an unreadable stored value of statusBoard.acceptsStatuses ")));
    StatusBoardSettings settings(defaults);
    // Just reading as the default must leave the store as it was; the copy is made only when an
    // assignment is about to replace the text.
    EXPECT_FALSE(defaults.contains("statusBoard.acceptsStatuses.unreadable")) << "reading never writes";
    settings.setAcceptsStatuses(true);
    // The old text now lives under the key with the added suffix, and the original key holds a
    // proper Boolean.
    EXPECT_EQ(defaults.stringValue("statusBoard.acceptsStatuses.unreadable"), QStringLiteral("sure"));
    EXPECT_EQ(defaults.boolValue("statusBoard.acceptsStatuses"), true);
}
