/*
 * Checks how NotchSettings moves its values between memory and the keys of a UserDefaults store.
 * The settings read the store when they are built, falling back to defaults on values they cannot
 * read, and write a key on each assignment, while the `changed` signal reports changes. Small
 * in-memory stores count the writes and show the stored form, and a JSON file stands in for a
 * restart. Reading must leave the store untouched, so an unreadable value stays until its setting
 * is next assigned and is then kept under a second key.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/State/NotchSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace NotchKit;
using HubCore::InMemoryDefaults;
using HubCore::UserDefaults;

namespace {

using Item = IslandStripItem;
using Value = UserDefaults::Value;

// The values to expect from an empty store or from none. Besides the stored settings it covers the
// two debug switches and the unreadable downloads folder, which are kept in memory only and have
// no row in storedSettings().
void expectDefaults(const NotchSettings& settings)
{
    EXPECT_EQ(settings.displayMode(), NotchDisplayMode::notchOnly);
    EXPECT_FALSE(settings.isNotificationOnly());
    EXPECT_TRUE(settings.hidesInFullscreen());
    EXPECT_TRUE(settings.announcesNetworkChanges());
    EXPECT_FALSE(settings.checksInternet());
    EXPECT_FALSE(settings.announcesDownloads());
    EXPECT_FALSE(settings.announcesDeviceUsage());
    EXPECT_FALSE(settings.downloadsFolderUnreadable());
    EXPECT_FALSE(settings.stripLayout().has_value());
    EXPECT_EQ(settings.stripOptions(), IslandStripOptions::standard());
    EXPECT_TRUE(settings.announcesPowerChanges());
    EXPECT_EQ(settings.openTrigger(), IslandOpenTrigger::hover);
    EXPECT_EQ(settings.hoverDelay(), IslandHoverDelay::quick);
    EXPECT_EQ(settings.motionStyle(), IslandMotionStyle::lively);
    EXPECT_EQ(settings.focusPeekLevel(), FocusPeekLevel::all);
    EXPECT_FALSE(settings.focusHidesIndicators());
    EXPECT_TRUE(settings.mutedModuleIDs().isEmpty());
    EXPECT_FALSE(settings.debugForcesPill());
    EXPECT_FALSE(settings.debugReducesMotion());
}

// Every stored setting: assigning its default value must still write its key in its stored form.
struct StoredSetting {
    // The key as it stands in the store. Users' saved choices hang on this spelling, so the tests
    // write it out instead of taking it from the settings.
    const char* key;
    std::function<void(NotchSettings&)> assignDefault;
    // Empty when the default is stored as no key at all, in which case the assignment has to
    // remove whatever is there.
    std::optional<Value> stored;
};

// Lists each key with the form its default takes: enums by name, switches as booleans, and the
// muted modules as an empty list rather than a missing key. The strip's layout and options are the
// two that remove their key. A new stored setting needs a row here to be covered by the assignment
// test.
std::vector<StoredSetting> storedSettings()
{
    return {
        {"notch.displayMode", [](NotchSettings& s) { s.setDisplayMode(NotchDisplayMode::notchOnly); },
         Value{QStringLiteral("notchOnly")}},
        {"notch.notificationOnly", [](NotchSettings& s) { s.setNotificationOnly(false); }, Value{false}},
        {"notch.hidesInFullscreen", [](NotchSettings& s) { s.setHidesInFullscreen(true); }, Value{true}},
        {"notch.announcesNetworkChanges", [](NotchSettings& s) { s.setAnnouncesNetworkChanges(true); }, Value{true}},
        {"notch.checksInternet", [](NotchSettings& s) { s.setChecksInternet(false); }, Value{false}},
        {"notch.announcesDownloads", [](NotchSettings& s) { s.setAnnouncesDownloads(false); }, Value{false}},
        {"notch.announcesDeviceUsage", [](NotchSettings& s) { s.setAnnouncesDeviceUsage(false); }, Value{false}},
        {"notch.stripLayout", [](NotchSettings& s) { s.setStripLayout(std::nullopt); }, std::nullopt},
        {"notch.stripOptions", [](NotchSettings& s) { s.setStripOptions(IslandStripOptions::standard()); },
         std::nullopt},
        {"notch.announcesPowerChanges", [](NotchSettings& s) { s.setAnnouncesPowerChanges(true); }, Value{true}},
        {"notch.openTrigger", [](NotchSettings& s) { s.setOpenTrigger(IslandOpenTrigger::hover); },
         Value{QStringLiteral("hover")}},
        {"notch.hoverDelay", [](NotchSettings& s) { s.setHoverDelay(IslandHoverDelay::quick); },
         Value{QStringLiteral("quick")}},
        {"notch.motionStyle", [](NotchSettings& s) { s.setMotionStyle(IslandMotionStyle::lively); },
         Value{QStringLiteral("lively")}},
        {"notch.focusPeekLevel", [](NotchSettings& s) { s.setFocusPeekLevel(FocusPeekLevel::all); },
         Value{QStringLiteral("all")}},
        {"notch.focusHidesIndicators", [](NotchSettings& s) { s.setFocusHidesIndicators(false); }, Value{false}},
        {"notch.mutedModules", [](NotchSettings& s) { s.setMutedModuleIDs({}); }, Value{QStringList()}},
    };
}

} // namespace

TEST(NotchSettings, startsWithDefaultsAndWritesNothing)
{
    InMemoryDefaults empty;
    const NotchSettings settings(&empty);
    expectDefaults(settings);
    // Building the settings and reading each value must not write, or defaults would be frozen
    // into the store as if the user had chosen them.
    EXPECT_EQ(empty.writeCount(), 0);
    EXPECT_EQ(settings.defaults(), &empty);

    // A null store is allowed: the settings then work from memory and report no store.
    const NotchSettings memoryOnly(nullptr);
    expectDefaults(memoryOnly);
    EXPECT_EQ(memoryOnly.defaults(), nullptr);
}

TEST(NotchSettings, readsStoredValuesAndFallsBackOnUnreadableOnes)
{
    struct Case {
        const char* key;
        Value stored;
        // Tells whether the settings ended up with the expected value. For an unreadable entry
        // that is the default, so such a row stores something that would give another result if it
        // were read loosely.
        std::function<bool(const NotchSettings&)> check;
    };
    // Names have to match exactly, so "Slow" and " click" fall back, while "slow" is read. Types
    // have to match as well: the text "false" and the number 0 both leave a switch at its default
    // of true. A repeated module id collapses in the set, and a single text in place of a list
    // mutes nothing. A layout has to be stored as bytes and carry its three parts; without
    // knownModules, or stored as text, it counts as absent.
    const Case cases[] = {
        {"notch.hoverDelay", Value{QStringLiteral("Slow")},
         [](const NotchSettings& s) { return s.hoverDelay() == IslandHoverDelay::quick; }},
        {"notch.hoverDelay", Value{QStringLiteral("slow")},
         [](const NotchSettings& s) { return s.hoverDelay() == IslandHoverDelay::slow; }},
        {"notch.focusPeekLevel", Value{QStringLiteral("none")},
         [](const NotchSettings& s) { return s.focusPeekLevel() == FocusPeekLevel::none; }},
        {"notch.displayMode", Value{std::int64_t{1}},
         [](const NotchSettings& s) { return s.displayMode() == NotchDisplayMode::notchOnly; }},
        {"notch.displayMode", Value{QStringLiteral("allScreens")},
         [](const NotchSettings& s) { return s.displayMode() == NotchDisplayMode::allScreens; }},
        {"notch.openTrigger", Value{QStringLiteral(" click")},
         [](const NotchSettings& s) { return s.openTrigger() == IslandOpenTrigger::hover; }},
        {"notch.motionStyle", Value{QStringLiteral("calm")},
         [](const NotchSettings& s) { return s.motionStyle() == IslandMotionStyle::calm; }},
        {"notch.hidesInFullscreen", Value{false}, [](const NotchSettings& s) { return !s.hidesInFullscreen(); }},
        {"notch.hidesInFullscreen", Value{QStringLiteral("false")},
         [](const NotchSettings& s) { return s.hidesInFullscreen(); }},
        {"notch.announcesPowerChanges", Value{std::int64_t{0}},
         [](const NotchSettings& s) { return s.announcesPowerChanges(); }},
        {"notch.notificationOnly", Value{true}, [](const NotchSettings& s) { return s.isNotificationOnly(); }},
        {"notch.checksInternet", Value{QStringLiteral("yes")},
         [](const NotchSettings& s) { return !s.checksInternet(); }},
        {"notch.mutedModules", Value{QStringList{QStringLiteral("shelf"), QStringLiteral("shelf")}},
         [](const NotchSettings& s) { return s.mutedModuleIDs() == QSet<QString>{QStringLiteral("shelf")}; }},
        {"notch.mutedModules", Value{QStringLiteral("shelf")},
         [](const NotchSettings& s) { return s.mutedModuleIDs().isEmpty(); }},
        {"notch.stripLayout", Value{QByteArray(R"({"leading":[],"trailing":[]})")},
         [](const NotchSettings& s) { return !s.stripLayout().has_value(); }},
        {"notch.stripLayout", Value{QStringLiteral(R"({"leading":[],"trailing":[],"knownModules":[]})")},
         [](const NotchSettings& s) { return !s.stripLayout().has_value(); }},
        {"notch.stripLayout", Value{QByteArray(R"({"leading":[{"disk":{}}],"trailing":[],"knownModules":[]})")},
         [](const NotchSettings& s) {
             // The three parts are present here, so the layout is read even though two of them are
             // empty.
             return s.stripLayout() == IslandStripLayout{{Item::disk()}, {}, {}};
         }},
        {"notch.stripOptions", Value{QByteArray(R"({"showsWeekday":false})")},
         [](const NotchSettings& s) {
             // Unlike the layout, options may leave fields out: with only showsWeekday given as
             // false, the others keep their defaults and the result is {false, false, true}.
             return s.stripOptions() == IslandStripOptions{false, false, true};
         }},
        {"notch.stripOptions", Value{QByteArray(R"({"showsSeconds":"on"})")},
         [](const NotchSettings& s) { return s.stripOptions() == IslandStripOptions::standard(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        InMemoryDefaults defaults;
        defaults.setValue(QString::fromUtf8(row.key), row.stored);
        // Counted after the test's own setValue(), which is a write too, so that only writes made
        // by the settings would show.
        const int writes = defaults.writeCount();
        const NotchSettings settings(&defaults);
        EXPECT_TRUE(row.check(settings));
        EXPECT_EQ(defaults.writeCount(), writes);
        // A value that cannot be read has to stay as it was, so that reading alone loses nothing.
        EXPECT_EQ(defaults.value(QString::fromUtf8(row.key)), row.stored);
    }
}

TEST(NotchSettings, writesEveryKeyOnAssignmentAndNotifiesOnlyOnChange)
{
    for (const StoredSetting& setting : storedSettings()) {
        SCOPED_TRACE(setting.key);
        const QString key = QString::fromUtf8(setting.key);
        InMemoryDefaults defaults;
        // Built while the store is still empty, so the settings hold plain defaults. The stray
        // value is added only afterwards and is therefore not something they have read and failed
        // to understand.
        NotchSettings settings(&defaults);
        QSignalSpy spy(&settings, &NotchSettings::changed);
        // A key removed by hand reappears; for the removing forms a stray value goes.
        defaults.setValue(key, Value{QByteArray("stray")});
        settings.setDisplayMode(settings.displayMode()); // unrelated write, no change
        setting.assignDefault(settings);
        // value() gives an optional, so a row with nothing stored passes only if the key is gone.
        EXPECT_EQ(defaults.value(key), setting.stored);
        // The assigned values equal those already held, so the key is written without a signal.
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST(NotchSettings, storesTheNamedForms)
{
    InMemoryDefaults defaults;
    NotchSettings settings(&defaults);
    QSignalSpy spy(&settings, &NotchSettings::changed);

    // Each of these seven assignments differs from the default, which is why exactly seven signals
    // are expected below.
    settings.setDisplayMode(NotchDisplayMode::allScreens);
    settings.setHoverDelay(IslandHoverDelay::relaxed);
    settings.setFocusPeekLevel(FocusPeekLevel::criticalOnly);
    settings.setOpenTrigger(IslandOpenTrigger::click);
    settings.setMotionStyle(IslandMotionStyle::calm);
    settings.setHidesInFullscreen(false);
    settings.setChecksInternet(true);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.displayMode")), QStringLiteral("allScreens"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.hoverDelay")), QStringLiteral("relaxed"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.focusPeekLevel")), QStringLiteral("criticalOnly"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.openTrigger")), QStringLiteral("click"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.motionStyle")), QStringLiteral("calm"));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("notch.hidesInFullscreen")), false);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("notch.checksInternet")), true);
    EXPECT_EQ(spy.count(), 7);

    // Muted in the order shelf, calendar but stored as calendar, shelf: the ids live in a set
    // without an order, and sorting them keeps the stored list the same for the same set.
    settings.setShowsActivities(false, QStringLiteral("shelf"));
    settings.setShowsActivities(false, QStringLiteral("calendar"));
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("notch.mutedModules")),
              (QStringList{QStringLiteral("calendar"), QStringLiteral("shelf")}));
    EXPECT_FALSE(settings.showsActivities(QStringLiteral("shelf")));
    // A module that was never named counts as shown.
    EXPECT_TRUE(settings.showsActivities(QStringLiteral("devices")));
}

TEST(NotchSettings, unmutingAModuleThatIsNotMutedStillWritesAndNotifies)
{
    InMemoryDefaults defaults;
    NotchSettings settings(&defaults);
    QSignalSpy spy(&settings, &NotchSettings::changed);
    // This setter differs from the others in that it signals even when the set stays the same.
    // Unmuting a module that was not muted writes an empty list and signals once.
    settings.setShowsActivities(true, QStringLiteral("shelf"));
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("notch.mutedModules")), QStringList());
    EXPECT_EQ(spy.count(), 1);
    settings.setShowsActivities(false, QStringLiteral("shelf"));
    settings.setShowsActivities(false, QStringLiteral("shelf"));
    // Muting twice adds two more signals to the first one, though the second call changes nothing
    // and the set still holds the id once.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(settings.mutedModuleIDs(), QSet<QString>{QStringLiteral("shelf")});
}

TEST(NotchSettings, storesTheStripLayoutAndOptionsAsJsonOrNoKey)
{
    InMemoryDefaults defaults;
    NotchSettings settings(&defaults);
    const QString layoutKey = QStringLiteral("notch.stripLayout");
    const QString optionsKey = QStringLiteral("notch.stripOptions");

    // The three lists are the leading items, the trailing items and the modules the layout already
    // knows about.
    const IslandStripLayout layout{
        {Item::module(QStringLiteral("shelf")), Item::network()}, {Item::time()}, {QStringLiteral("shelf")}};
    settings.setStripLayout(layout);
    const auto data = defaults.dataValue(layoutKey);
    ASSERT_TRUE(data.has_value());
    // Compared as parsed documents, so spacing and the order of the keys do not matter. A module's
    // id sits under "_0", and an item without a value is an empty object.
    EXPECT_EQ(QJsonDocument::fromJson(*data),
              QJsonDocument::fromJson(R"({"leading":[{"module":{"_0":"shelf"}},{"network":{}}],)"
                                      R"("trailing":[{"time":{}}],"knownModules":["shelf"]})"));
    // Resolves the layout against the modules present. "devices" is not among the known ones, so
    // it goes to the end of the leading side and into the known list, while "shelf" is known and
    // is not placed a second time.
    EXPECT_EQ(settings.stripLayout({QStringLiteral("shelf"), QStringLiteral("devices")}),
              (IslandStripLayout{
                  {Item::module(QStringLiteral("shelf")), Item::network(), Item::module(QStringLiteral("devices"))},
                  {Item::time()},
                  {QStringLiteral("shelf"), QStringLiteral("devices")}}));
    EXPECT_EQ(settings.stripLayout(), layout) << "resolving stores nothing back";

    settings.setStripLayout(std::nullopt);
    EXPECT_FALSE(defaults.contains(layoutKey));
    // Without a stored layout the result is the standard one for the modules passed in.
    EXPECT_EQ(settings.stripLayout({QStringLiteral("calendar")}),
              IslandStripLayout::standard({QStringLiteral("calendar")}));

    // Options that differ from the standard are written with all three fields, not just the
    // changed ones.
    settings.setStripOptions(IslandStripOptions{true, true, true});
    const auto options = defaults.dataValue(optionsKey);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(*options),
              QJsonDocument::fromJson(R"({"showsSeconds":true,"showsWeekday":true,"showsBatteryPercentage":true})"));
    // Going back to the standard removes the key, so the store again looks as if nothing had been
    // chosen.
    settings.setStripOptions(IslandStripOptions::standard());
    EXPECT_FALSE(defaults.contains(optionsKey));
}

TEST(NotchSettings, readsBackAfterARestartAndNeverReadsToWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const IslandStripLayout layout{
        {Item::battery()}, {Item::module(QStringLiteral("shelf"))}, {QStringLiteral("shelf")}};
    {
        // The inner block ends the first store and its settings, so the second pair can only know
        // what reached the file.
        HubCore::JsonFileDefaults file(path);
        NotchSettings first(&file);
        EXPECT_FALSE(QFile::exists(path)) << "reading the defaults wrote the file";
        first.setStripLayout(layout);
        first.setStripOptions(IslandStripOptions{true, false, true});
        first.setHoverDelay(IslandHoverDelay::slow);
        first.setShowsActivities(false, QStringLiteral("turkey"));
        // These three are set to true so that the false found after the restart shows they were
        // not stored, and not merely that they were never touched.
        first.setDebugForcesPill(true);
        first.setDebugReducesMotion(true);
        first.setDownloadsFolderUnreadable(true);
    }
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // A copy of the file as the first run left it, to be compared byte for byte after the second.
    const QByteArray bytes = stored.readAll();
    stored.close();
    {
        HubCore::JsonFileDefaults file(path);
        // Building the second settings reads the file; nothing is assigned to them, so nothing may
        // be written.
        NotchSettings second(&file);
        EXPECT_EQ(second.stripLayout(), layout);
        EXPECT_EQ(second.stripOptions(), (IslandStripOptions{true, false, true}));
        EXPECT_EQ(second.hoverDelay(), IslandHoverDelay::slow);
        EXPECT_EQ(second.mutedModuleIDs(), QSet<QString>{QStringLiteral("turkey")});
        EXPECT_FALSE(second.debugForcesPill());
        EXPECT_FALSE(second.debugReducesMotion());
        EXPECT_FALSE(second.downloadsFolderUnreadable());
    }
    // Opened again instead of kept open, so the read starts at the beginning and sees whatever the
    // second run may have written.
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes) << "reading the settings changed the file";
}

TEST(NotchSettings, keepsAnUnreadableValueAsideBeforeOverwritingIt)
{
    InMemoryDefaults defaults;
    // JSON cut off in the middle, while the hover delay below has a readable type but an unknown
    // name. The two take different ways to being unreadable, and one is bytes and the other text.
    const QByteArray broken("{\"leading\":[");
    defaults.setData(QStringLiteral("notch.stripLayout"), broken);
    defaults.setString(QStringLiteral("notch.hoverDelay"), QStringLiteral("Slow"));
    // Set up before the settings exist, so that the warnings are expected by the time they can be
    // logged. One is awaited for each of the two keys.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^Kept an unreadable stored value of notch.stripLayout ")))
        .expectWarning(QRegularExpression(QStringLiteral("^Kept an unreadable stored value of notch.hoverDelay ")));
    NotchSettings settings(&defaults);
    EXPECT_FALSE(settings.stripLayout().has_value());
    // Building the settings has only fallen back to the default; the broken bytes are still under
    // their own key.
    EXPECT_EQ(defaults.dataValue(QStringLiteral("notch.stripLayout")), broken) << "kept until next assigned";

    settings.setStripLayout(IslandStripLayout::standard({}));
    // The first assignment moves the old bytes to the key with ".unreadable" added before the new
    // layout takes their place.
    EXPECT_EQ(defaults.dataValue(QStringLiteral("notch.stripLayout.unreadable")), broken);
    EXPECT_EQ(IslandStripLayout::fromJson(*defaults.dataValue(QStringLiteral("notch.stripLayout"))),
              IslandStripLayout::standard({}));

    // Quick is already the value in memory through the fallback, yet assigning it still replaces
    // "Slow" in the store and keeps the old text in its own type.
    settings.setHoverDelay(IslandHoverDelay::quick);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.hoverDelay.unreadable")), QStringLiteral("Slow"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("notch.hoverDelay")), QStringLiteral("quick"));

    // Readable values are overwritten without a copy.
    settings.setMotionStyle(IslandMotionStyle::calm);
    // The store holds "calm" at this point, which can be read, so "lively" replaces it and nothing
    // is set aside.
    settings.setMotionStyle(IslandMotionStyle::lively);
    EXPECT_FALSE(defaults.contains(QStringLiteral("notch.motionStyle.unreadable")));
}
