/*
 * Gives a small enumeration a name table and checks conversion in both directions, with plain
 * string views and with QString. The static assertions do this at compile time and the tests
 * repeat it at run time, with near misses that must be refused.
 */
#include <HubCore/Text/EnumNames.h>
#include <HubCore/Text/EnumText.h>

#include <gtest/gtest.h>

namespace EnumNamesFixture {
// "hover" is also the start of "hoverLong", so a match on a prefix alone would show up as a wrong
// value.
enum class Trigger { hover, click, hoverLong };
} // namespace EnumNamesFixture

template <>
struct HubCore::EnumNames<EnumNamesFixture::Trigger> {
    // The table must be constexpr, as the static assertions below read it while compiling.
    static constexpr std::array<EnumName<EnumNamesFixture::Trigger>, 3> table{{
        {EnumNamesFixture::Trigger::hover, "hover"},
        {EnumNamesFixture::Trigger::click, "click"},
        {EnumNamesFixture::Trigger::hoverLong, "hoverLong"},
    }};
};

namespace {

using EnumNamesFixture::Trigger;

// Plain C++ needs no Qt for either direction, at compile time too.
static_assert(HubCore::nameOf(Trigger::click) == "click");
static_assert(HubCore::valueNamed<Trigger>("hoverLong") == Trigger::hoverLong);
static_assert(!HubCore::valueNamed<Trigger>("Click"));
static_assert(!HubCore::NamedEnum<Qt::AlignmentFlag>, "an enumeration without a table has no names");

TEST(EnumNames, readsOnlyExactNamesInBothForms)
{
    struct Case {
        const char* text;
        // Empty means that the text must be refused.
        std::optional<Trigger> value;
    };
    const Case cases[] = {
        {"hover", Trigger::hover},   {"hoverLong", Trigger::hoverLong},
        {"click", Trigger::click},   {"Hover", std::nullopt},
        {"hove", std::nullopt},      {"hover ", std::nullopt},
        {"hoverlong", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HubCore::valueNamed<Trigger>(row.text), row.value);
        EXPECT_EQ(HubCore::fromString<Trigger>(QString::fromUtf8(row.text)), row.value);
    }
    // U+0130 has no Latin-1 form. A narrowing that dropped it would leave "click" and wrongly
    // match.
    EXPECT_EQ(HubCore::fromString<Trigger>(QStringLiteral("click\u0130")), std::nullopt);
    // The explicit length keeps the zero character, so the string has six characters. A comparison
    // that stopped at the zero would accept it.
    EXPECT_EQ(HubCore::fromString<Trigger>(QString::fromUtf8("click\0", 6)), std::nullopt);
}

TEST(EnumNames, namesEveryValueAndNothingElse)
{
    for (const auto& entry : HubCore::EnumNames<Trigger>::table) {
        SCOPED_TRACE(std::string(entry.name));
        // The size is passed along because a string view need not end in a zero.
        EXPECT_EQ(HubCore::toString(entry.value), QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())));
        EXPECT_EQ(HubCore::fromString<Trigger>(HubCore::toString(entry.value)), entry.value);
    }
    // No enumerator has the value 7, yet the cast is well defined for an enum class. Such a value
    // gives an empty name, not a neighbour's.
    EXPECT_EQ(HubCore::nameOf(static_cast<Trigger>(7)), std::string_view());
    EXPECT_EQ(HubCore::toString(static_cast<Trigger>(7)), QString());
}

} // namespace
