/*
 * Checks the widgets that show Bluetooth devices and their battery levels, down to colours, texts
 * and accessible values. Small widgets are built straight from readings or fixture devices. Those
 * that follow the monitor use MonitorRig, whose fakes let a test decide when a change is seen,
 * when time passes and how a read ends. There the order matters: start the monitor or report a
 * change, end the read, deliver the posted events, and only then look at the widget. TurkishScope
 * repeats some checks with Turkish number formatting.
 */
#include "DeviceFixtures.h"

#include <ModuleDevices/Models/DeviceDisplayName.h>
#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Monitoring/DevicePeeks.h>
#include <ModuleDevices/Views/BatteryReadingLabel.h>
#include <ModuleDevices/Views/DeviceBatteryGlyph.h>
#include <ModuleDevices/Views/DeviceConnectedPeekView.h>
#include <ModuleDevices/Views/DevicePeekTitle.h>
#include <ModuleDevices/Views/DeviceRow.h>
#include <ModuleDevices/Views/DeviceSymbol.h>
#include <ModuleDevices/Views/DevicesCompactView.h>
#include <ModuleDevices/Views/DevicesExpandedView.h>
#include <ModuleDevices/Views/DevicesSettingsView.h>
#include <ModuleDevices/Views/PeekBatteryLevels.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>
#include <NotchKit/Views/BatteryGlyph.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeDeviceReader.h>
#include <TestSupport/FakeDeviceWatcher.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/WidgetPixels.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ModuleDevices;
using namespace ModuleDevices::Fixtures;

namespace {

const QColor white = HubDesign::HubColor::Notch::textPrimary();
// A low level uses two colours: the fill for glyphs and symbols, the text colour for numbers. The
// tests compare each with its own token.
const QColor warningFill = HubDesign::color(HubDesign::HubStatus::warning);
const QColor warningText = HubDesign::textColor(HubDesign::HubStatus::warning);

QColor textColorOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// A real DeviceMonitor on fake parts and a scheduler moved by hand. The monitor is declared last,
// so it is destroyed before the fakes and settings it was given.
struct MonitorRig {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeDeviceReader reader;
    TestSupport::FakeDeviceWatcher watcher;
    TestSupport::FakeActivityPoster poster;
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings{defaults};
    std::unique_ptr<DeviceMonitor> monitor;

    MonitorRig()
    {
        DeviceMonitor::Environment environment;
        environment.reader = &reader;
        environment.watcher = &watcher;
        environment.poster = &poster;
        environment.scheduler = &scheduler;
        monitor = std::make_unique<DeviceMonitor>(settings, environment);
    }
    // Runs the queued calls of all objects at once, without a full event loop, so that the end of
    // a read takes effect before the next expectation.
    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }
    // Makes the monitor list exactly these devices. The first call starts it, which asks for a
    // read by itself. Later calls report a change and let the settle time pass, since the monitor
    // reads only after that. Either way a read is waiting when the answer is given.
    void list(std::vector<BluetoothDevice> devices)
    {
        if (!monitor->isRunning()) {
            monitor->start();
        } else {
            watcher.send(DeviceWatchEvent::devicesChanged);
            scheduler.advance(HubDesign::HubTiming::devicesChangeSettle);
        }
        reader.answer(std::move(devices));
        deliver();
    }
};

