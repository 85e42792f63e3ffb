/*
 * Checks how a typed Setting reads and writes one key of a defaults store, and what happens to a
 * stored value it cannot use. Reading such a value gives the default and leaves the store alone;
 * the next write or removal first copies the old value to a second key and logs a warning. A value
 * of the wrong type takes this path by itself, while a readable one takes it only after
 * markUnreadable. The last test covers a Setting whose store is null or already destroyed.
 */
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/Setting.h>
#include <HubCore/Text/EnumNames.h>

#include <TestSupport/ExpectedMessages.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using HubCore::InMemoryDefaults;
using HubCore::Setting;
using HubCore::UserDefaults;

namespace SettingFixture {
enum class Tone { soft, loud };
} // namespace SettingFixture

// These names are the stored form of the enumeration, so changing one would make values already
// stored under it unreadable.
template <>
struct HubCore::EnumNames<SettingFixture::Tone> {
    static constexpr std::array<EnumName<SettingFixture::Tone>, 2> table{{
        {SettingFixture::Tone::soft, "soft"},
        {SettingFixture::Tone::loud, "loud"},
    }};
};

namespace {

using SettingFixture::Tone;

const QString key = QStringLiteral("test.key");
// Spelled out in full rather than derived from key, so a change of the suffix makes these tests
// fail.
const QString backupKey = QStringLiteral("test.key.unreadable");

QRegularExpression keptWarning()
{
    return QRegularExpression(QStringLiteral("^Kept an unreadable stored value of test.key "));
}

// For one value type: a stored value of another type reads as the default and is kept aside,
// once, before the first write over it; the written value reads back as itself.
template <typename T>
void expectUnreadableKeptAside(const T& fallback, const T& written, const UserDefaults::Value& wrongType)
{
    InMemoryDefaults defaults;
    defaults.setValue(key, wrongType);
    // The fallback and the written value must differ, otherwise the reads below could not tell a
    // stored value from a default.
    Setting<T> setting(defaults, key, QStringLiteral("test"), fallback);
    EXPECT_EQ(setting.read(), fallback);
    EXPECT_FALSE(defaults.contains(backupKey)) << "reading writes nothing";
    {
        // The expectation covers the first write only. Its scope ends before the second write,
        // which has nothing left to keep aside.
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptWarning());
        setting.write(written);
    }
    EXPECT_EQ(defaults.value(backupKey), wrongType);
    setting.write(fallback);
    EXPECT_EQ(defaults.value(backupKey), wrongType) << "the copy is made once";
    // This Setting has the other value as its default, so reading the fallback proves that it came
    // from the store.
    Setting<T> again(defaults, key, QStringLiteral("test"), written);
    EXPECT_EQ(again.read(), fallback);
}

// Several of the wrong values are ones a lenient conversion would accept: 2.5 for an integer, true
// for a double, a single string for a list. None may be converted, because the next write would
// then lose the original without a copy.
TEST(Setting, aValueOfAnotherTypeReadsAsTheDefaultAndIsKeptBeforeTheFirstWrite)
{
    const QDateTime instant(QDate(2026, 3, 1), QTime(12, 30), QTimeZone::utc());
    {
        SCOPED_TRACE("bool");
        expectUnreadableKeptAside<bool>(true, false, UserDefaults::Value{QStringLiteral("yes")});
    }
    {
        SCOPED_TRACE("integer, from a fraction");
        expectUnreadableKeptAside<std::int64_t>(25, 50, UserDefaults::Value{2.5});
    }
    {
        SCOPED_TRACE("double");
        expectUnreadableKeptAside<double>(0.9, 0.5, UserDefaults::Value{true});
    }
    {
        SCOPED_TRACE("string");
        expectUnreadableKeptAside<QString>(QStringLiteral("a"), QStringLiteral("b"),
                                           UserDefaults::Value{std::int64_t(3)});
    }
    {
        SCOPED_TRACE("string list");
        expectUnreadableKeptAside<QStringList>({}, {QStringLiteral("x")}, UserDefaults::Value{QStringLiteral("x")});
    }
    {
        SCOPED_TRACE("data");
        expectUnreadableKeptAside<QByteArray>({}, QByteArray("{}"), UserDefaults::Value{QStringLiteral("{}")});
    }
    {
        SCOPED_TRACE("date");
        expectUnreadableKeptAside<QDateTime>(instant, instant.addDays(1), UserDefaults::Value{std::int64_t(0)});
    }
    {
        SCOPED_TRACE("named enumeration, from an unknown name");
        // The lookup is exact: "Loud" differs from the stored name "loud" only in case and is
        // still unknown.
        expectUnreadableKeptAside<Tone>(Tone::soft, Tone::loud, UserDefaults::Value{QStringLiteral("Loud")});
    }
}

