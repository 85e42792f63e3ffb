/*
 * Checks how the script store loads, repairs, limits and saves its scripts, selection, speed and
 * text size in a defaults object. Tests write raw values first and then construct the store,
 * because loading happens in the constructor. A script list that can't be fully read is copied
 * aside under a separate key at load, while speed and text size of the wrong type are copied just
 * before they are overwritten. Setters write through to the defaults, so the tests compare both
 * the store and what is stored. The last test covers the script type on its own.
 */
#include <ModulePrompter/Models/PrompterScriptStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ModulePrompter;

namespace {

// Builds one stored script in the form the store reads: an id without braces, a name and a text.
// The other tests damage this form by leaving out or spoiling a field.
QJsonObject element(const QString& name, const QString& text, QUuid id = QUuid::createUuid())
{
    return {{"id", id.toString(QUuid::WithoutBraces)}, {"name", name}, {"text", text}};
}

QByteArray listData(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// Reads back what is stored under the scripts key. Missing or damaged data gives an empty array,
// so a size check fails plainly instead of crashing.
QJsonArray storedList(const HubCore::UserDefaults& defaults)
{
    return QJsonDocument::fromJson(defaults.dataValue(PrompterScriptStore::scriptsKey).value_or(QByteArray())).array();
}

// Has to be called before the store is constructed, since the warning is raised while the list is
// loaded.
void expectUnreadableKept(TestSupport::ExpectedMessages& expected)
{
    expected.expectWarning(QRegularExpression("prompter.scripts.unreadable"));
}

} // namespace

TEST(PrompterScriptStore, firstLaunchWritesOnlyTheSample)
{
    HubCore::InMemoryDefaults defaults;
    PrompterScriptStore store(defaults);
    ASSERT_EQ(store.scripts().size(), 1);
    EXPECT_EQ(store.scripts().first().title(), "How to Use the Prompter");
    EXPECT_EQ(store.scripts().first().paragraphs().size(), 5);
    EXPECT_EQ(store.selectedID(), store.scripts().first().id);
    EXPECT_EQ(store.speed(), 45);
    EXPECT_EQ(store.textSize(), PrompterTextSize::medium);
    // The sample is saved at once, but the selection, speed and size are defaults held in memory.
    // Their keys stay absent until something sets them.
    EXPECT_EQ(storedList(defaults).size(), 1);
    EXPECT_FALSE(defaults.contains(PrompterScriptStore::selectedKey));
    EXPECT_FALSE(defaults.contains(PrompterScriptStore::speedKey));
    EXPECT_FALSE(defaults.contains(PrompterScriptStore::textSizeKey));
}

TEST(PrompterScriptStore, keepsReadableScriptsAndTheRawValueOfTheRest)
{
    HubCore::InMemoryDefaults defaults;
    // Two of the four elements are readable. The second lacks its text and the fourth has an id
    // that is not a UUID.
    QJsonArray array{element("One", "a"),
                     QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", "No text"}},
                     element("Three", "c"), QJsonObject{{"id", "not-a-uuid"}, {"name", "x"}, {"text", "y"}}};
    defaults.setData(PrompterScriptStore::scriptsKey, listData(array));
    // Taken before the store exists, so the later comparisons are with the bytes as they were
    // first stored.
    const QByteArray raw = *defaults.dataValue(PrompterScriptStore::scriptsKey);

    TestSupport::ExpectedMessages expected;
    expectUnreadableKept(expected);
    PrompterScriptStore store(defaults);
    ASSERT_EQ(store.scripts().size(), 2);
    EXPECT_EQ(store.scripts().at(0).name, "One");
    EXPECT_EQ(store.scripts().at(1).name, "Three");
    // Nothing written over the stored list, and its raw value is kept aside.
    EXPECT_EQ(defaults.dataValue(PrompterScriptStore::scriptsKey), raw);
    EXPECT_EQ(defaults.dataValue("prompter.scripts.unreadable"), raw);
    // The first edit writes just the two readable scripts. The copy kept aside still holds all
    // four and must not be replaced by this write.
    store.rename(store.scripts().at(0).id, "Renamed");
    EXPECT_EQ(storedList(defaults).size(), 2);
    EXPECT_EQ(defaults.dataValue("prompter.scripts.unreadable"), raw);
}

TEST(PrompterScriptStore, unreadableOrMissingListsGetTheSample)
{
    struct Case {
        const char* name;
        std::optional<HubCore::UserDefaults::Value> stored;
        bool keepsRaw;
    };
    // Anything that was present but gave no script is kept aside; a missing key leaves nothing to
    // keep. In the third case "[]" is turned into "{}", which is valid JSON but an object. The
    // fourth holds the right characters but as a string value, not as data, and so doesn't count
    // as a list.
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"damaged JSON", QByteArray("[{\"id\":"), true},
        {"not an array", listData({}).replace("[]", "{}"), true},
        {"a string", QString("[]"), true},
        {"every element bad", listData({QJsonObject{{"name", "x"}}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        if (c.stored)
            defaults.setValue(PrompterScriptStore::scriptsKey, *c.stored);
        TestSupport::ExpectedMessages expected;
        if (c.keepsRaw)
            expectUnreadableKept(expected);
        PrompterScriptStore store(defaults);
        ASSERT_EQ(store.scripts().size(), 1);
        EXPECT_EQ(store.scripts().first().title(), "How to Use the Prompter");
        // Unlike a partly readable list, one without a single readable script is replaced in the
        // defaults by the sample.
        EXPECT_EQ(storedList(defaults).size(), 1);
        EXPECT_EQ(defaults.contains("prompter.scripts.unreadable"), c.keepsRaw);
        if (c.stored && c.keepsRaw) {
            // Compared as a typed value, so the string case has to come back as a string and not
            // as data.
            EXPECT_EQ(defaults.value("prompter.scripts.unreadable"), c.stored);
        }
    }
}

TEST(PrompterScriptStore, anEmptyListStaysEmptyAndALongOneKeepsItsFirstTen)
{
    {
        HubCore::InMemoryDefaults defaults;
        // A stored empty list means that the user removed every script. It is valid, so the sample
        // doesn't come back and nothing is selected.
        defaults.setData(PrompterScriptStore::scriptsKey, "[]");
        PrompterScriptStore store(defaults);
        EXPECT_TRUE(store.scripts().isEmpty());
        EXPECT_FALSE(store.selectedID());
        EXPECT_EQ(defaults.dataValue(PrompterScriptStore::scriptsKey), QByteArray("[]"));
    }
    HubCore::InMemoryDefaults defaults;
    QJsonArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(element(QString("S%1").arg(i), "text"));
    defaults.setData(PrompterScriptStore::scriptsKey, listData(twelve));
    TestSupport::ExpectedMessages expected;
    expectUnreadableKept(expected);
    PrompterScriptStore store(defaults);
    EXPECT_EQ(store.scripts().size(), 10);
    EXPECT_EQ(store.scripts().last().name, "S9");
    // Loading leaves the stored twelve alone; they are cut to ten only when the next edit writes
    // the list.
    EXPECT_EQ(storedList(defaults).size(), 12);
    // The two past the limit are not lost when the list is next written.
    store.setText("new", store.scripts().first().id);
    EXPECT_EQ(storedList(defaults).size(), 10);
    EXPECT_EQ(QJsonDocument::fromJson(*defaults.dataValue("prompter.scripts.unreadable")).array().size(), 12);
}

TEST(PrompterScriptStore, repairsOtherValuesInMemoryOnly)
{
    struct Case {
        const char* name;
        std::optional<HubCore::UserDefaults::Value> speed;
        double expectedSpeed;
        std::optional<HubCore::UserDefaults::Value> textSize;
        PrompterTextSize expectedSize;
    };
    // Finite speeds are limited to 20 through 120, so 200 gives 120 and 5 gives 20. NaN, infinity
    // and a string give the default of 45, and an integer is accepted as a number. Unknown or
    // wrongly typed sizes give medium.
    const Case cases[] = {
        {"too fast, large", 200.0, 120, QString("large"), PrompterTextSize::large},
        {"too slow, unknown size", 5.0, 20, QString("huge"), PrompterTextSize::medium},
        {"in range, small", 60.5, 60.5, QString("small"), PrompterTextSize::small},
        {"integer", std::int64_t(30), 30, std::nullopt, PrompterTextSize::medium},
        {"a string, a number size", QString("fast"), 45, 2.0, PrompterTextSize::medium},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 45, std::nullopt, PrompterTextSize::medium},
        {"infinite", std::numeric_limits<double>::infinity(), 45, std::nullopt, PrompterTextSize::medium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        defaults.setData(PrompterScriptStore::scriptsKey, listData({element("A", "a")}));
        // This id belongs to no script in the list, so the store has to fall back to the first
        // one.
        defaults.setString(PrompterScriptStore::selectedKey, QUuid::createUuid().toString());
        if (c.speed)
            defaults.setValue(PrompterScriptStore::speedKey, *c.speed);
        if (c.textSize)
            defaults.setValue(PrompterScriptStore::textSizeKey, *c.textSize);
        const auto before = defaults.value(PrompterScriptStore::speedKey);
        PrompterScriptStore store(defaults);
        EXPECT_EQ(store.speed(), c.expectedSpeed);
        EXPECT_EQ(store.textSize(), c.expectedSize);
        // An unknown selection selects the first script.
        EXPECT_EQ(store.selectedID(), store.scripts().first().id);
        // The fallback selection stays in memory; the stored id must not have been replaced by it.
        EXPECT_NE(defaults.stringValue(PrompterScriptStore::selectedKey),
                  store.selectedID()->toString(QUuid::WithoutBraces));
        // Just the presence of the value is compared, because NaN is not equal to itself.
        EXPECT_EQ(defaults.value(PrompterScriptStore::speedKey).has_value(), before.has_value());
    }
}

TEST(PrompterScriptStore, keepsAChoiceOfAnotherTypeAsideBeforeWritingOverIt)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setData(PrompterScriptStore::scriptsKey, listData({element("A", "a")}));
    defaults.setValue(PrompterScriptStore::textSizeKey, 2.0);
    defaults.setValue(PrompterScriptStore::speedKey, QString("fast"));
    PrompterScriptStore store(defaults);
    // Loading uses the default for a value of the wrong type and leaves the stored one where it
    // is. The copy is made when a setter is about to replace it.
    EXPECT_FALSE(defaults.contains("prompter.textSize.unreadable")) << "reading writes nothing";
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression("prompter.textSize.unreadable"));
    expected.expectWarning(QRegularExpression("prompter.speed.unreadable"));
    store.setTextSize(PrompterTextSize::large);
    store.setSpeed(60);
    // The copy keeps its original type: the size is still a number and the speed still a string.
    EXPECT_EQ(defaults.doubleValue("prompter.textSize.unreadable"), 2.0);
    EXPECT_EQ(defaults.stringValue("prompter.speed.unreadable"), "fast");
    EXPECT_EQ(defaults.stringValue(PrompterScriptStore::textSizeKey), "large");
}

