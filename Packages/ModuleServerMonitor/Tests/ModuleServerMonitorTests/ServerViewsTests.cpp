#include "ViewFixtures.h"

#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/ServerMonitorModule.h>
#include <ModuleServerMonitor/Views/ServerCard.h>
#include <ModuleServerMonitor/Views/ServerCompactView.h>
#include <ModuleServerMonitor/Views/ServerExpandedView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/MetricBar.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using HubCore::HubStatus;
using ViewFixtures::MonitorWorld;

namespace {

// A server whose only problem is a failing health URL: critical.
Server criticalServer(MonitorWorld& world, const QString& name)
{
    Server server = MonitorFixtures::server(name);
    const QString url = QStringLiteral("https://%1.example/health").arg(name);
    server.httpChecks.append(HTTPCheck{QUuid::createUuid(), url, 200});
    world.checker.httpCodes[url] = {500, 0};
    world.store.add(server);
    return server;
}

// A server whose certificate ends in 20 days: a warning.
Server warningServer(MonitorWorld& world, const QString& name)
{
    Server server = MonitorFixtures::server(name);
    const QString domain = name.toLower() + QStringLiteral(".example");
    server.domains.append(MonitoredDomain{QUuid::createUuid(), domain, std::nullopt});
    world.checker.certificates[domain] = {world.scheduler.clock().wallNow().addDays(20), 0};
    world.store.add(server);
    return server;
}

QList<HubStatus> dotStatuses(const ServerCompactView& view)
{
    QList<HubStatus> found;
    for (HubDesign::StatusDot* dot : view.dotViews())
        found.append(dot->status());
    return found;
}

} // namespace

TEST(ServerCompactView, showsADotPerStatusUpToThreeElseTheWorst)
{
    using S = HubStatus;
    struct Case {
        const char* name;
        QList<S> statuses;
        QList<S> dots;
        const char* value;
    };
    const Case cases[] = {
        {"none", {}, {}, "All good"},
        {"three in order", {S::ok, S::warning, S::critical}, {S::ok, S::warning, S::critical}, "Needs attention"},
        {"four ok", {S::ok, S::ok, S::ok, S::ok}, {S::ok}, "All good"},
        {"five with a warning", {S::ok, S::ok, S::warning, S::ok, S::ok}, {S::warning}, "Needs attention soon"},
        {"a critical among four", {S::ok, S::critical, S::ok, S::warning}, {S::critical}, "Needs attention"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerCompactView::dots(c.statuses), c.dots);
        EXPECT_EQ(ServerCompactView::accessibilityDescription(ServerCompactView::worst(c.statuses)),
                  QString::fromUtf8(c.value));
    }
}

TEST(ServerCompactView, readsTheMonitorAndBreathesOnlyForCritical)
{
    MonitorWorld world;
    world.add(QStringLiteral("Fine"));
    warningServer(world, QStringLiteral("Soon"));
    criticalServer(world, QStringLiteral("Down"));
    world.checker.metrics = {MonitorFixtures::metrics(), 0};
    world.settle();

    ServerCompactView view(world.monitor);
    EXPECT_EQ(dotStatuses(view), (QList<HubStatus>{HubStatus::ok, HubStatus::warning, HubStatus::critical}));
    for (HubDesign::StatusDot* dot : view.dotViews()) {
        EXPECT_EQ(dot->breathing(), dot->status() == HubStatus::critical);
        EXPECT_EQ(dot->size(), QSize(8, 8));
    }
    EXPECT_EQ(view.accessibilityLabel(), QStringLiteral("Servers"));
    EXPECT_EQ(view.accessibilityValue(), QStringLiteral("Needs attention"));

    SCOPED_TRACE("a fourth server without a result adds no dot; its first status folds the row");
    world.checker.metrics = {MonitorFixtures::metrics(), 5};
    world.add(QStringLiteral("Fourth"));
    world.settle();
    EXPECT_EQ(dotStatuses(view).size(), 3);
    world.scheduler.advance(5);
    EXPECT_EQ(dotStatuses(view), QList<HubStatus>{HubStatus::critical});
    EXPECT_TRUE(view.dotViews().first()->breathing());
}

