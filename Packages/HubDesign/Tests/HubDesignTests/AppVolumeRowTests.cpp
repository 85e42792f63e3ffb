/*
 * Checks an app's volume row through its public state and its painted pixels: what it shows for
 * odd levels, which changes it reports, and how its speaker and percentage animate. The rows come
 * from makeRow() and take synthetic mouse events, while animations are moved to a chosen time or
 * finished outright, so the tests do not wait for a clock. Tests that vary motion or contrast
 * install an IslandEnvironment on a parent widget and create the row below it. The first test
 * covers percentText() without a row.
 */
#include "ControlTesting.h"

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/AppVolumeRow.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QAbstractButton>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace HubDesign;
using namespace ControlTesting;

namespace {

// Fixes the default locale for one test, so texts such as "80%" do not depend on the machine. It
// must exist before the row formats its text. The destructor goes back to the system locale, not
// to the previous default, so nested instances would not restore the outer one.
struct EnglishLocale {
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(QLocale::system()); }
};

// Without a parent the caller owns the row and must delete it; with one, the parent does. The
// fixed width of 420 gives the slider and the trailing percentage room in tests that use pixel
// positions.
AppVolumeRow* makeRow(double level, bool muted, double maximum = 1.5, QWidget* parent = nullptr)
{
    auto* row = new AppVolumeRow(QIcon(), QStringLiteral("Music"), level, muted, maximum, QStringLiteral("Muted"),
                                 QStringLiteral("Mute"), std::nullopt, parent);
    row->resize(420, row->sizeHint().height());
    return row;
}

} // namespace

