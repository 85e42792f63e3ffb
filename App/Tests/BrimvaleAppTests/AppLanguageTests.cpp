/*
 * Checks how the app language is read from the defaults store, written to it and removed from it.
 * Reading goes through `current`, which must leave the store untouched; writing goes through
 * `apply`, which keeps a value of the wrong type under a second key before it replaces or removes
 * it. Most of this runs on an in-memory store whose write counter shows whether anything was
 * written. One test uses a JSON file instead, to prove that the choice outlives the object that
 * stored it.
 */
#include <App/Settings/AppLanguage.h>

#include <TestSupport/ExpectedMessages.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

// The copy made under `key + ".unreadable"` is looked up with this same string, so both places
// follow a change of `storageKey`.
const QString key(AppLanguage::storageKey);

TEST(AppLanguage, ReadsTheStoredOverrideByTheFirstCodesPrefix)
{
    struct Case {
        const char* name;
        std::optional<HubCore::UserDefaults::Value> stored;
        AppLanguage expected;
    };
    // The first code alone decides: `{"pt-BR", "tr"}` gives `system` even though Turkish comes
    // second. A value that isn't a list is not interpreted either, so the plain string "tr" also
    // gives `system`.
    const Case cases[] = {
        {"nothing stored", std::nullopt, AppLanguage::system},
        {"en-US before tr", QStringList{"en-US", "tr"}, AppLanguage::english},
        {"en-GB", QStringList{"en-GB"}, AppLanguage::english},
        {"tr", QStringList{"tr"}, AppLanguage::turkish},
        {"tr-TR", QStringList{"tr-TR"}, AppLanguage::turkish},
        {"another language first", QStringList{"pt-BR", "tr"}, AppLanguage::system},
        {"an empty list", QStringList{}, AppLanguage::system},
        {"a string, not a list", QStringLiteral("tr"), AppLanguage::system},
        {"a number", HubCore::UserDefaults::Value{std::int64_t{3}}, AppLanguage::system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        if (c.stored)
            defaults.setValue(key, *c.stored);
        // Taken after the setup's own `setValue`, so the comparison below sees only writes made by
        // `current`.
        const int writes = defaults.writeCount();
        EXPECT_EQ(AppLanguage::current(defaults), c.expected);
        EXPECT_EQ(defaults.writeCount(), writes) << "reading never writes";
    }
}

TEST(AppLanguage, ApplyStoresOneCodeOrRemovesTheOverride)
{
    HubCore::InMemoryDefaults defaults;
    ASSERT_TRUE(AppLanguage(AppLanguage::english).apply(defaults));
    EXPECT_EQ(defaults.stringListValue(key), QStringList{QStringLiteral("en")});
    ASSERT_TRUE(AppLanguage(AppLanguage::turkish).apply(defaults));
    EXPECT_EQ(defaults.stringListValue(key), QStringList{QStringLiteral("tr")});
    ASSERT_TRUE(AppLanguage(AppLanguage::system).apply(defaults));
    EXPECT_FALSE(defaults.contains(key));

    // The override is already gone here, so a second `system` must succeed without adding to the
    // counter.
    const int writes = defaults.writeCount();
    ASSERT_TRUE(AppLanguage(AppLanguage::system).apply(defaults));
    EXPECT_EQ(defaults.writeCount(), writes) << "nothing to remove, nothing written";
    EXPECT_FALSE(defaults.contains(key + QStringLiteral(".unreadable")));
}

TEST(AppLanguage, KeepsAnUnreadableOverrideAsideBeforeReplacingIt)
{
    // Both ways out of an unreadable value are covered: `turkish` overwrites it with a list,
    // `system` removes it.
    for (const AppLanguage choice : {AppLanguage::turkish, AppLanguage::system}) {
        SCOPED_TRACE(choice.rawValue().toStdString());
        HubCore::InMemoryDefaults defaults;
        // A string where a list is expected is what makes the override unreadable.
        defaults.setString(key, QStringLiteral("tr"));
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("AppleLanguages.unreadable")));
        ASSERT_TRUE(choice.apply(defaults));
        EXPECT_EQ(defaults.stringValue(key + QStringLiteral(".unreadable")), QStringLiteral("tr"));
        EXPECT_EQ(AppLanguage::current(defaults), choice);
    }
}

TEST(AppLanguage, TheChoiceSurvivesInTheDefaultsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    {
        // The inner scope destroys this store before `reopened` is built, so the second one can
        // get the choice only from the file.
        HubCore::JsonFileDefaults defaults(path);
        ASSERT_TRUE(AppLanguage(AppLanguage::turkish).apply(defaults));
    }
    HubCore::JsonFileDefaults reopened(path);
    EXPECT_EQ(AppLanguage::current(reopened), AppLanguage::turkish);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fixes the form on disk too: a one-element array under the key, not a bare string.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(key), QJsonArray{QStringLiteral("tr")});
}

TEST(AppLanguage, ListsItsChoicesInOrderWithTheirTexts)
{
    QStringList raw;
    QStringList texts;
    for (const AppLanguage language : AppLanguage::allCases) {
        raw << language.rawValue();
        texts << language.choiceText();
        // Each raw value must lead back to its own case, while an unlisted one such as "de" gives
        // no value.
        EXPECT_EQ(AppLanguage::fromRawValue(language.rawValue()), language);
    }
    EXPECT_EQ(raw, (QStringList{"system", "en", "tr"}));
    EXPECT_EQ(texts, (QStringList{"Same as the system", "English", QStringLiteral("Türkçe")}));
    EXPECT_EQ(AppLanguage::fromRawValue(QStringLiteral("de")), std::nullopt);
}

} // namespace
} // namespace Brimvale
