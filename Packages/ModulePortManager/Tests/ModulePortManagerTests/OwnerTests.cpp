/*
 * Tests how a process is traced to the desktop application that owns it, by walking up its parents
 * to one with a window whose class names a desktop entry. The fixture supplies the windows on a
 * private X server, and the process files and desktop entries in a temporary folder. Tests write
 * these first and then ask for the owner, which opens all sources anew. The last test takes the
 * route through PortMonitor and the environment variables instead.
 */
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Processes/ProcessAppResolver.h>

#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ModulePortManager;

namespace {

// An X display on which the test writes the client list a window manager would, a /proc tree
// of made-up processes and an applications folder.
class OwnerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isValid());
        ASSERT_TRUE(display.isConnected());
        QDir().mkpath(dir.filePath(QStringLiteral("share/applications")));
        // The entry names an icon file that is not written here, so the icon is null unless a test
        // creates the file.
        desktop(QStringLiteral("org.example.Editor"), "Name=Editor\nName[tr]=Düzenleyici\nIcon=" + iconPath() + "\n");
        desktop(QStringLiteral("firefox-esr"), "Name=Browser\nStartupWMClass=Navigator\n");
    }

    QByteArray iconPath() const { return QFile::encodeName(dir.filePath(QStringLiteral("editor.svg"))); }

    void desktop(const QString& id, const QByteArray& keys)
    {
        QFile file(dir.filePath(QStringLiteral("share/applications/%1.desktop").arg(id)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + keys);
    }

    void proc(int pid, int parent)
    {
        const QString base = dir.filePath(QStringLiteral("proc/%1").arg(pid));
        QDir().mkpath(base);
        QFile file(base + QStringLiteral("/stat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The command name, "(a) b)", holds a blank and a closing parenthesis, so the state and
        // parent can be found only after the last parenthesis. The start time, field 22, is 1000
        // plus the pid and so differs between processes.
        file.write(QByteArray::number(pid) + " (a) b) S " + QByteArray::number(parent)
                   + " 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(1000 + pid) + " 0 0\n");
    }

    xcb_window_t window(std::uint32_t pid, const char* instance, const char* className)
    {
        // WM_CLASS holds two null-terminated strings in one property, the instance first and the
        // class second. The zeros are added by hand so that size() counts both.
        const QByteArray wmClass = QByteArray(instance) + '\0' + className + '\0';
        const xcb_window_t w = display.createWindow({});
        display.setCardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, {pid});
        xcb_change_property(display.connection().get(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.constData());
        clients.push_back(w);
        display.setCardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients);
        // owner() reads through a connection of its own, so the server must have handled these
        // requests before it looks.
        display.sync();
        return w;
    }

    std::optional<ProcessAppResolver::OwningApp> owner(int pid)
    {
        const HubCore::X11Connection x = HubCore::X11Connection::open(server.display());
        // The fixed English locale makes the entry's plain Name count, not Name[tr], whatever the
        // locale of the machine.
        const HubCore::DesktopEntries entries({dir.filePath(QStringLiteral("share"))}, QLocale(QLocale::English));
        const ProcessInspector inspector(dir.filePath(QStringLiteral("proc")));
        return ProcessAppResolver(x, entries, inspector).owningApp(pid);
    }

    // Must be declared before display, whose initialiser asks it for the display name. Destruction
    // runs the other way round, so the client goes before its server.
    TestSupport::PrivateXServer server;
    TestSupport::X11TestDisplay display{server.display()};
    QTemporaryDir dir;
    std::vector<quint32> clients;
};

} // namespace

TEST_F(OwnerFixture, theNearestAncestorWithAnApplicationWindowOwnsTheProcess)
{
    // 100 owns a window of an installed application; 101…109 descend from it.
    proc(100, 1);
    // Each process is the child of the pid before it, so 100 + n is n steps below the window's
    // owner: 107 still reaches it, 108 does not.
    for (int pid = 101; pid <= 109; ++pid)
        proc(pid, pid - 1);
    window(100, "editor", "org.example.Editor");

    const auto direct = owner(100);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->name, QStringLiteral("Editor"));
    EXPECT_TRUE(direct->icon.isNull()) << "its icon file is missing";
    EXPECT_EQ(owner(107)->name, QStringLiteral("Editor")) << "the seventh ancestor is the eighth process looked at";
    EXPECT_FALSE(owner(108)) << "the eighth ancestor is too far";
    EXPECT_FALSE(owner(1));
    EXPECT_FALSE(owner(555)) << "a pid that is gone";

    // A nearer window whose class names no entry does not count; one matched by
    // StartupWMClass does, and wins over the farther one.
    window(103, "helper", "Unknown");
    EXPECT_EQ(owner(105)->name, QStringLiteral("Editor"));
    window(104, "navigator", "Navigator");
    EXPECT_EQ(owner(105)->name, QStringLiteral("Browser"));
}

TEST_F(OwnerFixture, aChainThatReachesInitWithoutAnApplicationHasNoOwner)
{
    proc(200, 1);
    proc(201, 200);
    // Pid 999 is not in the chain 201, 200, 1, so its window must not count although its class
    // names an entry.
    window(999, "editor", "org.example.Editor");
    EXPECT_FALSE(owner(201));
    // A window of the right pid without a WM_CLASS.
    const xcb_window_t bare = display.createWindow({});
    display.setCardinals(bare, "_NET_WM_PID", XCB_ATOM_CARDINAL, {200});
    clients.push_back(bare);
    display.setCardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients);
    display.sync();
    EXPECT_FALSE(owner(201));
}

TEST_F(OwnerFixture, liveDescriptionNamesTheOwnerOnTheDisplayOfTheEnvironmentOnly)
{
    QFile icon(QString::fromUtf8(iconPath()));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16'/></svg>");
    icon.close();
    // The test's own pid is used because the live description looks at real processes, not at the
    // fixture's process files.
    window(std::uint32_t(::getpid()), "brimvale-test", "org.example.Editor");

    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray oldDataDirs = qgetenv("XDG_DATA_DIRS");
    // This folder is never created, so the entries can come only from the fixture's share folder,
    // set in the next line.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("empty"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
    const ListeningPort port{3000, {QStringLiteral("::1")}, ::getpid(), {}, std::uint32_t(::getuid())};

    qputenv("DISPLAY", server.display());
    const PortEntry withDisplay = PortMonitor::liveDescription(port);
    // The same port is described a second time with only DISPLAY changed, so a difference in name
    // or icon must come from the display.
    qunsetenv("DISPLAY");
    const PortEntry withoutDisplay = PortMonitor::liveDescription(port);

    // A null value stands for a variable that was not set, which is removed again rather than set
    // to nothing. The environment is shared by the whole test process, so it is put back before
    // the results are checked.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("DISPLAY", oldDisplay);
    restore("XDG_DATA_HOME", oldDataHome);
    restore("XDG_DATA_DIRS", oldDataDirs);

    EXPECT_EQ(withDisplay.appName, QStringLiteral("Editor"));
    EXPECT_FALSE(withDisplay.icon.isNull());
    EXPECT_TRUE(withDisplay.isProtected) << "its own process";
    EXPECT_FALSE(withoutDisplay.appName);
    EXPECT_TRUE(withoutDisplay.icon.isNull());
}
