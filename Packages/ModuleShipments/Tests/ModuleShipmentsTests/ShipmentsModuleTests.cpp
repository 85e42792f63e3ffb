/*
 * Checks what the module answers to its commands and what it does besides. Every row of the
 * command table runs against a fresh fixture, and the returned outcome is compared together with
 * the traces left behind: pages handed to the opener, tabs opened on the island and activities
 * posted. In the table an answer either opens the island on the list or is posted as a short
 * reply, and no row has both. The other tests cover saved details, the choices offered, the track
 * action, and callbacks still held after the module has been destroyed.
 */
#include "RecordingEnvironment.h"

#include <ModuleShipments/ShipmentsModule.h>

#include <TestSupport/KeptCatalogue.h>
#include <TestSupport/ManualScheduler.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ModuleShipments;
using HubCore::CommandOutcome;
using HubCore::HubStatus;

namespace {

// Sets the default locale to US English while it lives, for tests that compare whole sentences
// with forms such as "EEEEE, DDDDD, and CCCCC".
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(m_saved); }

private:
    // Filled before the constructor body runs, so it holds the default that was in force before
    // the change, and the destructor can put that back.
    QLocale m_saved;
};

// The module over a real store in memory, a recording opener and poster, and an island that
// notes the pages it was opened on.
struct ModuleFixture {
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster replies;
    RecordingEnvironment recording;
    TestSupport::ManualScheduler scheduler;
    QStringList islandTabs;
    // Held by pointer so that a test can destroy the module early and go on using the recorders.
    // As the last member it also goes first at the end, before the things it was built on.
    std::unique_ptr<ShipmentsModule> module;

    ModuleFixture()
    {
        // The callback captures this, so a fixture has to stay where it was built.
        module = std::make_unique<ShipmentsModule>(
            recording.module(defaults, replies, scheduler, [this](const QString& tab) { islandTabs.append(tab); }));
    }

    // Adds straight to the store, `seconds` after the recording clock, without a reply peek.
    Shipment track(const char* number, ShipmentCarrier carrier, const char* name = "", int seconds = 0)
    {
        const auto result = module->store().add(QString::fromUtf8(number), carrier, QString::fromUtf8(name),
                                                recording.record->now.addSecs(seconds));
        // std::get throws if the store did not add the parcel, so each call needs a valid number
        // that is new to this store.
        return std::get<ShipmentStore::Added>(result).shipment;
    }
};

// One command with all it should leave behind. run may first fill the store or make the opener
// refuse. pagesOpened counts attempts, so a refused page still counts as 1.
struct AnswerRow {
    const char* what;
    std::function<ShipmentAnswer(ModuleFixture&)> run;
    CommandOutcome expected;
    bool showsList;
    bool posted;
    int pagesOpened;
    bool islandOpened;
};

// Adding and marking return a bare outcome with no list flag; false fits it to the table, where
// none of those rows shows the list.
ShipmentAnswer outcomeOnly(const CommandOutcome& outcome) { return {outcome, false}; }

} // namespace

