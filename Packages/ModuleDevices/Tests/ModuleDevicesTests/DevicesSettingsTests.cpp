/*
 * Checks how DevicesSettings reads and writes its boolean keys in a defaults store: fallbacks,
 * change signals, persistence and values of the wrong type. The first three tests loop over the
 * table from switches(), so a row added there is covered by all of them. The last test names its
 * keys, because each one stands for a different kind of stored value. Both tests on a file let one
 * store go out of scope before they open the next on the same path, so the values have to come
 * back from the file.
 */
#include <ModuleDevices/Models/DevicesSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>
#include <TestSupport/ExpectedMessages.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using ModuleDevices::DevicesSettings;

namespace {

// One row per setting. get and set are pointers to members, called as (settings.*s.get)() on
// whichever DevicesSettings the test has built.
struct Switch {
    const char* key;
    bool fallback;
    bool (DevicesSettings::*get)() const;
    void (DevicesSettings::*set)(bool);
};

const std::vector<Switch>& switches()
{
    // Static, so the returned reference and the rows the loops refer to stay valid.
    static const std::vector<Switch> all{
        {"devices.announcesConnections", true, &DevicesSettings::announcesConnections,
         &DevicesSettings::setAnnouncesConnections},
        {"devices.announcesDisconnections", false, &DevicesSettings::announcesDisconnections,
         &DevicesSettings::setAnnouncesDisconnections},
        {"devices.announcesLowBattery", true, &DevicesSettings::announcesLowBattery,
         &DevicesSettings::setAnnouncesLowBattery},
        {"devices.showsHeadphonesNextToNotch", false, &DevicesSettings::showsHeadphonesNextToNotch,
         &DevicesSettings::setShowsHeadphonesNextToNotch},
    };
    return all;
}

} // namespace

TEST(DevicesSettings, FreshDefaultsAnnounceConnectionsAndLowBatteriesOnly)
{
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings(defaults);
    for (const Switch& s : switches())
        EXPECT_EQ((settings.*s.get)(), s.fallback) << s.key;
    EXPECT_TRUE(defaults.keys().isEmpty()) << "reading writes nothing";
}

TEST(DevicesSettings, EveryAssignmentWritesItsKeyAndOnlyChangesNotify)
{
    for (const Switch& s : switches()) {
        SCOPED_TRACE(s.key);
        // A fresh store for each row, so the single key and the single signal counted at the end
        // belong to this setting alone.
        HubCore::InMemoryDefaults defaults;
        DevicesSettings settings(defaults);
        QSignalSpy changed(&settings, &DevicesSettings::changed);

        (settings.*s.set)(s.fallback);
        EXPECT_EQ(defaults.boolValue(QString::fromUtf8(s.key)), s.fallback) << "the same value is still written";
        EXPECT_EQ(changed.count(), 0);

        (settings.*s.set)(!s.fallback);
        // For devices.announcesConnections the first write stored true, equal to the fallback,
        // without a signal. This one stores false and signals once.
        EXPECT_EQ(defaults.boolValue(QString::fromUtf8(s.key)), !s.fallback);
        EXPECT_EQ((settings.*s.get)(), !s.fallback);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(defaults.keys().size(), 1) << "no other key is touched";
    }
}

TEST(DevicesSettings, ReopenedOverTheSameFileGivesWhatWasWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        HubCore::JsonFileDefaults defaults(path);
        DevicesSettings settings(defaults);
        // Each value is the opposite of its fallback, so one that was lost would read back as the
        // fallback and fail the test.
        for (const Switch& s : switches())
            (settings.*s.set)(!s.fallback);
    }
    HubCore::JsonFileDefaults reopened(path);
    DevicesSettings settings(reopened);
    for (const Switch& s : switches())
        EXPECT_EQ((settings.*s.get)(), !s.fallback) << s.key;
}

TEST(DevicesSettings, AWrongTypedValueReadsAsTheDefaultAndSurvivesTheFirstWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        HubCore::JsonFileDefaults defaults(path);
        defaults.setString(QStringLiteral("devices.announcesLowBattery"), QStringLiteral("yes"));
        // The fallback here is false, so a 1 converted to true would be noticed below. The same
        // goes for the stored false of announcesConnections, whose fallback is true.
        defaults.setInteger(QStringLiteral("devices.showsHeadphonesNextToNotch"), 1);
        defaults.setBool(QStringLiteral("devices.announcesConnections"), false);
    }
    {
        HubCore::JsonFileDefaults defaults(path);
        DevicesSettings settings(defaults);
        EXPECT_TRUE(settings.announcesLowBattery());
        EXPECT_FALSE(settings.showsHeadphonesNextToNotch());
        EXPECT_FALSE(settings.announcesConnections()) << "a stored false is kept";
        EXPECT_FALSE(defaults.contains(QStringLiteral("devices.announcesLowBattery.unreadable")))
            << "reading never writes";

        // Has to be in place before the write that logs the warning.
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(
            QRegularExpression(QStringLiteral("^Kept an unreadable stored value of devices.announcesLowBattery ")));
        settings.setAnnouncesLowBattery(true);
        // A second write finds the copy already made and keeps it.
        settings.setAnnouncesLowBattery(false);
    }
    HubCore::JsonFileDefaults reopened(path);
    // The copy still holds the original text and not the true from the first write, while the key
    // itself holds the false from the second.
    EXPECT_EQ(reopened.stringValue(QStringLiteral("devices.announcesLowBattery.unreadable")), QStringLiteral("yes"));
    EXPECT_EQ(reopened.boolValue(QStringLiteral("devices.announcesLowBattery")), false);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("devices.showsHeadphonesNextToNotch")), 1)
        << "a key never assigned stays as it was";
    EXPECT_FALSE(reopened.contains(QStringLiteral("devices.showsHeadphonesNextToNotch.unreadable")));
}
