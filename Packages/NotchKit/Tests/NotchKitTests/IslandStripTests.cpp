/*
 * Checks which items the strip can hold, how they are spread over its two sides, and how layout
 * and options are stored as JSON. An item can be written as a short code or as a one-key record,
 * and a layout stores its items as such records along with a list of known modules. When the set
 * of modules changes, resolved compares it with that list to tell a new module from one taken out
 * earlier. Reading returns either a value or a decoding error, and the tests pin down which error
 * belongs to which kind of bad input.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <HubDesign/Components/SystemSymbol.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

using Item = IslandStripItem;

const QString calendar = QStringLiteral("calendar");
const QString devices = QStringLiteral("devices");
const QString shelf = QStringLiteral("shelf");

// Key order within a record carries no meaning: compare parsed documents.
QJsonDocument parsed(const QByteArray& json) { return QJsonDocument::fromJson(json); }

} // namespace

// Codes must match exactly, including case and spaces, and a module code needs an id after the
// colon. A module called processor stays distinct from the system item of that name, because the
// prefix is part of its code.
TEST(IslandStripItem, turnsCodesIntoItemsAndBack)
{
    struct Case {
        const char* code;
        std::optional<Item> item;
    };
    const Case cases[] = {
        {"processor", Item::processor()},
        {"memory", Item::memory()},
        {"disk", Item::disk()},
        {"network", Item::network()},
        {"battery", Item::battery()},
        {"date", Item::date()},
        {"time", Item::time()},
        {"module:calendar", Item::module(calendar)},
        {"module:processor", Item::module(QStringLiteral("processor"))},
        {"module:", std::nullopt},
        {"Processor", std::nullopt},
        {"module", std::nullopt},
        {" time", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        const auto item = Item::fromCode(QString::fromUtf8(row.code));
        EXPECT_EQ(item, row.item);
        // Writing back is checked for the codes that were accepted; the others have no item to
        // write.
        if (item) {
            EXPECT_EQ(item->code(), QString::fromUtf8(row.code));
        }
    }
    EXPECT_NE(Item::module(calendar), Item::module(devices));
    // Modules differ by id alone, so the id has to enter the hash as well as the comparison.
    EXPECT_NE(qHash(Item::module(calendar)), qHash(Item::module(devices)));
}

// The rows also fix the order of the system items, since they are collected in turn and compared
// with systemItems() at the end. Moving a row therefore breaks the test.
TEST(IslandStripItem, namesAndDrawsTheSystemItems)
{
    struct Case {
        Item item;
        const char* title;
        const char* symbol;
    };
    const Case cases[] = {
        {Item::processor(), "Processor", "cpu"},
        {Item::memory(), "Memory", "memorychip"},
        {Item::disk(), "Free disk space", "internaldrive"},
        {Item::network(), "Network speed", "arrow.up.arrow.down"},
        {Item::battery(), "Battery", "battery.75percent"},
        {Item::date(), "Date", "calendar"},
        {Item::time(), "Time", "clock"},
    };
    QList<Item> order;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        order.append(row.item);
        EXPECT_EQ(row.item.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(row.item.systemImage(), QString::fromUtf8(row.symbol));
        // A name missing from the icon table would draw the fallback glyph.
        EXPECT_TRUE(HubDesign::SystemSymbol::glyph(*row.item.systemImage()).has_value());
    }
    EXPECT_EQ(Item::systemItems(), order);
    // A module has neither a title nor a symbol of its own here, so callers must handle the empty
    // optional.
    EXPECT_EQ(Item::module(calendar).title(), std::nullopt);
    EXPECT_EQ(Item::module(calendar).systemImage(), std::nullopt);
}

// Titles are looked up at the time of the call, under the context NotchKit::IslandStripItem. The
// local translator marks texts from that context, so a title asked for under another one would
// come back without brackets.
TEST(IslandStripItem, translatesTitlesInTheItemsContext)
{
    struct MarkingTranslator : QTranslator {
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            // An empty result tells Qt that this translator has no entry, and the source text is
            // used.
            if (qstrcmp(context, "NotchKit::IslandStripItem") != 0)
                return {};
            return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
        }
        // A QTranslator with no loaded file reports itself as empty. This one answers from code,
        // so it has to say otherwise.
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);
    // The title is taken while the translator is installed and compared after its removal, so
    // later tests see the plain titles whatever the outcome.
    const auto title = Item::disk().title();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(title, QStringLiteral("[Free disk space]"));
}

// A record is an object with exactly one known key whose value is an object. Unknown keys beside
// it are ignored, but none or two known ones are a type mismatch. A module without _0 gives
// keyNotFound, and _0 of the wrong type gives typeMismatch.
TEST(IslandStripItem, readsItemRecords)
{
    struct Case {
        const char* json;
        std::expected<Item, IslandStripDecodingError> item;
    };
    // Wraps an error so that a table row can hold it in the same expected type as a successful
    // item.
    const auto fails = [](IslandStripDecodingError e) { return std::unexpected(e); };
    const Case cases[] = {
        {R"({"processor":{}})", Item::processor()},
        {R"({"time":{"ignored":1}})", Item::time()},
        {R"({"module":{"_0":"calendar"}})", Item::module(calendar)},
        {R"({"battery":{},"extra":true})", Item::battery()},
        {R"({})", fails(IslandStripDecodingError::typeMismatch)},
        {R"({"date":{},"time":{}})", fails(IslandStripDecodingError::typeMismatch)},
        {R"({"Processor":{}})", fails(IslandStripDecodingError::typeMismatch)},
        {R"({"disk":true})", fails(IslandStripDecodingError::typeMismatch)},
        {R"({"module":{}})", fails(IslandStripDecodingError::keyNotFound)},
        {R"({"module":{"_0":7}})", fails(IslandStripDecodingError::typeMismatch)},
        {R"(["processor"])", fails(IslandStripDecodingError::typeMismatch)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.json);
        const QJsonDocument document = parsed(row.json);
        // object() on a document that holds an array returns an empty object. The array row would
        // then quietly test {} and still get the same error, so the kind is chosen first.
        const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        EXPECT_EQ(Item::fromJsonValue(value), row.item);
    }
}

// Modules keep the order in which they are given and stand before processor and memory. The right
// side is the same with or without modules, and disk and network are in neither list.
TEST(IslandStripLayout, standardLayoutPutsModulesFirstOnTheLeft)
{
    const IslandStripLayout layout = IslandStripLayout::standard({calendar, devices});
    EXPECT_EQ(layout.leading,
              (QList<Item>{Item::module(calendar), Item::module(devices), Item::processor(), Item::memory()}));
    EXPECT_EQ(layout.trailing, (QList<Item>{Item::time(), Item::battery(), Item::date()}));
    EXPECT_EQ(layout.knownModules, (QStringList{calendar, devices}));

    const IslandStripLayout empty = IslandStripLayout::standard({});
    EXPECT_EQ(empty.leading, (QList<Item>{Item::processor(), Item::memory()}));
    EXPECT_EQ(empty.trailing, layout.trailing);
    EXPECT_TRUE(empty.knownModules.isEmpty());
}

// A module is added if it is among the current ones but neither known nor already placed. Known
// but not placed means the user took it out, so it stays out. Afterwards the known list equals the
// current modules in their given order, which is why a module that disappears is forgotten.
TEST(IslandStripLayout, resolvesAgainstTheCurrentModules)
{
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c = QStringLiteral("c");
    struct Case {
        const char* name;
        IslandStripLayout layout;
        QStringList moduleIDs;
        IslandStripLayout expected;
    };
    const Case cases[] = {
        {"a new module joins next to the camera on the left",
         {{Item::module(a), Item::processor()}, {Item::time()}, {a, b}},
         {a, b, c},
         {{Item::module(a), Item::processor(), Item::module(c)}, {Item::time()}, {a, b, c}}},
        {"modules the user took out stay out",
         {{Item::processor()}, {Item::time()}, {a, b}},
         {a, b},
         {{Item::processor()}, {Item::time()}, {a, b}}},
        {"items of gone modules leave both sides and the known list",
         {{Item::module(b), Item::module(a)}, {Item::module(b), Item::date()}, {a, b}},
         {a},
         {{Item::module(a)}, {Item::date()}, {a}}},
        {"a placed module missing from the known list is not added twice",
         {{Item::memory()}, {Item::module(c)}, {}},
         {c},
         {{Item::memory()}, {Item::module(c)}, {c}}},
        {"system items survive whatever the modules",
         {{Item::disk(), Item::network()}, {Item::battery()}, {a}},
         {},
         {{Item::disk(), Item::network()}, {Item::battery()}, {}}},
        {"new modules join in the given order", {{}, {}, {}}, {c, a}, {{Item::module(c), Item::module(a)}, {}, {c, a}}},
    };
    // Rows are written as left items, right items and known modules, for the input as well as the
    // result.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.layout.resolved(row.moduleIDs), row.expected);
    }

    // Gone and back: the module returns at the end of the left side; a, known all along, does not.
    const IslandStripLayout start{{Item::module(b), Item::processor()}, {}, {a, b}};
    // The first call leaves just the processor and a known list of a. To the second call b is
    // therefore new and is appended behind the processor, not put back in its old place at the
    // front.
    EXPECT_EQ(start.resolved({a}).resolved({a, b}),
              (IslandStripLayout{{Item::processor(), Item::module(b)}, {}, {a, b}}));
}

// The names are exact: other case, a trailing space or an empty string give no side. The order of
// allSides is checked too, with leading first.
TEST(IslandStripLayout, namesItsSides)
{
    using Side = IslandStripLayout::Side;
    EXPECT_EQ(IslandStripLayout::allSides, (std::array{Side::leading, Side::trailing}));
    for (const Side side : IslandStripLayout::allSides)
        EXPECT_EQ(IslandStripLayout::fromString(IslandStripLayout::toString(side)), side);
    EXPECT_EQ(IslandStripLayout::toString(Side::leading), QStringLiteral("leading"));
    EXPECT_EQ(IslandStripLayout::toString(Side::trailing), QStringLiteral("trailing"));
    for (const char* raw : {"Leading", "trailing ", "", "centre"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(IslandStripLayout::fromString(QString::fromUtf8(raw)), std::nullopt);
    }
}

TEST(IslandStripLayout, findsItemsOnTheirSide)
{
    using Side = IslandStripLayout::Side;
    // As stored, a list may hold an item twice or on both sides; the leading side is asked first.
    const IslandStripLayout layout{{Item::processor(), Item::date()}, {Item::time(), Item::date()}, {}};
    // items() joins left and right as they are stored, so the date, present on both sides, is
    // listed twice.
    EXPECT_EQ(layout.items(), (QList<Item>{Item::processor(), Item::date(), Item::time(), Item::date()}));
    EXPECT_EQ(layout.items(Side::leading), layout.leading);
    EXPECT_EQ(layout.items(Side::trailing), layout.trailing);
    EXPECT_EQ(layout.side(Item::processor()), Side::leading);
    EXPECT_EQ(layout.side(Item::date()), Side::leading);
    EXPECT_EQ(layout.side(Item::time()), Side::trailing);
    // An item on neither side gives an empty optional, so the caller must not assume a side.
    EXPECT_EQ(layout.side(Item::memory()), std::nullopt);
}

// Order within a side counts, and so does the known list: two layouts that would show the same
// items are still different if they know different modules.
TEST(IslandStripLayout, comparesListsInOrder)
{
    const IslandStripLayout layout{{Item::processor(), Item::memory()}, {}, {}};
    EXPECT_NE(layout, (IslandStripLayout{{Item::memory(), Item::processor()}, {}, {}}));
    EXPECT_NE(layout, (IslandStripLayout{{Item::processor(), Item::memory()}, {}, {calendar}}));
    EXPECT_EQ(layout, (IslandStripLayout{{Item::processor(), Item::memory()}, {}, {}}));
}

// The content is compared after parsing, while the compactness is checked on the raw bytes. That
// second check works because none of the ids used here contains a space.
TEST(IslandStripLayout, writesTheStoredFormCompactly)
{
    const QByteArray json = IslandStripLayout::standard({calendar, devices}).toJson();
    EXPECT_EQ(parsed(json),
              parsed(R"({"leading":[{"module":{"_0":"calendar"}},{"module":{"_0":"devices"}},{"processor":{}},)"
                     R"({"memory":{}}],"trailing":[{"time":{}},{"battery":{}},{"date":{}}],)"
                     R"("knownModules":["calendar","devices"]})"));
    EXPECT_FALSE(json.contains(' '));
    EXPECT_FALSE(json.contains('\n'));

    // A layout far from the standard one: calendar is known but not placed, and the known list has
    // its own order. Both must survive being written and read.
    const IslandStripLayout edited{{Item::network(), Item::module(shelf)}, {Item::disk()}, {shelf, calendar}};
    EXPECT_EQ(IslandStripLayout::fromJson(edited.toJson()), edited);
}

// All three keys are required. Text that is not JSON is dataCorrupted, valid JSON of the wrong
// shape is typeMismatch, and one bad item rejects the whole layout with that item's own error,
// such as keyNotFound for a module without an id.
TEST(IslandStripLayout, rejectsIncompleteOrMalformedData)
{
    struct Case {
        const char* json;
        IslandStripDecodingError error;
    };
    const Case cases[] = {
        {R"({"leading":[],"trailing":[]})", IslandStripDecodingError::keyNotFound},
        {R"({"trailing":[],"knownModules":[]})", IslandStripDecodingError::keyNotFound},
        {R"({"leading":[],"knownModules":[]})", IslandStripDecodingError::keyNotFound},
        {R"({"leading":{},"trailing":[],"knownModules":[]})", IslandStripDecodingError::typeMismatch},
        {R"({"leading":[],"trailing":[],"knownModules":[1]})", IslandStripDecodingError::typeMismatch},
        {R"({"leading":[{"cpu":{}}],"trailing":[],"knownModules":[]})", IslandStripDecodingError::typeMismatch},
        {R"({"leading":[],"trailing":[{"module":{}}],"knownModules":[]})", IslandStripDecodingError::keyNotFound},
        {R"([])", IslandStripDecodingError::typeMismatch},
        {R"(not json)", IslandStripDecodingError::dataCorrupted},
        {"", IslandStripDecodingError::dataCorrupted},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(IslandStripLayout::fromJson(row.json), std::unexpected(row.error));
    }
    // The order of the keys in the text does not matter, and empty lists are valid as long as they
    // are present.
    EXPECT_EQ(IslandStripLayout::fromJson(R"({"knownModules":[],"trailing":[],"leading":[{"date":{}}]})"),
              (IslandStripLayout{{Item::date()}, {}, {}}));
}

// Even values equal to the standard are written out, so stored options keep their meaning should
// the standard change.
TEST(IslandStripOptions, writesAllThreeSwitches)
{
    EXPECT_EQ(parsed(IslandStripOptions::standard().toJson()),
              parsed(R"({"showsSeconds":false,"showsWeekday":true,"showsBatteryPercentage":true})"));
    EXPECT_FALSE(IslandStripOptions::standard().toJson().contains(' '));
    // Each switch is the opposite of the standard, which is false, true, true. A switch lost in
    // writing or reading would fall back to the standard and show up here.
    const IslandStripOptions options{true, false, false};
    EXPECT_EQ(IslandStripOptions::fromJson(options.toJson()), options);
}

// Unlike a layout, options may lack keys: each missing switch takes its standard value, so
// {"showsWeekday":false} gives false, false, true. A switch that is present but not a boolean is
// an error and does not fall back, so 1 is not read as true.
TEST(IslandStripOptions, readsMissingSwitchesAsStandard)
{
    struct Case {
        const char* json;
        std::expected<IslandStripOptions, IslandStripDecodingError> options;
    };
    // Lets error rows and value rows share the one expected type of the table.
    const auto fails = [](IslandStripDecodingError e) { return std::unexpected(e); };
    const Case cases[] = {
        {R"({})", IslandStripOptions::standard()},
        {R"({"showsWeekday":false})", IslandStripOptions{false, false, true}},
        {R"({"showsSeconds":true,"other":3})", IslandStripOptions{true, true, true}},
        {R"({"showsSeconds":true,"showsWeekday":true,"showsBatteryPercentage":false})",
         IslandStripOptions{true, true, false}},
        {R"({"showsSeconds":1})", fails(IslandStripDecodingError::typeMismatch)},
        {R"({"showsBatteryPercentage":"yes"})", fails(IslandStripDecodingError::typeMismatch)},
        {R"([true])", fails(IslandStripDecodingError::typeMismatch)},
        {R"({)", fails(IslandStripDecodingError::dataCorrupted)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(IslandStripOptions::fromJson(row.json), row.options);
    }
}