TEST(ShipmentsModule, answersEveryCommand)
{
    const EnglishLocale english;
    const AnswerRow rows[] = {
        {"locate with nothing tracked",
         [](ModuleFixture& f) { return f.module->commands().locateShipment(std::nullopt); },
         {"You are not tracking any shipments yet. Add one in the island.", "Shipments", "None yet"},
         true,
         false,
         0,
         true},
        {"locate with only delivered ones",
         [](ModuleFixture& f) {
             // A delivered parcel does not count as tracked, so the answer is the same as for an
             // empty store.
             f.module->store().setDelivered(true, f.track("11111", ShipmentCarrier::ups).id);
             return f.module->commands().locateShipment(std::nullopt);
         },
         {"You are not tracking any shipments yet. Add one in the island.", "Shipments", "None yet"},
         true,
         false,
         0,
         true},
        {"locate the only active one, beside a delivered one",
         [](ModuleFixture& f) {
             // With one parcel on its way there is nothing to choose between, so its page is
             // opened straight away; the delivered one is not counted.
             f.track("1Z999", ShipmentCarrier::ups, "Shoes");
             f.module->store().setDelivered(true, f.track("22222", ShipmentCarrier::aras).id);
             return f.module->commands().locateShipment(std::nullopt);
         },
         {"Opened UPS tracking for Shoes.", "Shoes", "Opened"},
         false,
         true,
         1,
         false},
        {"locate two",
         [](ModuleFixture& f) {
             // Newest first: Lamp is one second younger and is named before AAAAA, which has no
             // name and goes by its number.
             f.track("AAAAA", ShipmentCarrier::ups, "", 0);
             f.track("BBBBB", ShipmentCarrier::ups, "Lamp", 1);
             return f.module->commands().locateShipment(std::nullopt);
         },
         {"You are tracking 2 shipments: Lamp and AAAAA.", "Shipments", "2 on the way"},
         true,
         false,
         0,
         true},
        {"locate five",
         [](ModuleFixture& f) {
             // The loop saves AAAAA at second 0 up to EEEEE at second 4. The sentence names the
             // newest three and counts the rest: 5 - 3 = 2 more.
             for (int i = 0; i < 5; ++i)
                 f.track(QByteArray(5, char('A' + i)).constData(), ShipmentCarrier::ptt, "", i);
             return f.module->commands().locateShipment(std::nullopt);
         },
         {"You are tracking 5 shipments: EEEEE, DDDDD, and CCCCC. And 2 more.", "Shipments", "5 on the way"},
         true,
         false,
         0,
         true},
        {"locate a delivered one by id",
         [](ModuleFixture& f) {
             // An explicit id finds the parcel even when delivered, unlike the search without one.
             // This carrier's page does not take the number, so it is copied and the user is told
             // to paste it.
             const Shipment s = f.track("33333", ShipmentCarrier::mng);
             f.module->store().setDelivered(true, s.id);
             return f.module->commands().locateShipment(s.id);
         },
         {"Opened DHL eCommerce (MNG) tracking for 33333. The tracking number is copied; paste it on the page.",
          "DHL eCommerce (MNG)", "Number copied"},
         false,
         true,
         1,
         false},
        {"locate one that is gone",
         [](ModuleFixture& f) { return f.module->commands().locateShipment(QUuid::createUuid()); },
         {"That shipment is no longer saved.", "Shipments", "Not found", HubStatus::warning},
         false,
         true,
         0,
         false},
        {"locate one whose page is refused",
         [](ModuleFixture& f) {
             const Shipment s = f.track("44444", ShipmentCarrier::aras, "Books");
             f.recording.record->accepts = false;
             return f.module->commands().locateShipment(s.id);
         },
         {"Could not open the tracking page for Books.", "Books", "Could not open", HubStatus::warning},
         false,
         true,
         1,
         false},
        {"add",
         [](ModuleFixture& f) {
             // Spaces go and letters are raised, so "hj 123 45" becomes HJ12345. With no name
             // given, the reply is headed by the carrier.
             return outcomeOnly(f.module->commands().addShipment("hj 123 45", ShipmentCarrier::hepsijet, std::nullopt));
         },
         {"Added HJ12345 (HepsiJET) to your shipments.", "HepsiJET", "Added", HubStatus::ok},
         false,
         true,
         0,
         false},
        {"add again",
         [](ModuleFixture& f) {
             // The answer uses the name already saved, Desk, and not the newly given Other.
             f.track("55555", ShipmentCarrier::surat, "Desk");
             return outcomeOnly(
                 f.module->commands().addShipment("55555", ShipmentCarrier::surat, QStringLiteral("Other")));
         },
         {"Desk is already in your shipments.", "Desk", "Already added"},
         false,
         true,
         0,
         false},
        {"add a text that is no number",
         [](ModuleFixture& f) {
             return outcomeOnly(
                 f.module->commands().addShipment("12/34?x", ShipmentCarrier::ups, QStringLiteral("Bad")));
         },
         {"That does not look like a tracking number.", "Shipments", "Not added", HubStatus::warning},
         false,
         true,
         0,
         false},
        {"mark delivered",
         [](ModuleFixture& f) {
             return outcomeOnly(f.module->commands().markDelivered(f.track("66666", ShipmentCarrier::ptt, "Tea").id));
         },
         {"Marked Tea as delivered.", "Tea", "Delivered", HubStatus::ok},
         false,
         true,
         0,
         false},
        {"mark one that is gone",
         [](ModuleFixture& f) { return outcomeOnly(f.module->commands().markDelivered(QUuid::createUuid())); },
         {"That shipment is no longer saved.", "Shipments", "Not found", HubStatus::warning},
         false,
         true,
         0,
         false},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.what);
        ModuleFixture f;
        TestSupport::ExpectedMessages expected;
        // Set up for every row, though just one of them makes the opener refuse a page.
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Could not open")), false);
        const ShipmentAnswer answer = row.run(f);
        // Compared on its own first, so that wrong wording shows up by itself; the next line
        // covers the whole outcome.
        EXPECT_EQ(answer.outcome.sentence, row.expected.sentence);
        EXPECT_EQ(answer.outcome, row.expected);
        EXPECT_EQ(answer.showsList, row.showsList);
        EXPECT_EQ(f.recording.record->opened.size(), row.pagesOpened);
        EXPECT_EQ(f.islandTabs, row.islandOpened ? QStringList{QStringLiteral("shipments")} : QStringList());
        // ASSERT rather than EXPECT, because front() below needs an entry to be there.
        ASSERT_EQ(f.replies.posted.size(), row.posted ? 1u : 0u);
        if (row.posted) {
            const NotchKit::NotchActivity& peek = f.replies.posted.front();
            EXPECT_EQ(peek.moduleID(), QStringLiteral("shipments"));
            EXPECT_EQ(peek.title(), row.expected.title);
            EXPECT_EQ(peek.message(), row.expected.detail);
            EXPECT_EQ(peek.status(), row.expected.status);
            EXPECT_TRUE(peek.isRequested());
            EXPECT_FALSE(peek.hasAction());
        }
    }
}

