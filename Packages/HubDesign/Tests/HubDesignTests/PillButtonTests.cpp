/*
 * Covers the pill button's colours, action, size and pressed look. Its kind decides the colours
 * and whether it is enabled; the accent comes from a tint applied to some widget above it, and the
 * contrast setting from the installed environment. Both can change after the pill exists, and the
 * tests read the new colour straight afterwards. Painting is checked by rendering to an image and
 * sampling single pixels away from the label.
 */
#include "ControlTesting.h"

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace HubDesign;
using namespace ControlTesting;

using Kind = PillButton::Kind;

TEST(PillButton, kindsSetColoursAndOnlyDisabledFollowsContrast)
{
    QWidget tinted;
    AccentTint::apply(&tinted, QStringLiteral("green"));
    // The foreground is listed for normal and for increased contrast. The two differ for the
    // disabled kind alone, and the background has one value because contrast leaves it unchanged.
    struct Row {
        Kind kind;
        QColor foreground;
        QColor increasedForeground;
        QColor background;
    } rows[] = {
        {Kind::accent, color(HubAccent::green), color(HubAccent::green), HubColor::Accent::subtleBackground()},
        {Kind::destructive, textColor(HubStatus::critical), textColor(HubStatus::critical), criticalBackground()},
        {Kind::neutral, HubColor::Notch::textPrimary(), HubColor::Notch::textPrimary(),
         HubColor::Notch::surfaceElevated()},
        {Kind::disabled, HubColor::Notch::textTertiary(false), HubColor::Notch::textTertiary(true),
         HubColor::Notch::surfaceElevated()},
    };
    IslandEnvironment environment;
    IslandEnvironment::install(&tinted, &environment);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // The previous round left this on, so it is reset before the next pill is made.
        environment.setIncreasesContrast(false);
        auto* pill = new PillButton(row.kind, QStringLiteral("Restart"), std::nullopt, {}, &tinted);
        EXPECT_EQ(pill->foreground(), row.foreground);
        EXPECT_EQ(pill->background(), row.background);
        environment.setIncreasesContrast(true);
        EXPECT_EQ(pill->foreground(), row.increasedForeground);
        EXPECT_EQ(pill->background(), row.background);

        pill->resize(pill->sizeHint());
        const QImage image = render(*pill);
        // Two pixels from the top edge the fill is visible without the label's glyphs in the way.
        EXPECT_TRUE(near(image.pixelColor(pill->width() / 2, 2), row.background)) << "filled behind the label";
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "rounded corners stay clear";
    }
}

TEST(PillButton, accentFollowsTheTintSetAboveIt)
{
    QWidget root;
    auto* middle = new QWidget(&root);
    // Lives on the stack but has a parent, so it must be declared after its ancestors: it is then
    // destroyed first and takes itself out of the parent, which would otherwise delete it.
    PillButton pill(Kind::accent, QStringLiteral("Open"), std::nullopt, {}, middle);
    // The tint passes through the middle widget, which sets none, to a pill that already exists.
    AccentTint::apply(&root, QStringLiteral("orange"));
    EXPECT_EQ(pill.foreground(), color(HubAccent::orange));
    // Tint names are case-sensitive: the capitalised one is unknown and falls back to blue instead
    // of keeping orange.
    AccentTint::apply(&root, QStringLiteral("Orange"));
    EXPECT_EQ(pill.foreground(), color(HubAccent::blue));
}

TEST(PillButton, aDisabledPillNeverRunsItsAction)
{
    for (Kind kind : {Kind::accent, Kind::destructive, Kind::neutral, Kind::disabled}) {
        SCOPED_TRACE(static_cast<int>(kind));
        int runs = 0;
        PillButton pill(kind, QStringLiteral("Stop"), QStringLiteral("stop.fill"), [&] { ++runs; });
        pill.resize(pill.sizeHint());
        pill.show();
        QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
        EXPECT_EQ(runs, kind == Kind::disabled ? 0 : 1);
        EXPECT_EQ(pill.isEnabled(), kind != Kind::disabled);
    }

    int runs = 0;
    PillButton pill(Kind::disabled, QStringLiteral("Stop"), std::nullopt, [&] { ++runs; });
    // The action given to a disabled pill is kept, so changing the kind is enough to make it run.
    pill.setKind(Kind::neutral);
    pill.resize(pill.sizeHint());
    pill.show();
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
    EXPECT_EQ(runs, 1) << "becoming enabled by kind";
}

TEST(PillButton, labelIsOneLineWithTheSymbolGapOnlyWhenThereIsASymbol)
{
    const PillButton plain(Kind::neutral, QStringLiteral("Copy"), std::nullopt, {});
    const QFontMetricsF metrics(plain.font());
    // The hint is rounded up to whole pixels, as rounding down could leave the text a fraction too
    // little room.
    EXPECT_EQ(plain.sizeHint().width(),
              static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("Copy")) + 2 * HubSpacing::s10)));

    const PillButton withSymbol(Kind::neutral, QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), {});
    // The gap alone would add s4; being strictly wider shows that the symbol's own width is
    // counted too.
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width() + HubSpacing::s4);

    const PillButton longTitle(Kind::neutral, QStringLiteral("Copy the whole configuration to the clipboard now"),
                               std::nullopt, {});
    // Equal height shows that a long title is not wrapped, and the width below that the hint asks
    // for its full length.
    EXPECT_EQ(longTitle.sizeHint().height(), plain.sizeHint().height());
    EXPECT_GT(longTitle.sizeHint().width(), 4 * plain.sizeHint().width());
}

TEST(PillButton, dimsWhileHeldDownAsAPlainButtonDoes)
{
    for (Kind kind : {Kind::accent, Kind::neutral}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PillButton pill(kind, QStringLiteral("Restart"), QStringLiteral("arrow.clockwise"), {});
        pill.resize(pill.sizeHint());
        const QColor resting = render(pill).pixelColor(pill.width() / 2, 2);
        pill.setDown(true);
        const QColor held = render(pill).pixelColor(pill.width() / 2, 2);
        EXPECT_LT(held.lightness(), resting.lightness());
        // Over black, a colour at opacity p keeps p times each channel, and lightness scales with
        // it. The tolerance of 3 absorbs rounding to whole channel values.
        EXPECT_NEAR(held.lightness(), resting.lightness() * PillButton::pressedOpacity, 3) << "over the black island";
        pill.setDown(false);
        EXPECT_EQ(render(pill).pixelColor(pill.width() / 2, 2), resting);
    }
}