TEST(PercentText, followsTheLocaleWithNoFractionDigits)
{
    // The locale decides the grouping and the side of the sign: 12.5 becomes "1,250%" in English,
    // and 0.42 becomes "%42" in Turkish. A fraction of -0.004 rounds to zero and must not keep a
    // minus sign, and NaN reads as zero.
    struct Row {
        double fraction;
        QLocale locale;
        const char* text;
    } rows[] = {
        {1.0, QLocale(QLocale::English), "100%"},
        {1.2, QLocale(QLocale::English), "120%"},
        {0.004, QLocale(QLocale::English), "0%"},
        {-0.004, QLocale(QLocale::English), "0%"},
        {12.5, QLocale(QLocale::English), "1,250%"},
        {0.42, QLocale(QLocale::Turkish), "%42"},
        {std::numeric_limits<double>::quiet_NaN(), QLocale(QLocale::English), "0%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(percentText(row.fraction, row.locale), QString::fromUtf8(row.text));
    }
}

// Zero, negative and NaN levels all count as silent and share the text and symbol of a muted row.
TEST(AppVolumeRow, showsTheMutedLookWhenMutedOrSilent)
{
    EnglishLocale english;
    struct Row {
        const char* name;
        double level;
        bool muted;
        const char* text;
        const char* symbol;
    } rows[] = {
        {"playing", 0.8, false, "80%", "speaker.wave.3.fill"},
        {"above full", 1.2, false, "120%", "speaker.wave.3.fill"},
        {"muted", 0.8, true, "Muted", "speaker.slash.fill"},
        {"silent", 0.0, false, "Muted", "speaker.slash.fill"},
        {"below zero", -0.1, false, "Muted", "speaker.slash.fill"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false, "Muted", "speaker.slash.fill"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AppVolumeRow> volume(makeRow(row.level, row.muted));
        EXPECT_EQ(volume->valueText(), QString::fromLatin1(row.text));
        EXPECT_EQ(volume->speakerSymbol(), QString::fromLatin1(row.symbol));
        // Dimming and the checked button follow the mute flag alone: a row that is silent only by
        // its level looks muted in text and symbol, yet its slider stays bright and its button
        // unchecked.
        EXPECT_EQ(volume->slider()->isDimmed(), row.muted);
        EXPECT_EQ(volume->muteButton()->isChecked(), row.muted);
        EXPECT_FALSE(render(*volume).isNull());
    }

    // Starts both muted and at 0, so clearing the flag leaves the level as the only reason for the
    // muted look.
    std::unique_ptr<AppVolumeRow> silent(makeRow(0.0, true));
    silent->setMuted(false);
    EXPECT_EQ(silent->speakerSymbol(), QStringLiteral("speaker.slash.fill")) << "unmuting at 0 keeps the slash";
    EXPECT_EQ(silent->valueText(), QStringLiteral("Muted"));
}

TEST(AppVolumeRow, reportsTheUsersChangesThroughItsSignals)
{
    EnglishLocale english;
    std::unique_ptr<AppVolumeRow> row(makeRow(0.5, false));
    row->show();
    // Each takeFirst() below removes the emission it reads, so a later count of 1 means exactly
    // one new signal rather than a running total.
    QSignalSpy muted(row.get(), &AppVolumeRow::mutedChanged);
    QSignalSpy levels(row.get(), &AppVolumeRow::levelChanged);

    QTest::mouseClick(row->muteButton(), Qt::LeftButton);
    ASSERT_EQ(muted.count(), 1);
    EXPECT_TRUE(muted.takeFirst().at(0).toBool());
    EXPECT_TRUE(row->isMuted());
    EXPECT_TRUE(row->slider()->isDimmed());
    QTest::mouseClick(row->muteButton(), Qt::LeftButton);
    EXPECT_FALSE(row->isMuted());
    ASSERT_EQ(muted.count(), 1);
    EXPECT_FALSE(muted.takeFirst().at(0).toBool());

    NotchSlider& slider = *row->slider();
    EXPECT_EQ(slider.upperBound(), 1.5);
    ASSERT_TRUE(slider.detent());
    EXPECT_EQ(*slider.detent(), 1.0);
    // The last pixel column stands for the upper bound, so a press there gives 1.5, shown as 150%.
    // Press and release together must report the level once, not twice.
    press(slider, slider.width() - 1);
    release(slider, slider.width() - 1);
    ASSERT_EQ(levels.count(), 1);
    EXPECT_EQ(levels.takeFirst().at(0).toDouble(), 1.5);
    EXPECT_EQ(row->valueText(), QStringLiteral("150%"));

    // Both spies are empty at this point, so an emission from either setter would show up as a
    // count above 0.
    row->setLevel(0.25);
    row->setMuted(true);
    EXPECT_EQ(levels.count(), 0) << "the caller's own changes are not reported back";
    EXPECT_EQ(muted.count(), 0);
    EXPECT_EQ(slider.value(), 0.25);

    // A negative maximum is raised to 0, for the row and its slider alike, so the slider's range
    // never runs backwards.
    std::unique_ptr<AppVolumeRow> negative(makeRow(0.5, false, -2.0));
    EXPECT_EQ(negative->maximum(), 0.0);
    EXPECT_EQ(negative->slider()->upperBound(), 0.0);
}

TEST(AppVolumeRow, theSpeakerBouncesOnMuteChangesUnlessMotionIsReduced)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        // Declared before the island and therefore destroyed after it, so the widgets that use the
        // environment never outlive it.
        IslandEnvironment environment;
        environment.setReducesMotion(reduce);
        QWidget island;
        IslandEnvironment::install(&island, &environment);
        AppVolumeRow* row = makeRow(0.5, false, 1.5, &island);
        island.show();
        // The count covers only animations below the mute button, so those elsewhere in the row do
        // not enter it. Starting from 0 ties the one found later to setMuted().
        ASSERT_EQ(runningAnimations(*row->muteButton()), 0);
        row->setMuted(true);
        EXPECT_EQ(runningAnimations(*row->muteButton()), reduce ? 0 : 1);
        finishAnimations(island);
        EXPECT_EQ(runningAnimations(island), 0);
    }
}

