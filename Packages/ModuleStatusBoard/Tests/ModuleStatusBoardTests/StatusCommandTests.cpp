/*
 * Checks both directions between a status command and the dictionary it travels in. Writing puts
 * in the entries the command holds, with their texts unchanged. Reading gives a command or
 * nothing, depending on the types, lengths and number of entries. State names and the comparison
 * of updates are tested first, because the later checks on whole commands rest on them.
 */
#include <ModuleStatusBoard/Models/StatusChannel.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>
#include <ModuleStatusBoard/Models/StatusWire.h>

#include <QDBusObjectPath>
#include <QDBusSignature>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusUpdate;
using State = StatusUpdate::State;

namespace {

// Detail and key come last so that a call can leave them off, although the struct itself holds the
// detail before the state.
StatusUpdate status(QString source, QString title, State state, std::optional<QString> detail = {},
                    std::optional<QString> key = {})
{
    return StatusUpdate{std::move(source), std::move(title), std::move(detail), state, std::move(key)};
}

// A valid show command in four entries. The cases below change it in one place, so a refusal can
// be put down to that change.
QVariantMap showEntries()
{
    return {{"action", "show"}, {"source", "ci"}, {"title", "Tests passed"}, {"state", "done"}};
}

// Inserting replaces the value of a key that is already there, so this both alters and adds
// entries. The map is taken by value and the caller's stays as it was.
QVariantMap with(QVariantMap map, const QString& key, const QVariant& value)
{
    map.insert(key, value);
    return map;
}

QVariantMap without(QVariantMap map, const QString& key)
{
    map.remove(key);
    return map;
}

// Adds keys outside the six until the dictionary has `count` entries.
QVariantMap paddedTo(QVariantMap map, qsizetype count)
{
    // Stops by size, not by the number of inserts: four entries padded to eight gain extra0 to
    // extra3.
    for (int index = 0; map.size() < count; ++index)
        map.insert(QStringLiteral("extra%1").arg(index), QStringLiteral("x"));
    return map;
}

} // namespace

TEST(StatusUpdate, readsStateNamesExactly)
{
    for (State state : ModuleStatusBoard::allStatusStates)
        EXPECT_EQ(HubCore::fromString<ModuleStatusBoard::StatusUpdate::State>(ModuleStatusBoard::toString(state)),
                  state);
    // No case folding and no trimming, unlike the command line, which takes FAILED for failed
    // before a command is made.
    for (const char* name : {"Done", "DONE", " done", "finished", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HubCore::fromString<ModuleStatusBoard::StatusUpdate::State>(QString::fromUtf8(name)), std::nullopt);
    }
    EXPECT_EQ(HubCore::fromString<ModuleStatusBoard::StatusChannel>(u"commandLine"),
              ModuleStatusBoard::StatusChannel::commandLine);
    EXPECT_EQ(HubCore::fromString<ModuleStatusBoard::StatusChannel>(u"CommandLine"), std::nullopt);
}

