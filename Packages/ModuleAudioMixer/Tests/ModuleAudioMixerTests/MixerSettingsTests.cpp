/*
 * Checks how mixer settings are read from, limited for and written to a store held in memory.
 * Values enter either raw through the store, as an earlier run might have left them, or through
 * the setters, and the results are read back from both sides. Reading is forgiving and writes
 * nothing, while the setters apply the limits and drop entries that mean no adjustment. Names are
 * kept only for apps that are muted or have a level other than 1.
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace ModuleAudioMixer;

namespace {

// Levels and names are stored as bytes, so a case has to pass a QByteArray; a QString would be a
// value of another type.
QByteArray json(const char* text) { return QByteArray(text); }

// Reads the store directly, so a test sees what was written and not what MixerSettings makes of
// it. A missing or unparsable value gives an empty map.
std::map<QString, double> storedLevels(const HubCore::UserDefaults& defaults)
{
    std::map<QString, double> out;
    const QJsonObject object =
        QJsonDocument::fromJson(defaults.dataValue(MixerSettings::levelsKey()).value_or(QByteArray())).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        out[it.key()] = it.value().toDouble();
    return out;
}

} // namespace

// Each case puts at most one raw value into a fresh store and asks the settings what they made of
// it.
TEST(MixerSettings, readsStoredValuesOfEveryTypeAndRangeAsTheirRulesSay)
{
    using Value = HubCore::UserDefaults::Value;
    struct Case {
        const char* what;
        QString key;
        // Empty means that nothing is written, which leaves the store fresh.
        std::optional<Value> stored;
        std::function<bool(const MixerSettings&)> holds;
    };
    // For levels, a value of the wrong type spoils the whole map, whereas a number out of range
    // costs only its own entry. A switch stored as the wrong type falls back to its default, so
    // "no" leaves the sound bars on and the number 1 does not turn boost on.
    const std::vector<Case> cases{
        {"fresh store",
         {},
         {},
         [](const MixerSettings& s) {
             // These are the defaults: the display switches are on, while boost, the confirmation
             // and hiding the system's indicator are off.
             return s.levels().empty() && s.mutedApps().isEmpty() && s.names().empty() && !s.allowsBoost()
                    && !s.captureConfirmed() && s.showsSoundBars() && s.showsVolumeFeedback() && s.showsNowPlaying()
                    && s.announcesTrackChanges() && !s.hidesSystemVolumeIndicator();
         }},
        {"levels with one string", MixerSettings::levelsKey(), Value{json(R"({"a":0.5,"b":"loud"})")},
         [](const MixerSettings& s) { return s.levels().empty(); }},
        {"levels out of range", MixerSettings::levelsKey(), Value{json(R"({"a":0.5,"b":2.0,"c":-0.1,"d":1.0})")},
         [](const MixerSettings& s) {
             // Boost is off in this store, so 2.0 is above the limit and -0.1 below it. Both are
             // left out instead of being pulled to the nearest limit, and exactly 1.0 is kept.
             return s.levels() == std::map<QString, double>{{"a", 0.5}, {"d", 1.0}};
         }},
        {"levels with a null (NaN)", MixerSettings::levelsKey(), Value{json(R"({"a":null})")},
         [](const MixerSettings& s) { return s.levels().empty(); }},
        {"levels not an object", MixerSettings::levelsKey(), Value{json("[0.5]")},
         [](const MixerSettings& s) { return s.levels().empty(); }},
        {"levels a number", MixerSettings::levelsKey(), Value{0.5},
         [](const MixerSettings& s) { return s.levels().empty(); }},
        {"muted a string", MixerSettings::mutedKey(), Value{QStringLiteral("a")},
         [](const MixerSettings& s) { return s.mutedApps().isEmpty(); }},
        {"muted a list", MixerSettings::mutedKey(), Value{QStringList{"b", "a"}},
         [](const MixerSettings& s) {
             // The list is stored as b, a; the set makes its order irrelevant.
             return s.mutedApps() == QSet<QString>{"a", "b"};
         }},
        {"names with a number", MixerSettings::namesKey(), Value{json(R"({"a":"A","b":3})")},
         [](const MixerSettings& s) { return s.names().empty(); }},
        {"sound bars a string", MixerSettings::showsSoundBarsKey(), Value{QStringLiteral("no")},
         [](const MixerSettings& s) { return s.showsSoundBars(); }},
        {"sound bars false", MixerSettings::showsSoundBarsKey(), Value{false},
         [](const MixerSettings& s) { return !s.showsSoundBars(); }},
        {"boost a number", MixerSettings::allowsBoostKey(), Value{std::int64_t(1)},
         [](const MixerSettings& s) { return !s.allowsBoost(); }},
        {"track peeks false", MixerSettings::announcesTrackChangesKey(), Value{false},
         [](const MixerSettings& s) { return !s.announcesTrackChanges(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HubCore::InMemoryDefaults defaults;
        if (c.stored)
            defaults.setValue(c.key, *c.stored);
        // Taken after the case's own value was stored, so the later comparison covers only what
        // constructing and reading the settings do.
        const int writes = defaults.writeCount();
        const MixerSettings settings(defaults);
        EXPECT_TRUE(c.holds(settings));
        EXPECT_EQ(defaults.writeCount(), writes) << "reading writes nothing";
    }
}

TEST(MixerSettings, levelsAreStoredByTheirRules)
{
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings(defaults);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double level;
        bool boost;
        // Empty means that the app must have no entry at all.
        std::optional<double> stored;
    };
    // With boost, 2.0 is stored as 1.5; without it the limit is 1, and since 1 is the normal level
    // the entry disappears. NaN and infinity also end without an entry, even with boost on, and
    // negative levels become 0.
    for (const Case& c :
         {Case{1.0, false, {}}, Case{0.999, false, 0.999}, Case{-0.3, false, 0.0}, Case{-0.0, false, 0.0},
          Case{std::nan(""), false, {}}, Case{inf, true, {}}, Case{2.0, true, 1.5}, Case{2.0, false, {}}}) {
        SCOPED_TRACE(c.level);
        // Set before the level, because the limit in force when setLevel runs is the one that
        // counts.
        settings.setAllowsBoost(c.boost);
        // An entry is put in place first. Without it, a missing entry could also mean that the
        // second call did nothing.
        settings.setLevel(0.5, QStringLiteral("a"));
        settings.setLevel(c.level, QStringLiteral("a"));
        const auto stored = storedLevels(defaults);
        if (c.stored) {
            ASSERT_TRUE(stored.contains(QStringLiteral("a")));
            EXPECT_EQ(stored.at(QStringLiteral("a")), *c.stored);
            // Needed beside the comparison above, as -0.0 equals 0.0 and only the sign bit tells
            // them apart.
            EXPECT_FALSE(std::signbit(stored.at(QStringLiteral("a"))));
        } else {
            EXPECT_FALSE(stored.contains(QStringLiteral("a")));
        }
    }

    settings.setAllowsBoost(true);
    settings.setLevel(1.2, QStringLiteral("boosted"));
    settings.setLevel(0.6, QStringLiteral("quiet"));
    EXPECT_EQ(settings.level(QStringLiteral("boosted")), 1.2);
    EXPECT_EQ(settings.level(QStringLiteral("unknown")), 1.0);
    // Turning boost off also affects what is already stored: 1.2 is over the limit of 1, so that
    // entry goes, while 0.6 stays.
    settings.setAllowsBoost(false);
    EXPECT_EQ(storedLevels(defaults), (std::map<QString, double>{{"quiet", 0.6}}));
}

// A name is worth storing only while its app has a mute or a level, so each change of either may
// add, keep or remove it.
TEST(MixerSettings, namesFollowWhetherAnAppIsAdjusted)
{
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings(defaults);
    const AudioApp player{QStringLiteral("org.example.Player"), QStringLiteral("Player"), 10, {1}, true};
    const AudioApp plain{QStringLiteral("org.example.Plain"), QStringLiteral("Plain"), 11, {2}, true};

    settings.setMuted(true, player.id);
    // Both apps are offered but only the muted one is kept.
    settings.remember({player, plain});
    EXPECT_EQ(settings.names(), (std::map<QString, QString>{{player.id, "Player"}}));
    // A newer name for an app already remembered replaces the old one.
    settings.remember({AudioApp{player.id, QStringLiteral("Player 2"), 10, {1}, true}});
    EXPECT_EQ(settings.name(player.id), QStringLiteral("Player 2"));

    settings.setLevel(0.4, player.id);
    settings.setMuted(false, player.id);
    EXPECT_EQ(settings.name(player.id), QStringLiteral("Player 2")) << "a level of 0.4 keeps it adjusted";
    // The mute is already off, so this removes the last adjustment and the name goes with it.
    settings.setLevel(1, player.id);
    EXPECT_TRUE(settings.names().empty());

    settings.setMuted(true, QStringLiteral("zz"));
    settings.setMuted(true, QStringLiteral("b"));
    // Only zz gets a name. Without one, b is sorted by its id, so zz comes first as "Alpha".
    settings.setNames({{QStringLiteral("zz"), QStringLiteral("Alpha")}});
    settings.setLevels({{QStringLiteral("c"), 1.0}});
    EXPECT_EQ(settings.adjustedAppIDs(), (QStringList{"zz", "b"})) << "by name; an entry of exactly 1 is not adjusted";
    // The stored list is in order of the ids, unlike the list above, which goes by name.
    EXPECT_EQ(defaults.stringListValue(MixerSettings::mutedKey()), (QStringList{"b", "zz"}));

    // Gives b a level on top of its mute, so reset has two things to clear.
    settings.setLevel(0.3, QStringLiteral("b"));
    settings.reset(QStringLiteral("b"));
    EXPECT_FALSE(settings.isAdjusted(QStringLiteral("b")));
    settings.resetAll();
    EXPECT_TRUE(settings.mutedApps().isEmpty());
    // Resetting writes an empty list and an empty object; the keys remain in the store.
    EXPECT_EQ(defaults.stringListValue(MixerSettings::mutedKey()), QStringList{});
    EXPECT_EQ(defaults.dataValue(MixerSettings::namesKey()), QByteArray("{}"));

    QSignalSpy changes(&settings, &MixerSettings::changed);
    const int writes = defaults.writeCount();
    // The sound bars are on by default, so this assigns the value already held. It is written even
    // so, but no signal goes out.
    settings.setShowsSoundBars(true);
    EXPECT_EQ(defaults.writeCount(), writes + 1) << "every assignment is written";
    EXPECT_EQ(changes.count(), 0) << "an unchanged value tells no one";
}

// A partly bad map reads as empty, but what was stored is kept aside before it is written over.
TEST(MixerSettings, anUnreadableLevelMapIsKeptAsideBeforeTheFirstWrite)
{
    HubCore::InMemoryDefaults defaults;
    const QByteArray raw = json(R"({"a":0.5,"b":"loud"})");
    // Stored past the settings, as they would not write a level that is text.
    defaults.setData(MixerSettings::levelsKey(), raw);
    MixerSettings settings(defaults);
    // Constructing the settings makes no copy; that waits until a write is about to replace the
    // value.
    EXPECT_FALSE(defaults.contains(MixerSettings::levelsKey() + QStringLiteral(".unreadable")));

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("audioMixer\\.levels")));
    // The map had read as empty, so the write stores c alone. The readable entry a = 0.5 survives
    // only in the copy.
    settings.setLevel(0.2, QStringLiteral("c"));
    EXPECT_EQ(defaults.dataValue(MixerSettings::levelsKey() + QStringLiteral(".unreadable")), raw);
    EXPECT_EQ(storedLevels(defaults), (std::map<QString, double>{{"c", 0.2}}));
    // A second copy at this point would put the new map, with c at 0.2, over the original text.
    settings.setLevel(0.3, QStringLiteral("c"));
    EXPECT_EQ(defaults.dataValue(MixerSettings::levelsKey() + QStringLiteral(".unreadable")), raw) << "copied once";
}
