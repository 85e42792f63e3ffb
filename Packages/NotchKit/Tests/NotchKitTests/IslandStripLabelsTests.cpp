/*
 * Checks the strip's small labels for load, disk, network, battery, date and time, and the battery
 * glyph, through their text, widths, pixels, accessibility data and animations. Many tests walk a
 * table of rows, build a label per row, and some render it to an image and look for a colour
 * inside a region. Motion tests change a child of a host widget, inspect it midway, then call
 * finish on the host to reach the end state. The clock test hands its labels a manual scheduler,
 * so time moves when the test advances it.
 */
#include "IslandLabelPixels.h"

#include <NotchKit/Views/BatteryGlyph.h>
#include <NotchKit/Views/IslandBatteryLabel.h>
#include <NotchKit/Views/IslandDateLabel.h>
#include <NotchKit/Views/IslandDiskLabel.h>
#include <NotchKit/Views/IslandLoadLabel.h>
#include <NotchKit/Views/IslandNetworkLabel.h>
#include <NotchKit/Views/IslandTimeLabel.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <TestSupport/ManualScheduler.h>

#include <QAbstractAnimation>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NotchKit;
using LabelPixels::hasInk;
using LabelPixels::render;
namespace HubColor = HubDesign::HubColor;

namespace {

const QColor white = HubColor::Notch::textPrimary();
// Status text and status fills come from two different lookups: textColor gives the colour of
// warning digits, while the battery tests below use color for the charge. Keep them apart when
// adding a row.
const QColor warningText = HubDesign::textColor(HubDesign::HubStatus::warning);

// Brings motion under root to its end without waiting. The search covers the whole object tree,
// and a running animation that is set to its total duration stops there and emits its finished
// signal. Animations that are not descendants of root are missed.
void finish(QObject& root)
{
    for (auto* animation : root.findChildren<QAbstractAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
    // The end of an animation can post events, such as a layout request. Delivering them here lets
    // the caller read settled sizes on the next line.
    QCoreApplication::sendPostedEvents();
}

// The labels write in the default locale; each test that sets one puts the old one back.
struct DefaultLocale {
    // Needs a named object that lives to the end of the test. An unnamed temporary would put the
    // old locale back at the end of its own statement.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved); }
    // A default-constructed QLocale copies the default locale of that moment. Members are
    // initialised before the constructor body runs, so this holds the old locale and not the one
    // being set.
    QLocale saved;
};

struct Accessible {
    QString name;
    QString value;
    // Starts at -1 so that a widget without an accessible interface cannot pass for one that has
    // no children.
    int children = -1;
};

// Reads what a screen reader would get, through Qt's own lookup. The interface belongs to Qt's
// cache and must not be deleted here. If there is none, the result has empty strings and -1
// children.
Accessible accessibleOf(QWidget& widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&widget);
    if (!interface)
        return {};
    return {interface->text(QAccessible::Name), interface->text(QAccessible::Value), interface->childCount()};
}

} // namespace

// The warning starts at exactly 0.9 and ignores rounding: 0.8999 is 89.99 percent and prints as
// 90%, yet stays white, while 0.9 prints the same text in the warning colour.
TEST(IslandLoadLabel, warnsByTheExactValueNotThePrintedPercentage)
{
    struct Row {
        double value;
        const char* text;
        bool warns;
    };
    const Row rows[] = {
        {0.9, "90%", true}, {0.8999, "90%", false}, {0.897, "90%", false}, {1.0, "100%", true}, {0.0, "0%", false},
    };
    // Set before any label exists, so that percent sign and digits do not depend on the machine
    // running the test.
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        IslandLoadLabel label(QStringLiteral("cpu"), QStringLiteral("Processor"), row.value);
        const QImage image = render(label);
        EXPECT_EQ(label.text(), QString::fromLatin1(row.text));
        // The colour search is limited to the rectangle of the digits, so whatever colour the
        // symbol has cannot decide the result.
        const QRect digits = label.count()->geometry();
        EXPECT_EQ(hasInk(image, warningText, digits), row.warns);
        // Exactly one of the two colours may appear in the digits, so a label that mixed them
        // would fail as well.
        EXPECT_EQ(hasInk(image, white, digits), !row.warns);
        // Even 0% takes up at least the minimum width, which keeps short values from making the
        // label narrower than that.
        EXPECT_GE(digits.width(), HubDesign::HubSize::islandStatusValueWidth);
        // The static width must equal the hint of a real label, because it lets a caller measure a
        // value without building a widget for it.
        EXPECT_EQ(label.sizeHint().width(), IslandLoadLabel::idealWidth(QStringLiteral("cpu"), row.value));
    }
}

