#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>
#include <ModuleWindowLayouts/Geometry/RandRDisplayReader.h>

#include <HubCore/Platform/X11/X11Connection.h>

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;

TEST(RandRDisplayReaderX11, readsTheScreenAsOneDisplayWithAStableFingerprint)
{
    const auto x = HubCore::X11Connection::open();
    ASSERT_FALSE(x.hasFailed());
    RandRDisplayReader reader(x);
    const DisplaySetup first = DisplaySetup::current(reader);
    const DisplaySetup second = DisplaySetup::current(reader);

    // Xvfb's one output has no EDID, so no numbers; its name is no laptop panel's.
    const QList<DisplayInfo> screen{{0, 0, 0, 0, 0, 3024, 1964, false}};
    EXPECT_EQ(first.displays, screen);
    EXPECT_EQ(first, second);
    // printf %s '0:0:0:0,0:3024x1964' | sha256sum
    EXPECT_EQ(first.fingerprint, QStringLiteral("53eb65982349a3bd"));
    EXPECT_EQ(DisplaySetup::current(), first);
}