TEST(ServerMonitorModule, offersTheCompactIndicatorOnceAServerHasAStatus)
{
    ViewFixtures::ModuleWorld world;
    ServerMonitorModule& module = world.module;
    QSignalSpy changed(&module, &HubCore::HubModule::compactIndicatorChanged);
    EXPECT_FALSE(module.showsCompactIndicator());
    EXPECT_EQ(module.compactView(nullptr), nullptr);

    world.add(QStringLiteral("Web"));
    world.checker->metrics = {MonitorFixtures::metrics(), 5};
    world.settle();
    EXPECT_FALSE(module.showsCompactIndicator()) << "checked but not answered yet";
    EXPECT_EQ(changed.count(), 0);

    world.scheduler.advance(5);
    EXPECT_TRUE(module.showsCompactIndicator());
    EXPECT_EQ(changed.count(), 1);
    std::unique_ptr<QWidget> view(module.compactView(nullptr));
    ASSERT_NE(qobject_cast<ServerCompactView*>(view.get()), nullptr);

    world.store().remove(world.store().servers().first().id);
    EXPECT_FALSE(module.showsCompactIndicator());
    EXPECT_EQ(changed.count(), 2);

    std::unique_ptr<QWidget> page(module.expandedView(nullptr));
    std::unique_ptr<QWidget> settings(module.settingsView(nullptr));
    EXPECT_NE(qobject_cast<ServerExpandedView*>(page.get()), nullptr);
    EXPECT_NE(settings.get(), nullptr);
}

TEST(ServerExpandedView, laysOutByServerCountAndRebuildsOnlyTheChangedCard)
{
    MonitorWorld world;
    ServerExpandedView page(world.monitor);
    ASSERT_NE(page.emptyState(), nullptr);
    EXPECT_TRUE(page.cards().isEmpty());
    const QList<QLabel*> emptyTexts = page.emptyState()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : emptyTexts)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No servers yet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Add one in Settings → Server Monitor.")));

    const auto cell = [&](int index) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        page.grid()->getItemPosition(page.grid()->indexOf(page.cards().at(index)), &row, &column, &rowSpan,
                                     &columnSpan);
        return std::pair(row, column);
    };
    world.add(QStringLiteral("One"));
    EXPECT_EQ(page.emptyState(), nullptr);
    ASSERT_EQ(page.cards().size(), 1);
    EXPECT_EQ(cell(0), std::pair(0, 0));
    EXPECT_EQ(page.grid()->columnStretch(1), 0) << "one card takes the full width";

    world.add(QStringLiteral("Two"));
    world.add(QStringLiteral("Three"));
    ASSERT_EQ(page.cards().size(), 3);
    EXPECT_EQ(cell(1), std::pair(0, 1));
    EXPECT_EQ(cell(2), std::pair(1, 0));
    EXPECT_EQ(page.grid()->horizontalSpacing(), 12);
    EXPECT_EQ(page.grid()->verticalSpacing(), 12);

    SCOPED_TRACE("a new snapshot of one server rebuilds its card alone");
    world.checker.metrics = {MonitorFixtures::metrics(), 0};
    world.settle();
    QList<int> builds;
    for (ServerCard* card : page.cards())
        builds << card->buildCount();
    world.monitor.checkNow(world.store.servers().at(1).id);
    world.scheduler.advance(ServerMonitor::restartCoalescing + 0.1);
    world.scheduler.advance(0.1);
    EXPECT_EQ(page.cards().at(0)->buildCount(), builds.at(0));
    EXPECT_EQ(page.cards().at(2)->buildCount(), builds.at(2));
    EXPECT_GT(page.cards().at(1)->buildCount(), builds.at(1)) << "its checked time moved on";
}

