/*
 * Checks the module's cards, pickers and settings page without network, real time or stored
 * preferences. ViewFixture joins a real RatesStore and PrayerSchedule to a fake fetcher, fake
 * notices, in-memory defaults and a manual scheduler; a test sets the wall clock, lets the fetcher
 * answer, then reads the texts and states of a view built on them. Time passes only by setWall or
 * by advancing the scheduler, and a wake notice makes the store look at the clock again. Tests
 * that compare localized text set the process-wide default QLocale first and put the C locale back
 * at their end.
 */
#include "BulletinFixtures.h"
#include "FakeBulletinFetcher.h"
#include "TurkishLanguage.h"
#include "VirtualTime.h"
#include "ZoneOverride.h"

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/BulletinParser.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/OutsideText.h>
#include <ModuleTurkey/Views/PrayerCard.h>
#include <ModuleTurkey/Views/ProvincePicker.h>
#include <ModuleTurkey/Views/RateValueText.h>
#include <ModuleTurkey/Views/RatesCard.h>
#include <ModuleTurkey/Views/TurkeyCompactView.h>
#include <ModuleTurkey/Views/TurkeyExpandedView.h>
#include <ModuleTurkey/Views/TurkeySettingsView.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SettingsForm.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeTimeNotices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModuleTurkey;

namespace {

// The usual bulletin with two currencies added at its end, which gives the order USD, JPY, EUR,
// QQQ. GBP is not among them, and several tests below use it as the code a bulletin lacks.
Bulletin fixtureBulletin()
{
    auto bulletin = *BulletinParser::parse(BulletinFixtures::usual());
    // A copy of the dollar, so whatever is not overwritten here, the names included, is still the
    // dollar's.
    CurrencyRate euro = bulletin.currencies[0];
    euro.code = QStringLiteral("EUR");
    // Listed but without a selling rate: the card shows a dash for it and the compact view has
    // nothing to show.
    euro.forexSelling.reset();
    euro.unit = 1;
    bulletin.currencies.append(euro);
    CurrencyRate hostile = bulletin.currencies[0];
    hostile.code = QStringLiteral("QQQ");
    // A right-to-left override, a control character and far more text than a row can hold. Both
    // names get it, so the row meets it in either language.
    hostile.turkishName = hostile.englishName = QStringLiteral("Evil\u202E\u0007 name") + QString(5000, u'x');
    // One decimal only, so the four-digit format shows: 36.4 must come out as 36.4000.
    hostile.forexSelling = *DecimalNumber::parse(u"36.4");
    bulletin.currencies.append(hostile);
    return bulletin;
}

// The store and the schedule are declared last because members are destroyed in reverse order:
// both go before the fetcher, settings, scheduler and notices they were built with.
struct ViewFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TurkeySettings settings{defaults};
    FakeBulletinFetcher fetcher;
    TestSupport::FakeTimeNotices notices;
    TestSupport::FakeActivityPoster poster;
    std::unique_ptr<RatesStore> rates;
    std::unique_ptr<PrayerSchedule> schedule;

    explicit ViewFixture(const QDateTime& at = istanbul(2024, 3, 20, 14, 0))
    {
        // The wall time is set before the store and the schedule are made, so neither starts out
        // from another moment. The schedule is only built here; a test that needs it to move on to
        // the next prayer calls start() itself.
        setWall(scheduler, at);
        rates = std::make_unique<RatesStore>(fetcher, defaults, scheduler, notices);
        schedule = std::make_unique<PrayerSchedule>(settings, poster, QStringLiteral("turkey"), scheduler, notices);
    }
    // Starts the store and answers its first request at once. With no answer the request stays
    // open, which is how the waiting state is reached.
    void startWith(std::optional<BulletinFetchResult> answer)
    {
        rates->start();
        if (answer)
            fetcher.answer(*answer);
    }
};