TEST(PrompterScriptStore, writesEveryAssignmentAndSignalsOnlyChanges)
{
    HubCore::InMemoryDefaults defaults;
    PrompterScriptStore store(defaults);
    // Attached after construction, so the spy counts only what the setters below emit.
    QSignalSpy changes(&store, &PrompterScriptStore::changed);
    // Medium is already the current size, so the key gets written for the first time but no signal
    // follows.
    store.setTextSize(PrompterTextSize::medium);
    EXPECT_EQ(defaults.stringValue(PrompterScriptStore::textSizeKey), "medium");
    EXPECT_EQ(changes.size(), 0);
    store.setTextSize(PrompterTextSize::large);
    EXPECT_EQ(changes.size(), 1);

    // NaN becomes the default of 45, which is also the current speed: written, but not signalled
    // as a change.
    store.setSpeed(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store.speed(), 45);
    EXPECT_EQ(defaults.doubleValue(PrompterScriptStore::speedKey), 45);
    EXPECT_EQ(changes.size(), 1);
    store.setSpeed(300);
    // The setter writes 300 as it is. Limits apply when a stored speed is loaded and in the
    // player's own setSpeed.
    EXPECT_EQ(defaults.doubleValue(PrompterScriptStore::speedKey), 300);

    // Renaming to the same name still writes and signals.
    const QUuid id = store.scripts().first().id;
    // With the key removed, its return proves that the rename wrote the list even though the name
    // is the same.
    defaults.remove(PrompterScriptStore::scriptsKey);
    changes.clear();
    store.rename(id, store.scripts().first().name);
    EXPECT_TRUE(defaults.contains(PrompterScriptStore::scriptsKey));
    EXPECT_EQ(changes.size(), 1);
}

