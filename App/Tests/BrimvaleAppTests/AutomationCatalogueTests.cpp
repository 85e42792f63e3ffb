/*
 * Puts calls, entity queries and shortcuts to an in-memory catalogue and compares what comes back,
 * with no bus or running application involved. The fixture registers an option list, an entity
 * type and an action that refers to both, and records the parameters that reach the action's body.
 * Raw name and value pairs go through check(), which gives a filled-in map or a named error, and
 * perform() is held to the same verdict for the same input. Entity lists and options come from
 * callbacks that read fixture or test state, so a test can change them between two calls and see
 * whether they are read again.
 */
#include <App/Intents/AutomationCatalogue.h>

#include <QDBusVariant>
#include <QJsonArray>
#include <QLocale>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using Type = AutomationParameterType;
using Given = AutomationCatalogue::Given;

AutomationText plain(const char* text) { return {"AutomationCatalogueTests", text}; }

// One action with a parameter of every type, and a wall entity type to paint on.
struct CatalogueFixture {
    // The callbacks registered here capture this: they read walls and write performed of this very
    // object. A fixture must therefore stay where it was built, since a copy would keep callbacks
    // that point at the first one.
    CatalogueFixture()
    {
        // Ids and titles differ in case alone, which lets the table below tell a match by id from
        // a match by title: "green" is accepted, "Green" is refused.
        catalogue.addOptionList({QStringLiteral("ColourOption"),
                                 plain("Colour"),
                                 {{QStringLiteral("red"), plain("Red")}, {QStringLiteral("green"), plain("Green")}}});
        // Wall ids are "w" and digits; one that names no wall is still a well-formed id.
        catalogue.addEntityType({QStringLiteral("WallEntity"),
                                 plain("Wall"),
                                 [this] { return walls; },
                                 {},
                                 {},
                                 [](const QString& id) { return id.size() > 1 && id.startsWith(u'w'); }});
        // label is required and has no default, so a caller has to send it. coats and colour are
        // required too, but their defaults, 3 and "red", satisfy that. glossy and wall have
        // neither mark and stay out of the checked map when they are not given. The order counts
        // as well: the description test finds coats at index 1.
        catalogue.addAction({
            .id = QStringLiteral("PaintIntent"),
            .title = plain("Paint"),
            .parameters =
                {
                    AutomationParameter(QStringLiteral("label"), plain("Label"), Type::text).required(),
                    AutomationParameter(QStringLiteral("coats"), plain("Coats"), Type::integer)
                        .required()
                        .withDefault(qint64(3))
                        .inRange(1, 10),
                    AutomationParameter(QStringLiteral("glossy"), plain("Glossy"), Type::boolean),
                    AutomationParameter(QStringLiteral("colour"), plain("Colour"), Type::option)
                        .required()
                        .withDefault(QStringLiteral("red"))
                        .of(QStringLiteral("ColourOption")),
                    AutomationParameter(QStringLiteral("wall"), plain("Wall"), Type::entity)
                        .of(QStringLiteral("WallEntity")),
                },
            .summary = plain("Paint ${wall}"),
            .perform =
                [this](const QVariantMap& parameters, AutomationReply reply) {
                    // Recorded before the answer is given, and the answer is given before this
                    // body returns. The table test counts both right after perform(), without
                    // waiting for anything.
                    performed.push_back(parameters);
                    reply({QStringLiteral("Painted."), {}});
                },
        });
    }

    // Declared before walls and performed, yet the constructor body that hands out references to
    // them runs when all three are initialised.
    AutomationCatalogue catalogue;
    // Ü and İ are there to take case folding beyond ASCII, and the first wall alone has a
    // subtitle.
    std::vector<AutomationEntity> walls{
        {QStringLiteral("w1"), QStringLiteral("Kitchen wall"), QStringLiteral("north")},
        {QStringLiteral("w2"), QStringLiteral("Über Wand"), QString()},
        {QStringLiteral("w3"), QStringLiteral("İstanbul room"), QString()},
    };
    std::vector<QVariantMap> performed;
};

