#include <HubDesign/Tokens/HexComponents.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace HubDesign;

TEST(HubStatus, rawNamesRoundTripInDeclarationOrder)
{
    QStringList names;
    for (const HubStatus status : allHubStatuses) {
        names << toString(status);
        EXPECT_EQ(hubStatusFromString(toString(status)), status);
    }
    EXPECT_EQ(names, (QStringList{"ok", "warning", "critical"}));
    const QSet<HubStatus> distinct(allHubStatuses.begin(), allHubStatuses.end());
    EXPECT_EQ(distinct.size(), 3);
}

TEST(HubStatus, readsOnlyTheExactRawNames)
{
    const char* const rejected[] = {"Warning", "WARNING", " warning", "warning ", "warn", "okay", ""};
    for (const char* raw : rejected) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(hubStatusFromString(QString::fromUtf8(raw)), std::nullopt);
    }
}

TEST(HubStatus, worstOfSeveralIsTheMaximum)
{
    const auto statuses = {HubStatus::ok, HubStatus::critical, HubStatus::warning};
    EXPECT_EQ(std::max(statuses), HubStatus::critical);
    EXPECT_EQ(std::min(statuses), HubStatus::ok);
    EXPECT_LT(HubStatus::ok, HubStatus::warning);
    EXPECT_LT(HubStatus::warning, HubStatus::critical);
}

TEST(HubStatus, onlyCriticalTextIsLighterThanItsFill)
{
    struct Case {
        HubStatus status;
        quint32 fill;
        quint32 text;
    };
    const Case cases[] = {
        {HubStatus::ok, 0x30D158, 0x30D158},
        {HubStatus::warning, 0xFFD60A, 0xFFD60A},
        {HubStatus::critical, 0xFF453A, 0xFF6961},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(toString(row.status).toStdString());
        EXPECT_EQ(color(row.status), colorFromHex(row.fill));
        EXPECT_EQ(textColor(row.status), colorFromHex(row.text));
    }
    EXPECT_NE(color(HubStatus::critical), textColor(HubStatus::critical));
    EXPECT_GT(textColor(HubStatus::critical).lightness(), color(HubStatus::critical).lightness());
}
