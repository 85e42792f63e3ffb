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

TEST(ShelfActions, RevealAsksTheFileManagerForTheItem)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString manager = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    ASSERT_TRUE(bus.startMock(manager, path, manager));
    ASSERT_TRUE(ok(bus.call(manager, path, mockInterface, QStringLiteral("AddMethod"),
                            {manager, QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("shown.txt")));
    file.open(QIODevice::WriteOnly);
    file.close();

    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    actions.reveal({QUrl::fromLocalFile(file.fileName())});
    QStringList shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QDBusMessage reply =
                bus.call(manager, path, mockInterface, QStringLiteral("GetMethodCalls"), {QStringLiteral("ShowItems")});
            if (!ok(reply) || reply.arguments().isEmpty())
                return false;
            const auto calls = reply.arguments().constFirst().value<QDBusArgument>();
            calls.beginArray();
            while (!calls.atEnd()) {
                quint64 time = 0;
                QVariantList arguments;
                calls.beginStructure();
                calls >> time >> arguments;
                calls.endStructure();
                if (!arguments.isEmpty())
                    shown = qdbus_cast<QStringList>(arguments.constFirst());
            }
            calls.endArray();
            return !shown.isEmpty();
        },
        waitMs));
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(file.fileName()).toString()});
}