// Each row goes through check() and then perform(). A row with no error name must succeed and give
// exactly its checked map; a row with one must fail under that name and with a message, and its
// checked map is not looked at.
TEST(AutomationCatalogue, checksEveryParameterBeforeAnythingRunsAndFillsInTheDefaults)
{
    // What comes out when label alone is given: two values from defaults, and no key at all for
    // glossy and wall.
    const QVariantMap defaults{{"label", "Hall"}, {"coats", qint64(3)}, {"colour", "red"}};
    // Inserting over a copy replaces the value of a key that is already there, so with({{"coats",
    // 2}}) gives label "Hall", coats 2 and colour "red".
    const auto with = [&](QVariantMap changes) {
        QVariantMap map = defaults;
        for (auto [key, value] : changes.asKeyValueRange())
            map.insert(key, value);
        return map;
    };
    // One good entry and 32 more make 33, one above the limit. The extra names are unknown as
    // well, so the expected TooMany also fixes the order: the count is judged before the names.
    Given tooMany{{"label", "Hall"}};
    for (int index = 0; index < 32; ++index)
        tooMany.emplace_back(QStringLiteral("extra%1").arg(index), QString());

    struct Row {
        const char* name;
        // A sequence of pairs and not a map, which is what lets a row give the same name twice.
        Given given;
        QString error;
        QVariantMap checked;
    };
    // Limits are tried from both sides: 10 coats pass and 0 fail, 4096 characters pass and 4097
    // fail. Names are compared as they stand, so "colour " with a trailing blank is unknown. The
    // option of 5000 characters must be TooLong and not UnknownOption, so length comes before the
    // lookup. The id "w9" passes because the check looks at the form of an id, not at whether a
    // wall has it.
    const std::vector<Row> rows{
        {"only the required text: defaults filled in, the optional ones absent", {{"label", "Hall"}}, {}, defaults},
        {"every parameter, the integer as i",
         {{"label", "Hall"}, {"coats", 2}, {"glossy", true}, {"colour", "green"}, {"wall", "w1"}},
         {},
         with({{"coats", qint64(2)}, {"glossy", true}, {"colour", "green"}, {"wall", "w1"}})},
        {"the integer as x at the top of its range",
         {{"label", "Hall"}, {"coats", qlonglong(10)}},
         {},
         with({{"coats", qint64(10)}})},
        {"a text of exactly 4096 characters",
         {{"label", QString(4096, 'a')}},
         {},
         with({{"label", QString(4096, 'a')}})},
        {"an empty text is a text", {{"label", ""}}, {}, with({{"label", ""}})},
        {"the required text missing", {{"coats", 2}}, "com.tessmerrow.brimvale.Automation.Error.MissingParameter", {}},
        {"an unknown parameter",
         {{"label", "Hall"}, {"colour ", "red"}},
         "com.tessmerrow.brimvale.Automation.Error.UnknownParameter",
         {}},
        {"a parameter given twice",
         {{"label", "Hall"}, {"label", "Porch"}},
         "org.freedesktop.DBus.Error.InvalidArgs",
         {}},
        {"a text sent as an integer", {{"label", 7}}, "com.tessmerrow.brimvale.Automation.Error.WrongType", {}},
        {"a text nested in a second variant",
         {{"label", QVariant::fromValue(QDBusVariant(QStringLiteral("Hall")))}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"an integer sent as a text",
         {{"label", "Hall"}, {"coats", "2"}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"an integer sent as u",
         {{"label", "Hall"}, {"coats", 2U}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"an integer sent as d",
         {{"label", "Hall"}, {"coats", 2.0}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"an integer below its range",
         {{"label", "Hall"}, {"coats", 0}},
         "com.tessmerrow.brimvale.Automation.Error.OutOfRange",
         {}},
        {"an integer above its range",
         {{"label", "Hall"}, {"coats", qlonglong(1) << 40}},
         "com.tessmerrow.brimvale.Automation.Error.OutOfRange",
         {}},
        {"a Boolean sent as an integer",
         {{"label", "Hall"}, {"glossy", 1}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"an option named in another case",
         {{"label", "Hall"}, {"colour", "Red"}},
         "com.tessmerrow.brimvale.Automation.Error.UnknownOption",
         {}},
        {"an option by its title",
         {{"label", "Hall"}, {"colour", "Green"}},
         "com.tessmerrow.brimvale.Automation.Error.UnknownOption",
         {}},
        {"an entity id that is no text",
         {{"label", "Hall"}, {"wall", 1}},
         "com.tessmerrow.brimvale.Automation.Error.WrongType",
         {}},
        {"a malformed entity id",
         {{"label", "Hall"}, {"wall", "hall"}},
         "com.tessmerrow.brimvale.Automation.Error.MalformedID",
         {}},
        {"an id that names no wall", {{"label", "Hall"}, {"wall", "w9"}}, {}, with({{"label", "Hall"}, {"wall", "w9"}})},
        {"a text over 4096 characters",
         {{"label", QString(4097, 'a')}},
         "com.tessmerrow.brimvale.Automation.Error.TooLong",
         {}},
        {"an option over 4096 characters",
         {{"label", "Hall"}, {"colour", QString(5000, 'r')}},
         "com.tessmerrow.brimvale.Automation.Error.TooLong",
         {}},
        {"more than 32 entries", tooMany, "com.tessmerrow.brimvale.Automation.Error.TooMany", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row starts with performed empty, so the sizes below count this
        // row's run and no earlier one's.
        CatalogueFixture f;
        const auto checked = f.catalogue.check(f.catalogue.action(QStringLiteral("PaintIntent"))->parameters,
                                               row.given);
        if (row.error.isEmpty()) {
            // ASSERT and not EXPECT, because reading the value of a failed result on the next line
            // would be undefined behaviour. It also ends the whole test, so the rows after a
            // failing one are not tried.
            ASSERT_TRUE(checked) << checked.error().message.toStdString();
            EXPECT_EQ(*checked, row.checked);
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().name, row.error) << checked.error().message.toStdString();
            EXPECT_FALSE(checked.error().message.isEmpty());
        }

        // Performing checks the same way, and a refused call runs nothing.
        std::vector<AutomationResult> results;
        const auto performed = f.catalogue.perform(
            QStringLiteral("PaintIntent"), row.given,
            AutomationReply([&](const AutomationResult& result) { results.push_back(result); }));
        // A value here means that the call was accepted. That the answer has arrived too is owed
        // to the fixture's action, which replies at once; an action that waits would still have
        // results empty at this point.
        EXPECT_EQ(performed.has_value(), row.error.isEmpty());
        EXPECT_EQ(f.performed.size(), row.error.isEmpty() ? 1U : 0U);
        EXPECT_EQ(results.size(), row.error.isEmpty() ? 1U : 0U);
    }
}

// Action ids are compared with their case: "paintIntent" differs from the registered id in its
// first letter, and that is enough to refuse it.
TEST(AutomationCatalogue, refusesAnUnknownActionWithoutRunningAnything)
{
    CatalogueFixture f;
    bool answered = false;
    const auto performed = f.catalogue.perform(QStringLiteral("paintIntent"), {{"label", "Hall"}},
                                               AutomationReply([&](const AutomationResult&) { answered = true; }));
    ASSERT_FALSE(performed);
    EXPECT_EQ(performed.error().name, QStringLiteral("com.tessmerrow.brimvale.Automation.Error.UnknownAction"));
    EXPECT_TRUE(f.performed.empty());
    // A refusal comes back as the return value and leaves the reply unused. A caller that waited
    // for the callback after an error would wait for nothing.
    EXPECT_FALSE(answered);
}

// A reply delivers at most once. The first answer ends its waiting, and so does withdraw(), which
// delivers nothing.
TEST(AutomationCatalogue, takesOnlyTheFirstAnswerAndNoneOnceWithdrawn)
{
    QStringList sent;
    AutomationReply reply([&](const AutomationResult& result) { sent << result.dialog; });
    reply({QStringLiteral("first"), {}});
    reply({QStringLiteral("second"), {}});
    EXPECT_EQ(sent, QStringList{QStringLiteral("first")});
    EXPECT_FALSE(reply.isWaiting());

    // Writes to the same list as the first reply, so a late answer that slipped through would show
    // as a second entry.
    AutomationReply withdrawn([&](const AutomationResult& result) { sent << result.dialog; });
    // Taken before the withdrawal, to show that withdraw() also reaches a handle that was given
    // out earlier: both share one waiting state.
    const CommandReply forRunner = withdrawn.forOutcome();
    EXPECT_TRUE(forRunner.isWaiting());
    withdrawn.withdraw();
    EXPECT_FALSE(forRunner.isWaiting()) << "the runner sees it too";
    // Answering a withdrawn handle is allowed and has no effect, so whoever holds one need not ask
    // isWaiting() first.
    forRunner(HubCore::CommandOutcome(QStringLiteral("late"), {}, {}));
    EXPECT_EQ(sent, QStringList{QStringLiteral("first")});
}

TEST(AutomationCatalogue, answersEntityQueriesFromTheTypesOwnList)
{
    CatalogueFixture f;
    // A failed query becomes an empty list here, because reading the value of a failed result
    // would be undefined.
    const auto ids = [](const std::expected<std::vector<AutomationEntity>, AutomationError>& found) {
        QStringList listed;
        if (found) {
            for (const AutomationEntity& entity : *found)
                listed << entity.id;
        }
        return listed;
    };
    const QString walls = QStringLiteral("WallEntity");
    // Compares whole entities, subtitles included, where the later checks compare ids alone.
    EXPECT_EQ(*f.catalogue.suggested(walls), f.walls);
    // "w9" has the right form but names no wall, and "gone" fails the id rule. Both drop out
    // quietly, and the query as a whole still succeeds.
    EXPECT_EQ(ids(f.catalogue.resolve(walls, {"w3", "w9", "gone", "w1"})), (QStringList{"w3", "w1"}))
        << "in the order asked, unknown and malformed ids left out";

    // Suggestions are asked afresh on every call.
    f.walls.push_back({QStringLiteral("w4"), QStringLiteral("Garden wall"), QString()});
    struct Row {
        const char* name;
        QString text;
        QStringList found;
    };
    // Matching looks for the text anywhere in the title, so "WALL" finds "Kitchen wall" and the
    // newly added "Garden wall" but not "Über Wand". U followed by U+0308 finds the single letter
    // Ü, so the two spellings are brought to one form; "uber" finds nothing because the accent is
    // kept.
    const std::vector<Row> rows{
        {"case does not count", "WALL", {"w1", "w4"}},
        {"an accented capital", "über", {"w2"}},
        {"diacritics count", "uber", {}},
        {"a decomposed letter is the same letter", QStringLiteral("U\u0308BER"), {"w2"}},
        {"empty text: everything", "", {"w1", "w2", "w3", "w4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(f.catalogue.match(walls, row.text)), row.found);
    }

    // The calls run while this array is built, and the loop just reads their results. Repeated ids
    // count towards the limit: 33 times "w1" is refused although it is one wall. The long id
    // starts with "w" and so has the right form, which leaves its length as the reason.
    const struct {
        const char* name;
        std::expected<std::vector<AutomationEntity>, AutomationError> answer;
        QString error;
    } refusals[] = {
        {"unknown type", f.catalogue.suggested(QStringLiteral("wallEntity")),
         "com.tessmerrow.brimvale.Automation.Error.UnknownEntityType"},
        {"unknown type for matching", f.catalogue.match(QStringLiteral("Nope"), "x"),
         "com.tessmerrow.brimvale.Automation.Error.UnknownEntityType"},
        {"more than 32 ids", f.catalogue.resolve(walls, QStringList(33, "w1")),
         "com.tessmerrow.brimvale.Automation.Error.TooMany"},
        {"an id too long", f.catalogue.resolve(walls, {QString(4097, 'w')}),
         "com.tessmerrow.brimvale.Automation.Error.TooLong"},
        {"a text too long", f.catalogue.match(walls, QString(4097, 'w')),
         "com.tessmerrow.brimvale.Automation.Error.TooLong"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ASSERT_FALSE(refusal.answer);
        EXPECT_EQ(refusal.answer.error().name, refusal.error);
    }
}

TEST(AutomationCatalogue, matchesByTheCurrentLocalesCaseRules)
{
    // A QLocale made without arguments copies the current default. The default holds for the whole
    // process, so it has to be put back or later tests would match by Turkish rules.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Both answers are gathered into one value before anything is asserted, so the locale is
    // restored whatever they are. "İstanbul room" lowers to "istanbul room" and is found, while
    // "Izmir" lowers to "ızmir", which does not contain "izmir".
    const bool turkish = AutomationCatalogue::titleContains(QStringLiteral("İstanbul room"), QStringLiteral("istanbul"))
                         && !AutomationCatalogue::titleContains(QStringLiteral("Izmir"), QStringLiteral("izmir"));
    QLocale::setDefault(before);
    EXPECT_TRUE(turkish) << "in Turkish İ lowers to i and I to ı";
}

TEST(AutomationCatalogue, describesWhatIsOfferedWithCurrentOptionsAndOnlyShortcutsWhoseActionIsThere)
{
    CatalogueFixture f;
    // The offering callback holds this list by reference and reads it during describe(), so the
    // list must outlive the last description taken.
    QStringList rooms{QStringLiteral("Hall")};
    f.catalogue.addAction({
        .id = QStringLiteral("NameIntent"),
        .title = plain("Name"),
        .parameters = {AutomationParameter(QStringLiteral("room"), plain("Room"), Type::text).offering([&] {
            return rooms;
        })},
        .summary = {},
        .perform = [](const QVariantMap&, AutomationReply reply) { reply({}); },
    });
    // A shortcut may name an action that is not registered: it is accepted here and left out of
    // the description. Phrases are beginnings to which the description adds the application's
    // name, so the blank at the end of "Paint in " is needed to get "Paint in Brimvale".
    f.catalogue.setShortcuts({
        {QStringLiteral("MissingIntent"), {plain("Missing in ")}, plain("Missing"), QStringLiteral("questionmark")},
        {QStringLiteral("PaintIntent"),
         {plain("Paint in "), plain("Colour in ")},
         plain("Paint"),
         QStringLiteral("paintbrush")},
    });

    const QJsonObject first = f.catalogue.describe();
    rooms << QStringLiteral("Porch");
    const QJsonObject second = f.catalogue.describe();

    const QJsonArray actions = second.value("actions").toArray();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].toObject().value("summary").toString(), QStringLiteral("Paint ${wall}"));
    const QJsonObject coats = actions[0].toObject().value("parameters").toArray()[1].toObject();
    // Compared as a whole object, so a surplus key fails as well as a missing one. A parameter
    // without options must have no "options" key, not an empty one.
    EXPECT_EQ(coats, (QJsonObject{{"name", "coats"},
                                  {"title", "Coats"},
                                  {"type", "integer"},
                                  {"required", true},
                                  {"default", 3},
                                  {"minimum", 1},
                                  {"maximum", 10}}));
    // Index 1 is NameIntent, registered after the fixture's own action, and its parameter 0 is
    // room.
    const auto roomOptions = [](const QJsonObject& described) {
        return described.value("actions")
            .toArray()[1]
            .toObject()
            .value("parameters")
            .toArray()[0]
            .toObject()
            .value("options");
    };
    EXPECT_EQ(roomOptions(first), QJsonArray{"Hall"});
    EXPECT_EQ(roomOptions(second), (QJsonArray{"Hall", "Porch"})) << "asked again at each description";

    const QJsonArray shortcuts = second.value("shortcuts").toArray();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts[0].toObject().value("action").toString(), QStringLiteral("PaintIntent"));
    EXPECT_EQ(shortcuts[0].toObject().value("phrases").toArray(),
              (QJsonArray{"Paint in Brimvale", "Colour in Brimvale"}));
    // An entity type is described by its id and name alone. The walls themselves are left to the
    // entity queries.
    EXPECT_EQ(second.value("entityTypes").toArray(),
              (QJsonArray{QJsonObject{{"id", "WallEntity"}, {"typeName", "Wall"}}}));
    EXPECT_FALSE(second.contains("focusFilter")) << "none was set";
}

} // namespace
} // namespace Brimvale
