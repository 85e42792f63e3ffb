#include <ModuleShelf/Actions/ShelfActions.h>

#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/PrivateBus.h>

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ModuleShelf;
using TestSupport::PrivateBus;

namespace {

const QString kdeConnect = QStringLiteral("org.kde.kdeconnect");
const QString daemonPath = QStringLiteral("/modules/kdeconnect");
const QString daemonInterface = QStringLiteral("org.kde.kdeconnect.daemon");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
constexpr int waitMs = 5000;

bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// A daemon with one reachable paired phone and one device that is neither.
bool startDaemon(PrivateBus& bus)
{
    return bus.startMock(kdeConnect, daemonPath, daemonInterface)
        && ok(bus.call(kdeConnect, daemonPath, mockInterface, QStringLiteral("AddMethod"),
                       {daemonInterface, QStringLiteral("devices"), QStringLiteral("bb"), QStringLiteral("as"),
                        QStringLiteral("ret = ['phone'] if args[0] and args[1] else ['phone', 'far']")}));
}

// Puts a chooser on PATH that writes its arguments to a file and ends.
class StubChooser {
public:
    StubChooser() : m_oldPath(qgetenv("PATH"))
    {
        const QString script = m_dir.filePath(QStringLiteral("kdeconnect-handler"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/calls\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
    }
    ~StubChooser() { qputenv("PATH", m_oldPath); }
    QByteArray calls() const
    {
        QFile file(m_dir.filePath(QStringLiteral("calls")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace

TEST(ShelfActions, SharingGoesToThePhoneLinkChooserOnlyWithAReachableDevice)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    HubCore::ProcessRunner runner;
    StubChooser chooser;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/home/u/a b.txt"))};

    EXPECT_TRUE(ShelfActions::reachableDevices(bus.connection()).isEmpty());
    EXPECT_FALSE(actions.canAirDrop(files)) << "no daemon, no share control";
    actions.airDrop(files);

    ASSERT_TRUE(startDaemon(bus));
    EXPECT_EQ(ShelfActions::reachableDevices(bus.connection()), QStringList{"phone"});
    EXPECT_TRUE(actions.canAirDrop(files));
    EXPECT_FALSE(actions.canAirDrop({}));
    actions.airDrop(files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.calls().isEmpty(); }, waitMs));
    EXPECT_EQ(chooser.calls(), "file:///home/u/a%20b.txt\n") << "one run, the URL as one argument";
}

namespace {

// The lists of the ShowItems requests the mock file manager got, in order.
QList<QStringList> showItemsCalls(PrivateBus& bus)
{
    const QDBusMessage reply = bus.call(QStringLiteral("org.freedesktop.FileManager1"),
                                        QStringLiteral("/org/freedesktop/FileManager1"), mockInterface,
                                        QStringLiteral("GetMethodCalls"), {QStringLiteral("ShowItems")});
    QList<QStringList> shown;
    if (!ok(reply) || reply.arguments().isEmpty())
        return shown;
    const auto calls = reply.arguments().constFirst().value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> time >> arguments;
        calls.endStructure();
        shown.append(arguments.isEmpty() ? QStringList() : qdbus_cast<QStringList>(arguments.constFirst()));
    }
    calls.endArray();
    return shown;
}

} // namespace

TEST(ShelfActions, RevealShowsAllExistingFilesInOneRequest)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString manager = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    ASSERT_TRUE(bus.startMock(manager, path, manager));
    ASSERT_TRUE(ok(bus.call(manager, path, mockInterface, QStringLiteral("AddMethod"),
                            {manager, QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})));
    QTemporaryDir dir;
    QStringList names;
    for (int index = 0; index < 30; ++index) {
        const QString name = dir.filePath(QStringLiteral("shown %1.txt").arg(index));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        names.append(name);
    }
    QList<QUrl> shelf;
    QStringList expected;
    for (const QString& name : names) {
        shelf.append(QUrl::fromLocalFile(name));
        expected.append(QUrl::fromLocalFile(name).toString(QUrl::FullyEncoded));
    }
    shelf.insert(1, QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))));

    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    actions.reveal(shelf);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showItemsCalls(bus).isEmpty(); }, waitMs));
    EXPECT_EQ(showItemsCalls(bus), QList<QStringList>{expected}) << "one request, the gone file left out";
}
