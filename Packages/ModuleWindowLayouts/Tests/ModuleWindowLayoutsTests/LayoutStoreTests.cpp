/*
 * Checks how the layout store loads its list and its switch from a defaults object, changes them
 * and writes them back. A store reads its values when it is built, so tests seed the defaults
 * first and then construct the store. After an action they compare up to three things: the list in
 * memory, the raw value or write count in the defaults, and the changed signal. Most of them use
 * defaults held in memory; the last two use a JSON file and open it a second time to see what was
 * really saved.
 */
#include "LayoutFixtures.h"

#include <ModuleWindowLayouts/Models/LayoutJson.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;
using namespace LayoutFixtures;

namespace {

// Tests seed and read raw values under these keys, so they must match the ones the store uses;
// otherwise a seeded value would go unnoticed.
const QString layoutsKey = QStringLiteral("windowLayouts.layouts");
const QString switchKey = QStringLiteral("windowLayouts.restoresAutomatically");

QList<bool> marks(const LayoutStore& store)
{
    QList<bool> result;
    for (const SavedLayout& layout : store.layouts())
        result.append(layout.restoresAutomatically);
    return result;
}

// Decodes the saved bytes without going through a store. A missing value and an undecodable one
// both come back as an empty list, so callers that care about the difference have to check the raw
// value.
QList<SavedLayout> stored(const HubCore::UserDefaults& defaults)
{
    return LayoutJson::decode(defaults.dataValue(layoutsKey).value_or(QByteArray())).value_or(QList<SavedLayout>{});
}

// The keys contain a dot, which would match any character in a pattern, so the text is escaped to
// be matched literally.
QRegularExpression keptAside(const QString& key)
{
    return QRegularExpression(QRegularExpression::escape("Kept an unreadable stored value of " + key));
}

} // namespace

TEST(LayoutStore, startsEmptyAndOnWithoutWritingAnything)
{
    HubCore::InMemoryDefaults defaults;
    const LayoutStore store(defaults);
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_TRUE(store.restoresAutomatically());
    EXPECT_EQ(defaults.writeCount(), 0);

    defaults.setData(layoutsKey, "[]");
    defaults.setBool(switchKey, false);
    const LayoutStore off(defaults);
    EXPECT_TRUE(off.layouts().isEmpty());
    EXPECT_FALSE(off.restoresAutomatically());
    // The two writes are the test's own, setData and setBool. Building the second store added
    // none.
    EXPECT_EQ(defaults.writeCount(), 2);
}

TEST(LayoutStore, movesTheAutomaticMarkAsLayoutsComeAndGo)
{
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    const SavedLayout a = layout("A", deskSetup());
    const SavedLayout b = layout("B", deskSetup());
    const SavedLayout other = layout("Laptop", laptopSetup());
    const SavedLayout c = layout("C", deskSetup());
    for (const SavedLayout& l : {a, b, other, c})
        store.add(l);
    // The layouts were added unmarked, and the first one in each setup received the mark: A for
    // the desk and Laptop for the other. B and C found one in place and stayed plain.
    EXPECT_EQ(marks(store), (QList<bool>{true, false, true, false}));
    EXPECT_EQ(store.automaticLayout(deskSetup())->id, a.id);

    // Moving the mark leaves exactly one in the setup and the other setup alone.
    store.setAutomatic(c.id);
    // A loses the mark and C, last in the list, gains it, while the third entry, Laptop, keeps its
    // own.
    EXPECT_EQ(marks(store), (QList<bool>{false, false, true, true}));
    store.setAutomatic(a.id);

    // Removing a plain layout moves nothing; removing the automatic one hands it to the oldest left.
    store.remove(c.id);
    EXPECT_EQ(marks(store), (QList<bool>{true, false, true}));
    // The list is now B, Laptop. B takes over the mark as the one desk layout left.
    store.remove(a.id);
    ASSERT_EQ(store.layouts(deskSetup()).size(), 1);
    EXPECT_EQ(store.automaticLayout(deskSetup())->id, b.id);
    store.remove(b.id);
    EXPECT_FALSE(store.automaticLayout(deskSetup()).has_value());
    EXPECT_EQ(store.automaticLayout(laptopSetup())->id, other.id);

    // A layout that comes marked into a setup that already has one keeps its own value.
    store.add(layout("D", laptopSetup(), true));
    // Laptop and D now both carry the mark in the same setup. automaticLayout settles it by list
    // order, so Laptop, which stands first, is still the answer.
    EXPECT_EQ(marks(store), (QList<bool>{true, true}));
    EXPECT_EQ(store.automaticLayout(laptopSetup())->id, other.id);
    EXPECT_EQ(stored(defaults), store.layouts());
}