TEST(IslandLoadLabel, rollsOnlyWhenTheWholePercentageChangesAndHonoursReducedMotion)
{
    QWidget host;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&host, &environment);
    auto* label = new IslandLoadLabel(QStringLiteral("memorychip"), QStringLiteral("Memory"), 0.421, &host);

    label->setValue(0.424);
    EXPECT_FALSE(label->count()->isRolling());
    EXPECT_EQ(label->count()->value(), 42);

    label->setValue(0.425);
    EXPECT_TRUE(label->count()->isRolling());
    // The count reports its target while the roll is still running, so value() is not the number
    // currently drawn midway.
    EXPECT_EQ(label->count()->value(), 43);
    EXPECT_EQ(label->count()->rollAnimation()->animation(), HubDesign::HubMotion::value);
    // Ends the first roll, so that the next change starts from rest and its choice of animation
    // can be judged alone.
    finish(host);

    environment.setReducesMotion(true);
    // The step from 43 to 50 happens after the setting changed on the live environment, so the
    // label must consult it anew and not keep the animation it used before.
    label->setValue(0.5);
    EXPECT_EQ(label->count()->rollAnimation()->animation(), HubDesign::HubMotion::reduced);
}

// The limit is compared in bytes, not in the printed text: 9,999,999,999 bytes rounds to 10.00 GB
// on screen but is one byte short, so it warns. Exactly 10,000,000,000 does not.
TEST(IslandDiskLabel, warnsBelowTenGigabytesInDecimalUnits)
{
    struct Row {
        std::int64_t freeBytes;
        const char* text;
        bool warns;
    };
    const Row rows[] = {
        {10'000'000'000, "10.00 GB", false},
        {9'999'999'999, "10.00 GB", true},
        {9'990'000'000, "9.99 GB", true},
        {250'000'000'000, "250.00 GB", false},
        {0, "0 bytes", true},
    };
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.freeBytes);
        IslandDiskLabel label(row.freeBytes);
        const QImage image = render(label);
        EXPECT_EQ(label.text(), QString::fromLatin1(row.text));
        // The whole label is searched here, so without a warning no part of it may carry the
        // warning colour.
        EXPECT_EQ(hasInk(image, warningText), row.warns);
        EXPECT_EQ(label.sizeHint().width(), IslandDiskLabel::idealWidth(row.freeBytes));
    }
}

// Rates are rounded to whole bytes before the unit is chosen: 999.5 becomes 1000 and prints as
// 1.00 kB/s. NaN, both infinities and 9.3e18, which lies above the signed 64-bit limit of about
// 9.22e18, have no valid integer form and print as zero. Zero itself is written with a digit, not
// as a word.
TEST(IslandNetworkLabel, writesEverySpeedWithDigitsAndNonsenseRatesAsZero)
{
    struct Row {
        const char* name;
        double rate;
        const char* text;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"zero", 0.0, "0 bytes/s"},
        {"to the nearest byte, halves away from zero", 999.5, "1.00 kB/s"},
        {"decimal units", 1'200'000.0, "1.20 MB/s"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0 bytes/s"},
        {"infinite", infinity, "0 bytes/s"},
        {"negative infinity", -infinity, "0 bytes/s"},
        {"past the 64-bit range", 9.3e18, "0 bytes/s"},
        {"the largest 64-bit count that a double holds", 9.2e18, "9.20 EB/s"},
    };
    // The locale is passed to speed() directly, so this test has no need to change the default
    // one.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IslandNetworkLabel::speed(row.rate, english), QString::fromLatin1(row.text));
    }
    // German changes the decimal separator to a comma, while the unit stays the same.
    EXPECT_EQ(IslandNetworkLabel::speed(1'200'000.0, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1,20 MB/s"));
}

TEST(IslandNetworkLabel, drawsBothZeroSpeedsInWhiteAtTheirMinimumWidth)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    IslandNetworkLabel label(NetworkRates{0, 0});
    const QImage image = render(label);
    EXPECT_EQ(label.downloadText(), QStringLiteral("0 bytes/s"));
    EXPECT_EQ(label.uploadText(), QStringLiteral("0 bytes/s"));
    EXPECT_EQ(label.sizeHint().width(), IslandNetworkLabel::idealWidth(NetworkRates{0, 0}));
    // Two symbols and two speeds of at least their minimum width each.
    EXPECT_GE(label.width(), 2 * HubDesign::HubSize::islandNetworkValueWidth + 3 * HubDesign::HubSpacing::s4);
    // Each half must hold white ink, so drawing a single speed would not be enough. The right half
    // takes its width from what is left, so an odd pixel column is still covered.
    const int half = image.width() / 2;
    EXPECT_TRUE(hasInk(image, white, QRect(0, 0, half, image.height())));
    EXPECT_TRUE(hasInk(image, white, QRect(half, 0, image.width() - half, image.height())));
}

// A label is built from several parts but must appear as one element with no children, otherwise a
// screen reader would stop at each part. The network label therefore joins both speeds in one
// value.
TEST(IslandStripLabels, areEachOneElementWithTheirTitleAndValue)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    IslandLoadLabel load(QStringLiteral("cpu"), QStringLiteral("Processor"), 0.42);
    IslandDiskLabel disk(120'000'000'000);
    IslandNetworkLabel network(NetworkRates{1'200'000, 3'000});
    // The last argument hides the percentage. The accessible value must still say 80%, since that
    // is then the one place where the number can be read.
    IslandBatteryLabel battery(BatteryState{0.8, false, false, false}, false);
    struct Row {
        const char* name;
        QWidget* label;
        Accessible expected;
        QString toolTip;
    };
    const Row rows[] = {
        {"load", &load, {QStringLiteral("Processor"), QStringLiteral("42%"), 0}, QStringLiteral("Processor")},
        {"disk",
         &disk,
         {QStringLiteral("Free disk space"), QStringLiteral("120.00 GB"), 0},
         QStringLiteral("Free disk space")},
        {"network",
         &network,
         {QStringLiteral("Network speed"), QStringLiteral("1.20 MB/s and 3.00 kB/s"), 0},
         QStringLiteral("Network speed")},
        {"battery: the percentage even when not shown, no hover help",
         &battery,
         {QStringLiteral("Battery"), QStringLiteral("80%"), 0},
         QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Accessible got = accessibleOf(*row.label);
        EXPECT_EQ(got.name, row.expected.name);
        EXPECT_EQ(got.value, row.expected.value);
        // Zero is meaningful here: a missing interface would give -1 and fail.
        EXPECT_EQ(got.children, 0);
        EXPECT_EQ(row.label->toolTip(), row.toolTip);
    }
    // The accessible value must follow at once, without waiting for the digits to finish rolling.
    load.setValue(0.57);
    EXPECT_EQ(accessibleOf(load).value, QStringLiteral("57%"));
}

// Power saving wins over charging, so a battery doing both is announced as power saver. Being
// plugged in without charging adds nothing to the title.
TEST(IslandBatteryLabel, accessibilityTitleNamesPowerSavingFirstThenCharging)
{
    struct Row {
        // Going by the rows of the next test, the values are the level, charging, plugged in and
        // power saving, in that order.
        BatteryState battery;
        const char* title;
    };
    const Row rows[] = {
        {{0.5, true, true, true}, "Battery, power saver"},
        {{0.5, false, false, true}, "Battery, power saver"},
        {{0.5, true, true, false}, "Battery, charging"},
        {{0.5, false, true, false}, "Battery"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(IslandBatteryLabel::accessibilityTitle(row.battery), QString::fromLatin1(row.title));
        // The widget has to announce the same title that the static function returns, so both are
        // checked against one row.
        IslandBatteryLabel label(row.battery, true);
        EXPECT_EQ(accessibleOf(label).name, QString::fromLatin1(row.title));
    }
}

// The order of precedence shows in the rows: power saving gives the warning fill even while
// charging, then charging gives ok, then a level of 0.2 or less gives critical if unplugged.
// Otherwise the fill is white, so 0.05 on mains power is not critical.
TEST(IslandBatteryLabel, fillsByStatusAndShowsTheBoltOnlyWhileCharging)
{
    const QColor ok = HubDesign::color(HubDesign::HubStatus::ok);
    const QColor warning = HubDesign::color(HubDesign::HubStatus::warning);
    const QColor critical = HubDesign::color(HubDesign::HubStatus::critical);
    const QColor percentage = HubColor::Notch::textSecondary(false);
    struct Row {
        const char* name;
        BatteryState battery;
        bool showsPercentage;
        QColor fill;
        bool bolt;
    };
    const Row rows[] = {
        {"low and unplugged", {0.2, false, false, false}, true, critical, false},
        {"just above low", {0.21, false, false, false}, true, white, false},
        {"low, plugged in, not charging", {0.05, false, true, false}, true, white, false},
        {"charging", {0.5, true, true, false}, true, ok, true},
        {"power saving while charging", {0.5, true, true, true}, true, warning, true},
        {"no percentage", {0.5, false, false, false}, false, white, false},
        {"no percentage, charging", {0.6, true, true, false}, false, ok, true},
    };
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IslandBatteryLabel label(row.battery, row.showsPercentage);
        const QImage image = render(label);
        const QRect glyph = label.glyph()->geometry();
        // chargeRect is relative to a battery of batteryHeight. The glyph widget may be taller and
        // centres the battery, so the rectangle moves by the widget's position plus half of the
        // spare height before it matches image pixels.
        const QRectF charge = BatteryGlyph::chargeRect(row.battery.level)
                                  .translated(glyph.topLeft()
                                              + QPointF(0, (glyph.height() - HubDesign::HubSize::batteryHeight) / 2));
        // The middle of the charge is sampled because pixels at its edge may be blended with the
        // background.
        const QPoint inCharge = charge.toRect().center();
        EXPECT_TRUE(LabelPixels::isColor(image, inCharge, row.fill)) << image.pixelColor(inCharge).name().toStdString();
        // A charging glyph can be filled with ok, the same colour as the bolt. Searching only to
        // the left of the glyph keeps its fill from passing for a bolt.
        const QRect beforeGlyph(0, 0, glyph.left(), image.height());
        EXPECT_EQ(label.showsBolt(), row.bolt);
        // The bolt keeps the ok colour even in the power saving row, where the fill beside it has
        // the warning colour.
        EXPECT_EQ(hasInk(image, ok, beforeGlyph), row.bolt);
        EXPECT_EQ(hasInk(image, percentage, beforeGlyph), row.showsPercentage);
        EXPECT_EQ(label.sizeHint().width(), IslandBatteryLabel::idealWidth(row.battery, row.showsPercentage));
    }
}

// The bolt takes part in the width from the moment charging starts, but when charging stops it
// stays until its fade has ended. The second change arrives before the first fade is finished, so
// this also covers turning a fade around.
TEST(IslandBatteryLabel, fadesTheBoltInAndOutWithTheChargingState)
{
    QWidget host;
    auto* label = new IslandBatteryLabel(BatteryState{0.5, false, true, false}, true, &host);
    const int unplugged = label->sizeHint().width();
    label->setBattery(BatteryState{0.5, true, true, false});
    EXPECT_TRUE(label->showsBolt());
    EXPECT_GT(label->sizeHint().width(), unplugged);
    label->setBattery(BatteryState{0.5, false, true, false});
    EXPECT_TRUE(label->showsBolt()) << "still fading out";
    // Without this the bolt would still count as shown, and the width could not return to its
    // first value.
    finish(host);
    EXPECT_FALSE(label->showsBolt());
    EXPECT_EQ(label->sizeHint().width(), unplugged);
}

// Level 0 still draws a sliver of batteryMinimumFill, so an empty battery shows its status colour.
// Level and fill have separate animations with different timings, so a change of one does not
// restart the other.
TEST(BatteryGlyph, drawsAtLeastTheMinimumChargeAndAnimatesLevelAndFill)
{
    const QColor fill = HubDesign::color(HubDesign::HubStatus::critical);
    QWidget host;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&host, &environment);
    auto* glyph = new BatteryGlyph(0, fill, &host);
    EXPECT_EQ(glyph->chargeRect().width(), HubDesign::HubSize::batteryMinimumFill);
    const QImage empty = render(*glyph);
    EXPECT_TRUE(LabelPixels::isColor(empty, QPoint(3, 5), fill));
    EXPECT_TRUE(LabelPixels::isColor(empty, QPoint(6, 5), Qt::black)) << "nothing past the minimum fill";
    EXPECT_TRUE(hasInk(empty, HubColor::Notch::textTertiary(false), QRect(23, 3, 2, 5))) << "the cap";

    glyph->setLevel(1);
    EXPECT_EQ(glyph->levelAnimation()->animation(), HubDesign::HubMotion::value);
    // Right after setLevel(1) the width must not have jumped to the end; the full charge is
    // reached after finish.
    EXPECT_LT(glyph->chargeRect().width(), 18) << "starts from where it was";
    glyph->setFill(Qt::white);
    EXPECT_EQ(glyph->fillAnimation()->animation(), HubDesign::HubMotion::control);
    finish(host);
    // A full charge spans the battery's width less one inset on either side.
    EXPECT_EQ(glyph->chargeRect().width(), HubDesign::HubSize::batteryWidth - 2 * HubDesign::HubSize::batteryInset);
    const QImage full = render(*glyph);
    EXPECT_TRUE(LabelPixels::isColor(full, QPoint(18, 5), Qt::white));

    environment.setReducesMotion(true);
    glyph->setLevel(0.3);
    EXPECT_EQ(glyph->levelAnimation()->animation(), HubDesign::HubMotion::reduced);
}

// The order of day, month and weekday, and the punctuation between them, come from the locale. The
// date is a Monday, and Turkish puts its weekday last.
TEST(IslandDateLabel, followsTheLocalesLongDateWithoutTheYear)
{
    struct Row {
        const char* locale;
        const char* withWeekday;
        const char* withoutWeekday;
    };
    const Row rows[] = {
        {"en_US", "Mon, Mar 2", "Mar 2"},
        {"en_GB", "Mon, 2 Mar", "2 Mar"},
        {"de_DE", "Mo., 2. März", "2. März"},
        {"tr_TR", "2 Mar Pzt", "2 Mar"},
    };
    const QDate date(2026, 3, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const QLocale locale(QString::fromLatin1(row.locale));
        // Expected texts are read as UTF-8 because März is not plain ASCII.
        EXPECT_EQ(IslandDateLabel::text(date, true, locale), QString::fromUtf8(row.withWeekday));
        EXPECT_EQ(IslandDateLabel::text(date, false, locale), QString::fromUtf8(row.withoutWeekday));
    }
}

// The pattern is cut down, not replaced: the year goes together with the literals tied to it, such
// as 年 or a quoted 'г' and its full stop, and dddd, MMMM and dd shrink to ddd, MMM and d. A
// numeric M stays. Patterns that name no day, such as MMMM yyyy, give way to d MMM, led by ddd if
// the weekday is wanted.
TEST(IslandDateLabel, derivesAPatternFromAnyLongFormat)
{
    struct Row {
        const char* longPattern;
        bool showsWeekday;
        const char* pattern;
    };
    const Row rows[] = {
        {"yyyy年M月d日dddd", true, "M月d日ddd"},
        {"yyyy年M月d日dddd", false, "M月d日"},
        {"dddd, d MMMM yyyy 'г'.", true, "ddd, d MMM"},
        {"dd MMMM yyyy", true, "d MMM"},
        {"yyyy", true, "ddd d MMM"},
        {"MMMM yyyy", false, "d MMM"},
        {"", false, "d MMM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.longPattern);
        EXPECT_EQ(IslandDateLabel::formatFrom(QString::fromUtf8(row.longPattern), row.showsWeekday),
                  QString::fromUtf8(row.pattern));
    }
}

// Seconds belong right after the minutes, not at the end of the text: in en_US they go before PM,
// as in 9:05:07 PM.
TEST(IslandTimeLabel, followsTheLocalesShortTimeWithSecondsAddedOrRemoved)
{
    struct Row {
        const char* locale;
        const char* withSeconds;
        const char* withoutSeconds;
    };
    const Row rows[] = {
        {"C", "21:05:07", "21:05"},     {"en_US", "9:05:07 PM", "9:05 PM"}, {"en_GB", "21:05:07", "21:05"},
        {"de_DE", "21:05:07", "21:05"}, {"tr_TR", "21:05:07", "21:05"},
    };
    const QTime time(21, 5, 7);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const QLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(IslandTimeLabel::text(time, true, locale), QString::fromLatin1(row.withSeconds));
        EXPECT_EQ(IslandTimeLabel::text(time, false, locale), QString::fromLatin1(row.withoutSeconds));
    }
    // The separator goes with the seconds when they are removed, and the pattern's own separator
    // is used when they are added, here a full stop.
    EXPECT_EQ(IslandTimeLabel::formatFrom(QStringLiteral("HH.mm.ss"), false), QStringLiteral("HH.mm"));
    EXPECT_EQ(IslandTimeLabel::formatFrom(QStringLiteral("H.mm"), true), QStringLiteral("H.mm.ss"));
}

// Labels sleep until the next moment their text can change, and hold no timer while hidden.
TEST(IslandTimeLabel, redrawsAtEachBoundaryOnlyWhileShown)
{
    TestSupport::ManualScheduler scheduler;
    // The clock starts at 09:16:40.
    scheduler.manualClock().setWallStart(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    QWidget host;
    // Child widgets take over the locale of their parent, so this sets British 24-hour time for
    // all three labels.
    host.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto* minutes = new IslandTimeLabel(false, scheduler, &host);
    auto* seconds = new IslandTimeLabel(true, scheduler, &host);
    auto* date = new IslandDateLabel(false, scheduler, &host);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "nothing wakes before it is shown";
    host.show();
    EXPECT_EQ(minutes->text(), QStringLiteral("09:16"));
    // 09:16:40 is 1000 seconds past the 09:00 given to setWallStart.
    EXPECT_EQ(seconds->text(), QStringLiteral("09:16:40"));

    // Half a second short of the minute: the clock is at 09:16:59.5, and the text must cut the
    // fraction off, not round it up.
    scheduler.advance(19.5);
    EXPECT_EQ(minutes->text(), QStringLiteral("09:16"));
    EXPECT_EQ(seconds->text(), QStringLiteral("09:16:59"));
    scheduler.advance(0.5);
    EXPECT_EQ(minutes->text(), QStringLiteral("09:17"));
    EXPECT_EQ(seconds->text(), QStringLiteral("09:17:00"));
    // The nearest wake-up is one whole second away, so the timers stay lined up with the clock.
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 1.0);

    // Hours later, past midnight.
    delete seconds;
    // 14 hours and 43 minutes after 09:17:00 is exactly midnight, the boundary for both minute and
    // date. With the seconds label deleted, this long step does not need a wake-up for each of its
    // 52,980 seconds.
    scheduler.advance(14 * 3600 + 43 * 60);
    EXPECT_EQ(minutes->text(), QStringLiteral("00:00"));
    EXPECT_EQ(date->text(), QStringLiteral("3 Mar"));

    host.hide();
    EXPECT_FALSE(minutes->isTicking());
    EXPECT_FALSE(date->isTicking());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Ten minutes pass unseen and the text stays old, which proves that hidden labels are not
    // updated.
    scheduler.advance(600);
    EXPECT_EQ(minutes->text(), QStringLiteral("00:00"));
    host.show();
    EXPECT_EQ(minutes->text(), QStringLiteral("00:10")) << "reads the clock again when shown";
    EXPECT_TRUE(minutes->isTicking());
}

// The text is grey on black, so the brightest pixel comes close to the text colour itself, and for
// a grey any one channel is enough to compare. The margin of 4 allows for smoothing of thin
// strokes.
TEST(IslandDateLabel, drawsInTheLighterGreyUnderIncreasedContrast)
{
    TestSupport::ManualScheduler scheduler;
    QWidget host;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&host, &environment);
    auto* date = new IslandDateLabel(true, scheduler, &host);
    host.show();
    EXPECT_NEAR(LabelPixels::brightest(render(*date)), HubColor::Notch::textSecondary(false).red(), 4);
    // The label already exists and is shown, so it has to pick up the new contrast without being
    // built again.
    environment.setIncreasesContrast(true);
    EXPECT_NEAR(LabelPixels::brightest(render(*date)), HubColor::Notch::textSecondary(true).red(), 4);
}