TEST(AppVolumeRow, aNewSpeakerSymbolReplacesTheOldOneOrOnlyCrossFadesUnderReducedMotion)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        IslandEnvironment environment;
        environment.setReducesMotion(reduce);
        QWidget island;
        IslandEnvironment::install(&island, &environment);
        AppVolumeRow* row = makeRow(0.8, false, 1.5, &island);
        island.show();
        AnimationDriver* transition = row->speakerTransition();

        // Going from 0.8 to 0.6 keeps the three-wave symbol, so there is nothing to exchange and
        // the transition must stay idle.
        row->setLevel(0.6);
        EXPECT_NE(transition->state(), QAbstractAnimation::Running) << "the same symbol, only fuller";

        // Silencing by level changes the symbol without the mute bounce.
        row->setLevel(0.0);
        ASSERT_EQ(transition->state(), QAbstractAnimation::Running);
        EXPECT_EQ(transition->animation(), HubMotion::resolved(HubMotion::control, reduce));
        // Jumping to the midpoint makes both layers present at once without waiting. The old
        // symbol comes first and the new one second, and their opacities add up to 1.
        transition->setCurrentTime(transition->duration() / 2);
        const auto layers = row->speakerLayers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0].symbol, QStringLiteral("speaker.wave.3.fill"));
        EXPECT_EQ(layers[1].symbol, QStringLiteral("speaker.slash.fill"));
        EXPECT_GT(layers[0].opacity, 0.0);
        EXPECT_LT(layers[0].opacity, 1.0);
        EXPECT_DOUBLE_EQ(layers[0].opacity + layers[1].opacity, 1.0);
        for (const auto& layer : layers) {
            if (reduce)
                EXPECT_EQ(layer.scale, 1.0) << "reduced motion only cross-fades";
            else
                EXPECT_LT(layer.scale, 1.0) << "the old speaker shrinks away, the new one grows in";
        }

        // Once the transition ends the old layer must be gone, not merely transparent, and the new
        // one must sit at full size and opacity.
        finishAnimations(island);
        const auto settled = row->speakerLayers();
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].symbol, QStringLiteral("speaker.slash.fill"));
        EXPECT_EQ(settled[0].opacity, 1.0);
        EXPECT_EQ(settled[0].scale, 1.0);
    }
}

TEST(AppVolumeRow, takesItsSecondaryColourFromTheEnvironmentsContrast)
{
    IslandEnvironment environment;
    QWidget island;
    IslandEnvironment::install(&island, &environment);
    AppVolumeRow* row = makeRow(0.5, false, 1.5, &island);
    // The brightest grey of the percentage at the trailing end is its text colour.
    const auto valueGrey = [&] {
        // Rendering goes onto black, so the ground adds nothing to the maximum. Red alone is
        // enough because a grey has nearly equal channels. Only the last 30 columns are scanned,
        // which keeps the brighter parts of the row out.
        const QImage image = render(*row);
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() - 30; x < image.width(); ++x)
                brightest = std::max(brightest, image.pixelColor(x, y).red());
        return brightest;
    };
    // The tolerance of 8 allows for thin glyph strokes whose antialiased pixels do not quite reach
    // the text colour.
    EXPECT_NEAR(valueGrey(), HubColor::Notch::textSecondary(false).red(), 8);
    environment.setIncreasesContrast(true);
    EXPECT_NEAR(valueGrey(), HubColor::Notch::textSecondary(true).red(), 8);
}

TEST(AppVolumeRow, thePercentageRollsToANewLevelOnlyWhileShown)
{
    EnglishLocale english;
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        IslandEnvironment environment;
        environment.setReducesMotion(reduce);
        QWidget island;
        IslandEnvironment::install(&island, &environment);
        AppVolumeRow* row = makeRow(0.5, false, 1.5, &island);
        RollingCountText* percent = row->percentLabel();
        EXPECT_EQ(percent->text(), QStringLiteral("50%"));

        // The island is not shown yet, so the new text must be in place at once with no roll left
        // to play later.
        row->setLevel(0.6);
        EXPECT_FALSE(percent->isRolling()) << "nothing rolls off screen";
        EXPECT_EQ(percent->text(), QStringLiteral("60%"));

        island.show();
        // 0.805 lies midway between 80% and 81%, so the text is compared with valueText() and the
        // test holds whichever way it rounds. text() already gives the new value while the digits
        // are still rolling.
        row->setLevel(0.805);
        EXPECT_TRUE(percent->isRolling());
        EXPECT_EQ(percent->rollAnimation()->animation(), HubMotion::resolved(HubMotion::value, reduce));
        EXPECT_EQ(percent->text(), row->valueText());
        finishAnimations(island);

        // Into and out of the muted label the texts fade; the digits do not roll.
        row->setMuted(true);
        EXPECT_FALSE(percent->isVisible());
        EXPECT_EQ(row->valueText(), QStringLiteral("Muted"));
        // The level changes while the percentage is hidden. Unmuting must then show 120% directly
        // instead of rolling up from the 80% or so that was last visible.
        row->setLevel(1.2);
        row->setMuted(false);
        EXPECT_TRUE(percent->isVisible());
        EXPECT_FALSE(percent->isRolling());
        EXPECT_EQ(percent->text(), QStringLiteral("120%"));
        finishAnimations(island);
        EXPECT_EQ(runningAnimations(island), 0);
    }
}
