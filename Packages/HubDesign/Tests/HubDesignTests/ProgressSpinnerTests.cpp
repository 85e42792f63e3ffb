/*
 * Follows one spinner through showing, hiding and a change of the motion setting, and checks after
 * each step whether it is turning.
 */
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ProgressSpinner.h>

#include <QWidget>

#include <gtest/gtest.h>

using HubDesign::IslandEnvironment;
using HubDesign::ProgressSpinner;

// A spinner's timer is the only thing it costs; it must never run where nobody sees it turn.
TEST(ProgressSpinner, turnsOnlyWhileShownAndMotionIsAllowed)
{
    QWidget host;
    IslandEnvironment environment;
    IslandEnvironment::install(&host, &environment);
    auto* spinner = new ProgressSpinner(12, &host);
    EXPECT_EQ(spinner->size(), QSize(12, 12));
    EXPECT_FALSE(spinner->isTurning()) << "not shown yet";

    host.show();
    EXPECT_TRUE(spinner->isTurning());
    // Changed while the spinner is visible, so it has to stop and later resume without being shown
    // again.
    environment.setReducesMotion(true);
    EXPECT_FALSE(spinner->isTurning());
    environment.setReducesMotion(false);
    EXPECT_TRUE(spinner->isTurning());
    spinner->hide();
    EXPECT_FALSE(spinner->isTurning());
    // Undoes the explicit hide, so that the stop checked next can come from the host alone.
    spinner->show();
    host.hide();
    EXPECT_FALSE(spinner->isTurning()) << "hidden with its window";
}