TEST(ShipmentsModule, addUsesTheTrackersClockAndTheName)
{
    ModuleFixture f;
    // The clock is set after the module was built, so the dates match only if it is read at the
    // time of adding.
    f.recording.record->now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    f.module->commands().addShipment(QStringLiteral("77777"), ShipmentCarrier::kolayGelsin, QStringLiteral(" Gift "));
    ASSERT_EQ(f.module->store().shipments().size(), 1);
    EXPECT_EQ(f.module->store().shipments().front().addedAt, f.recording.record->now);
    EXPECT_EQ(f.module->store().shipments().front().name, QStringLiteral("Gift"));
    EXPECT_EQ(f.module->store().lastCarrier(), ShipmentCarrier::kolayGelsin);
}

TEST(ShipmentsModule, offersChoicesOfParcelsOnTheirWayNewestFirst)
{
    ModuleFixture f;
    const Shipment old = f.track("11111", ShipmentCarrier::ups, "Shoes", 0);
    const Shipment fresh = f.track("22222", ShipmentCarrier::aras, "", 5);
    // The newest of the three, yet absent from the offered choices because it is delivered.
    // Looking it up by its id still works.
    const Shipment done = f.track("33333", ShipmentCarrier::ptt, "", 9);
    f.module->store().setDelivered(true, done.id);
    EXPECT_EQ(f.module->commands().shipmentChoices(),
              (QList<ShipmentChoice>{{fresh.id, "Aras Kargo", "Aras Kargo \u00B7 22222"},
                                     {old.id, "Shoes", "UPS \u00B7 11111"}}));
    EXPECT_EQ(f.module->commands().shipmentChoice(done.id),
              (ShipmentChoice{done.id, "PTT Kargo", "PTT Kargo \u00B7 33333"}));
    EXPECT_EQ(f.module->commands().shipmentChoice(QUuid::createUuid()), std::nullopt);
}