TEST(StatusUpdate, comparesTextsByCanonicalEquivalence)
{
    const QString composed = QStringLiteral("Caf\u00E9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    // Source and detail swap spellings between the two sides, so both fields have to be compared
    // by canonical equivalence for this to hold.
    EXPECT_EQ(status(composed, "t", State::done, decomposed), status(decomposed, "t", State::done, composed));
    EXPECT_NE(status("a", "t", State::done), status("a", "t", State::failed));
    // A null QString is still a detail that is present, so it does not equal an absent one.
    EXPECT_NE(status("a", "t", State::done, QString()), status("a", "t", State::done));
}

TEST(StatusCommand, writesOnlyTheEntriesItHolds)
{
    // An absent detail, key or source leaves no entry at all, whereas an empty title is written as
    // empty text. The action is written for show too, though reading can do without it.
    const struct {
        const char* name;
        StatusCommand command;
        QVariantMap expected;
    } rows[] = {
        {"show with detail and key",
         StatusCommand::show(status("ci", "Build", State::running, "step 2", "job")),
         {{"action", "show"},
          {"source", "ci"},
          {"title", "Build"},
          {"state", "running"},
          {"detail", "step 2"},
          {"key", "job"}}},
        {"show without either",
         StatusCommand::show(status("ci", "Build", State::info)),
         {{"action", "show"}, {"source", "ci"}, {"title", "Build"}, {"state", "info"}}},
        {"texts are not cleaned",
         StatusCommand::show(status(" ci\n", "", State::failed)),
         {{"action", "show"}, {"source", " ci\n"}, {"title", ""}, {"state", "failed"}}},
        {"clear everything", StatusCommand::clear(), {{"action", "clear"}}},
        {"clear a key", StatusCommand::clear(std::nullopt, "job"), {{"action", "clear"}, {"key", "job"}}},
        {"clear source and key",
         StatusCommand::clear("ci", "job"),
         {{"action", "clear"}, {"source", "ci"}, {"key", "job"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.command.userInfo(), row.expected);
    }
}

TEST(StatusCommand, readsBackWhatItWrites)
{
    // The longest value allowed, filled with é. It takes one UTF-16 unit but two bytes in UTF-8,
    // so a limit counted in bytes would refuse this text.
    const QString longest(ModuleStatusBoard::StatusWire::maximumValueLength, QChar(u'é'));
    const StatusCommand commands[] = {
        StatusCommand::show(status(longest, longest, State::waiting, longest, longest)),
        StatusCommand::show(status("ci", "Build", State::done)),
        StatusCommand::show(status("", "", State::info)),
        StatusCommand::clear(),
        StatusCommand::clear(longest, std::nullopt),
        StatusCommand::clear(std::nullopt, longest),
    };
    for (const StatusCommand& command : commands)
        EXPECT_EQ(StatusCommand::fromUserInfo(command.userInfo()), command);
}

TEST(StatusCommand, readsOnlyDictionariesWithinTheWireForm)
{
    // The limit is spelled out as 4096 and 4097 units, so changing the wire constant makes this
    // test fail instead of moving along with it.
    const QString longest(4096, QLatin1Char('x'));
    const QString tooLong(4097, QLatin1Char('x'));
    const StatusCommand shown = StatusCommand::show(status("ci", "Tests passed", State::done));
    const std::optional<StatusCommand> none;
    const QVariantMap clearing{{"action", "clear"}};
    // Unknown keys count towards the limit of eight entries, but their values are not examined,
    // not even for length. Padding therefore still reads at eight entries and is refused at nine,
    // for show and clear alike.
    const struct {
        // Clear checks only its source and key, so a number as title or an unknown state does no
        // harm. An empty source is kept as present and empty; it is the board that later treats a
        // blank source as no filter.
        const char* name;
        // Several wrong types, such as 42 or a byte array, are ones that QVariant would readily
        // convert to text. Reading has to test the stored type, since a plain toString would let
        // them through.
        QVariantMap userInfo;
        // No value means that the whole dictionary is refused. The empty one counts as a show for
        // want of an action and then fails because it has no source, title or state.
        std::optional<StatusCommand> expected;
    } rows[] = {
        {"show", showEntries(), shown},
        {"no action reads as show", without(showEntries(), "action"), shown},
        {"action in capitals", with(showEntries(), "action", "Show"), none},
        {"empty action", with(showEntries(), "action", ""), none},
        {"other action", with(showEntries(), "action", "hide"), none},
        {"action not a text", with(showEntries(), "action", 1), none},
        {"missing source", without(showEntries(), "source"), none},
        {"missing title", without(showEntries(), "title"), none},
        {"missing state", without(showEntries(), "state"), none},
        {"state in capitals", with(showEntries(), "state", "Done"), none},
        {"unknown state", with(showEntries(), "state", "finished"), none},
        {"title not a text", with(showEntries(), "title", QByteArray("Tests passed")), none},
        {"detail not a text", with(showEntries(), "detail", 42), none},
        {"key not a text", with(showEntries(), "key", QStringList{"k"}), none},
        {"title a bus object path", with(showEntries(), "title", QVariant::fromValue(QDBusObjectPath("/ci"))), none},
        {"title of 4096 units", with(showEntries(), "title", longest),
         StatusCommand::show(status("ci", longest, State::done))},
        {"title of 4097 units", with(showEntries(), "title", tooLong), none},
        {"detail of 4097 units", with(showEntries(), "detail", tooLong), none},
        {"key of 4097 units", with(showEntries(), "key", tooLong), none},
        {"unknown key ignored", with(showEntries(), "colour", "red"), shown},
        {"unknown key too long still ignored", with(showEntries(), "colour", tooLong), shown},
        {"show with 8 entries", paddedTo(showEntries(), 8), shown},
        {"show with 9 entries", paddedTo(showEntries(), 9), none},
        {"clear alone", clearing, StatusCommand::clear()},
        {"clear ignores show fields", with(with(clearing, "title", 5), "state", "Nope"), StatusCommand::clear()},
        {"clear with source and key", with(with(clearing, "source", "ci"), "key", "job"),
         StatusCommand::clear("ci", "job")},
        {"clear with empty source", with(clearing, "source", ""), StatusCommand::clear(QString(), std::nullopt)},
        {"clear with source not a text", with(clearing, "source", 3), none},
        {"clear with key a bus signature", with(clearing, "key", QVariant::fromValue(QDBusSignature("s"))), none},
        {"clear with key of 4097 units", with(clearing, "key", tooLong), none},
        {"clear with 8 entries", paddedTo(clearing, 8), StatusCommand::clear()},
        {"clear with 9 entries", paddedTo(clearing, 9), none},
        {"empty dictionary", {}, none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StatusCommand::fromUserInfo(row.userInfo), row.expected);
    }
}
