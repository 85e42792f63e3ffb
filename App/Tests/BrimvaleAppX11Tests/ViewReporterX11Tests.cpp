/*
 * Checks the JSON report of what the application is showing: the island's state and content, the
 * peeks so far and the open windows. A launched delegate with two fake modules is driven in
 * virtual time, with the event loop run around each step so that views catch up before the report
 * is read. Most checks ask the reporter directly; the signal test reads the file it writes, and
 * waits for that in real time.
 */
#include <App/AppDelegate.h>
#include <App/Diagnostics/ViewReporter.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

// Readable failures: gtest finds this by the value's namespace, the global one.
[[maybe_unused]] static void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using Brimvale::AppDelegate;
using Brimvale::ViewReporter;
using TestSupport::FakeModule;

// A handled event may queue another, so a single turn would not be enough; eight turns is a fixed
// bound, not a wait for a condition.
void settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

// A launched delegate over two fake modules ("alpha" shows an indicator, "beta" none), in
// virtual time, with a reporter writing into a folder of the test's own.
struct Launched {
    Launched()
    {
        // Settings stored by an earlier test or run would otherwise decide which modules start
        // enabled.
        QFile::remove(HubCore::JsonFileDefaults::standardPath());
        AppDelegate::Environment environment;
        environment.bus = bus.connection();
        environment.scheduler = &scheduler;
        environment.makeModules = [this](const NotchKit::AppServices&) {
            std::vector<std::unique_ptr<HubCore::HubModule>> made;
            for (const char* id : {"alpha", "beta"}) {
                auto module = std::make_unique<FakeModule>(QString::fromLatin1(id));
                module->finishesImmediately = true;
                // The plain pointer is kept for the test while ownership moves on with `made`, so
                // it must not be used once the module's owner has destroyed it.
                modules.push_back(module.get());
                made.push_back(std::move(module));
            }
            return made;
        };
        // Replaced with functions that do nothing, so that neither a request to exit nor the
        // welcome window disturbs the test process.
        environment.exit = [](int) {};
        environment.showWelcome = [](HubCore::ModuleRegistry&) {};
        delegate = std::make_unique<AppDelegate>(std::move(environment));
        // Set between construction and launch: the services exist by now, and the launch finds
        // onboarding already done.
        delegate->services().defaults->setValue(AppDelegate::onboardingCompletedKey, true);
        delegate->launch();
        // Index 1 is "beta", from the order of the list above. The indicator is switched off
        // before the module is enabled, so the compact island starts with "alpha" alone.
        modules[1]->setShowsIndicator(false);
        for (FakeModule* module : modules)
            delegate->registry().setEnabled(true, module->id());
        settle();
        scheduler.advance(1);
        settle();
        reporter = std::make_unique<ViewReporter>(*delegate, dir.filePath(QStringLiteral("report.json")));
    }

    // Virtual time on, with the event loop's turns around it.
    void step(double seconds)
    {
        // The first round lets queued work set its timers before the clock moves; the second lets
        // the views react to the timers that fired.
        settle();
        scheduler.advance(seconds);
        settle();
    }

    // Builds a new report on every call. With no island the result is an empty object, so a
    // comparison fails instead of crashing.
    QJsonObject island() const { return reporter->report().value("islands").toArray().first().toObject(); }