TEST(LayoutStore, renamesAndUpdatesInPlaceWithoutTouchingTheMark)
{
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    const SavedLayout a = layout("A", deskSetup());
    const SavedLayout b = layout("B", deskSetup());
    store.add(a);
    store.add(b);
    // The spy starts after both layouts are in, so the count of 2 below stands for one rename and
    // one update.
    QSignalSpy changed(&store, &LayoutStore::changed);

    // Spaces, tabs and line breaks are cut from both ends of a name, but the space inside "Desk
    // work" stays.
    store.rename(a.id, QStringLiteral("  \n Desk work\t\n"));
    // Two of the three windows share the id org.gnome.Terminal, so appCount must give 2: apps are
    // counted by id, not by window.
    const QList<WindowRecord> windows{{"org.gnome.Terminal", "Terminal", "~", 0, 0, 640, 480},
                                      {"org.gnome.Terminal", "Terminal", "top", 640, 0, 640, 480},
                                      {"firefox", "Firefox", "", 0, 480, 1280, 500}};
    store.update(b.id, windows, at(770000000));
    EXPECT_EQ(changed.size(), 2);

    ASSERT_EQ(store.layouts().size(), 2);
    EXPECT_EQ(store.layouts()[0].name, QStringLiteral("Desk work"));
    EXPECT_TRUE(store.layouts()[0].restoresAutomatically);
    const SavedLayout& updated = store.layouts()[1];
    EXPECT_EQ(updated.name, QStringLiteral("B"));
    EXPECT_EQ(updated.windows, windows);
    EXPECT_EQ(updated.appCount(), 2);
    EXPECT_EQ(updated.savedAt, at(770000000));
    EXPECT_FALSE(updated.restoresAutomatically);
    EXPECT_EQ(stored(defaults), store.layouts());

    // In list order, not by date.
    EXPECT_EQ(store.layouts(deskSetup()), store.layouts());
    // A setup has to match for its layouts to be returned; an empty one gets none of them instead
    // of the whole list.
    EXPECT_TRUE(store.layouts(DisplaySetup()).isEmpty());
}

TEST(LayoutStore, leavesEverythingAloneForAnUnknownIdOrABlankName)
{
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    const SavedLayout a = layout("A", deskSetup());
    store.add(a);
    const QList<SavedLayout> before = store.layouts();
    // Taken after the add, so an equal count at the end proves that none of the five calls below
    // wrote anything, not even the same list again.
    const int writes = defaults.writeCount();
    QSignalSpy changed(&store, &LayoutStore::changed);

    const QUuid unknown = QUuid::createUuid();
    // Nothing is left of this name after trimming, so the rename is refused even though the id is
    // known.
    store.rename(a.id, QStringLiteral(" \n\t "));
    store.rename(unknown, QStringLiteral("X"));
    store.update(unknown, {}, at(1));
    store.setAutomatic(unknown);
    store.remove(unknown);

    EXPECT_EQ(store.layouts(), before);
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(changed.size(), 0);
}

TEST(LayoutStore, writesEveryAssignmentButSignalsOnlyChanges)
{
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    QSignalSpy changed(&store, &LayoutStore::changed);

    // The switch is already on and the list already empty, so neither call changes anything. Both
    // still write, which turns defaults that were merely assumed into stored values: true and
    // "[]".
    store.setRestoresAutomatically(true);
    store.setLayouts({});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(defaults.writeCount(), 2);
    EXPECT_EQ(defaults.boolValue(switchKey), true);
    EXPECT_EQ(defaults.dataValue(layoutsKey), QByteArray("[]"));

    store.setRestoresAutomatically(false);
    store.setLayouts({layout("A", deskSetup())});
    EXPECT_EQ(changed.size(), 2);
}