TEST(ShipmentsModule, trackActionPostsOnlyWhenTheUserMustActOrNothingOpened)
{
    const EnglishLocale english;
    ModuleFixture f;
    const auto track = f.module->trackAction();
    // The UPS page takes the number, so the opened page is answer enough. With mng the user must
    // paste, and a refused page shows nothing, so those two post.
    track(f.track("1Z999", ShipmentCarrier::ups));
    EXPECT_TRUE(f.replies.posted.empty());

    track(f.track("22222", ShipmentCarrier::mng));
    ASSERT_EQ(f.replies.posted.size(), 1u);
    EXPECT_EQ(f.replies.posted.back().message(), QStringLiteral("Number copied"));

    f.recording.record->accepts = false;
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Could not open the tracking page of ups$")));
    track(f.track("33333", ShipmentCarrier::ups));
    ASSERT_EQ(f.replies.posted.size(), 2u);
    EXPECT_EQ(f.replies.posted.back().message(), QStringLiteral("Could not open"));

    // The kept callback must now open nothing. The 3 are the calls from before: two opened pages
    // and one refused attempt.
    f.module.reset();
    f.recording.record->accepts = true;
    Shipment stray;
    stray.carrier = ShipmentCarrier::ups;
    stray.trackingNumber = QStringLiteral("44444");
    track(stray);
    EXPECT_EQ(f.recording.record->opened.size(), 3);
}

TEST(ShipmentsModule, keepsItsPlaceInTheRegistry)
{
    ModuleFixture f;
    EXPECT_EQ(f.module->id(), QStringLiteral("shipments"));
    EXPECT_EQ(f.module->systemImage(), QStringLiteral("shippingbox"));
    EXPECT_FALSE(f.module->hasCompactIndicator());
    EXPECT_FALSE(f.module->isEnabled());
    EXPECT_TRUE(f.module->requiredPermissions().isEmpty());
    EXPECT_EQ(f.module->tint(), QColor::fromRgb(162, 132, 94));
}

using TestSupport::KeptCatalogue;

// Actions that outlive the module answer without reaching it: "not available", and no parcels.
TEST(ShipmentsActions, answerWithoutTheModuleOnceItIsGone)
{
    ModuleFixture f;
    const Shipment saved = f.track("11111", ShipmentCarrier::ups);
    HubCore::ModuleRegistry registry({}, f.defaults);
    const NotchKit::CommandRunner runner(registry, nullptr);
    KeptCatalogue catalogue;
    // The catalogue is filled while the module lives and outlasts it, so the actions it keeps have
    // to cope with the module being gone.
    f.module->addAutomation(catalogue, runner);
    f.module.reset();

    ASSERT_EQ(catalogue.actions.size(), 2u);
    for (const NotchKit::AutomationAction& action : catalogue.actions) {
        SCOPED_TRACE(action.id.toStdString());
        // Empty before each call, so the comparison also shows that the reply came before perform
        // returned.
        std::optional<QString> dialog;
        action.perform(
            {{QStringLiteral("number"), QStringLiteral("22222")}, {QStringLiteral("carrier"), QStringLiteral("ups")}},
            NotchKit::AutomationReply([&dialog](const NotchKit::AutomationResult& result) { dialog = result.dialog; }));
        EXPECT_EQ(dialog, NotchKit::CommandRunner::notAvailable().sentence);
    }
    ASSERT_EQ(catalogue.types.size(), 1u);
    EXPECT_TRUE(catalogue.types.front().suggested().empty());
    // This id belonged to a saved parcel, so the empty answer comes from the module being gone and
    // not from an unknown id.
    EXPECT_TRUE(catalogue.types.front().entities({saved.id.toString(QUuid::WithoutBraces)}).empty());
    EXPECT_TRUE(f.replies.posted.empty());
}