TEST(PrompterScriptStore, findsScriptsByFoldedTitle)
{
    HubCore::InMemoryDefaults defaults;
    // Starting from an empty list keeps the automatic sample out, so the order below is the order
    // of adding.
    defaults.setData(PrompterScriptStore::scriptsKey, "[]");
    PrompterScriptStore store(defaults);
    const QString sample = PrompterScript::sample().name;
    store.add(sample, "text");
    store.add(QString::fromUtf8("Işık"), "text");
    store.add("Demo day", "text");
    store.add("Demo", "text");
    store.add(QString::fromUtf8("  Ｃａｆé notes "), "text");
    // An empty name is kept as given and the script is found by its title, "Untitled Script".
    // Passing no name at all would produce a numbered one.
    store.add(QString(), "text");

    struct Case {
        QString query;
        std::optional<QString> found;
    };
    // Case, accents, full-width letters and outer spaces don't matter, and the dotless ı matches
    // i. "demo" finds the exact title although "Demo day" was added earlier, while "demo d"
    // matches by its beginning and "prompter" by a part of the title. A blank query finds nothing.
    const Case cases[] = {
        {"  how to use the PROMPTER ", sample},
        {"prompter", sample},
        {"isik", QString::fromUtf8("Işık")},
        {QString::fromUtf8("IŞIK"), QString::fromUtf8("Işık")},
        {"demo", "Demo"},
        {"demo d", "Demo day"},
        {"cafe", QString::fromUtf8("  Ｃａｆé notes ")},
        {"untitled", QString()},
        {"   ", std::nullopt},
        {"nothing like it", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const auto found = store.script(c.query);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            // The match is made on folded text, but the script comes back with its name as it was
            // added, spaces included.
            EXPECT_EQ(found->name, *c.found);
        }
    }
}

