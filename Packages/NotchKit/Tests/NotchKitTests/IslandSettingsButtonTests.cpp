/*
 * Checks the island's settings button through the events it receives: a click inside its circle
 * makes the model emit settingsRequested and closes the island, and hovering fades its colours and
 * turns it. Animations are moved by setting their time or finishing them outright, so no test
 * waits on a clock. The hover test runs under several accessibility settings, supplied by an
 * environment installed on the parent widget.
 */
#include "IslandViewFixture.h"

#include <NotchKit/Views/IslandSettingsButton.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;
namespace HubColor = HubDesign::HubColor;

namespace {

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is.
void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent event(QPointF(12, 12), widget.mapToGlobal(QPointF(12, 12)), widget.mapToGlobal(QPointF(12, 12)));
        QCoreApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

} // namespace

TEST(IslandSettingsButton, aClickAsksTheModelForTheSettings)
{
    Island island(modules({{"calendar", nullptr}}), {QStringLiteral("calendar")});
    island.open(QStringLiteral("calendar"));
    QStringList journal;
    // The lambda writes to a local list by reference. A request without a module is logged as an
    // empty string, so it still counts as an entry.
    QObject::connect(island.model.get(), &NotchViewModel::settingsRequested, island.model.get(),
                     [&](const std::optional<QString>& moduleID) { journal.append(moduleID.value_or(QString())); });
    IslandSettingsButton button(*island.model);
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Settings"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Settings"));

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(12, 12));
    // Exactly one request, carrying the ID of the module that was open; the same click also
    // collapses the island.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("calendar")}));
    EXPECT_FALSE(island.model->state().isExpanded());

    // The square's corners lie outside the circle.
    journal.clear();
    // With the centre at (12, 12) and a radius of 12, even the nearest of these points, (22, 22),
    // is about 14 away.
    for (const QPoint corner : {QPoint(1, 1), QPoint(22, 1), QPoint(1, 22), QPoint(22, 22)})
        QTest::mouseClick(&button, Qt::LeftButton, {}, corner);
    EXPECT_TRUE(journal.isEmpty());
}

TEST(IslandSettingsButton, hoverLightsUpAndTurnsUnlessMotionIsReduced)
{
    struct Row {
        bool reducesMotion;
        bool increasedContrast;
        // Reduced motion takes away the quarter turn but not the change of colour; increased
        // contrast changes the resting colour and leaves the turn alone.
        double hoveredRotation;
    } rows[] = {{false, false, 90}, {true, false, 0}, {false, true, 90}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "reduced " << row.reducesMotion << ", contrast " << row.increasedContrast);
        // Supplies only the model. The button's parent is the plain widget below, which carries
        // the environment.
        Island fixture({}, {});
        QWidget island;
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(row.reducesMotion);
        environment.setIncreasesContrast(row.increasedContrast);
        HubDesign::IslandEnvironment::install(&island, &environment);
        auto* button = new IslandSettingsButton(*fixture.model, &island);
        island.show();

        EXPECT_EQ(button->foreground(), HubColor::Notch::textSecondary(row.increasedContrast));
        EXPECT_EQ(button->background(), HubColor::Notch::surface());
        EXPECT_EQ(button->rotation(), 0);

        hover(*button, true);
        EXPECT_TRUE(button->isHovering());
        EXPECT_EQ(button->hoverAnimation()->animation(), HubDesign::HubMotion::control);
        // Stops the fade 100 ms in, where the red channel must lie strictly between its resting
        // level and full. A jump straight to the end colour would fail.
        button->hoverAnimation()->setCurrentTime(100);
        EXPECT_GT(button->foreground().redF(), HubColor::Notch::textSecondary(row.increasedContrast).redF());
        EXPECT_LT(button->foreground().redF(), 1.0f);
        finishAnimations(*button);
        EXPECT_EQ(button->foreground(), HubColor::Notch::textPrimary());
        EXPECT_EQ(button->background(), HubColor::Notch::surfaceElevated());
        EXPECT_DOUBLE_EQ(button->rotation(), row.hoveredRotation);

        hover(*button, false);
        finishAnimations(*button);
        // Leaving must restore the resting colour for the same contrast setting, and an angle of
        // exactly 0.
        EXPECT_EQ(button->foreground(), HubColor::Notch::textSecondary(row.increasedContrast));
        EXPECT_EQ(button->rotation(), 0);
    }
}
