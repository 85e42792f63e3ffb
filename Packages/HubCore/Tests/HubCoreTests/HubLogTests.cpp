/*
 * Checks that log categories are named under the bundle identifier, that private values are hidden
 * by default of the switch being off, and that the bundle values are filled in.
 */
#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Logging/HubLog.h>

#include <gtest/gtest.h>

using namespace HubCore;

TEST(HubLog, categoriesLiveUnderTheBundleIdentifier)
{
    const QLoggingCategory& a = HubLog::logger(QStringLiteral("serverMonitor"));
    EXPECT_STREQ(a.categoryName(), "com.tessmerrow.brimvale.serverMonitor");
    // Compares addresses: the same name has to give the same category object, not an equal copy.
    EXPECT_EQ(&a, &HubLog::logger(QStringLiteral("serverMonitor")));
    EXPECT_NE(&a, &HubLog::logger(QStringLiteral("updates")));
}

TEST(HubLog, privateValuesAreRedactedUnlessAskedFor)
{
    // The switch outlives this test, so its earlier value is put back at the end.
    const bool before = HubLog::logsPrivateValues();
    HubLog::setLogsPrivateValues(false);
    EXPECT_EQ(HubLog::privateValue(QStringLiteral("secret host")), QStringLiteral("<private>"));
    HubLog::setLogsPrivateValues(true);
    EXPECT_EQ(HubLog::privateValue(QStringLiteral("secret host")), QStringLiteral("secret host"));
    HubLog::setLogsPrivateValues(before);
}

TEST(BundleInfo, valuesAreFixedAtConfigureTime)
{
    EXPECT_EQ(BundleInfo::identifier(), QStringLiteral("com.tessmerrow.brimvale"));
    EXPECT_FALSE(BundleInfo::version().isEmpty());
    EXPECT_FALSE(BundleInfo::buildNumber().isEmpty());
}
