/*
 * Pins down the stored JSON form of a list of layouts in both directions. A hand-written list is
 * decoded field by field, an encoded list is checked for its keys and then read back, and frames
 * with numbers that JSON cannot express must not be encoded. The last test starts from a good list
 * of two layouts, spoils one value at a time through small editing helpers, and expects the
 * decoder to refuse the entire list.
 */
#include "LayoutFixtures.h"

#include <ModuleWindowLayouts/Models/LayoutJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace ModuleWindowLayouts;
using namespace LayoutFixtures;
using Error = LayoutJson::DecodingError;

namespace {

// As another writer stores it: keys in its own order, an extra key, the fingerprint not matching
// the displays, a lower-case id.
const char* const foreignList = R"([{
  "restoresAutomatically": true, "savedAt": 760000000.25, "comment": "ignored",
  "id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "name": "Desk",
  "setup": {"displays": [{"isBuiltIn": true, "height": 982, "width": 1512, "y": 0, "x": -1512,
                          "serial": 4294967295, "model": 41016, "vendor": 1552}],
            "fingerprint": "0123456789abcdef"},
  "windows": [{"title": "", "appName": "Files", "bundleID": "org.gnome.Nautilus",
               "x": -0.5, "y": 25, "width": 1e3, "height": 640.75}]
}])";

} // namespace