// Renders a view for review next to the test binary; never committed.
void saveForReview(QWidget& view, const QString& name)
{
    view.adjustSize();
    // At least 1 by 1, because an empty image cannot be painted on.
    QImage image(view.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    // DrawChildren leaves out the view's own window background, so the black comes from here and
    // the white text stays readable.
    image.fill(Qt::black);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/devices");
    // Creates missing parent folders too, which QImage::save does not do.
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The Turkish translation when the build has made it, and Turkish numbers either way.
class TurkishScope {
public:
    TurkishScope() : m_locale(QLocale(QLocale::Turkish, QLocale::Turkey))
    {
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../App/brimvale_tr.qm");
        if (QFile::exists(file) && m_translator.load(file))
            QCoreApplication::installTranslator(&m_translator);
    }
    // Removing a translator that was never installed only returns false, so the case without a
    // file needs no flag.
    ~TurkishScope() { QCoreApplication::removeTranslator(&m_translator); }

private:
    LocaleScope m_locale;
    QTranslator m_translator;
};

} // namespace

TEST(DeviceBatteryGlyph, FillWidthIsClampedAndNeverBelowTheMinimum)
{
    struct Case {
        double level;
        double width;
    };
    // A full charge is 18 wide, so 0.5 gives 9, while 0.05 would give 0.9 and is raised to the
    // minimum of 2. A level of 1.3 stops at 18, but infinity is treated like NaN and gives 2, not
    // a full glyph.
    const Case cases[] = {{-0.1, 2},
                          {0, 2},
                          {0.05, 2},
                          {0.5, 9},
                          {1, 18},
                          {1.3, 18},
                          {std::numeric_limits<double>::quiet_NaN(), 2},
                          {std::numeric_limits<double>::infinity(), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_DOUBLE_EQ(DeviceBatteryGlyph::fillWidth(c.level), c.width);
        // The glyph gets the raw level, so this also shows that drawing applies the same limits as
        // fillWidth().
        DeviceBatteryGlyph glyph(c.level, white);
        EXPECT_DOUBLE_EQ(glyph.glyph()->chargeRect().width(), c.width) << "as drawn";
    }
}

TEST(BatteryReadingLabel, LowLevelsUseTheWarningColoursAndOneAccessibleElement)
{
    struct Case {
        BatteryReading reading;
        QColor text;
        QColor fill;
        bool hasTitle;
        QString label;
    };
    // The low limit includes 20: the left part has warning colours at 20 and is white at 21. The
    // main part has no visible title but still needs an accessible name.
    const Case cases[] = {
        {{BatteryPart::left, 20}, warningText, warningFill, true, "Left"},
        {{BatteryPart::left, 21}, white, white, true, "Left"},
        {{BatteryPart::main, 85}, white, white, false, "Battery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading.level);
        BatteryReadingLabel label(c.reading);
        EXPECT_EQ(label.percentView()->color(), c.text);
        EXPECT_EQ(label.percentView()->text(), percentText(c.reading.level));
        EXPECT_FALSE(label.percentView()->isRolling()) << "nothing to roll from";
        EXPECT_EQ(label.glyph()->fill(), c.fill);
        // Readings are whole percents and the glyph takes a fraction, so 20 becomes 0.2.
        EXPECT_DOUBLE_EQ(label.glyph()->level(), c.reading.level / 100.0);
        EXPECT_EQ(label.titleLabel() != nullptr, c.hasTitle);
        EXPECT_EQ(label.accessibilityLabel(), c.label);
        EXPECT_EQ(label.accessibilityValue(), percentText(c.reading.level));
    }
}

TEST(PeekBatteryLevels, OneReadingHasAPercentAndGlyphSeveralHaveBareNumbers)
{
    // Two readings give five texts: a letter and a number for each, with a middle dot between
    // them. The 80 is at index 1 and the low 15 comes last, which is where the colours are
    // checked. The percent signs missing on screen stay in the accessible label.
    PeekBatteryLevels buds({{BatteryPart::left, 80}, {BatteryPart::right, 15}});
    QStringList shown;
    for (const HubDesign::OneLineText* text : buds.texts())
        shown << text->text();
    EXPECT_EQ(shown, (QStringList{"L", "80", QStringLiteral("\u00B7"), "R", "15"}));
    EXPECT_EQ(buds.texts().last()->color(), warningText);
    EXPECT_EQ(buds.texts().at(1)->color(), white);
    EXPECT_EQ(buds.glyph(), nullptr);
    EXPECT_EQ(buds.accessibilityLabel(), "L 80%, R 15%");

    PeekBatteryLevels single({{BatteryPart::main, 55}});
    ASSERT_EQ(single.texts().size(), 1);
    EXPECT_EQ(single.texts().front()->text(), "55%");
    ASSERT_NE(single.glyph(), nullptr);
    // More than half full: 0.55 of 18 is 9.9, where half is 9.
    EXPECT_GT(DeviceBatteryGlyph::fillWidth(single.glyph()->level()), 9.0);

    // An empty list is allowed and leaves both the texts and the accessible label empty.
    PeekBatteryLevels none({});
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_EQ(none.accessibilityLabel(), "");

    // Turkish writes the percent sign first. The widget is built inside the scope, so that its
    // text is formatted with the Turkish locale.
    const TurkishScope turkish;
    PeekBatteryLevels turkishSingle({{BatteryPart::main, 55}});
    EXPECT_EQ(turkishSingle.texts().front()->text(), "%55");
}

TEST(DeviceDisplayName, DropsHiddenCharactersAndBoundsHugeNames)
{
    struct Case {
        QString raw;
        QString shown;
    };
    // Direction marks, zero-width characters and control characters such as BEL and NUL vanish
    // without a gap, while a line break turns into one space, even when it is CR LF. Letters
    // outside ASCII and the emoji must pass unchanged. QStringLiteral takes its length from the
    // array, so the embedded NUL does not end the raw string early.
    const Case cases[] = {
        {QStringLiteral("Buds"), QStringLiteral("Buds")},
        {QStringLiteral("\u202Esdub\u202C Pro"), QStringLiteral("sdub Pro")},
        {QStringLiteral("Line\nTwo\r\nThree"), QStringLiteral("Line Two Three")},
        {QStringLiteral("Ze\u200Bro\u2066wid\u2069th\uFEFF"), QStringLiteral("Zerowidth")},
        {QStringLiteral("Bell\u0007\u0000s"), QStringLiteral("Bells")},
        {QStringLiteral("Ça\u011Fr\u0131 \U0001F3A7"), QStringLiteral("Ça\u011Fr\u0131 \U0001F3A7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(deviceDisplayName(c.raw), c.shown);
    }
    // Different letters at the two ends show that both survive the cut and that the ellipsis,
    // U+2026, replaces the middle.
    const QString huge = QString(5000, u'a') + QString(5000, u'z');
    const QString bounded = deviceDisplayName(huge);
    EXPECT_LE(bounded.size(), deviceDisplayNameLimit);
    EXPECT_TRUE(bounded.startsWith(u'a') && bounded.endsWith(u'z'));
    EXPECT_TRUE(bounded.contains(QChar(0x2026)));
}

TEST(DevicePeekTitle, AHugeNameIsCutInTheMiddleAtThePeekWidth)
{
    // The END suffix makes the tail recognisable: a cut at the right would lose it.
    const BluetoothDevice device = Fixtures::device("x", QString(5000, u'A') + QStringLiteral("END"));
    DevicePeekTitle title(device, white);
    EXPECT_LE(title.name()->width(), HubDesign::HubSize::devicesPeekNameWidth);
    const QString drawn = title.name()->displayedText();
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("END"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QChar(0x2026)));
}

TEST(DeviceConnectedPeekView, FollowsTheMonitorWhileItListsTheDevice)
{
    MonitorRig rig;
    const BluetoothDevice bare = device("p", "Phones");
    // Starts the monitor with an empty list, so the peek has only the device it was built with,
    // which has no level.
    rig.list({});
    DeviceConnectedPeekView peek(bare, rig.monitor.get());
    auto* connectedLabel = qobject_cast<HubDesign::OneLineText*>(peek.trailing());
    ASSERT_NE(connectedLabel, nullptr);
    EXPECT_EQ(connectedLabel->text(), "Connected");

    rig.list({device("p", "Phones", DeviceKind::headphones, mainLevel(70))});
    // trailing() is asked again because its type depends on the level: plain text without one,
    // PeekBatteryLevels with one. connectedLabel is not used past this point.
    auto* levels = qobject_cast<PeekBatteryLevels*>(peek.trailing());
    ASSERT_NE(levels, nullptr) << "a later read's level appears in the shown peek";
    EXPECT_EQ(levels->readings(), (std::vector<BatteryReading>{{BatteryPart::main, 70}}));

    rig.list({});
    EXPECT_EQ(peek.shownDevice(), bare) << "a device that left the list shows as it connected";

    // Without a monitor there is nothing to follow, and the peek shows the device it was given.
    DeviceConnectedPeekView alone(bare, nullptr);
    EXPECT_EQ(alone.shownDevice(), bare);
}

TEST(DevicePeeks, EachPeekRendersItsContent)
{
    // The right part is at 15, so the low battery peek below names a reading that the device
    // really has.
    const BluetoothDevice buds = device("b", "Buds", DeviceKind::airpods, BatteryLevels{80, 15, 60, {}});
    const std::pair<const char*, NotchKit::NotchActivity> peeks[] = {
        {"connected", DevicePeeks::connected(buds, nullptr)},
        {"disconnected", DevicePeeks::disconnected(buds)},
        {"low-battery", DevicePeeks::lowBattery(buds, {BatteryPart::right, 15})},
    };
    for (const auto& [name, activity] : peeks) {
        SCOPED_TRACE(name);
        // Built without a parent, so the test owns the widget and frees it at the end of each
        // round.
        std::unique_ptr<QWidget> content(activity.makeContent(nullptr));
        ASSERT_NE(content, nullptr);
        content->show();
        EXPECT_TRUE(TestSupport::drawsAnything(*content));
        saveForReview(*content, QString::fromLatin1(name));
    }
}

TEST(DevicesCompactView, DrawsTheChosenDeviceWithItsAccessibleValue)
{
    struct Case {
        const char* name;
        std::vector<BluetoothDevice> devices;
        bool headphonesSetting;
        bool drawn;
        QString percent;
        QColor symbol;
        QString value;
    };
    // A device is drawn when its level is low, or when it is a pair of headphones and the switch
    // is on. So the keyboard at 60 gives nothing, the keyboard at 20 appears with the switch off,
    // and the headphones appear at 21 or with no reading at all. An empty percent in a case means
    // that the label must be hidden.
    const Case cases[] = {
        {"no item draws nothing",
         {device("k", "Keys", DeviceKind::keyboard, mainLevel(60))},
         false,
         false,
         {},
         white,
         {}},
        {"no reading: only the symbol", {device("h", "Phones")}, true, true, {}, white, "Headphones"},
        {"20 is low",
         {device("k", "Keys", DeviceKind::keyboard, mainLevel(20))},
         false,
         true,
         "20%",
         warningFill,
         "Low battery, 20%"},
        {"21 is not", {device("h", "Phones", DeviceKind::headphones, mainLevel(21))}, true, true, "21%", white, "21%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorRig rig;
        rig.settings.setShowsHeadphonesNextToNotch(c.headphonesSetting);
        rig.list(c.devices);
        DevicesCompactView view(*rig.monitor);
        // isVisible() is false for every child of a window that is not shown, so the checks below
        // need this.
        view.show();
        EXPECT_EQ(view.item().has_value(), c.drawn);
        EXPECT_EQ(view.symbol()->isVisible(), c.drawn);
        EXPECT_EQ(view.percentLabel()->isVisible(), !c.percent.isEmpty());
        if (!c.percent.isEmpty()) {
            EXPECT_EQ(view.percentLabel()->text(), c.percent);
            // The symbol's expected colour also tells whether the case is low: white goes with
            // white text, the warning fill with the warning text colour.
            EXPECT_EQ(textColorOf(view.percentLabel()), c.symbol == white ? white : warningText);
        }
        EXPECT_EQ(view.symbol()->color(), c.symbol);
        EXPECT_EQ(view.accessibilityValue(), c.value);
    }
}

TEST(DevicesExpandedView, ShowsItsStatesAndCountsAsAVisiblePanel)
{
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Reading Bluetooth devices failed: ")));
    MonitorRig rig;
    // Built before the monitor starts, so the page has to follow each change of state from the
    // first on.
    auto page = std::make_unique<DevicesExpandedView>(*rig.monitor);
    EXPECT_EQ(page->content(), DevicesExpandedView::Content::loading) << "while stopped, before any read";
    page->show();
    EXPECT_EQ(rig.monitor->visiblePanels(), 1);
    EXPECT_EQ(rig.reader.readCount(), 0u) << "a page shown while stopped reads nothing";

    // Starting begins a read that stays open until the fake reader ends it, and the page shows
    // loading for that long.
    rig.monitor->start();
    EXPECT_EQ(page->content(), DevicesExpandedView::Content::loading);
    ASSERT_NE(page->progress(), nullptr);
    rig.reader.fail();
    rig.deliver();
    EXPECT_EQ(page->content(), DevicesExpandedView::Content::failed);

    // A failed first read is not final: the next reported change leads to a new read, and an empty
    // answer replaces the failure.
    rig.watcher.send(DeviceWatchEvent::devicesChanged);
    rig.scheduler.advance(HubDesign::HubTiming::devicesChangeSettle);
    rig.reader.answer(std::vector<BluetoothDevice>{});
    rig.deliver();
    EXPECT_EQ(page->content(), DevicesExpandedView::Content::empty);

    rig.list({device("k", "Keys", DeviceKind::keyboard, mainLevel(60)), device("h", "Phones")});
    EXPECT_EQ(page->content(), DevicesExpandedView::Content::rows);
    EXPECT_EQ(page->rows().size(), 2);

    // The same steps as in list(), except that the read ends in a failure.
    rig.watcher.send(DeviceWatchEvent::devicesChanged);
    rig.scheduler.advance(HubDesign::HubTiming::devicesChangeSettle);
    rig.reader.fail();
    rig.deliver();
    EXPECT_EQ(page->rows().size(), 2) << "a failed later read keeps the rows";

    DevicesExpandedView second(*rig.monitor);
    second.show();
    EXPECT_EQ(rig.monitor->visiblePanels(), 2);
    // Two ways off the count: this page is hidden and the other is destroyed while shown, so the
    // count goes from 2 to 1 to 0.
    second.hide();
    page.reset();
    EXPECT_EQ(rig.monitor->visiblePanels(), 0) << "a page that goes counts itself off";

    rig.monitor->stop();
    // A new page, so its rows can only come from what the monitor still holds after the stop.
    DevicesExpandedView stopped(*rig.monitor);
    EXPECT_TRUE(stopped.rows().isEmpty()) << "no stale row after a stop";
}

TEST(DevicesExpandedView, RollsAChangedLevelFromTheOneShownBefore)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        QWidget host;
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(reduced);
        // Installed on the host before the page is created as its child, so the motion setting is
        // there from the page's first row on.
        HubDesign::IslandEnvironment::install(&host, &environment);
        MonitorRig rig;
        // The host owns the page through the parent link, so nothing here deletes it.
        auto* page = new DevicesExpandedView(*rig.monitor, &host);
        rig.list({device("k", "Keys", DeviceKind::keyboard, mainLevel(60)),
                  device("m", "Mouse", DeviceKind::mouse, mainLevel(30))});
        ASSERT_EQ(page->rows().size(), 2);
        EXPECT_FALSE(page->rows()[0]->readingLabels()[0]->percentView()->isRolling())
            << "a first read has nothing to roll from";

        // One row of each sort: Keys falls from 60 to 15, Mouse keeps 30, and New was not listed
        // before. Only the first may roll.
        rig.list({device("k", "Keys", DeviceKind::keyboard, mainLevel(15)),
                  device("m", "Mouse", DeviceKind::mouse, mainLevel(30)),
                  device("n", "New", DeviceKind::mouse, mainLevel(80))});
        ASSERT_EQ(page->rows().size(), 3);
        BatteryReadingLabel* keys = page->rows()[0]->readingLabels()[0];
        HubDesign::RollingCountText* percent = keys->percentView();
        EXPECT_EQ(percent->text(), percentText(15));
        EXPECT_EQ(percent->color(), warningText) << "the new level's colour at once";
        // The glyph takes the new level at once, and only the number is animated.
        EXPECT_DOUBLE_EQ(keys->glyph()->level(), 0.15);
        ASSERT_TRUE(percent->isRolling());
        // Reduced motion swaps the spring for the short ease; the text still moves.
        if (reduced) {
            EXPECT_EQ(percent->rollAnimation()->duration(), 200);
        }
        // Jumps to the end of the animation, so the test needs no real time.
        percent->rollAnimation()->setCurrentTime(percent->rollAnimation()->duration());
        EXPECT_FALSE(percent->isRolling());
        EXPECT_FALSE(page->rows()[1]->readingLabels()[0]->percentView()->isRolling()) << "an unchanged level stays put";
        EXPECT_FALSE(page->rows()[2]->readingLabels()[0]->percentView()->isRolling())
            << "a new device has nothing to roll from";
    }
}

TEST(DeviceRow, ShowsKindLevelsAndTheLowestLevelsColour)
{
    // The name is the title of its kind, and no part has a level, so a text takes the place of the
    // readings.
    DeviceRow named(device("h", "Headphones"));
    EXPECT_EQ(named.kindLabel(), nullptr) << "a name equal to its kind's title has no second line";
    ASSERT_NE(named.noLevelLabel(), nullptr);
    EXPECT_EQ(named.noLevelLabel()->text(), "No battery level");

    // Only the two parts with a level get a label. The lowest one, 15, decides the symbol's colour
    // although the other is at 90.
    DeviceRow buds(device("b", "Buds", DeviceKind::airpods, BatteryLevels{90, 15, {}, {}}));
    ASSERT_NE(buds.kindLabel(), nullptr);
    EXPECT_EQ(buds.readingLabels().size(), 2);
    EXPECT_EQ(buds.symbol()->color(), warningFill) << "one low part colours the symbol";
    EXPECT_EQ(buds.noLevelLabel(), nullptr);

    // The direction mark is dropped and the line break becomes a space. Plain text format keeps
    // markup in a device name from being interpreted.
    DeviceRow hostile(device("x", QStringLiteral("Bad\u202E\nName")));
    EXPECT_EQ(hostile.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(hostile.nameLabel()->accessibleName(), "Bad Name");
}

TEST(DevicesSettingsView, SwitchesEditTheSettingsBothWays)
{
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings(defaults);
    DevicesSettingsView view(settings);
    // With an empty store the switches show the fallbacks of the settings.
    EXPECT_TRUE(view.connectionsSwitch()->isChecked());
    EXPECT_FALSE(view.disconnectionsSwitch()->isChecked());
    EXPECT_TRUE(view.lowBatterySwitch()->isChecked());
    EXPECT_FALSE(view.headphonesSwitch()->isChecked());
    EXPECT_EQ(view.islandSection()->headerLabel()->text(), "Show in the Island");
    // The view is never shown, so isVisible() would be false for any label. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_TRUE(view.islandSection()->footerLabel()->isHidden()
                || view.islandSection()->footerLabel()->text().isEmpty());
    EXPECT_TRUE(view.notchSection()->footerLabel()->text().contains("BlueZ"));

    // From the view to the settings and on to the store. The headphones switch below goes the
    // other way, from the settings to the view.
    view.disconnectionsSwitch()->setChecked(true);
    EXPECT_TRUE(settings.announcesDisconnections());
    EXPECT_EQ(defaults.boolValue(DevicesSettings::announcesDisconnectionsKey()), true);
    settings.setShowsHeadphonesNextToNotch(true);
    EXPECT_TRUE(view.headphonesSwitch()->isChecked());

    EXPECT_EQ(DevicesSettingsView::lowLevel(), "20%");
    const TurkishScope turkish;
    EXPECT_EQ(DevicesSettingsView::lowLevel(), "%20");
    // A second view, built inside the scope, so that its descriptions are put together with
    // Turkish numbers.
    DevicesSettingsView turkishView(settings);
    const auto descriptions = turkishView.findChildren<QLabel*>();
    // Searches all labels, so the check does not depend on which description names the limit.
    EXPECT_TRUE(std::ranges::any_of(descriptions, [](const QLabel* label) { return label->text().contains("%20"); }));
}
