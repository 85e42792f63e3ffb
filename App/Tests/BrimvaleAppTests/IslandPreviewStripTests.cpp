/*
 * Checks that a strip over a registry with no modules makes its miniature when shown, lets mouse
 * events pass and keeps 8 pixels free below.
 */
#include <App/Settings/IslandPreviewStrip.h>

#include <NotchKit/Views/NotchPreview.h>

#include <TestSupport/TestServices.h>

#include <QLayout>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

TEST(IslandPreviewStrip, ShowsTheCompactIslandAtOnceAndTakesNoPointer)
{
    TestSupport::TestServices test;
    test.makeRegistry([](const NotchKit::AppServices&) { return std::vector<std::unique_ptr<HubCore::HubModule>>{}; });
    const auto services = test.services();
    IslandPreviewStrip strip(services);
    strip.resize(600, 110);
    strip.show();

    // The test runs no event loop after show(), so a miniature made by a timer would still be null
    // here.
    ASSERT_NE(strip.preview()->model(), nullptr) << "the miniature is made when first shown, with no delay";
    EXPECT_TRUE(strip.preview()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(strip.layout()->contentsMargins().bottom(), 8);
}

} // namespace
} // namespace Brimvale