TEST(PrompterScriptStore, addsUpToTenWithFreeNamesAndCutsAtCharacters)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setData(PrompterScriptStore::scriptsKey, listData({element("Script 2", ""), element("Script 3", "")}));
    PrompterScriptStore store(defaults);
    const auto added = store.add(std::nullopt, "");
    ASSERT_TRUE(added);
    // Two scripts exist, so numbering starts at 3. That name is taken and 4 is the next free one;
    // the unused "Script 1" is not filled in.
    EXPECT_EQ(added->name, "Script 4");
    EXPECT_EQ(store.selectedID(), added->id);
    EXPECT_EQ(defaults.stringValue(PrompterScriptStore::selectedKey), added->id.toString(QUuid::WithoutBraces));

    // A family emoji is one character of seven code points; an e with a combining acute is one.
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    const QString accented = QString::fromUtf8("e\u0301");
    // Limits count what a reader sees as characters. The family is the 60th character of the name
    // although it takes 11 UTF-16 units, and the accented e is the 20,000th of the text although
    // it takes two. Both must survive whole, and only what follows them is cut.
    const auto long1 = store.add(QString(59, 'n') + family + "tail", QString(19999, 't') + accented + "more");
    ASSERT_TRUE(long1);
    EXPECT_EQ(long1->name, QString(59, 'n') + family);
    EXPECT_EQ(long1->text, QString(19999, 't') + accented);
    store.rename(long1->id, QString(70, 'r'));
    EXPECT_EQ(store.scripts().last().name, QString(60, 'r'));
    store.setText(QString(1'000'000, 'p'), long1->id);
    EXPECT_EQ(store.scripts().last().text.size(), 20000);

    // Four scripts exist by now, so six more fit. Empty names may repeat.
    while (store.scripts().size() < 10)
        ASSERT_TRUE(store.add(QString(), ""));
    // At the limit add() returns no script and leaves the list as it was.
    EXPECT_FALSE(store.add("Eleventh", ""));
    EXPECT_EQ(store.scripts().size(), 10);
}

