/*
 * Checks how the module's settings are read from the defaults, changed and written back. Reading
 * turns a missing or unfit value into a default and leaves the store untouched; each setter
 * writes, and a value that could not be read is first copied under its key with ".unreadable"
 * added. What counts as unfit differs by setting, and so does the rule for telling of a change.
 * The tests put raw values in first, then build the settings over them.
 */
#include <ModuleTurkey/Models/TurkeySettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <TestSupport/ExpectedMessages.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ModuleTurkey;
using Value = HubCore::UserDefaults::Value;

TEST(TurkeySettings, anEmptyStoreGivesTheDefaultsAndWritesNothing)
{
    HubCore::InMemoryDefaults defaults;
    TurkeySettings settings(defaults);
    EXPECT_EQ(settings.shownCurrencies(), (QStringList{"USD", "EUR", "GBP"}));
    EXPECT_EQ(settings.islandRowItem(), IslandRowItem::nothing());
    EXPECT_EQ(settings.provincePlate(), 34);
    EXPECT_FALSE(settings.announcesPrayerTimes());
    EXPECT_EQ(settings.announcedPrayers(), TurkeySettings::defaultAnnouncedPrayers());
    EXPECT_FALSE(settings.announcedPrayers().contains(Prayer::gunes));
    // The defaults exist only in memory. Until a setter is called, the store cannot tell a default
    // from a choice, because it holds neither.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(TurkeySettings, storedValuesReadByTheirRules)
{
    // One stored value with its type, and what must be read from it. The type matters as much as
    // the content: text where a list, number or flag belongs is not converted.
    struct Row {
        const char* name;
        QString key;
        Value stored;
        std::function<void(const TurkeySettings&)> check;
    };
    const Row rows[] = {
        {"currencies filtered", TurkeySettings::currenciesKey, QStringList{"usd", "EURO", "", "EUR", "XAU"},
         [](const auto& s) {
             // Unfit codes are dropped one by one and the others keep their order. "usd" is
             // dropped here, yet a lower-case code is accepted for the island row item below.
             EXPECT_EQ(s.shownCurrencies(), (QStringList{"EUR", "XAU"}));
         }},
        {"currencies empty", TurkeySettings::currenciesKey, QStringList{},
         [](const auto& s) { EXPECT_TRUE(s.shownCurrencies().isEmpty()); }},
        {"currencies repeated", TurkeySettings::currenciesKey, QStringList{"USD", "USD"},
         [](const auto& s) {
             // Reading leaves repeats in place; they are merged only when setShown builds the list
             // anew. An empty list likewise stays empty, as a choice of no currencies, while a
             // value of the wrong type gives the defaults.
             EXPECT_EQ(s.shownCurrencies(), (QStringList{"USD", "USD"}));
         }},
        {"currencies as a string", TurkeySettings::currenciesKey, QStringLiteral("USD"),
         [](const auto& s) { EXPECT_EQ(s.shownCurrencies(), TurkeySettings::defaultCurrencies()); }},
        {"item bare currency:", TurkeySettings::islandRowItemKey, QStringLiteral("currency:"),
         [](const auto& s) { EXPECT_EQ(s.islandRowItem(), IslandRowItem::nothing()); }},
        {"item lower-case code", TurkeySettings::islandRowItemKey, QStringLiteral("currency:usd"),
         [](const auto& s) { EXPECT_EQ(s.islandRowItem(), IslandRowItem::currency("usd")); }},
        {"item next prayer", TurkeySettings::islandRowItemKey, QStringLiteral("nextPrayer"),
         [](const auto& s) { EXPECT_EQ(s.islandRowItem(), IslandRowItem::nextPrayer()); }},
        {"item misspelt", TurkeySettings::islandRowItemKey, QStringLiteral("nextprayer"),
         [](const auto& s) { EXPECT_EQ(s.islandRowItem(), IslandRowItem::nothing()); }},
        {"item as a number", TurkeySettings::islandRowItemKey, std::int64_t(3),
         [](const auto& s) { EXPECT_EQ(s.islandRowItem(), IslandRowItem::nothing()); }},
        {"province 6", TurkeySettings::provinceKey, std::int64_t(6),
         [](const auto& s) { EXPECT_EQ(s.provincePlate(), 6); }},
        {"province 99", TurkeySettings::provinceKey, std::int64_t(99),
         [](const auto& s) { EXPECT_EQ(s.provincePlate(), 34); }},
        {"province 0", TurkeySettings::provinceKey, std::int64_t(0),
         [](const auto& s) { EXPECT_EQ(s.provincePlate(), 34); }},
        {"province 6.5", TurkeySettings::provinceKey, 6.5, [](const auto& s) { EXPECT_EQ(s.provincePlate(), 34); }},
        {"announces as text", TurkeySettings::announcesPrayerTimesKey, QStringLiteral("true"),
         [](const auto& s) { EXPECT_FALSE(s.announcesPrayerTimes()); }},
        {"announced filtered", TurkeySettings::announcedPrayersKey, QStringList{"gunes", "Imsak", "Fajr"},
         [](const auto& s) { EXPECT_EQ(s.announcedPrayers(), std::set<Prayer>{Prayer::gunes}); }},
        {"announced empty", TurkeySettings::announcedPrayersKey, QStringList{},
         [](const auto& s) { EXPECT_TRUE(s.announcedPrayers().empty()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own defaults, filled before the settings are built, so no value carries
        // over from the row before.
        HubCore::InMemoryDefaults defaults;
        defaults.setValue(row.key, row.stored);
        TurkeySettings settings(defaults);
        row.check(settings);
    }
}

TEST(TurkeySettings, everyAssignmentWritesAndOnlyChangesAreTold)
{
    HubCore::InMemoryDefaults defaults;
    TurkeySettings settings(defaults);
    QSignalSpy changed(&settings, &TurkeySettings::changed);
    // 34 is already the value in force, but only as a default. The write makes it a stored choice,
    // and since nothing changed no signal is sent.
    settings.setProvincePlate(34);
    EXPECT_EQ(defaults.integerValue(TurkeySettings::provinceKey), 34) << "an unchanged value is still written";
    EXPECT_EQ(changed.count(), 0);
    // The setter does not check the range: 99 is stored and told as a change, and only a later
    // reading turns it into 34.
    settings.setProvincePlate(99);
    EXPECT_EQ(defaults.integerValue(TurkeySettings::provinceKey), 99);
    EXPECT_EQ(changed.count(), 1);
    settings.setIslandRowItem(IslandRowItem::currency("USD"));
    EXPECT_EQ(defaults.stringValue(TurkeySettings::islandRowItemKey), QStringLiteral("currency:USD"));
    settings.setAnnouncesPrayerTimes(true);
    EXPECT_EQ(defaults.boolValue(TurkeySettings::announcesPrayerTimesKey), true);

    // Taking the prayer out and putting it back shows that the stored list is in alphabetical
    // order, not in the order of switching on.
    settings.setAnnounced(false, Prayer::ogle);
    settings.setAnnounced(true, Prayer::ogle);
    EXPECT_EQ(defaults.stringListValue(TurkeySettings::announcedPrayersKey),
              (QStringList{"aksam", "ikindi", "imsak", "ogle", "yatsi"}));
    const int before = changed.count();
    // Unlike the province, this setter sends its signal without comparing, so a listener may be
    // told although nothing is different.
    settings.setAnnounced(true, Prayer::ogle);
    EXPECT_EQ(changed.count(), before + 1) << "told even when the set stays";

    TurkeySettings reread(defaults);
    EXPECT_EQ(reread.provincePlate(), 34) << "a stored 99 reads as İstanbul";
}

TEST(TurkeySettings, shownCurrenciesFollowTheOfferedOrder)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setStringList(TurkeySettings::currenciesKey, {"EUR", "GBP"});
    TurkeySettings settings(defaults);
    // The result is built by walking the offered codes and taking those shown: USD is passed over,
    // then come JPY and EUR. GBP is shown but not offered, so it follows at the end and is not
    // lost.
    settings.setShown(true, "JPY", {"USD", "JPY", "EUR"});
    EXPECT_EQ(settings.shownCurrencies(), (QStringList{"JPY", "EUR", "GBP"}));
    // CHF was not shown, so nothing is removed, but the list is still put into the new offered
    // order, with JPY now last as the one not offered.
    settings.setShown(false, "CHF", {"GBP", "EUR"});
    EXPECT_EQ(settings.shownCurrencies(), (QStringList{"GBP", "EUR", "JPY"}));
    EXPECT_EQ(defaults.stringListValue(TurkeySettings::currenciesKey), settings.shownCurrencies());

    HubCore::InMemoryDefaults repeated;
    repeated.setStringList(TurkeySettings::currenciesKey, {"USD", "USD"});
    TurkeySettings merged(repeated);
    // Each offered code is taken once, so the repeated USD becomes one entry and EUR follows it.
    merged.setShown(true, "EUR", {"USD", "EUR"});
    EXPECT_EQ(merged.shownCurrencies(), (QStringList{"USD", "EUR"}));
}

TEST(TurkeySettings, anUnreadableValueIsKeptBeforeTheFirstWriteOverIt)
{
    TestSupport::ExpectedMessages expected;
    // Set up before the first write, because the setters warn when they meet a value they cannot
    // read.
    expected.expectWarning(QRegularExpression(QStringLiteral("unreadable")));
    HubCore::InMemoryDefaults defaults;
    const QString junk = QStringLiteral("currency:") + QString(10 * 1024, u'x');
    // Three kinds of unreadable value: a word that names no item, text in place of a flag, and a
    // list in place of a number.
    defaults.setString(TurkeySettings::islandRowItemKey, QStringLiteral("sideways"));
    defaults.setString(TurkeySettings::announcesPrayerTimesKey, QStringLiteral("yes"));
    defaults.setStringList(TurkeySettings::provinceKey, {"34"});
    TurkeySettings settings(defaults);
    EXPECT_FALSE(defaults.contains(TurkeySettings::islandRowItemKey + ".unreadable")) << "reading copies nothing";

    settings.setIslandRowItem(IslandRowItem::nextPrayer());
    settings.setAnnouncesPrayerTimes(true);
    settings.setProvincePlate(6);
    // Each copy keeps the type of the original as well as its content, so the province's list is
    // still a list.
    EXPECT_EQ(defaults.stringValue(TurkeySettings::islandRowItemKey + ".unreadable"), QStringLiteral("sideways"));
    EXPECT_EQ(defaults.stringValue(TurkeySettings::announcesPrayerTimesKey + ".unreadable"), QStringLiteral("yes"));
    EXPECT_EQ(defaults.stringListValue(TurkeySettings::provinceKey + ".unreadable"), QStringList{"34"});
    // The key now holds a readable item, so this write has nothing to set aside and the first copy
    // stays as it was.
    settings.setIslandRowItem(IslandRowItem::currency(junk));
    EXPECT_EQ(defaults.stringValue(TurkeySettings::islandRowItemKey + ".unreadable"), QStringLiteral("sideways"))
        << "the copy is made once";

    // A long stored code is a readable item and is not copied aside.
    HubCore::InMemoryDefaults longCode;
    longCode.setString(TurkeySettings::islandRowItemKey, junk);
    TurkeySettings withLongCode(longCode);
    // The size counts the code without the "currency:" before it, so all 10240 characters were
    // read and nothing was cut.
    EXPECT_EQ(withLongCode.islandRowItem().code.size(), 10 * 1024);
    withLongCode.setIslandRowItem(IslandRowItem::nothing());
    EXPECT_FALSE(longCode.contains(TurkeySettings::islandRowItemKey + ".unreadable"));
}
