#include "ServerFixtures.h"

#include <ModuleServerMonitor/Models/ServerJson.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LogCapture.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace ModuleServerMonitor;
using Value = HubCore::UserDefaults::Value;

namespace {

const QString serversKey = QStringLiteral("serverMonitor.servers");
const QString backupKey = QStringLiteral("serverMonitor.servers.unreadable");

Server namedServer(const char* name)
{
    Server server;
    server.id = QUuid::createUuid();
    server.name = QString::fromUtf8(name);
    server.host = QStringLiteral("h.example");
    return server;
}

QRegularExpression keptAside(const QString& key)
{
    return QRegularExpression(QRegularExpression::escape(key + QStringLiteral(".unreadable")));
}

// Every message logged while it lives, at every level, also those no one would see; each is
// passed on to the handler that was in place.
struct LogRecorder : TestSupport::LogCapture {
    LogRecorder() : TestSupport::LogCapture({.filterRules = QStringLiteral("com.tessmerrow.brimvale.*=true")}) {}
    QStringList messages() const { return lines(); }
};

} // namespace

TEST(ServerStore, readsEachSettingWithItsDefaultAndTheIntervalWithinItsBounds)
{
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, Value>> stored;
        double interval = 60;
        double disk = 0.9;
        double memory = 0.9;
        bool recovery = true;
    };
    const Row rows[] = {
        {"nothing stored", {}},
        {"interval 0", {{"serverMonitor.checkInterval", 0.0}}},
        {"interval -30", {{"serverMonitor.checkInterval", -30.0}}},
        {"interval 45", {{"serverMonitor.checkInterval", 45.0}}, 45},
        {"interval 300 as an integer", {{"serverMonitor.checkInterval", std::int64_t{300}}}, 300},
        {"interval 10 is kept", {{"serverMonitor.checkInterval", 10.0}}, 10},
        {"interval 1 is kept", {{"serverMonitor.checkInterval", 1.0}}, 1},
        {"an interval above a day is kept", {{"serverMonitor.checkInterval", 172'800.0}}, 172'800},
        {"a huge interval is kept", {{"serverMonitor.checkInterval", 1e300}}, 1e300},
        {"an infinite interval", {{"serverMonitor.checkInterval", std::numeric_limits<double>::infinity()}}},
        {"interval as text", {{"serverMonitor.checkInterval", QStringLiteral("60")}}},
        {"interval as a Boolean", {{"serverMonitor.checkInterval", true}}},
        {"disk 0 and memory 0.8",
         {{"serverMonitor.diskThreshold", 0.0}, {"serverMonitor.memoryThreshold", 0.8}},
         60,
         0.9,
         0.8},
        {"negative and wrong-typed thresholds",
         {{"serverMonitor.diskThreshold", -0.5}, {"serverMonitor.memoryThreshold", QStringLiteral("0.7")}}},
        {"a threshold above 1 is kept", {{"serverMonitor.diskThreshold", 1.5}}, 60, 1.5},
        {"recovery off", {{"serverMonitor.announcesRecovery", false}}, 60, 0.9, 0.9, false},
        {"recovery as text", {{"serverMonitor.announcesRecovery", QStringLiteral("false")}}},
        {"recovery as a number", {{"serverMonitor.announcesRecovery", std::int64_t{0}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HubCore::InMemoryDefaults defaults;
        for (const auto& [key, value] : row.stored)
            defaults.setValue(QString::fromUtf8(key), value);
        const int writesBefore = defaults.writeCount();
        const ServerStore store(defaults);
        EXPECT_TRUE(store.servers().isEmpty());
        EXPECT_EQ(store.checkInterval(), row.interval);
        EXPECT_EQ(store.thresholds(), (Thresholds{row.disk, row.memory, 14, 30}));
        EXPECT_EQ(store.announcesRecovery(), row.recovery);
        EXPECT_EQ(defaults.writeCount(), writesBefore) << "reading wrote";
    }
}

TEST(ServerStore, writesEveryAssignmentButTellsOnlyOfRealChanges)
{
    HubCore::InMemoryDefaults defaults;
    ServerStore store(defaults);
    QSignalSpy servers(&store, &ServerStore::serversChanged);
    QSignalSpy interval(&store, &ServerStore::checkIntervalChanged);
    QSignalSpy thresholds(&store, &ServerStore::thresholdsChanged);
    QSignalSpy recovery(&store, &ServerStore::announcesRecoveryChanged);

    store.setCheckInterval(60);
    EXPECT_EQ(defaults.doubleValue("serverMonitor.checkInterval"), 60.0) << "written although unchanged";
    store.setThresholds({});
    EXPECT_EQ(defaults.doubleValue("serverMonitor.diskThreshold"), 0.9);
    store.setAnnouncesRecovery(true);
    EXPECT_EQ(defaults.boolValue("serverMonitor.announcesRecovery"), true);
    store.setServers({});
    EXPECT_EQ(defaults.dataValue(serversKey), QByteArray("[]"));
    EXPECT_EQ(servers.size() + interval.size() + thresholds.size() + recovery.size(), 0);

    // Assigned values are kept as given, and read back as stored.
    store.setCheckInterval(5);
    EXPECT_EQ(store.checkInterval(), 5);
    EXPECT_EQ(defaults.doubleValue("serverMonitor.checkInterval"), 5.0);
    EXPECT_EQ(interval.size(), 1);
    EXPECT_EQ(ServerStore(defaults).checkInterval(), 5);

    store.setThresholds({.disk = 0.75, .memory = 0.6, .certificateDays = 7, .domainDays = 10});
    EXPECT_EQ(thresholds.size(), 1);
    EXPECT_EQ(store.thresholds().certificateDays, 7);
    store.setThresholds({.disk = 0.75, .memory = 0.6, .certificateDays = 8, .domainDays = 10});
    EXPECT_EQ(thresholds.size(), 2) << "the day limits count as a change";
    EXPECT_EQ(ServerStore(defaults).thresholds(), (Thresholds{0.75, 0.6, 14, 30}));
    for (const QString& key : defaults.keys())
        EXPECT_FALSE(key.contains("Days", Qt::CaseInsensitive)) << key.toStdString();

    store.setAnnouncesRecovery(false);
    EXPECT_EQ(recovery.size(), 1);
    EXPECT_FALSE(ServerStore(defaults).announcesRecovery());
    defaults.remove("serverMonitor.announcesRecovery");
    EXPECT_TRUE(ServerStore(defaults).announcesRecovery());

    const QList<Server> list{namedServer("a")};
    store.setServers(list);
    store.setServers(list);
    EXPECT_EQ(servers.size(), 1);
    EXPECT_EQ(interval.size(), 1);
    EXPECT_EQ(recovery.size(), 1);
}

TEST(ServerStore, addUpdateAndRemoveKeepDuplicateIdsAsTheyCome)
{
    HubCore::InMemoryDefaults defaults;
    ServerStore store(defaults);
    QSignalSpy changes(&store, &ServerStore::serversChanged);

    Server first = namedServer("first");
    Server twin = first;
    twin.name = QStringLiteral("twin");
    const Server other = namedServer("other");
    store.add(first);
    store.add(other);
    store.add(twin);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(store.servers(), (QList<Server>{first, other, twin}));

    Server renamed = first;
    renamed.name = QStringLiteral("renamed");
    store.update(renamed);
    EXPECT_EQ(store.servers(), (QList<Server>{renamed, other, twin})) << "only the first with the id";
    EXPECT_EQ(changes.size(), 4);
    store.update(renamed);
    EXPECT_EQ(changes.size(), 5) << "a matched update is told even when equal";

    const int writes = defaults.writeCount();
    store.update(namedServer("absent"));
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(changes.size(), 5);

    store.remove(first.id);
    EXPECT_EQ(store.servers(), (QList<Server>{other}));
    EXPECT_EQ(ServerStore(defaults).servers(), (QList<Server>{other}));
    EXPECT_EQ(changes.size(), 6);

    store.remove(QUuid::createUuid());
    EXPECT_EQ(defaults.writeCount(), writes + 2) << "an absent id rewrites the list";
    EXPECT_EQ(changes.size(), 7);
    EXPECT_EQ(store.servers(), (QList<Server>{other}));
}

TEST(ServerStore, keepsAnUnreadableListAsideBeforeTheFirstWrite)
{
    struct Row {
        const char* name;
        Value stored;
    };
    const QByteArray valid = ServerJson::encode({ServerFixtures::fullServer()});
    const Row rows[] = {
        {"text instead of data", QStringLiteral("[]")},
        {"a Boolean", true},
        {"not JSON", QByteArray("servers")},
        {"truncated", valid.left(valid.size() - 4)},
        {"deeply nested", QByteArray(5'000, '[') + QByteArray(5'000, ']')},
        {"a braced id", QByteArray(valid).replace("\"3F2504E0-4F89-11D3-9A0C-0305E82C3301\"",
                                                  "\"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}\"")},
        {"port 22.5", QByteArray(valid).replace("2222", "22.5")},
        {"port as text", QByteArray(valid).replace("2222", "\"2222\"")},
        {"port past 2^63", QByteArray(valid).replace("2222", "9223372036854775808")},
        {"manualExpiry as text", QByteArray(valid).replace("825595200.25", "\"2027\"")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HubCore::InMemoryDefaults defaults;
        defaults.setValue(serversKey, row.stored);
        ServerStore store(defaults);
        EXPECT_TRUE(store.servers().isEmpty());
        store.setCheckInterval(300);
        EXPECT_FALSE(defaults.contains(backupKey)) << "nothing is copied before the list is written";

        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptAside(serversKey));
        const Server added = namedServer("new");
        store.add(added);
        EXPECT_EQ(defaults.value(backupKey), row.stored);
        EXPECT_EQ(ServerStore(defaults).servers(), (QList<Server>{added}));
    }
}

TEST(ServerStore, keepsWrongTypedSettingsAsideBeforeWritingOverThem)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setString("serverMonitor.checkInterval", "often");
    defaults.setString("serverMonitor.memoryThreshold", "high");
    defaults.setDouble("serverMonitor.diskThreshold", 0.0);
    defaults.setString("serverMonitor.announcesRecovery", "yes");
    ServerStore store(defaults);

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(keptAside("serverMonitor.checkInterval"));
    expected.expectWarning(keptAside("serverMonitor.memoryThreshold"));
    expected.expectWarning(keptAside("serverMonitor.announcesRecovery"));
    store.setCheckInterval(900);
    store.setThresholds({});
    store.setAnnouncesRecovery(false);
    EXPECT_EQ(defaults.stringValue("serverMonitor.checkInterval.unreadable"), QStringLiteral("often"));
    EXPECT_EQ(defaults.stringValue("serverMonitor.memoryThreshold.unreadable"), QStringLiteral("high"));
    EXPECT_EQ(defaults.stringValue("serverMonitor.announcesRecovery.unreadable"), QStringLiteral("yes"));
    EXPECT_FALSE(defaults.contains("serverMonitor.diskThreshold.unreadable")) << "a zero is readable, only unused";
}

TEST(ServerStore, persistsThroughTheDefaultsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.json");
    const QList<Server> servers{ServerFixtures::fullServer(), namedServer("second")};
    {
        HubCore::JsonFileDefaults defaults(path);
        ServerStore store(defaults);
        store.setServers(servers);
        store.setCheckInterval(900);
        store.setThresholds({.disk = 0.8, .memory = 0.85, .certificateDays = 3, .domainDays = 4});
        store.setAnnouncesRecovery(false);
    }
    HubCore::JsonFileDefaults reread(path);
    const ServerStore store(reread);
    EXPECT_EQ(store.servers(), servers);
    EXPECT_EQ(reread.dataValue(serversKey), ServerJson::encode(servers));
    EXPECT_EQ(store.checkInterval(), 900);
    EXPECT_EQ(store.thresholds(), (Thresholds{0.8, 0.85, 14, 30}));
    EXPECT_FALSE(store.announcesRecovery());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList keys = QJsonDocument::fromJson(file.readAll()).object().keys();
    EXPECT_EQ(keys,
              (QStringList{"serverMonitor.announcesRecovery", "serverMonitor.checkInterval",
                           "serverMonitor.diskThreshold", "serverMonitor.memoryThreshold", "serverMonitor.servers"}));
}

TEST(ServerStore, anUnreadableListInTheDefaultsFileSurvivesAnAdd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.json");
    const QByteArray unreadable = R"([{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "name": "old", "port": 22}])";
    {
        HubCore::JsonFileDefaults defaults(path);
        defaults.setData(serversKey, unreadable);
    }
    const Server added = namedServer("new");
    {
        HubCore::JsonFileDefaults defaults(path);
        ServerStore store(defaults);
        EXPECT_TRUE(store.servers().isEmpty());
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(keptAside(serversKey));
        store.add(added);
    }
    HubCore::JsonFileDefaults reread(path);
    EXPECT_EQ(reread.dataValue(backupKey), unreadable);
    EXPECT_EQ(ServerStore(reread).servers(), (QList<Server>{added}));
}

TEST(ServerStore, neverLogsHostsOrURLs)
{
    HubCore::HubLog::setLogsPrivateValues(true);
    HubCore::InMemoryDefaults defaults;
    const Server server = ServerFixtures::fullServer();
    QByteArray broken = ServerJson::encode({server});
    broken.replace("2222", "22.5");
    defaults.setData(serversKey, broken);

    QStringList logged;
    {
        LogRecorder recorder;
        TestSupport::ExpectedMessages expected;
        expected.allowWarning(QRegularExpression("."));
        ServerStore store(defaults);
        store.add(server);
        Server changed = server;
        changed.host = QStringLiteral("other.secret-host.example");
        store.update(changed);
        store.remove(server.id);
        logged = recorder.messages();
    }
    HubCore::HubLog::setLogsPrivateValues(false);

    EXPECT_FALSE(logged.isEmpty()) << "the unreadable list is mentioned";
    for (const QString& message : logged) {
        EXPECT_FALSE(message.contains("secret-host")) << message.toStdString();
        EXPECT_FALSE(message.contains("hunter2")) << message.toStdString();
    }
}
