/*
 * Checks how ScreenshotSettings reads, saves and announces its values over a defaults store. The
 * in-memory store lets a test count writes and plant values of the wrong type, while the JSON file
 * store is closed and reopened to act out a restart. Reading falls back to the defaults without
 * touching the store; the setters are what write, and they first put an unreadable old value aside
 * under a key ending in ".unreadable".
 */
#include <ModuleScreenshots/Models/ScreenshotSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ModuleScreenshots::ScreenshotSettings;
using ModuleScreenshots::SortingRule;

namespace {

// Keeps the order of the rules but leaves out their ids and word lists.
QStringList folderNames(const QList<SortingRule>& rules)
{
    QStringList names;
    for (const SortingRule& rule : rules)
        names.append(rule.folderName);
    return names;
}

TEST(ScreenshotSettings, readsTheDefaultsOnAFirstLaunch)
{
    HubCore::InMemoryDefaults defaults;
    const ScreenshotSettings settings(defaults);
    EXPECT_FALSE(settings.usesCustomFolder());
    EXPECT_FALSE(settings.renamesFiles());
    EXPECT_TRUE(settings.usesLanguageModel());
    EXPECT_TRUE(settings.showsPeek());
    EXPECT_FALSE(settings.sortsIntoFolders());
    EXPECT_EQ(folderNames(settings.rules()), (QStringList{"Faturalar", "Kod", "Sohbetler"}));
    // Counted after the reads, so neither building the settings nor reading them may save a
    // default.
    EXPECT_EQ(defaults.writeCount(), 0);
}

TEST(ScreenshotSettings, writesEveryAssignmentAndReadsItBackAfterARestart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.json"));
    const QList<SortingRule> rules{
        SortingRule{QUuid::createUuid(), QStringLiteral("Faturalar"), {QStringLiteral("fatura")}}};
    {
        HubCore::JsonFileDefaults defaults(file);
        ScreenshotSettings settings(defaults);
        QSignalSpy changed(&settings, &ScreenshotSettings::changed);
        settings.setShowsPeek(true); // equal: written, not announced
        EXPECT_TRUE(defaults.contains(ScreenshotSettings::showsPeekKey));
        EXPECT_EQ(changed.count(), 0);
        settings.setRenamesFiles(true);
        settings.setUsesLanguageModel(false);
        settings.setSortsIntoFolders(true);
        settings.setCustomFolderBookmark(QByteArray("bookmark"));
        settings.setRules(rules);
        // One signal for each of the five setters that changed a value; setShowsPeek(true) matched
        // the default and adds none.
        EXPECT_EQ(changed.count(), 5);
    }
    {
        HubCore::JsonFileDefaults defaults(file);
        ScreenshotSettings settings(defaults);
        EXPECT_TRUE(settings.renamesFiles());
        EXPECT_FALSE(settings.usesLanguageModel());
        EXPECT_TRUE(settings.showsPeek());
        EXPECT_TRUE(settings.sortsIntoFolders());
        EXPECT_EQ(settings.customFolderBookmark(), QByteArray("bookmark"));
        EXPECT_EQ(settings.rules(), rules);
        // Clearing the bookmark removes its key, while an empty rule list is saved as "[]". That
        // difference lets a later start tell "no rules" from "not set yet".
        settings.setCustomFolderBookmark(std::nullopt);
        EXPECT_FALSE(defaults.contains(ScreenshotSettings::folderBookmarkKey));
        settings.setRules({});
        EXPECT_EQ(defaults.dataValue(ScreenshotSettings::rulesKey), QByteArray("[]"));
    }
    HubCore::JsonFileDefaults defaults(file);
    EXPECT_TRUE(ScreenshotSettings(defaults).rules().isEmpty()); // not the defaults again
}

TEST(ScreenshotSettings, keepsUnreadableValuesAsideBeforeWritingOverThem)
{
    HubCore::InMemoryDefaults defaults;
    // The rule has an id and a folder name but no word list. One such rule makes the whole value
    // unreadable, so all three default rules are returned and no folder "A".
    const QByteArray oneBadRule = R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","folderName":"A"}])";
    defaults.setData(ScreenshotSettings::rulesKey, oneBadRule);
    defaults.setString(ScreenshotSettings::showsPeekKey, QStringLiteral("yes"));
    // Values of another type are not converted: 0 does not read as false here, nor "on" as true
    // below. The defaults apply instead.
    defaults.setInteger(ScreenshotSettings::usesLanguageModelKey, 0);
    defaults.setString(ScreenshotSettings::renamesFilesKey, QStringLiteral("on"));
    ScreenshotSettings settings(defaults);
    EXPECT_EQ(folderNames(settings.rules()), (QStringList{"Faturalar", "Kod", "Sohbetler"}));
    EXPECT_TRUE(settings.showsPeek());
    EXPECT_TRUE(settings.usesLanguageModel());
    EXPECT_FALSE(settings.renamesFiles());
    EXPECT_FALSE(
        defaults.contains(ScreenshotSettings::rulesKey + QStringLiteral(".unreadable"))); // reading keeps it in place

    // Has to be in place before the setters run, because the warnings come when a value is put
    // aside, not when it is read.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("unreadable")));
    settings.setRules({});
    settings.setShowsPeek(false);
    // Equal to the value in use, but still written, so the stored 0 is put aside here too.
    settings.setUsesLanguageModel(true);
    settings.setRenamesFiles(true);
    // The copies keep their original type and content: bytes, strings and an integer.
    EXPECT_EQ(defaults.dataValue(ScreenshotSettings::rulesKey + QStringLiteral(".unreadable")), oneBadRule);
    EXPECT_EQ(defaults.stringValue(ScreenshotSettings::showsPeekKey + QStringLiteral(".unreadable")),
              QStringLiteral("yes"));
    EXPECT_EQ(defaults.integerValue(ScreenshotSettings::usesLanguageModelKey + QStringLiteral(".unreadable")), 0);
    EXPECT_EQ(defaults.stringValue(ScreenshotSettings::renamesFilesKey + QStringLiteral(".unreadable")),
              QStringLiteral("on"));
    // One warning for each of the four setters.
    EXPECT_EQ(expected.matched(), 4);
}

} // namespace