// Paints the widget into a PNG for a person to look at; no test compares the picture. grab() also
// works for a widget that was never shown.
void savePicture(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/turkey");
    QDir().mkpath(folder);
    // At least 360 by 120, larger where the widget asks for it: a hint of 300 by 200 becomes 360
    // by 200.
    widget.resize(widget.sizeHint().expandedTo(QSize(360, 120)));
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

// First a table of store histories with the state and footer lines each must lead to, then the
// texts of single rows in one fixed setup.
TEST(RatesCard, statesFooterLinesAndRows)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be brought in")), false);
    struct Row {
        const char* name;
        // The first answer goes to startWith, where none means still waiting. Later ones are
        // dereferenced without a check, so they must hold a result.
        std::vector<std::optional<BulletinFetchResult>> answers;
        QStringList shown;
        RatesCard::State state;
        bool updateLine;
        const char* errorLine;
    };
    // A failure without a bulletin gives noRates and an error line, while a failure after one
    // keeps the old rows and adds the error line below. GBP alone gives chooseCurrencies because
    // the bulletin has no such code; beside known codes it leaves the state at rows.
    const Row rows[] = {
        {"waiting", {std::nullopt}, {"USD"}, RatesCard::State::waiting, false, ""},
        {"no rates yet",
         {std::unexpected(BulletinFetchError::unreachable)},
         {"USD"},
         RatesCard::State::noRates,
         false,
         "Could not reach TCMB."},
        {"rows", {fixtureBulletin()}, {"QQQ", "EUR", "USD", "GBP"}, RatesCard::State::rows, true, ""},
        {"choose currencies", {fixtureBulletin()}, {"GBP"}, RatesCard::State::chooseCurrencies, true, ""},
        {"old rates and a newer failure",
         {fixtureBulletin(), std::unexpected(BulletinFetchError::unreadable)},
         {"USD"},
         RatesCard::State::rows,
         true,
         "TCMB's answer could not be read."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, so no rates or settings carry over from the row before.
        ViewFixture f;
        f.settings.setShownCurrencies(row.shown);
        f.startWith(row.answers[0]);
        for (std::size_t i = 1; i < row.answers.size(); ++i) {
            // The clock goes to the next day at 17:00, 27 hours after the fixture's start. Setting
            // the wall time triggers nothing by itself; the wake notice makes the store ask again,
            // and that request gets the next answer.
            setWall(f.scheduler, istanbul(2024, 3, 21, 17, 0));
            f.notices.wake();
            f.fetcher.answer(*row.answers[i]);
        }
        // Built after all answers are in, so this covers what a new card reads from the store.
        // Updates of a card that already exists are covered by the rolling test.
        RatesCard card(*f.rates, f.settings);
        EXPECT_EQ(card.state(), row.state);
        EXPECT_EQ(!card.updateLine().isEmpty(), row.updateLine);
        if (row.updateLine) {
            // Only the fixed beginning is compared; what follows it is the time of the update.
            EXPECT_TRUE(card.updateLine().startsWith(QStringLiteral("TCMB selling rates · updated ")))
                << card.updateLine().toStdString();
        }
        EXPECT_EQ(card.errorLine(), QString::fromUtf8(row.errorLine));
        // The row's name becomes the file name: "no rates yet" is saved as no-rates-yet.png.
        savePicture(card, QString::fromLatin1(row.name).replace(u' ', u'-'));
    }

    ViewFixture f;
    f.settings.setShownCurrencies({"QQQ", "EUR", "USD"});
    f.startWith(fixtureBulletin());
    RatesCard card(*f.rates, f.settings);
    // Each row is a list of texts: the code, the name, then the selling rate.
    const auto texts = card.rowTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0][0], QStringLiteral("QQQ")) << "the settings' order, not the bulletin's";
    EXPECT_EQ(texts[0][2], QStringLiteral("36.4000"));
    // The name must arrive without the override and the control character and cut to 200
    // characters, although the bulletin holds more than 5000.
    EXPECT_FALSE(texts[0][1].contains(QChar(0x202E)));
    EXPECT_FALSE(texts[0][1].contains(QChar(0x07)));
    EXPECT_LE(texts[0][1].size(), 200);
    // A currency without a selling rate keeps its row and shows a dash.
    EXPECT_EQ(texts[1][2], QStringLiteral("–"));
    EXPECT_EQ(texts[2][1], QStringLiteral("US Dollar"));
    EXPECT_EQ(card.dayText(), QStringLiteral("Mar 20, 2024"));

    // The second currency is the yen, quoted for 100 units. The name has to say so because the
    // rate is shown undivided.
    CurrencyRate yen = f.rates->bulletin()->currencies[1];
    EXPECT_EQ(RatesCard::nameText(yen), QStringLiteral("Japanese Yen (per 100)"));
    // The default locale belongs to the whole process, so later tests would otherwise format in
    // this one.
    QLocale::setDefault(QLocale::c());
}