TEST(LayoutJson, readsAListOfAnotherWriterFieldForField)
{
    const auto layouts = LayoutJson::decode(foreignList);
    ASSERT_TRUE(layouts.has_value());
    ASSERT_EQ(layouts->size(), 1);
    const SavedLayout& layout = layouts->first();
    // Written in capitals on purpose: QUuid compares values, so the lower-case id in the list has
    // to parse to the same one.
    EXPECT_EQ(layout.id, QUuid::fromString(QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")));
    EXPECT_EQ(layout.name, QStringLiteral("Desk"));
    // The fingerprint is kept as it was stored and not worked out again from the displays, even
    // though the two do not match here.
    EXPECT_EQ(layout.setup.fingerprint, QStringLiteral("0123456789abcdef"));
    // 4294967295 is the largest unsigned 32-bit number, so a serial read as a signed int would not
    // survive. The negative x puts the display to the left of the origin.
    EXPECT_EQ(layout.setup.displays, (QList<DisplayInfo>{{1552, 41016, 4294967295u, -1512, 0, 1512, 982, true}}));
    // Window frames may be fractional or use an exponent, so 1e3 reads as 1000; display sizes, in
    // contrast, must be whole numbers.
    EXPECT_EQ(layout.windows, (QList<WindowRecord>{{"org.gnome.Nautilus", "Files", "", -0.5, 25, 1000, 640.75}}));
    // The fraction of a second has to survive: 0.25 s becomes 250 ms.
    EXPECT_EQ(layout.savedAt, at(760000000).addMSecs(250));
    // The same moment as a calendar date: 760000000 s are 8796 days and 25600 s, which is 30 days
    // into 2025 and 7 h 6 min 40 s into that day.
    EXPECT_EQ(layout.savedAt, QDateTime(QDate(2025, 1, 31), QTime(7, 6, 40, 250), QTimeZone::utc()));
    EXPECT_TRUE(layout.restoresAutomatically);
}

TEST(LayoutJson, writesTheStoredFormAndReadsItBack)
{
    // The name goes beyond ASCII so that the round trip also covers the text encoding.
    SavedLayout desk = layout(QStringLiteral("Désk ✓"), deskSetup(), true);
    desk.savedAt = at(760000000).addMSecs(250);
    // An empty name, no displays and no windows are valid content and must come back unchanged.
    const SavedLayout empty = layout(QString(), DisplaySetup(), false, {});
    const auto encoded = LayoutJson::encode({desk, empty});
    ASSERT_TRUE(encoded.has_value());
    EXPECT_FALSE(encoded->contains('\n'));

    const QJsonArray array = QJsonDocument::fromJson(*encoded).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array.first().toObject();
    // QJsonObject returns its keys sorted, so this checks which keys exist, not the order in which
    // they were written. An additional key would fail the comparison as well.
    EXPECT_EQ(first.keys(), (QStringList{"id", "name", "restoresAutomatically", "savedAt", "setup", "windows"}));
    EXPECT_EQ(first.value("id").toString(), desk.id.toString(QUuid::WithoutBraces).toUpper());
    // A quarter has an exact binary form, so comparing the doubles for equality is sound here.
    EXPECT_EQ(first.value("savedAt").toDouble(), 760000000.25);
    const QJsonObject setup = first.value("setup").toObject();
    EXPECT_EQ(setup.keys(), (QStringList{"displays", "fingerprint"}));
    EXPECT_EQ(setup.value("displays").toArray().first().toObject().keys(),
              (QStringList{"height", "isBuiltIn", "model", "serial", "vendor", "width", "x", "y"}));
    // There is no maximized key in this list, because the window is not maximized; the key shows
    // up further down once the flag is set.
    EXPECT_EQ(first.value("windows").toArray().first().toObject().keys(),
              (QStringList{"appName", "bundleID", "height", "title", "width", "x", "y"}));

    const auto decoded = LayoutJson::decode(*encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (QList<SavedLayout>{desk, empty}));

    // A maximized window says so; the others keep the form above.
    SavedLayout wide = desk;
    wide.windows.first().maximized = true;
    const auto withMaximized = LayoutJson::encode({wide});
    ASSERT_TRUE(withMaximized.has_value());
    const QJsonObject window =
        QJsonDocument::fromJson(*withMaximized).array().first().toObject().value("windows").toArray().first().toObject();
    EXPECT_EQ(window.value("maximized"), QJsonValue(true));
    // The flag has to survive reading too, since a decoder that ignored the key would return a
    // window unequal to the one written.
    EXPECT_EQ(LayoutJson::decode(*withMaximized), (QList<SavedLayout>{wide}));
}

TEST(LayoutJson, refusesAFrameJsonCannotHold)
{
    SavedLayout bad = layout(QStringLiteral("Desk"), deskSetup());
    // JSON has no notation for infinity or NaN, and Qt writes null in their place. The decoder
    // refuses null for a frame value, so encoding such a window would leave a list that can't be
    // read back.
    bad.windows.first().width = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LayoutJson::encode({bad}).has_value());
    bad.windows.first().width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(LayoutJson::encode({bad}).has_value());
}

// One bad value anywhere makes the whole list unreadable.
TEST(LayoutJson, failsTheWholeListOnOneBadValue)
{
    // The good list is decoded once unchanged, so that a refusal further down can be put down to
    // the edit.
    const QByteArray good = *LayoutJson::encode(
        {layout(QStringLiteral("A"), deskSetup()), layout(QStringLiteral("B"), deskSetup())});
    ASSERT_TRUE(LayoutJson::decode(good).has_value());
    // Edits the second layout of the good list.
    const auto edited = [&good](const std::function<void(QJsonObject&)>& edit) {
        QJsonArray array = QJsonDocument::fromJson(good).array();
        QJsonObject second = array[1].toObject();
        edit(second);
        // Qt's JSON arrays and objects hand out copies here, so the edited object must be stored
        // back. The two helpers below do the same at every level they open; leaving out one
        // assignment would lose the edit.
        array[1] = second;
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    };
    const auto editedDisplay = [&edited](const QString& key, const QJsonValue& value) {
        return edited([&](QJsonObject& layout) {
            QJsonObject setup = layout["setup"].toObject();
            QJsonArray displays = setup["displays"].toArray();
            QJsonObject first = displays[0].toObject();
            first[key] = value;
            displays[0] = first;
            setup["displays"] = displays;
            layout["setup"] = setup;
        });
    };
    const auto editedWindow = [&edited](const QString& key, const QJsonValue& value) {
        return edited([&](QJsonObject& layout) {
            QJsonArray windows = layout["windows"].toArray();
            QJsonObject first = windows[0].toObject();
            // Assigning QJsonValue::Undefined removes the key, which is how the missing window
            // title case is made.
            first[key] = value;
            windows[0] = first;
            layout["windows"] = windows;
        });
    };
    // 1e400 is beyond the largest double, about 1.8e308, so no QJsonValue can carry it. The
    // document is written with a plain number first and the text is changed afterwards.
    QByteArray textual1e400 = editedDisplay("vendor", 1);
    textual1e400.replace("\"vendor\":1", "\"vendor\":1e400");

    // These are all well-formed JSON, so the decoder reaches the values and must name the kind of
    // fault. Some numbers sit just past a limit: 4294967296 is one more than 32 bits hold, and
    // 1e19 exceeds the signed 64-bit maximum of about 9.22e18.
    const struct {
        const char* name;
        QByteArray json;
        Error error;
    } cases[] = {
        {"missing savedAt", edited([](QJsonObject& l) { l.remove("savedAt"); }), Error::missingKey},
        {"missing setup", edited([](QJsonObject& l) { l.remove("setup"); }), Error::missingKey},
        {"missing window title", editedWindow("title", QJsonValue::Undefined), Error::missingKey},
        {"missing display key", edited([](QJsonObject& l) {
             QJsonObject setup = l["setup"].toObject();
             QJsonArray displays = setup["displays"].toArray();
             QJsonObject first = displays[0].toObject();
             first.remove("isBuiltIn");
             displays[0] = first;
             setup["displays"] = displays;
             l["setup"] = setup;
         }),
         Error::missingKey},
        {"name a number", edited([](QJsonObject& l) { l["name"] = 3; }), Error::wrongType},
        {"mark a string", edited([](QJsonObject& l) { l["restoresAutomatically"] = "true"; }), Error::wrongType},
        {"savedAt a string", edited([](QJsonObject& l) { l["savedAt"] = "2025-01-01"; }), Error::wrongType},
        {"window a string", edited([](QJsonObject& l) { l["windows"] = QJsonArray{"w"}; }), Error::wrongType},
        {"window x null", editedWindow("x", QJsonValue::Null), Error::wrongType},
        {"display isBuiltIn a number", editedDisplay("isBuiltIn", 1), Error::wrongType},
        {"id not a UUID", edited([](QJsonObject& l) { l["id"] = "not-a-uuid"; }), Error::malformedUUID},
        {"id in braces", edited([](QJsonObject& l) { l["id"] = "{" + l["id"].toString() + "}"; }),
         Error::malformedUUID},
        {"negative vendor", editedDisplay("vendor", -1), Error::badNumber},
        {"serial past 32 bits", editedDisplay("serial", 4294967296.0), Error::badNumber},
        {"fractional model", editedDisplay("model", 2.5), Error::badNumber},
        {"fractional width", editedDisplay("width", 1512.5), Error::badNumber},
        {"x past 64 bits", editedDisplay("x", 1e19), Error::badNumber},
        {"savedAt past every real date", edited([](QJsonObject& l) { l["savedAt"] = 1e300; }), Error::badNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = LayoutJson::decode(c.json);
        // Calling error() on a result that holds a value is undefined, so the test must stop here
        // if decoding succeeded.
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), c.error) << DisplaySetupJson::name(decoded.error());
    }

    // For these inputs the refusal alone counts, not its kind. They are broken as text, as UTF-8
    // or in their outermost shape; the byte C3, for example, opens a two-byte character that 28
    // cannot complete.
    const struct {
        const char* name;
        QByteArray json;
    } unreadable[] = {
        {"1e400", textual1e400},
        {"not UTF-8", QByteArray("[{\"name\": \"\xC3\x28\"}]")},
        {"not UTF-8 in a good list", QByteArray(good).replace("\"A\"", "\"\xFF\"")},
        {"an object instead of an array", "{\"layouts\": []}"},
        {"truncated", good.first(good.size() / 2)},
        {"empty data", ""},
        {"ten megabytes of noise", QByteArray(10 * 1024 * 1024, '\x9C')},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(LayoutJson::decode(c.json).has_value());
    }
}