TEST(LayoutStore, keepsItsListInMemoryWhenAFrameCannotBeStored)
{
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    const SavedLayout a = layout("A", deskSetup());
    store.add(a);
    // A copy of the bytes from the last good write, to compare with after the failed one.
    const QByteArray before = *defaults.dataValue(layoutsKey);

    // Has to exist before the update, because the warning is raised while that call runs.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression("cannot be stored"));
    // JSON has no way to write infinity, so this frame makes the whole list impossible to encode.
    // The update still takes effect in memory, and the defaults keep their older bytes.
    store.update(a.id, {{"x", "X", "", qInf(), 0, 1, 1}}, at(2));
    EXPECT_EQ(store.layouts().first().savedAt, at(2));
    EXPECT_EQ(defaults.dataValue(layoutsKey), before);
}

// Duplicate ids are not malformed: the list reads as stored, and an id acts on its first layout
// (rename) or on all of them (remove).
TEST(LayoutStore, readsDuplicateIdsAsStored)
{
    HubCore::InMemoryDefaults defaults;
    const SavedLayout a = layout("A", deskSetup(), true);
    SavedLayout twin = layout("A twin", deskSetup());
    twin.id = a.id;
    const SavedLayout b = layout("B", deskSetup());
    // The twins are written straight into the defaults, so the store meets them while loading and
    // not through add.
    defaults.setData(layoutsKey, *LayoutJson::encode({a, twin, b}));

    LayoutStore store(defaults);
    ASSERT_EQ(store.layouts().size(), 3);
    store.rename(a.id, QStringLiteral("First"));
    EXPECT_EQ(store.layouts()[1].name, QStringLiteral("A twin"));
    // Removes both A and its twin, taking the list from three to one. The mark went with them, so
    // B receives it.
    store.remove(a.id);
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(store.automaticLayout(deskSetup())->id, b.id);
    EXPECT_FALSE(defaults.contains(layoutsKey + ".unreadable"));
}

// An unreadable stored list still reads as none, but its raw value is kept aside before the
// first write over it, so the layouts it held can be recovered.
TEST(LayoutStore, keepsAnUnreadableListAsideBeforeWritingOverIt)
{
    // This is well-formed JSON whose one layout lacks savedAt. A single incomplete entry is enough
    // to make the whole list unreadable.
    const QByteArray oneBad = R"([{"id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "name": "Desk",
        "setup": {"fingerprint": "0123456789abcdef", "displays": []}, "windows": [],
        "restoresAutomatically": true}])";
    // The cases fail at different stages. In the second, byte C3 opens a two-byte UTF-8 character
    // that 28 cannot complete; the third is valid JSON but not an array; the last holds the right
    // text, "[]", as a string where the store expects bytes.
    const struct {
        const char* name;
        HubCore::UserDefaults::Value raw;
    } cases[] = {
        {"a layout without savedAt", oneBad},      {"not UTF-8", QByteArray("[\xC3\x28]")},
        {"an object", QByteArray("{}")},           {"ten megabytes", QByteArray(10 * 1024 * 1024, 'x')},
        {"not data at all", QStringLiteral("[]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        defaults.setValue(layoutsKey, c.raw);
        LayoutStore store(defaults);
        EXPECT_TRUE(store.layouts().isEmpty());
        // Loading alone makes no copy. The raw value is still under its own key, and only a write
        // would destroy it.
        EXPECT_FALSE(defaults.contains(layoutsKey + ".unreadable"));

        const SavedLayout a = layout("A", deskSetup());
        {
            // The block limits the expected warning to this one write. The rename further down
            // runs outside it, because the value it replaces is readable again.
            TestSupport::ExpectedMessages expected;
            expected.expectWarning(keptAside(layoutsKey));
            store.add(a);
        }
        // The copy is compared as a raw value, so its type must survive too: the string case has
        // to come back as a string.
        EXPECT_EQ(defaults.value(layoutsKey + ".unreadable"), c.raw);
        ASSERT_EQ(stored(defaults).size(), 1);
        EXPECT_EQ(stored(defaults).first().id, a.id);

        // Later writes leave the copy as it was.
        store.rename(a.id, QStringLiteral("Renamed"));
        EXPECT_EQ(defaults.value(layoutsKey + ".unreadable"), c.raw);
        EXPECT_EQ(stored(defaults).first().name, QStringLiteral("Renamed"));
    }
}

TEST(LayoutStore, keepsAnUnreadableSwitchAsideBeforeWritingOverIt)
{
    HubCore::InMemoryDefaults defaults;
    // A string is not a boolean, so the switch is taken as unreadable and falls back to its
    // default, on. The word itself is not interpreted.
    defaults.setString(switchKey, QStringLiteral("no"));
    LayoutStore store(defaults);
    EXPECT_TRUE(store.restoresAutomatically());

    // Writing the list does not touch the switch's raw value.
    store.add(layout("A", deskSetup()));
    // Each key is kept aside on its own, at the first write to that key.
    EXPECT_FALSE(defaults.contains(switchKey + ".unreadable"));
    {
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptAside(switchKey));
        store.setRestoresAutomatically(false);
    }
    EXPECT_EQ(defaults.stringValue(switchKey + ".unreadable"), QStringLiteral("no"));
    EXPECT_EQ(defaults.boolValue(switchKey), false);
}