// Gives a living card a second bulletin and checks which values roll. A roll needs a different
// number and an environment that allows motion.
TEST(RatesCard, rollsARateThatChangedInTheNextBulletin)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the dollar differs between two bulletins made here, so QQQ serves as the rate that must
    // stay still.
    const auto withUsd = [](const char* selling) {
        Bulletin bulletin = fixtureBulletin();
        for (CurrencyRate& rate : bulletin.currencies) {
            if (rate.code == QStringLiteral("USD"))
                rate.forexSelling = *DecimalNumber::parse(QString::fromLatin1(selling));
        }
        return bulletin;
    };
    struct Row {
        const char* name;
        const char* next;
        bool reduced;
        bool rolls;
    };
    // The third row goes from 32 to 32.0000: the digits differ but the number is the same, so
    // nothing may roll. The last row repeats the change of the first and differs only in the
    // reduced motion setting.
    const Row rows[] = {
        {"rises", "40.12345", false, true},
        {"falls", "1.5", false, true},
        {"same value, other digits", "32.0000", false, false},
        {"reduced motion", "40.12345", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(row.reduced);
        // Installed on the host before the card is created as its child, so the card is built with
        // the motion setting already in place.
        HubDesign::IslandEnvironment::install(&host, &environment);
        ViewFixture f;
        f.settings.setShownCurrencies({"USD", "QQQ"});
        f.startWith(withUsd("32"));
        auto* card = new RatesCard(*f.rates, f.settings, &host);
        ASSERT_EQ(card->valueViews().size(), 2);
        EXPECT_FALSE(card->valueViews()[0]->isRolling()) << "the first bulletin has nothing to roll from";

        setWall(f.scheduler, istanbul(2024, 3, 21, 17, 0));
        f.notices.wake();
        f.fetcher.answer(withUsd(row.next));
        ASSERT_EQ(card->valueViews().size(), 2);
        // Fetched again after the update instead of kept from before, so the check does not depend
        // on the card reusing its row widgets.
        RateValueText* usd = card->valueViews()[0];
        // The expected text is made from the same decimal with four digits in the default locale,
        // so the rounding of 40.12345 is not spelled out a second time.
        EXPECT_EQ(usd->text(), DecimalNumber::parse(QString::fromLatin1(row.next))->toLocaleString(QLocale(), 4));
        EXPECT_EQ(usd->isRolling(), row.rolls);
        EXPECT_FALSE(card->valueViews()[1]->isRolling()) << "an unchanged rate stays put";
        if (row.rolls) {
            EXPECT_EQ(usd->previousText(), QStringLiteral("32.0000"));
            // Jumps to the end of the animation instead of waiting for it; the roll must be over
            // at exactly that point.
            usd->rollAnimation()->setCurrentTime(usd->rollAnimation()->duration());
            EXPECT_FALSE(usd->isRolling());
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The table fixes the highlighted row and the countdown for three moments of a day. The second
// half follows one card across the Dhuhr time while it is shown, hidden and shown again.
TEST(PrayerCard, highlightsTheCurrentPrayerAndCountsDownOnlyOnScreen)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    struct Row {
        const char* name;
        QDateTime at;
        int currentRow;
        const char* countdown;
    };
    // Row -1 means that no prayer of the day has begun. The countdowns follow from the times: Fajr
    // at 05:35 is 0:35 after 05:00, Asr at 16:41 is 2:41 after 14:00, and after Isha the next Fajr
    // is tomorrow's at 05:33, 6:33 after 23:00.
    const Row rows[] = {
        {"before imsak", istanbul(2024, 3, 20, 5, 0), -1, "Fajr in 0:35:00"},
        {"after dhuhr", istanbul(2024, 3, 20, 14, 0), 2, "Asr in 2:41:00"},
        {"after isha", istanbul(2024, 3, 20, 23, 0), 5, "Fajr in 6:33:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ViewFixture f(row.at);
        PrayerCard card(*f.schedule, f.settings, f.scheduler);
        EXPECT_EQ(card.titleText(), QStringLiteral("İstanbul"));
        EXPECT_EQ(card.currentRow(), row.currentRow);
        EXPECT_EQ(card.rowTexts().size(), 6);
        EXPECT_EQ(card.countdownText(), QString::fromUtf8(row.countdown));
        savePicture(card, QStringLiteral("prayer-") + QString::fromLatin1(row.name).replace(u' ', u'-'));
    }

    // Two seconds before Dhuhr at 13:17:00.
    ViewFixture f(istanbul(2024, 3, 20, 13, 16, 58));
    PrayerCard card(*f.schedule, f.settings, f.scheduler);
    EXPECT_FALSE(card.isTicking()) << "not on screen";
    card.show();
    EXPECT_TRUE(card.isTicking());
    f.scheduler.advance(1);
    EXPECT_EQ(card.countdownText(), QStringLiteral("Dhuhr in 0:00:01"));
    // This passes the prayer time by four seconds. The schedule was not started, so it still names
    // Dhuhr and the card has to hold at zero and stop its ticking.
    f.scheduler.advance(5);
    EXPECT_EQ(card.countdownText(), QStringLiteral("Dhuhr in 0:00:00")) << "stops at zero, never negative";
    EXPECT_FALSE(card.isTicking());
    card.hide();
    // Started while the card is hidden: the schedule moves on to Asr, and that alone must not set
    // a hidden card ticking.
    f.schedule->start();
    f.scheduler.advance(3600);
    EXPECT_FALSE(card.isTicking());
    card.show();
    // It is 14:17:04 by now (1, 5 and 3600 seconds after 13:16:58), and Asr at 16:41:00 is 2:23:56
    // away.
    EXPECT_EQ(card.countdownText(), QStringLiteral("Asr in 2:23:56"));
    EXPECT_EQ(PrayerCard::countdown(-50), QStringLiteral("0:00:00"));
    QLocale::setDefault(QLocale::c());
}

TEST(PrayerCard, easesTheHighlightToTheNewCurrentPrayer)
{
    // The fade is the same in both modes. Reduced motion stops the rolling of rates but not this
    // change of opacity.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        QWidget host;
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(reduced);
        HubDesign::IslandEnvironment::install(&host, &environment);
        ViewFixture f(istanbul(2024, 3, 20, 13, 16, 58));
        auto* card = new PrayerCard(*f.schedule, f.settings, f.scheduler, &host);
        const int before = card->currentRow();
        ASSERT_GE(before, 0);
        EXPECT_EQ(card->highlightOpacity(before), 1.0) << "the first look is not animated";
        EXPECT_FALSE(card->highlightAnimation()->isAnimating());

        f.schedule->start();
        // Ten seconds carry the clock from 13:16:58 past Dhuhr at 13:17, so the highlight moves
        // down by one row.
        f.scheduler.advance(10);
        const int after = card->currentRow();
        ASSERT_EQ(after, before + 1);
        auto* driver = card->highlightAnimation()->findChild<HubDesign::AnimationDriver*>();
        ASSERT_NE(driver, nullptr);
        ASSERT_TRUE(card->highlightAnimation()->isAnimating());
        EXPECT_EQ(driver->duration(), 200) << "0.2 s either way";
        // The driver is set by hand to half of its 200 ms. The old and the new row cross over
        // there, each at 0.5, with a small allowance for rounding.
        driver->setCurrentTime(100);
        EXPECT_NEAR(card->highlightOpacity(after), 0.5, 0.01);
        EXPECT_NEAR(card->highlightOpacity(before), 0.5, 0.01);
        driver->setCurrentTime(200);
        EXPECT_EQ(card->highlightOpacity(after), 1.0);
        EXPECT_EQ(card->highlightOpacity(before), 0.0);
        // Neither the row just left nor one that was never involved may keep a trace of the
        // highlight.
        for (int other = 0; other < card->rowTexts().size(); ++other) {
            if (other != after) {
                EXPECT_EQ(card->highlightOpacity(other), 0.0) << other;
            }
        }
    }
}

// Takes one picker through a search without matches, a pick with Return and a second list closed
// with Escape, counting the picks all the way.
TEST(ProvincePicker, searchesPicksWithReturnAndClosesWithEscape)
{
    ProvincePicker picker(34);
    picker.show();
    EXPECT_EQ(picker.button()->text(), QStringLiteral("İstanbul"));
    std::vector<int> picked;
    QObject::connect(&picker, &ProvincePicker::picked, &picker, [&](int plate) { picked.push_back(plate); });

    ProvinceList* list = picker.openList();
    EXPECT_EQ(list->size(), QSize(260, 320));
    // An empty query matches all 81 provinces.
    EXPECT_EQ(list->matches().size(), 81);
    // Turkish order: Çanakkale after Bursa, Iğdır before Isparta before İstanbul.
    const QList<int> order = list->matches();
    // The list holds plate numbers, so each check compares the positions of two plates: 16 is
    // Bursa, 17 Çanakkale, 76 Iğdır, 32 Isparta and 34 İstanbul.
    EXPECT_LT(order.indexOf(16), order.indexOf(17));
    EXPECT_LT(order.indexOf(17), order.indexOf(18) == -1 ? 999 : order.indexOf(19));
    EXPECT_LT(order.indexOf(76), order.indexOf(32));
    EXPECT_LT(order.indexOf(32), order.indexOf(34));
    QTest::keyClicks(list->searchField(), QStringLiteral("zzz"));
    EXPECT_TRUE(list->matches().isEmpty());
    EXPECT_FALSE(list->emptyLabel()->isHidden());
    // Return on an empty result must pick nothing and emit no signal.
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    EXPECT_TRUE(picked.empty());
    // Cleared first, or the next keys would make the query "zzz06". The plate number typed with
    // its leading zero finds Ankara, plate 6.
    list->searchField()->clear();
    QTest::keyClicks(list->searchField(), QStringLiteral("06"));
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    EXPECT_EQ(picked, std::vector<int>{6});
    EXPECT_EQ(picker.button()->text(), QStringLiteral("Ankara"));

    ProvinceList* second = picker.openList();
    second->searchField()->setText(QString(1'000'000, u'a'));
    // The field cuts even text that is set in one go, so a huge paste never reaches the search at
    // full length.
    EXPECT_EQ(second->searchField()->text().size(), ProvinceList::maximumQueryLength);
    QPointer<ProvinceList> guard(second);
    QTest::keyClick(second, Qt::Key_Escape);
    // No event loop runs here, so a deleteLater() from closing takes effect only when its event is
    // sent by hand. The guard then accepts a list that is deleted as well as one that is merely
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    // Still the one pick of Ankara: Escape chooses nothing.
    EXPECT_EQ(picked.size(), 1u);

    // No province has plate 99; the button stays empty.
    ProvincePicker unknown(99);
    EXPECT_TRUE(unknown.button()->text().isEmpty());
}

// hasContent answers before any view exists, and an item without content is one whose rate is
// missing. The view itself is built once and must follow each later change of the settings.
TEST(TurkeyCompactView, showsTheChosenItem)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ViewFixture f(istanbul(2024, 3, 20, 21, 0));
    EXPECT_FALSE(TurkeyCompactView::hasContent(IslandRowItem::nothing(), *f.rates));
    EXPECT_TRUE(TurkeyCompactView::hasContent(IslandRowItem::nextPrayer(), *f.rates));
    EXPECT_FALSE(TurkeyCompactView::hasContent(IslandRowItem::currency("USD"), *f.rates)) << "no bulletin yet";
    Bulletin bulletin = fixtureBulletin();
    // The strip shows two decimals with grouping, so 1234.56789 becomes 1,234.57, where the card
    // would show four decimals.
    bulletin.currencies[0].forexSelling = *DecimalNumber::parse(u"1234.56789");
    f.startWith(bulletin);
    EXPECT_TRUE(TurkeyCompactView::hasContent(IslandRowItem::currency("USD"), *f.rates));
    EXPECT_FALSE(TurkeyCompactView::hasContent(IslandRowItem::currency("EUR"), *f.rates)) << "no selling rate";

    f.settings.setIslandRowItem(IslandRowItem::currency("USD"));
    TurkeyCompactView view(f.settings, *f.rates, *f.schedule);
    EXPECT_EQ(view.texts(), (QStringList{"USD", "1,234.57"}));
    f.settings.setIslandRowItem(IslandRowItem::currency("JPY"));
    EXPECT_EQ(view.texts(), (QStringList{"JPY", "24.21"})) << "per the bulletin's unit, not divided";
    f.settings.setIslandRowItem(IslandRowItem::nextPrayer());
    // At 21:00 the day's prayers are over, so this is tomorrow's Fajr: symbol, name and time.
    EXPECT_EQ(view.texts(), (QStringList{"moon.haze.fill", "Fajr", "05:33"}));
    // The settings accept a code of 10240 letters here; since no bulletin lists it, the view shows
    // nothing.
    f.settings.setIslandRowItem(IslandRowItem::currency(QString(10 * 1024, u'X')));
    EXPECT_TRUE(view.texts().isEmpty());
    QLocale::setDefault(QLocale::c());
}

// Two pages in turn: one without a bulletin, on which the controls are operated, and one with a
// bulletin, which changes the codes on offer and the footer.
TEST(TurkeySettingsView, sectionsOfferCodesAndWriteThroughTheSettings)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ViewFixture f;
    f.schedule->start();
    {
        TurkeySettingsView page(f.settings, *f.rates, *f.schedule);
        ASSERT_EQ(page.sections().size(), 4);
        EXPECT_EQ(page.sections()[0]->headerLabel()->text(), QStringLiteral("Exchange Rates"));
        // A section without a title has no header label at all, not an empty one.
        EXPECT_EQ(page.sections()[1]->headerLabel(), nullptr);
        EXPECT_EQ(page.sections()[2]->headerLabel()->text(), QStringLiteral("Prayer Times"));
        EXPECT_EQ(page.sections()[3]->headerLabel()->text(), QStringLiteral("Notices"));
        EXPECT_TRUE(
            page.sections()[2]->footerLabel()->text().startsWith(QStringLiteral("Calculated on this computer")));
        // Until a bulletin arrives the page offers its own fixed codes and names them itself.
        EXPECT_EQ(page.offeredCodes(), TurkeySettingsView::fixedCodes());
        EXPECT_EQ(page.currencyName(QStringLiteral("CHF")), QStringLiteral("Swiss Franc"));
        EXPECT_FALSE(page.sections()[0]->footerLabel()->text().contains(QStringLiteral("Bulletin of")));

        // A code switched on goes to the end of the list, after USD, EUR and GBP, which are shown
        // by default.
        page.currencyToggle(QStringLiteral("JPY"))->click();
        EXPECT_EQ(f.settings.shownCurrencies(), (QStringList{"USD", "EUR", "GBP", "JPY"}));
        // While announcements are off the toggles of the single prayers are disabled but keep
        // their checks, so the choice is still there when announcements come back.
        EXPECT_FALSE(page.prayerToggle(Prayer::ogle)->isEnabled());
        EXPECT_TRUE(page.prayerToggle(Prayer::ogle)->isChecked());
        page.announcesToggle()->click();
        EXPECT_TRUE(f.settings.announcesPrayerTimes());
        EXPECT_TRUE(page.prayerToggle(Prayer::ogle)->isEnabled());
        page.prayerToggle(Prayer::gunes)->click();
        EXPECT_TRUE(f.settings.announcedPrayers().contains(Prayer::gunes));

        page.islandRowPicker()->setCurrentIndex(page.islandRowPicker()->count() - 1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it. The last entry is the next prayer.
        Q_EMIT page.islandRowPicker()->activated(page.islandRowPicker()->count() - 1);
        EXPECT_EQ(f.settings.islandRowItem(), IslandRowItem::nextPrayer());

        // Kept from İstanbul to compare with plate 65, Van, which lies far to the east and has
        // other prayer times.
        const QDateTime before = f.schedule->upcoming().time;
        Q_EMIT page.provincePicker()->picked(65);
        EXPECT_EQ(f.settings.provincePlate(), 65);
        EXPECT_NE(f.schedule->upcoming().time, before) << "recomputed at once";
    }
    // With a bulletin: its order, its names, and the shown item kept at the end.
    f.startWith(fixtureBulletin());
    // GBP is in the island row but not in the bulletin, and the next line also hides it from the
    // card. The picker must still list it, or it could not display the current choice.
    f.settings.setIslandRowItem(IslandRowItem::currency("GBP"));
    f.settings.setShown(false, QStringLiteral("GBP"), {"USD", "JPY", "EUR", "QQQ"});
    TurkeySettingsView page(f.settings, *f.rates, *f.schedule);
    EXPECT_EQ(page.offeredCodes(), (QStringList{"USD", "JPY", "EUR", "QQQ"}));
    EXPECT_EQ(page.islandRowCodes().last(), QStringLiteral("GBP"));
    EXPECT_EQ(page.islandRowPicker()->currentText(), QStringLiteral("GBP"));
    EXPECT_TRUE(
        page.sections()[0]->footerLabel()->text().contains(QStringLiteral("Bulletin of Mar 20, 2024, updated ")));
    EXPECT_TRUE(f.settings.shownCurrencies().contains(QStringLiteral("JPY")));
    QLocale::setDefault(QLocale::c());
}

// The number of requests tells whether showing the page asked for new rates: not right after an
// answer, but again an hour later.
TEST(TurkeyExpandedView, everyShowingAsksTheStore)
{
    ViewFixture f(istanbul(2024, 3, 20, 14, 0));
    f.startWith(fixtureBulletin());
    TurkeyExpandedView page(*f.rates, *f.schedule, f.settings, f.scheduler);
    page.show();
    EXPECT_EQ(f.fetcher.calls.size(), 1u) << "fresh rates";
    page.hide();
    setWall(f.scheduler, istanbul(2024, 3, 20, 15, 0));
    page.show();
    EXPECT_EQ(f.fetcher.calls.size(), 2u) << "an hour old when shown again";
    EXPECT_NE(page.ratesCard(), nullptr);
    EXPECT_NE(page.prayerCard(), nullptr);
}

TEST(OutsideText, dropsControlAndBidiCharactersForDisplay)
{
    // An override, an isolate, a null, a line break and a direction mark stand between letters.
    // They are dropped, not replaced by blanks, so the letters close up.
    const QString hostile = QStringLiteral("A") + QChar(0x202E) + u'B' + QChar(0x2066) + u'C' + QChar(0) + u'D'
                            + QChar(u'\n') + u'E' + QChar(0x200F) + u'F';
    EXPECT_EQ(OutsideText::displayable(hostile), QStringLiteral("ABCDEF"));
    EXPECT_EQ(OutsideText::displayable(QString(10'000, u'x')).size(), 200);
    // Letters outside ASCII are ordinary text and stay.
    EXPECT_EQ(OutsideText::displayable(u"Türk Lirası"), QStringLiteral("Türk Lirası"));
}

TEST(RatesCard, readsInTurkishInTheTurkishApplication)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The locale decides the decimal comma and the order of the date, while the installed
    // catalogue decides the language of the names. Both are needed for the rows below.
    TurkishLanguage turkish;
    ViewFixture f;
    f.settings.setShownCurrencies({"USD", "QQQ"});
    f.startWith(fixtureBulletin());
    RatesCard card(*f.rates, f.settings);
    const auto rows = card.rowTexts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], QStringLiteral("ABD Doları"));
    EXPECT_EQ(rows[0][2], QStringLiteral("36,5169"));
    EXPECT_EQ(rows[1][2], QStringLiteral("36,4000"));
    EXPECT_EQ(card.dayText(), QStringLiteral("20 Mar 2024"));
    savePicture(card, QStringLiteral("rows-turkish"));
    ViewFixture later(istanbul(2024, 3, 20, 21, 0));
    later.settings.setIslandRowItem(IslandRowItem::currency("USD"));
    later.startWith(fixtureBulletin());
    TurkeyCompactView strip(later.settings, *later.rates, *later.schedule);
    // The same dollar rate as in the card, with two decimals instead of four: 36,5169 becomes
    // 36,52.
    EXPECT_EQ(strip.texts(), (QStringList{"USD", "36,52"}));
    QLocale::setDefault(QLocale::c());
}