TEST(ServerCard, showsEachStateOfAServer)
{
    const QString markup = QStringLiteral("<b>ssh: connect to host <i>x</i></b>");
    MonitorWorld world;
    world.store.setThresholds({0.9, 0.9, 14, 30});

    SCOPED_TRACE("never checked");
    const Server never = world.add(QStringLiteral("Never"));
    {
        ServerCard card(world.monitor, never);
        EXPECT_NE(card.spinner(), nullptr);
        EXPECT_EQ(card.dot(), nullptr);
        EXPECT_EQ(card.uptimeLabel(), nullptr);
        EXPECT_TRUE(card.meters().isEmpty());
        EXPECT_EQ(card.failureLabel(), nullptr);
        EXPECT_TRUE(card.issueLines().isEmpty());
        EXPECT_EQ(card.footerLabel()->text(), QStringLiteral("Checking…"));
        EXPECT_EQ(card.nameText()->text(), QStringLiteral("Never"));
    }
    world.store.remove(never.id);

    struct Failure {
        const char* name;
        ServerFailure failure;
        HubStatus status;
        QString text;
    };
    const Failure failures[] = {
        {"host not found", ServerFailure(ServerFailure::Kind::hostNotFound), HubStatus::critical,
         QStringLiteral("The host name could not be found.")},
        {"a raw ssh line with markup", ServerFailure::other(markup), HubStatus::critical, markup},
        {"the local network denied", ServerFailure(ServerFailure::Kind::localNetworkDenied), HubStatus::warning,
         QStringLiteral(
             "Brimvale may not reach devices on your local network. Allow it in your desktop's privacy settings.")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        const Server server = world.add(QString::fromUtf8(f.name));
        world.checker.metrics = {std::unexpected(f.failure), 0};
        world.settle();
        ServerCard card(world.monitor, server);
        ASSERT_NE(card.dot(), nullptr);
        EXPECT_EQ(card.dot()->status(), f.status);
        EXPECT_EQ(card.dot()->breathing(), f.status == HubStatus::critical);
        ASSERT_NE(card.failureLabel(), nullptr);
        EXPECT_EQ(card.failureLabel()->text(), f.text);
        EXPECT_EQ(card.failureLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(card.failureLabel()->wordWrap());
        EXPECT_EQ(card.failureLabel()->palette().color(QPalette::WindowText),
                  HubDesign::textColor(HubStatus::critical));
        EXPECT_TRUE(card.issueLines().isEmpty()) << "no no-response or local-network row";
        EXPECT_TRUE(card.meters().isEmpty());
        EXPECT_TRUE(card.footerLabel()->text().startsWith(QStringLiteral("Checked ")))
            << card.footerLabel()->text().toStdString();
        world.store.remove(server.id);
    }
}

TEST(ServerCard, metersFollowTheirBandsAndIssueRowsShowWhatTheMetersDoNot)
{
    MonitorWorld world;
    Server server = MonitorFixtures::server(QStringLiteral("Web"));
    const QString secretURL = QStringLiteral("https://ops:hunter2@status.example/health");
    server.httpChecks.append(HTTPCheck{QUuid::createUuid(), secretURL, 200});
    world.checker.httpCodes[secretURL] = {503, 0};
    world.store.add(server);

    struct Case {
        const char* name;
        double memory;
        QList<std::pair<QString, double>> disks;
        HubStatus ram;
        std::optional<HubStatus> disk;
        QStringList diskRows;
    };
    const Case cases[] = {
        {"RAM just below the warning band", 0.79, {}, HubStatus::ok, std::nullopt, {}},
        {"RAM at the warning band", 0.8, {{"/", 0.2}}, HubStatus::warning, HubStatus::ok, {}},
        {"RAM at its limit", 0.9, {{"/", 0.2}}, HubStatus::critical, HubStatus::ok, {}},
        {"the fullest disk is the meter, the other a row",
         0.2,
         {{"/", 0.92}, {"/var <b>x</b>", 0.95}},
         HubStatus::ok,
         HubStatus::critical,
         {"/"}},
        {"one disk over and fullest: no row", 0.2, {{"/", 0.95}, {"/srv", 0.1}}, HubStatus::ok, HubStatus::critical, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerMetrics metrics = MonitorFixtures::metrics(c.disks, c.memory);
        metrics.cpuCount = 8;
        metrics.load1 = 12;
        metrics.uptime = 3 * 86'400 + 4 * 3600 + 59;
        world.checker.metrics = {metrics, 0};
        world.monitor.checkNow();
        world.settle();
        ServerCard card(world.monitor, server);
        ASSERT_EQ(card.meters().size(), c.disk ? 3 : 2);
        EXPECT_EQ(card.meters().at(0)->label(), QStringLiteral("CPU"));
        EXPECT_DOUBLE_EQ(card.meters().at(0)->value(), 1.0);
        EXPECT_EQ(card.meters().at(0)->status(), HubStatus::ok) << "no processor limit";
        EXPECT_EQ(card.meters().at(1)->status(), c.ram);
        if (c.disk) {
            EXPECT_EQ(card.meters().at(2)->label(), QStringLiteral("Disk"));
            EXPECT_EQ(card.meters().at(2)->status(), *c.disk);
        }
        ASSERT_NE(card.uptimeLabel(), nullptr);
        EXPECT_EQ(card.uptimeLabel()->text(), QStringLiteral("up 3d 4h"));

        QStringList diskRows;
        const ServerCard::IssueLine* http = nullptr;
        for (const ServerCard::IssueLine& line : card.issueLines()) {
            EXPECT_NE(line.issue.kind.kindCase(), ServerIssue::Kind::Case::memory);
            if (line.issue.kind.kindCase() == ServerIssue::Kind::Case::disk)
                diskRows << line.subject->property("fullText").toString();
            if (line.issue.kind.kindCase() == ServerIssue::Kind::Case::http)
                http = &line;
            EXPECT_EQ(line.label->textFormat(), Qt::PlainText);
            if (line.subject) {
                EXPECT_EQ(line.subject->textFormat(), Qt::PlainText);
            }
        }
        EXPECT_EQ(diskRows, c.diskRows);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->subject->property("fullText").toString(),
                  QStringLiteral("https://ops:•••@status.example/health"));
        EXPECT_FALSE(http->subject->text().contains(QStringLiteral("hunter2")));
        EXPECT_EQ(http->value->text(), QStringLiteral("503"));
    }
}

TEST(ServerCard, middleTruncatesALongAddressAndKeepsTheValue)
{
    MonitorWorld world;
    Server server = MonitorFixtures::server(QStringLiteral("Web"));
    const QString url = QStringLiteral("https://status.example/") + QString(2000, u'a') + QStringLiteral("/end");
    server.httpChecks.append(HTTPCheck{QUuid::createUuid(), url, 200});
    world.checker.httpCodes[url] = {500, 0};
    world.store.add(server);
    world.checker.metrics = {MonitorFixtures::metrics(), 0};
    world.settle();
    ServerCard card(world.monitor, server);
    card.resize(320, card.sizeHint().height());
    card.show();
    QApplication::processEvents();
    ASSERT_EQ(card.issueLines().size(), 1);
    const QString shown = card.issueLines().first().subject->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/end"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(card.issueLines().first().value->text(), QStringLiteral("500"));
}

TEST(ServerCard, refreshesItsAgeOnlyOnScreenAndChecksNowOnRequest)
{
    MonitorWorld world;
    const Server server = world.add(QStringLiteral("Web"));
    world.checker.metrics = {MonitorFixtures::metrics(), 0};
    world.settle();
    ServerCard card(world.monitor, server);
    HubDesign::IslandEnvironment environment;
    environment.setIncreasesContrast(true);
    HubDesign::IslandEnvironment::install(&card, &environment);
    EXPECT_EQ(card.footerLabel()->palette().color(QPalette::WindowText),
              HubDesign::HubColor::Notch::textTertiary(true));
    EXPECT_EQ(card.nameText()->color(), HubDesign::HubColor::Notch::textPrimary());

    card.show();
    const QString first = card.footerLabel()->text();
    world.scheduler.advance(120);
    const QString later = card.footerLabel()->text();
    EXPECT_NE(first, later);
    EXPECT_TRUE(later.startsWith(QStringLiteral("Checked "))) << later.toStdString();
    EXPECT_TRUE(later.endsWith(QStringLiteral(" ago")));

    card.hide();
    world.scheduler.advance(3600);
    EXPECT_EQ(card.footerLabel()->text(), later) << "no refresh off screen";

    const int before = static_cast<int>(world.checker.calls.size());
    card.checkNowButton()->click();
    world.scheduler.advance(ServerMonitor::restartCoalescing + 0.1);
    EXPECT_GT(world.checker.calls.size(), before);
    EXPECT_EQ(card.checkNowButton()->accessibleName(), QStringLiteral("Check now"));
}

TEST(ServerFailure, explainsEveryFailure)
{
    using K = ServerFailure::Kind;
    const std::pair<ServerFailure, const char*> cases[] = {
        {K::authenticationFailed, "SSH key login failed. Password logins are not supported."},
        {K::hostKeyNotTrusted, "The server's host key is not trusted yet. Connect once with ssh in a terminal."},
        {K::hostNotFound, "The host name could not be found."},
        {K::unreachable, "The server is not responding."},
        {K::unsupportedSystem, "Only Linux servers are supported."},
        {K::invalidAddress, "The host, user or port is not valid."},
        {K::localNetworkDenied,
         "Brimvale may not reach devices on your local network. Allow it in your desktop's privacy settings."},
        {ServerFailure::other(QStringLiteral("kex_exchange_identification: read: Connection reset")),
         "kex_exchange_identification: read: Connection reset"},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(failure.explanation(), QString::fromUtf8(text));
}

TEST(HTTPCheck, masksOnlyThePasswordOfTheUserPart)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://ops:hunter2@status.example/health", "https://ops:•••@status.example/health"},
        {"ops:p@ss@status.example", "ops:•••@status.example"},
        {"https://ops@status.example/health", "https://ops@status.example/health"},
        {"https://status.example/a:b@c", "https://status.example/a:b@c"},
        {"https://status.example:8443/health", "https://status.example:8443/health"},
        {"", ""},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(HTTPCheck::maskingPassword(QString::fromUtf8(typed)), QString::fromUtf8(shown));
        EXPECT_EQ(HTTPCheck::carriesPassword(QString::fromUtf8(typed)),
                  QString::fromUtf8(typed) != QString::fromUtf8(shown));
    }
}