TEST(Setting, keepsEnumerationsByNameAndDatesInUtc)
{
    InMemoryDefaults defaults;
    Setting<Tone> tone(defaults, key, QStringLiteral("test"), Tone::soft);
    tone.write(Tone::loud);
    EXPECT_EQ(defaults.value(key), UserDefaults::Value{QStringLiteral("loud")});
    EXPECT_EQ(Setting<Tone>(defaults, key, QStringLiteral("test")).read(), Tone::loud);

    const QString dateKey = QStringLiteral("test.date");
    // 15:30 at three hours ahead of UTC is 12:30 UTC. QDateTime compares instants, so the value
    // read back equals this one although its time spec is now UTC.
    const QDateTime local(QDate(2026, 3, 1), QTime(15, 30), QTimeZone(3 * 3600));
    Setting<QDateTime>(defaults, dateKey, QStringLiteral("test")).write(local);
    const QDateTime read = Setting<QDateTime>(defaults, dateKey, QStringLiteral("test")).read();
    EXPECT_EQ(read, local);
    EXPECT_EQ(read.timeSpec(), Qt::UTC);
}

TEST(Setting, anAbsentKeyReadsAsTheDefaultAndNeedsNoCopy)
{
    InMemoryDefaults defaults;
    Setting<bool> setting(defaults, key, QStringLiteral("test"), true);
    EXPECT_EQ(setting.stored(), std::nullopt);
    EXPECT_TRUE(setting.read());
    // Even when marked, an absent key has no old value to save, so the write must leave a single
    // key behind.
    setting.markUnreadable();
    setting.write(false);
    EXPECT_EQ(defaults.keys(), QStringList{key});
    EXPECT_EQ(defaults.boolValue(key), false);
}

TEST(Setting, aRejectedValueIsKeptAsideBeforeItIsWrittenOverOrRemoved)
{
    // Writing and removing both destroy the old value, so both have to make the copy first.
    for (const bool removes : {false, true}) {
        SCOPED_TRACE(removes ? "removed" : "written");
        InMemoryDefaults defaults;
        defaults.setInteger(key, -4);
        Setting<std::int64_t> setting(defaults, key, QStringLiteral("test"), 34);
        ASSERT_EQ(setting.stored(), -4) << "a readable number is no unreadable value by itself";
        // This is how a caller rejects a value that has the right type but is unusable to it, here
        // -4. Without the call the value would count as readable and be overwritten without a
        // copy.
        setting.markUnreadable();
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptWarning());
        if (removes)
            setting.remove();
        else
            setting.write(6);
        EXPECT_EQ(defaults.integerValue(backupKey), -4);
        EXPECT_EQ(defaults.contains(key), !removes);
    }
}

TEST(Setting, aReadableValueIsNeverCopied)
{
    InMemoryDefaults defaults;
    defaults.setBool(key, false);
    Setting<bool> setting(defaults, key, QStringLiteral("test"), true);
    EXPECT_FALSE(setting.read());
    bool field = false;
    // assign stores the value and updates the field, and returns whether the field changed: true
    // from false to true, then false when it is already true.
    EXPECT_TRUE(setting.assign(field, true));
    EXPECT_FALSE(setting.assign(field, true)) << "an unchanged value is written, but is no change";
    // The three writes are the setBool above and both assigns, so the one that changed nothing
    // still reached the store.
    EXPECT_EQ(defaults.writeCount(), 3);
    EXPECT_FALSE(defaults.contains(backupKey));
}

TEST(Setting, withoutAStoreReadsTheDefaultAndWritesNothing)
{
    Setting<Tone> none(nullptr, key, QStringLiteral("test"), Tone::loud);
    EXPECT_EQ(none.read(), Tone::loud);
    // Without a store, writing and removing still report success, so callers need no special case.
    EXPECT_TRUE(none.write(Tone::soft).has_value());
    EXPECT_TRUE(none.remove().has_value());

    auto defaults = std::make_unique<InMemoryDefaults>();
    Setting<bool> outlived(defaults.get(), key, QStringLiteral("test"), true);
    // The Setting outlives its store here and has to notice that, rather than use the pointer it
    // was given.
    defaults.reset();
    EXPECT_TRUE(outlived.write(false).has_value()) << "a store that is gone is no store";
}

} // namespace