    // A missing or unparsable file reads as an empty object, whose "serial" converts to 0. That
    // lets the signal test poll for 1 before the file exists.
    QJsonObject readFile() const
    {
        QFile file(dir.filePath(QStringLiteral("report.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    // Every activity gets a new UUID, so two posts are told apart even with the same module and
    // title.
    NotchKit::NotchActivity activity(const QString& moduleID, const QString& title) const
    {
        return NotchKit::NotchActivity(QUuid::createUuid(), moduleID, NotchKit::NotchActivity::Priority::normal,
                                       NotchKit::NotchActivity::Lifetime::automatic(),
                                       NotchKit::NotchActivity::Style::standard, title, std::nullopt, std::nullopt,
                                       true, false, {}, {});
    }

    // Destruction runs upwards: the reporter goes before the delegate it refers to, and the
    // delegate before the scheduler and the bus it was given.
    QTemporaryDir dir;
    TestSupport::PrivateBus bus;
    TestSupport::ManualScheduler scheduler;
    std::vector<FakeModule*> modules;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<ViewReporter> reporter;
};

} // namespace

TEST(ViewReporter, tellsTheIslandsStateIndicatorsPageAndGear)
{
    Launched app;
    ASSERT_FALSE(app.reporter->report().value("islands").toArray().isEmpty());

    QJsonObject island = app.island();
    EXPECT_EQ(island.value("state"), QJsonValue("compact"));
    EXPECT_EQ(island.value("compactIndicators").toArray(), QJsonArray{"alpha"});
    EXPECT_EQ(island.value("content").toObject().value("view"), QJsonValue("NotchKit::CompactView"));
    EXPECT_EQ(island.value("content").toObject().value("indicators").toArray(), QJsonArray{"alpha"});

    app.delegate->windowController()->open(QStringLiteral("beta"));
    settle();
    // The earlier object is a snapshot, so the report has to be fetched again after the island
    // opens.
    island = app.island();
    EXPECT_EQ(island.value("state"), QJsonValue("expanded"));
    EXPECT_EQ(island.value("tab"), QJsonValue("beta"));
    const QJsonObject content = island.value("content").toObject();
    EXPECT_EQ(content.value("view"), QJsonValue("NotchKit::ExpandedView"));
    EXPECT_EQ(content.value("page"), QJsonValue("beta"));
    EXPECT_FALSE(content.value("pageView").toString().isEmpty());
    const QJsonArray gear = content.value("gear").toArray();
    ASSERT_EQ(gear.size(), 4) << "the gear of the open island, for a pointer to click";
    EXPECT_GT(gear.at(2).toInt(), 0);
}

TEST(ViewReporter, remembersEachPeekShownOnceAndTellsTheSettingsWindowsPage)
{
    Launched app;
    NotchKit::ActivityCenter& center = *app.delegate->services().activityCenter;
    center.post(app.activity(QStringLiteral("alpha"), QStringLiteral("First")));
    app.step(0.1);
    EXPECT_EQ(app.island().value("state"), QJsonValue("peek"));
    EXPECT_EQ(app.island().value("content").toObject().value("view"), QJsonValue("NotchKit::PeekView"));
    // Four virtual seconds let the first peek end, so the second is shown by itself and not queued
    // behind it.
    app.step(4);
    center.post(app.activity(QStringLiteral("beta"), QStringLiteral("Second")));
    app.step(0.1);
    app.step(4);

    const QJsonArray peeks = app.reporter->report().value("peeksShown").toArray();
    // The report was already built twice while the first peek was up, yet that peek is listed
    // once: reading does not add entries.
    ASSERT_EQ(peeks.size(), 2);
    EXPECT_EQ(peeks.at(0).toObject().value("module"), QJsonValue("alpha"));
    EXPECT_EQ(peeks.at(0).toObject().value("title"), QJsonValue("First"));
    EXPECT_EQ(peeks.at(0).toObject().value("view"), QJsonValue("NotchKit::PeekView"));
    EXPECT_EQ(peeks.at(1).toObject().value("module"), QJsonValue("beta"));

    // The island is on screen at this point, so the empty list also shows that it is not counted
    // among the windows.
    EXPECT_TRUE(app.reporter->report().value("windows").toArray().isEmpty());
    app.delegate->openSettings(QStringLiteral("beta"));
    settle();
    const QJsonArray windows = app.reporter->report().value("windows").toArray();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.at(0).toObject().value("class"), QJsonValue("Brimvale::SettingsWindow"));
    EXPECT_EQ(windows.at(0).toObject().value("page"), QJsonValue("module:beta"));
    EXPECT_FALSE(windows.at(0).toObject().value("title").toString().isEmpty());
}

TEST(ViewReporter, writesTheFileOnSignalOnlyWhileListening)
{
    Launched app;
    ASSERT_TRUE(app.reporter->listenForSignal());
    EXPECT_TRUE(app.readFile().isEmpty()) << "nothing written before a request";

    ::raise(SIGUSR1);
    // The file is written some time after the signal, hence the polling. The serial rises with
    // each request, so waiting for 2 later cannot be satisfied by the first file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.readFile().value("serial").toInt() == 1; }, 5000));
    EXPECT_EQ(app.readFile().value("islands").toArray().size(), 1);
    ::raise(SIGUSR1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.readFile().value("serial").toInt() == 2; }, 5000));

    // Gone with its reporter: the signal is the default's again, so nothing is left to write to.
    app.reporter.reset();
    struct sigaction now = {};
    // With no new action given, this just reads the current one. Raising the signal again would
    // not do as a check, because the default action of SIGUSR1 ends the process.
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(ViewReporter, isOffUnlessTheEnvironmentNamesAFile)
{
    Launched app;
    // Cleared explicitly, since the variable could be set in the environment the tests are run
    // from.
    qunsetenv(ViewReporter::environmentVariable);
    EXPECT_EQ(ViewReporter::fromEnvironment(*app.delegate), nullptr);
}