TEST(PrompterScriptStore, removingMovesTheSelection)
{
    HubCore::InMemoryDefaults defaults;
    QJsonArray five;
    for (int i = 0; i < 5; ++i)
        five.append(element(QString::number(i), ""));
    defaults.setData(PrompterScriptStore::scriptsKey, listData(five));
    PrompterScriptStore store(defaults);
    // Reads the ids afresh on each call, so an index always refers to the list after the removals
    // so far.
    const auto ids = [&] {
        QList<QUuid> list;
        for (const auto& s : store.scripts())
            list.append(s.id);
        return list;
    };
    store.select(ids().at(2));
    const QUuid fourth = ids().at(3);
    store.remove(ids().at(2));
    // The script after the removed one takes over the selection. With none after it, as in the
    // next step, the new last script does.
    EXPECT_EQ(store.selectedID(), fourth);
    store.select(ids().last());
    store.remove(ids().last());
    EXPECT_EQ(store.selectedID(), ids().last());
    const QUuid selected = ids().at(1);
    store.select(selected);
    store.remove(ids().at(0));
    // Removing a script that isn't selected leaves the selection alone, even though the selected
    // one moves from index 1 to 0.
    EXPECT_EQ(store.selectedID(), selected);
    while (!store.scripts().isEmpty())
        store.remove(ids().first());
    EXPECT_FALSE(store.selectedID());
    // With nothing left to select, the key is removed instead of keeping the id of a script that
    // is gone.
    EXPECT_FALSE(defaults.contains(PrompterScriptStore::selectedKey));
    // An id that isn't in the list, here an empty one, has to be ignored.
    store.remove(QUuid::createUuid());
}

TEST(PrompterScriptStore, survivesARelaunchOverTheDefaultsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    // Declared outside the block so that it outlives the first store and can be compared with the
    // reopened one.
    QList<PrompterScript> written;
    {
        HubCore::JsonFileDefaults defaults(path);
        PrompterScriptStore store(defaults);
        // The sample takes one of the ten places, so it has to go first or the tenth add() below
        // would be refused.
        store.remove(store.scripts().first().id);
        for (int i = 0; i < 10; ++i)
            store.add(QString::fromUtf8("Script ✓ %1").arg(i), QString("Line one\r\nLine two\u2029Three %1").arg(i));
        // Adding selects the newest script, so index 4 is chosen explicitly to tell a restored
        // selection from a default one.
        store.select(store.scripts().at(4).id);
        store.setSpeed(72.5);
        store.setTextSize(PrompterTextSize::small);
        written = store.scripts();
    }
    // The first defaults object and its store are gone by now, so everything read here comes from
    // the file.
    HubCore::JsonFileDefaults reopened(path);
    PrompterScriptStore store(reopened);
    EXPECT_EQ(store.scripts(), written);
    EXPECT_EQ(store.selectedID(), written.at(4).id);
    EXPECT_EQ(store.speed(), 72.5);
    EXPECT_EQ(store.textSize(), PrompterTextSize::small);
}

TEST(PrompterScript, splitsParagraphsAndCountsWords)
{
    struct Case {
        const char* name;
        QString text;
        QStringList paragraphs;
        QString words;
    };
    // Paragraphs are trimmed and blank ones dropped, so a CR LF pair never yields an empty one
    // between its two characters. The breaks also include U+0085, U+2028, U+2029, vertical tab and
    // form feed. No-break and ideographic spaces count as white space, and a single word gets the
    // singular form.
    const Case cases[] = {
        {"blank lines", "One two\n\n\n  three  ", {"One two", "three"}, "3 words"},
        {"every break",
         QString("a\r\nb\rc\u0085d\u2028e\u2029f\vg\fh"),
         {"a", "b", "c", "d", "e", "f", "g", "h"},
         "8 words"},
        {"white space only", QString(" \n\t\u00a0\u2029 "), {}, "Empty"},
        {"one", QString("\u3000word\t"), {"word"}, "1 word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrompterScript script{QUuid::createUuid(), "", c.text};
        EXPECT_EQ(script.paragraphs(), c.paragraphs);
        EXPECT_EQ(script.wordCountText(), c.words);
    }
    // The title is the trimmed name; a name of nothing but white space falls back to the same text
    // as an empty one.
    EXPECT_EQ((PrompterScript{QUuid(), " \n ", ""}.title()), "Untitled Script");
    EXPECT_EQ((PrompterScript{QUuid(), " Talk ", ""}.title()), "Talk");
}