TEST(LayoutStore, storesItsLayoutsInTheDefaultsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.json");
    const SavedLayout a = layout("Désk", deskSetup());
    const SavedLayout b = layout("Laptop", laptopSetup());
    {
        // The store and its defaults are destroyed at the end of this block, before the file is
        // opened again, so the second pair can know only what reached the disk.
        HubCore::JsonFileDefaults defaults(path);
        LayoutStore store(defaults);
        store.add(a);
        store.add(b);
        store.setRestoresAutomatically(false);
    }
    HubCore::JsonFileDefaults reopened(path);
    const LayoutStore store(reopened);
    ASSERT_EQ(store.layouts().size(), 2);
    EXPECT_EQ(store.layouts()[0].id, a.id);
    // The accented letter in "Désk" shows that names outside ASCII survive the trip through the
    // file.
    EXPECT_EQ(store.layouts()[0].name, a.name);
    EXPECT_EQ(store.layouts()[0].setup, a.setup);
    EXPECT_EQ(store.layouts()[0].windows, a.windows);
    EXPECT_EQ(store.layouts()[0].savedAt, a.savedAt);
    // Both are marked because each was the first layout added to its own setup.
    EXPECT_EQ(marks(store), (QList<bool>{true, true}));
    EXPECT_FALSE(store.restoresAutomatically());
}

TEST(LayoutStore, keepsAnUnreadableListInTheDefaultsFileAndWritesTheNewListOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.json");
    // It parses as JSON, but the entry has no usable id and lacks the other fields, so the list
    // cannot be decoded.
    const QByteArray bad = R"([{"id": "nope"}])";
    {
        HubCore::JsonFileDefaults defaults(path);
        defaults.setData(layoutsKey, bad);
    }
    const SavedLayout a = layout("A", deskSetup());
    {
        HubCore::JsonFileDefaults defaults(path);
        LayoutStore store(defaults);
        EXPECT_TRUE(store.layouts().isEmpty());
        // Watches the defaults and not the store, since the number of writes to each key is what
        // matters here. It starts after the bad value was seeded and loaded, so it sees only what
        // add causes.
        QSignalSpy written(&defaults, &HubCore::UserDefaults::changed);
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptAside(layoutsKey));
        store.add(a);
        QStringList keys;
        // The first argument of the signal is the key that changed. The copy is reported under its
        // own key, so counting layoutsKey alone shows that the new list was written once and that
        // keeping the old one aside caused no extra write.
        for (const QList<QVariant>& signal : written)
            keys.append(signal.first().toString());
        EXPECT_EQ(keys.count(layoutsKey), 1);
    }
    HubCore::JsonFileDefaults reopened(path);
    // Both values must have reached the file: the old bytes unchanged under the second key, and
    // the new list under the usual one.
    EXPECT_EQ(reopened.dataValue(layoutsKey + ".unreadable"), bad);
    const LayoutStore store(reopened);
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(store.layouts().first().id, a.id);
}
