#include "SshdFixtures.h"
#include "ViewFixtures.h"

#include <ModuleServerMonitor/Checks/LiveServerChecker.h>
#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Views/ServerEditorView.h>
#include <ModuleServerMonitor/Views/ServerSettingsView.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Process/ProcessRunner.h>
#include <HubDesign/Components/ProgressSpinner.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <TestSupport/FakeLocalNetworkProbe.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using ViewFixtures::MonitorWorld;
using namespace std::chrono_literals;

namespace {

// What typing does: the text changes and the field says it was edited.
void type(QLineEdit* field, const QString& text)
{
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

Server newServer()
{
    Server server;
    server.id = QUuid::createUuid();
    return server;
}

} // namespace

TEST(ServerEditorView, allowsAddAndTestOnlyForAUsableAddress)
{
    MonitorWorld world;
    ServerEditorView editor(newServer(), true, world.monitor, world.checker);
    EXPECT_EQ(editor.saveButton()->text(), QStringLiteral("Add"));
    EXPECT_FALSE(editor.saveButton()->isEnabled()) << "an empty host";
    EXPECT_FALSE(editor.testButton()->isEnabled());
    EXPECT_EQ(editor.portField()->text(), QStringLiteral("22"));
    EXPECT_EQ(editor.size(), QSize(520, 560));

    struct Case {
        const char* name;
        const char* host;
        const char* user;
        QString port;
        bool valid;
    };
    const Case cases[] = {
        {"a plain host", "box.example", "", "22", true},
        {"a host in spaces", "  box.example\t", "", "22", true},
        {"a host with a line break", "box.example\n", "", "22", false},
        {"markup as a host", "<b>box</b>", "", "22", false},
        {"a user of spaces", "box.example", "   ", "22", false},
        {"a user", "box.example", " deploy ", "22", true},
        {"port 0", "box.example", "", "0", false},
        {"a negative port", "box.example", "", "-1", false},
        {"port 65536", "box.example", "", "65536", false},
        {"port 1", "box.example", "", "1", true},
        {"port 65535", "box.example", "", "65535", true},
        {"a grouped port", "box.example", "", "2,222", false},
        {"30 digits", "box.example", "", QString(30, u'9'), false},
        {"letters", "box.example", "", "ssh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(editor.hostField(), QString::fromUtf8(c.host));
        type(editor.userField(), QString::fromUtf8(c.user));
        type(editor.portField(), c.port);
        EXPECT_EQ(editor.isValid(), c.valid);
        EXPECT_EQ(editor.saveButton()->isEnabled(), c.valid);
        EXPECT_EQ(editor.testButton()->isEnabled(), c.valid);
    }
    EXPECT_EQ(ServerEditorView::parseInteger(QString(30, u'9')), std::nullopt) << "never an overflow";
    EXPECT_EQ(ServerEditorView::parseInteger(QStringLiteral("2222")), 2222);
}

TEST(ServerEditorView, cleansWhatItStoresAndKeepsRowsAsTyped)
{
    Server typed = newServer();
    typed.name = QStringLiteral("  ");
    typed.host = QStringLiteral(" box.example ");
    typed.user = QStringLiteral(" deploy\n");
    const auto domain = [](const char* name) {
        return MonitoredDomain{QUuid::createUuid(), QString::fromUtf8(name), {}};
    };
    const auto check = [](const char* url) { return HTTPCheck{QUuid::createUuid(), QString::fromUtf8(url), 200}; };
    typed.domains = {domain(""), domain("https://"), domain("Example.COM "), domain("Example.COM ")};
    typed.httpChecks = {check(""), check("ftp://box.example/"), check("box.example/health"),
                        check("box.example/health")};

    const Server stored = ServerEditorView::cleaned(typed);
    EXPECT_EQ(stored.id, typed.id);
    EXPECT_EQ(stored.name, QString());
    EXPECT_EQ(stored.host, QStringLiteral("box.example"));
    EXPECT_EQ(stored.user, QStringLiteral("deploy"));
    ASSERT_EQ(stored.domains.size(), 2) << "duplicates stay";
    EXPECT_EQ(stored.domains.first().name, QStringLiteral("Example.COM "));
    ASSERT_EQ(stored.httpChecks.size(), 2);
    EXPECT_EQ(stored.httpChecks.first().url, QStringLiteral("box.example/health"));
}

TEST(ServerEditorView, storesNothingBeforeSaveAndNothingOnCancel)
{
    MonitorWorld world;
    Server existing = MonitorFixtures::server(QStringLiteral("Web"));
    existing.httpChecks.append(HTTPCheck{QUuid::createUuid(), QStringLiteral("https://web.example/health"), 200});
    world.store.add(existing);
    const auto storedJSON = world.defaults.stringValue(ServerStore::serversKey());
    const int writes = world.defaults.writeCount();

    {
        ServerEditorView editor(existing, false, world.monitor, world.checker);
        EXPECT_EQ(editor.saveButton()->text(), QStringLiteral("Save"));
        type(editor.nameField(), QStringLiteral("Renamed"));
        editor.addDomainButton()->click();
        editor.addURLButton()->click();
        editor.httpRows().first().remove->click();
        QApplication::processEvents();
        EXPECT_EQ(world.defaults.writeCount(), writes) << "nothing before Save";
        editor.cancelButton()->click();
    }
    EXPECT_EQ(world.defaults.writeCount(), writes);
    EXPECT_EQ(world.defaults.stringValue(ServerStore::serversKey()), storedJSON);
    EXPECT_EQ(world.store.servers(), QList<Server>{existing});

    SCOPED_TRACE("Save replaces the server; one removed meanwhile is not added back");
    {
        ServerEditorView editor(existing, false, world.monitor, world.checker);
        type(editor.nameField(), QStringLiteral(" Renamed "));
        editor.saveButton()->click();
        EXPECT_EQ(world.store.servers().first().name, QStringLiteral("Renamed"));
    }
    {
        ServerEditorView editor(existing, false, world.monitor, world.checker);
        world.store.remove(existing.id);
        editor.saveButton()->click();
        EXPECT_TRUE(world.store.servers().isEmpty());
    }
}

TEST(ServerEditorView, startsAManualEndDateAYearAheadAgainAfterSwitchingOff)
{
    MonitorWorld world;
    Server server = MonitorFixtures::server(QStringLiteral("Web"));
    server.domains.append(MonitoredDomain{QUuid::createUuid(), QStringLiteral("web.example"), std::nullopt});
    ServerEditorView editor(server, true, world.monitor, world.checker);
    const ServerEditorView::DomainRow row = editor.domainRows().first();
    EXPECT_TRUE(row.date->isHidden());
    EXPECT_TRUE(row.date->displayFormat().contains(u'd'));
    EXPECT_FALSE(row.date->displayFormat().contains(u'h')) << "date only";

    row.manual->setChecked(true);
    EXPECT_FALSE(row.date->isHidden());
    row.date->setDate(QDate(2020, 1, 2));
    EXPECT_EQ(editor.server().domains.first().manualExpiry->date(), QDate(2020, 1, 2));
    row.manual->setChecked(false);
    EXPECT_FALSE(editor.server().domains.first().manualExpiry.has_value());
    row.manual->setChecked(true);
    const QDate aYearOn = QDateTime::currentDateTime().addSecs(ServerEditorView::manualExpiryLead).date();
    EXPECT_EQ(editor.server().domains.first().manualExpiry->date(), aYearOn);
    EXPECT_EQ(row.date->date(), aYearOn);
}

TEST(ServerEditorView, showsTheTestResultAndDropsOneThatComesAfterClosing)
{
    MonitorWorld world;
    Server server = MonitorFixtures::server(QStringLiteral("Web"));
    server.httpChecks.append(HTTPCheck{QUuid::createUuid(), QStringLiteral("https://ops:hunter2@web.example/"), 200});
    ServerEditorView editor(server, true, world.monitor, world.checker);
    editor.show();
    EXPECT_FALSE(editor.httpRows().first().passwordWarning->isHidden());
    type(editor.httpRows().first().url, QStringLiteral("https://web.example/"));
    EXPECT_TRUE(editor.httpRows().first().passwordWarning->isHidden());

    world.checker.metrics = {std::unexpected(ServerFailure::other(QStringLiteral("<b>kex</b> reset"))), 1};
    editor.testButton()->click();
    EXPECT_EQ(editor.testState(), ServerEditorView::TestState::running);
    EXPECT_FALSE(editor.testButton()->isEnabled());
    type(editor.nameField(), QStringLiteral("Edited meanwhile"));
    world.scheduler.advance(1);
    EXPECT_EQ(editor.testState(), ServerEditorView::TestState::failed);
    EXPECT_EQ(editor.testStatusLabel()->text(), QStringLiteral("<b>kex</b> reset"));
    EXPECT_EQ(editor.testStatusLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(world.checker.calls, QStringList{QStringLiteral("metrics box.example")}) << "ssh only";

    EXPECT_TRUE(editor.testSymbol()->isHidden()) << "the checkmark belongs to success";

    world.checker.metrics = {MonitorFixtures::metrics(), 1};
    editor.testButton()->click();
    EXPECT_TRUE(editor.testSpinner()->isVisible());
    EXPECT_TRUE(editor.testStatusLabel()->text().isEmpty()) << "a running test shows only the spinner";
    world.scheduler.advance(1);
    EXPECT_EQ(editor.testStatusLabel()->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(editor.testSymbol()->isVisible());
    EXPECT_EQ(editor.testSymbol()->text(), HubDesign::SystemSymbol::text(u"checkmark.circle.fill"));
    EXPECT_TRUE(editor.testSpinner()->isHidden());

    SCOPED_TRACE("closed while testing");
    editor.testButton()->click();
    editor.cancelButton()->click();
    world.scheduler.advance(5);
    EXPECT_EQ(world.checker.cancelledCalls, 1);
    EXPECT_NE(editor.testState(), ServerEditorView::TestState::succeeded);
    EXPECT_TRUE(world.monitor.snapshots().isEmpty()) << "a test writes no snapshot";
}

// The button as the application wires it: the live checker over ssh, here the sshd's wrapper.
TEST(ServerEditorView, testsTheConnectionWithRealSsh)
{
    struct Row {
        const char* name;
        bool closedPort;
        QString expected;
    };
    const Row rows[] = {
        {"a trusted host", false, QStringLiteral("Connected")},
        {"nobody listening", true, ServerFailure(ServerFailure::Kind::unreachable).explanation()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::LocalSshServer sshd;
        REQUIRE_RUNNING(sshd);
        quint16 port = sshd.port();
        if (row.closedPort) {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        MonitorWorld world;
        HubCore::ProcessRunner runner(300ms);
        TestSupport::FakeLocalNetworkProbe networkProbe;
        SSHClient ssh(runner, networkProbe, {sshd.sshPath(), SSHClient::runLimit, {}});
        HubCore::HttpSession http(world.scheduler);
        LiveServerChecker checker(world.scheduler, http, LiveServerChecker::overSSH(ssh));

        ServerEditorView editor(newServer(), true, world.monitor, checker);
        editor.show();
        type(editor.hostField(), QStringLiteral("127.0.0.1"));
        type(editor.userField(), sshd.user());
        type(editor.portField(), QString::number(port));
        ASSERT_TRUE(editor.testButton()->isEnabled());
        editor.testButton()->click();
        EXPECT_TRUE(editor.testSpinner()->isVisible());
        // Real ssh answers; the bound only keeps a broken run from hanging the suite.
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return editor.testState() != ServerEditorView::TestState::running; }, 30000));
        EXPECT_EQ(editor.testStatusLabel()->text(), row.expected) << editor.testMessage().toStdString();
        EXPECT_EQ(editor.testState(),
                  row.closedPort ? ServerEditorView::TestState::failed : ServerEditorView::TestState::succeeded);
        EXPECT_TRUE(editor.testButton()->isEnabled()) << "ready for another test";
        EXPECT_TRUE(world.store.servers().isEmpty()) << "a test stores nothing";
        editor.reject();
    }
}

TEST(ServerSettingsView, opensWithoutWritingEvenOutsideTheSliderRange)
{
    MonitorWorld world;
    world.store.setThresholds({0.3, 1.5, 14, 30});
    world.store.setCheckInterval(120);
    const int writes = world.defaults.writeCount();
    ServerSettingsView page(world.monitor, world.checker);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(world.defaults.writeCount(), writes);
    EXPECT_EQ(world.store.thresholds().disk, 0.3);
    EXPECT_EQ(page.diskSlider()->value(), 50);
    EXPECT_EQ(page.memorySlider()->value(), 99);
    EXPECT_EQ(page.intervalPicker()->currentIndex(), -1) << "120 s is not one of the choices";

    SCOPED_TRACE("the controls write what the user picks");
    QStringList titles;
    for (int index = 0; index < page.intervalPicker()->count(); ++index)
        titles << page.intervalPicker()->itemText(index);
    EXPECT_EQ(titles, (QStringList{"30 seconds", "1 minute", "5 minutes", "15 minutes"}));
    page.intervalPicker()->setCurrentIndex(2);
    Q_EMIT page.intervalPicker()->activated(2);
    EXPECT_EQ(world.store.checkInterval(), 300);
    page.diskSlider()->setValue(page.diskSlider()->maximum());
    EXPECT_DOUBLE_EQ(world.store.thresholds().disk, 0.99);
    EXPECT_EQ(page.diskPercent()->text(), QStringLiteral("99%"));
    page.memorySlider()->setValue(page.memorySlider()->minimum());
    EXPECT_DOUBLE_EQ(world.store.thresholds().memory, 0.5);
    EXPECT_DOUBLE_EQ(world.store.thresholds().disk, 0.99);
    page.recoverySwitch()->click();
    EXPECT_FALSE(world.store.announcesRecovery());
}

TEST(ServerSettingsView, listsServersAsPlainTextAndRemovesAtOnce)
{
    MonitorWorld world;
    Server blank = MonitorFixtures::server(QStringLiteral(" "), QStringLiteral("10.0.0.7"));
    Server withUser = MonitorFixtures::server(QStringLiteral("<b>Web</b>"), QStringLiteral("web.example"));
    withUser.user = QStringLiteral("deploy");
    withUser.port = 2222;
    world.store.add(blank);
    world.store.add(withUser);
    ServerSettingsView page(world.monitor, world.checker);
    ASSERT_EQ(page.serverRows().size(), 2);
    EXPECT_EQ(page.serverRows().at(0).name->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(page.serverRows().at(0).address->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(page.serverRows().at(1).name->text(), QStringLiteral("<b>Web</b>"));
    EXPECT_EQ(page.serverRows().at(1).name->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.serverRows().at(1).address->text(), QStringLiteral("deploy@web.example"));
    EXPECT_EQ(page.serverRows().at(1).remove->accessibleName(), QStringLiteral("Remove <b>Web</b>"));
    EXPECT_NE(page.serverRows().at(0).placeholder, nullptr) << "not checked yet";
    EXPECT_TRUE(page.localNetworkSection()->isHidden());

    SCOPED_TRACE("a denial shows the local-network note until a good run");
    world.checker.metrics = {std::unexpected(ServerFailure(ServerFailure::Kind::localNetworkDenied)), 0};
    world.settle();
    EXPECT_FALSE(page.localNetworkSection()->isHidden());
    ASSERT_NE(page.serverRows().at(0).dot, nullptr);
    EXPECT_FALSE(page.serverRows().at(0).dot->breathing());
    world.checker.metrics = {MonitorFixtures::metrics(), 0};
    world.monitor.checkNow();
    world.settle();
    EXPECT_TRUE(page.localNetworkSection()->isHidden());

    SCOPED_TRACE("Add Server… then closing leaves the store as it was");
    const int writes = world.defaults.writeCount();
    page.addServerButton()->click();
    ASSERT_NE(page.editor(), nullptr);
    EXPECT_TRUE(page.editor()->isNew());
    page.editor()->reject();
    QApplication::processEvents();
    EXPECT_EQ(world.defaults.writeCount(), writes);
    page.serverRows().at(1).edit->click();
    ASSERT_NE(page.editor(), nullptr);
    EXPECT_FALSE(page.editor()->isNew());
    page.editor()->reject();

    page.serverRows().at(0).remove->click();
    QApplication::processEvents();
    EXPECT_EQ(world.store.servers(), QList<Server>{world.store.servers().first()});
    EXPECT_EQ(world.store.servers().first().id, withUser.id);
    EXPECT_EQ(page.serverRows().size(), 1);
}

TEST(ServerSettingsView, staysBoundedWithManyLongAndStrangeServers)
{
    MonitorWorld world;
    QList<Server> servers;
    const QString strange = QStringLiteral("\u202Egnol\u202C <i>x</i>\n\x01") + QString(10'000, u'n');
    for (int index = 0; index < 200; ++index) {
        Server server = MonitorFixtures::server(strange, QString(10'000, u'h'));
        servers.append(server);
    }
    world.store.setServers(servers);
    ServerSettingsView page(world.monitor, world.checker);
    ASSERT_EQ(page.serverRows().size(), 200);
    for (const ServerSettingsView::ServerRow& row : page.serverRows()) {
        EXPECT_LT(row.name->text().size(), 1000) << "elided, not laid out at 10 kB";
        EXPECT_FALSE(row.name->text().contains(u'\n'));
        EXPECT_EQ(row.name->textFormat(), Qt::PlainText);
    }
    EXPECT_LT(page.sizeHint().width(), 2000);
}
