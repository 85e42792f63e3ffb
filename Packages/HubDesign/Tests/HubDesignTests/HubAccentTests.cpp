/*
 * Checks that each accent survives the way to its stored name and back, that the names keep the
 * picker's order, and that a name nobody knows leads to the default.
 */
#include <HubDesign/Tokens/HubAccent.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(HubAccent, rawNamesRoundTripInPickerOrder)
{
    QStringList names;
    for (const HubAccent accent : allHubAccents) {
        names << toString(accent);
        EXPECT_EQ(HubCore::fromString<HubAccent>(toString(accent)), accent);
    }
    EXPECT_EQ(names, (QStringList{"blue", "indigo", "green", "orange"}));
    const QSet<HubAccent> distinct(allHubAccents.begin(), allHubAccents.end());
    EXPECT_EQ(distinct.size(), 4);
}

TEST(HubAccent, unknownStoredNamesFallBackToBlue)
{
    EXPECT_EQ(QString(hubAccentStorageKey), QStringLiteral("appearance.accent"));
    const char* const rejected[] = {"red", "purple", "Blue", "blue ", ""};
    for (const char* raw : rejected) {
        SCOPED_TRACE(raw);
        const std::optional<HubAccent> read = HubCore::fromString<HubAccent>(QString::fromUtf8(raw));
        // Matching is exact in case and spaces, so "Blue" and "blue " are refused. The caller
        // supplies the fallback.
        EXPECT_EQ(read, std::nullopt);
        EXPECT_EQ(read.value_or(hubAccentDefaultValue), HubAccent::blue);
    }
}
