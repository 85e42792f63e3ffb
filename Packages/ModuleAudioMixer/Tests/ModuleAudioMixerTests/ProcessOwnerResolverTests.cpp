/*
 * Checks how a process that plays sound is traced to the app a user would recognise, and how such
 * processes are grouped into apps. OwnerFixture writes a small /proc tree and desktop entries into
 * a temporary folder; each test adds processes with proc() and asks with owner(), which reads
 * those files through the resolver. Further tests cover the naming rules alone, the properties of
 * a PulseAudio stream, the real /proc and the grouping. Processes must be written before they are
 * asked for.
 */
#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/Models/AppIdentity.h>
#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ModuleAudioMixer;

namespace {

// A /proc tree and an applications folder in a temporary folder.
class OwnerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("share/applications")));
        // The Turkish name is there to be passed over: the resolver gets an English locale, so the
        // tests expect "Browser".
        desktop(QStringLiteral("org.example.Browser"), "Name=Browser\nName[tr]=Tarayıcı\n");
        // NoDisplay marks an entry that runs in the background, which the walk has to skip.
        desktop(QStringLiteral("org.example.Daemon"), "Name=Daemon\nNoDisplay=true\n");
        desktop(QStringLiteral("org.example.Far"), "Name=Far\n");
        resolver = std::make_unique<ProcessOwnerResolver>(ProcessOwnerResolver::Options{
            dir.filePath(QStringLiteral("proc")),
            std::make_shared<HubCore::DesktopEntries>(QStringList{dir.filePath(QStringLiteral("share"))},
                                                      QLocale(QLocale::English))});
    }

    // The file is closed when the function returns, so the entry is complete for the next lookup.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void desktop(const QString& id, const QByteArray& keys)
    {
        QFile file(dir.filePath(QStringLiteral("share/applications/%1.desktop").arg(id)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + keys);
    }

    // The defaults describe a process that points to no app: a plain session scope, an empty
    // environment and a binary outside the system helper folders. A test then changes just what it
    // is about. An environ without a value writes no file at all, unlike an empty one.
    struct Proc {
        int pid;
        int parent;
        QByteArray comm = "proc";
        QByteArray cgroup = "0::/user.slice/user-1000.slice/session-2.scope\n";
        QByteArray exe = "/usr/bin/proc";
        std::optional<QByteArray> environ = QByteArray();
    };
    // Writes the files the kernel would offer for one process. The exe link is made without its
    // target having to exist, since a link is only text; that is how a path ending in " (deleted)"
    // can be given.
    void proc(const Proc& p)
    {
        const QString base = dir.filePath(QStringLiteral("proc/%1").arg(p.pid));
        QDir().mkpath(base);
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile file(base + QLatin1Char('/') + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        };
        // The name stands in parentheses between the pid and the state, and the parent's pid
        // follows the state. A name may itself contain parentheses, which one of the rows below
        // uses.
        write("stat",
              QByteArray::number(p.pid) + " (" + p.comm + ") S " + QByteArray::number(p.parent) + " 1 1 0 -1\n");
        write("comm", p.comm + "\n");
        write("cgroup", p.cgroup);
        if (p.environ)
            write("environ", *p.environ);
        ::symlink(p.exe.constData(), QFile::encodeName(base + QStringLiteral("/exe")).constData());
    }
    // The layout of /proc/<pid>/environ: each variable ends with a zero byte, including the last.
    static QByteArray environment(const QList<QByteArray>& variables) { return variables.join('\0') + '\0'; }
    // A cgroup v2 line whose last path element is the systemd unit, the part that names the app.
    static QByteArray scope(const char* unit)
    {
        return "0::/user.slice/user-1000.slice/user@1000.service/app.slice/" + QByteArray(unit) + "\n";
    }

    // The object id 1 and the playing flag are fixed, as these tests are about the pid, the bundle
    // id and the client's name.
    std::optional<ProcessOwner> owner(int pid, std::optional<QString> bundleID = {},
                                      std::optional<QString> clientName = {})
    {
        return resolver->owner(AudioProcess{1, pid, bundleID, true, clientName});
    }

    // Declared before the resolver, so the folder is removed only after the resolver is gone.
    QTemporaryDir dir;
    std::unique_ptr<ProcessOwnerResolver> resolver;
};

} // namespace

TEST_F(OwnerFixture, walksUpToTheApplicationThatWasLaunched)
{
    // The browser in its desktop scope; its helper elsewhere, under it.
    proc({100, 50, "browser", scope("app-gnome-org.example.Browser-4711.scope")});
    // Its own cgroup names no unit, so the answer comes from its parent. The owner's pid is
    // therefore 100, the browser, and not the 101 that was asked for.
    proc({101, 100, "Web Content", "0::/\n"});
    EXPECT_EQ(owner(101), (ProcessOwner{QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), 100,
                                        QStringLiteral("org.example.Browser")}));

    // Launched by GIO: only the launched process itself counts, not children inheriting it.
    const QByteArray file = dir.filePath(QStringLiteral("share/applications/org.example.Far.desktop")).toUtf8();
    // The pid in the variable equals the process's own, 200, so this one was launched. Process 201
    // carries the same two variables, but 200 is not its pid, and the walk moves on to its parent.
    proc({200, 1, "far", "0::/\n", "/usr/bin/far",
          environment({"HOME=/x", "GIO_LAUNCHED_DESKTOP_FILE=" + file, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"})});
    proc({201, 200, "child", "0::/\n", "/usr/bin/child",
          environment({"GIO_LAUNCHED_DESKTOP_FILE=" + file, "GIO_LAUNCHED_DESKTOP_FILE_PID=200"})});
    EXPECT_EQ(owner(201), (ProcessOwner{QStringLiteral("org.example.Far"), QStringLiteral("Far"), 200,
                                        QStringLiteral("org.example.Far")}));

    // A systemd service unit and an escaped '-' name the entry too.
    desktop(QStringLiteral("tone-player"), "Name=Tone\n");
    proc({300, 1, "tone", scope("app-tone\\x2dplayer@ab12.service")});
    EXPECT_EQ(owner(300)->id, QStringLiteral("tone-player"));
}

TEST_F(OwnerFixture, fallsBackWhenNoApplicationIsNear)
{
    // Six steps above: too far.
    proc({10, 1, "far", scope("app-org.example.Far-1.scope")});
    // A chain in which each process is the child of the one before. From 16 it takes six steps to
    // reach 10, from 15 five. When the walk finds nothing, the process asked for stands for
    // itself, with "process." before its name.
    for (int pid = 11; pid <= 16; ++pid)
        proc({pid, pid - 1, "step"});
    EXPECT_EQ(owner(16), (ProcessOwner{QStringLiteral("process.step"), QStringLiteral("step"), 16}));
    EXPECT_EQ(owner(15)->id, QStringLiteral("org.example.Far")) << "five steps are allowed";

    // A background-only entry is no owner; its parent is tried.
    proc({20, 1, "browser", scope("app-org.example.Browser-9.scope")});
    proc({21, 20, "daemon", scope("app-org.example.Daemon-9.scope")});
    EXPECT_EQ(owner(21)->id, QStringLiteral("org.example.Browser"));

    // The id is what owner() should give; no value means the process is left out of the mixer's
    // apps.
    struct Case {
        const char* what;
        Proc proc;
        std::optional<QString> bundleID;
        std::optional<QString> id;
    };
    // The rows separate system helpers from apps. Without a bundle id, a binary in /usr/libexec,
    // /usr/lib or /usr/sbin has no owner, and neither has PipeWire's server in /usr/bin. The
    // WebKit bundle id wins over the same kind of location. Linux appends " (deleted)" to the exe
    // link once the file is gone; from /home/u the process still gets its plain name, even with an
    // unusable cgroup and no environ file.
    const std::vector<Case> cases{
        {"system location", {30, 1, "helper", "0::/\n", "/usr/libexec/helper"}, {}, {}},
        {"under /usr/lib", {31, 1, "helper", "0::/\n", "/usr/lib/x86_64-linux-gnu/helper"}, {}, {}},
        {"PipeWire's own", {32, 1, "pipewire-pulse", "0::/\n", "/usr/bin/pipewire-pulse"}, {}, {}},
        {"a known helper beats the location",
         {33, 1, "gpu", "0::/\n", "/usr/libexec/gpu"},
         QStringLiteral("com.apple.WebKit.GPU"),
         QStringLiteral("com.apple.WebKit.GPU")},
        {"a bundle id",
         {34, 1, "tool", "0::/\n", "/usr/bin/tool"},
         QStringLiteral("org.example.tool"),
         QStringLiteral("org.example.tool")},
        {"a replaced executable", {35, 1, "afplay", "0::/\n", "/usr/sbin/afplay (deleted)"}, {}, {}},
        {"a bare name",
         {36, 1, "afplay", "weird\n::\n1:name=systemd\n", "/home/u/afplay (deleted)", std::nullopt},
         {},
         QStringLiteral("process.afplay")},
        {"parentheses and spaces", {37, 36, "a) (b c", "0::/\n", "/usr/bin/x"}, {}, QStringLiteral("process.a) (b c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written row by row, just before the question. The last row names pid 36 as its parent,
        // which the row before it has created.
        proc(c.proc);
        const auto found = owner(c.proc.pid, c.bundleID);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id);
    }
    // The name comes from the last part of the bundle id.
    EXPECT_EQ(owner(34)->name, QStringLiteral("tool"));
    // The name "a) (b c" holds a closing parenthesis of its own. A reader that stopped at the
    // first one would take the wrong field for the parent.
    EXPECT_EQ(resolver->parentPID(37), 36);
    // The suffix " (deleted)" is cut off, so the path compares like that of an existing file.
    EXPECT_EQ(resolver->executablePath(35), QStringLiteral("/usr/sbin/afplay"));
}

TEST_F(OwnerFixture, aVanishedPidOrAParentLoopEndsTheWalk)
{
    // Each is the other's parent, so the walk has no natural end. It must stop and fall back to
    // the process's own name.
    proc({40, 41, "loop"});
    proc({41, 40, "loop"});
    EXPECT_EQ(owner(40)->id, QStringLiteral("process.loop"));
    proc({50, 999, "orphan"}); // its parent exited mid-walk
    EXPECT_EQ(owner(50)->id, QStringLiteral("process.orphan"));
    // Nothing under /proc exists for 777, so there is no name to fall back to. A bundle id, as in
    // the next check, is enough for an owner all the same, named after its last part.
    EXPECT_FALSE(owner(777)) << "gone before it was asked";
    EXPECT_EQ(owner(777, QStringLiteral("org.example.Gone"))->name, QStringLiteral("Gone"));
}

// Two clients of one binary that give the sound server different names are two apps; the desktop
// entry around a client still gives its icon and player, not its name.
TEST_F(OwnerFixture, aClientsOwnNameIsTheApp)
{
    proc({60, 1, "pacat", "0::/\n", "/usr/bin/pacat"});
    proc({61, 1, "pacat", "0::/\n", "/usr/bin/pacat"});
    // The id is "client." plus the name, which keeps the two apart though their binary is the
    // same. The last field is the id without the client's name, "process.pacat", and it is equal
    // for both.
    const auto beta = owner(60, {}, QStringLiteral("Beta Podcast"));
    const auto gamma = owner(61, {}, QStringLiteral("Gamma Game"));
    EXPECT_EQ(beta, (ProcessOwner{QStringLiteral("client.Beta Podcast"), QStringLiteral("Beta Podcast"), 60,
                                  std::nullopt, QStringLiteral("process.pacat")}));
    EXPECT_EQ(gamma->id, QStringLiteral("client.Gamma Game"));
    EXPECT_EQ(owner(60), (ProcessOwner{QStringLiteral("process.pacat"), QStringLiteral("pacat"), 60}))
        << "without a name, the binary, which is also its legacy id";

    proc({70, 1, "browser", scope("app-org.example.Browser-2.scope")});
    // The client is a child without a unit, so its entry is found one step up, at pid 70. That
    // entry also comes before the bundle id passed in: org.example.Other appears nowhere in the
    // result.
    proc({71, 70, "audio", "0::/\n"});
    EXPECT_EQ(owner(71, QStringLiteral("org.example.Other"), QStringLiteral("Browser Tab Audio")),
              (ProcessOwner{QStringLiteral("client.Browser Tab Audio"), QStringLiteral("Browser Tab Audio"), 70,
                            QStringLiteral("org.example.Browser"), QStringLiteral("org.example.Browser")}));
    // A system service stays out, whatever it calls itself.
    proc({72, 1, "pipewire", "0::/\n", "/usr/bin/pipewire"});
    EXPECT_FALSE(owner(72, {}, QStringLiteral("PipeWire")));
}

TEST(AppIdentity, theClientsNameFirstThenTheDesktopEntryTheApplicationIDAndTheBinary)
{
    using AppIdentity::Identity;
    using AppIdentity::Sources;
    const Sources::DesktopApp entry{QStringLiteral("org.example.Player"), QStringLiteral("Player")};
    struct Case {
        const char* what;
        Sources sources;
        std::optional<Identity> identity;
        // What the rule before client names gave.
        std::optional<QString> legacyID;
    };
    // Each row gives the client name, desktop entry, application id and binary in that order, and
    // the first usable one decides the id and name. A blank name is passed over, so "  " leads to
    // the entry. The third field of the result is taken from the entry or else the application id,
    // even when the client's name decides. The legacy id follows the same order but leaves the
    // client's name out: "Beta Podcast" with only a binary gives "process.pacat".
    const std::vector<Case> cases{
        {"everything",
         {QStringLiteral("Beta Podcast"), entry, QStringLiteral("org.example.Id"), QStringLiteral("pacat")},
         Identity{QStringLiteral("client.Beta Podcast"), QStringLiteral("Beta Podcast"),
                  QStringLiteral("org.example.Player")},
         QStringLiteral("org.example.Player")},
        {"a name and an application id",
         {QStringLiteral("Gamma Game"), {}, QStringLiteral("org.example.Id"), {}},
         Identity{QStringLiteral("client.Gamma Game"), QStringLiteral("Gamma Game"), QStringLiteral("org.example.Id")},
         QStringLiteral("org.example.Id")},
        {"a blank name",
         {QStringLiteral("  "), entry, {}, {}},
         Identity{QStringLiteral("org.example.Player"), QStringLiteral("Player"), QStringLiteral("org.example.Player")},
         QStringLiteral("org.example.Player")},
        {"an application id",
         {{}, {}, QStringLiteral("org.example.tool"), QStringLiteral("tool-bin")},
         Identity{QStringLiteral("org.example.tool"), QStringLiteral("tool"), QStringLiteral("org.example.tool")},
         QStringLiteral("org.example.tool")},
        {"the binary",
         {{}, {}, {}, QStringLiteral("afplay")},
         Identity{QStringLiteral("process.afplay"), QStringLiteral("afplay"), std::nullopt},
         QStringLiteral("process.afplay")},
        {"nothing", {}, std::nullopt, std::nullopt},
        {"a name and the binary",
         {QStringLiteral("Beta Podcast"), {}, {}, QStringLiteral("pacat")},
         Identity{QStringLiteral("client.Beta Podcast"), QStringLiteral("Beta Podcast"), std::nullopt},
         QStringLiteral("process.pacat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppIdentity::identify(c.sources), c.identity);
        EXPECT_EQ(AppIdentity::legacyID(c.sources), c.legacyID);
    }
}

// What the sound server lists for a stream, parsed as the mixer sees it.
TEST(AppIdentity, comesFromTheStreamsProperties)
{
    // Builds a stream's info as PulseAudio would hand it over. The list is freed before the result
    // is returned, so the parsed input has to hold copies of its texts. The process id arrives as
    // text, "123", and becomes a number.
    const auto parsed = [](const char* name, const char* pid) {
        pa_proplist* list = pa_proplist_new();
        pa_proplist_sets(list, PA_PROP_APPLICATION_NAME, name);
        pa_proplist_sets(list, PA_PROP_APPLICATION_PROCESS_ID, pid);
        pa_proplist_sets(list, PA_PROP_APPLICATION_PROCESS_BINARY, "pacat");
        pa_sink_input_info info{};
        info.index = 4;
        info.proplist = list;
        const PulseConnection::SinkInput input = sinkInputFrom(info);
        pa_proplist_free(list);
        return input;
    };
    const PulseConnection::SinkInput beta = parsed("Beta Podcast", "123");
    const PulseConnection::SinkInput gamma = parsed("Gamma Game", "124");
    EXPECT_EQ(beta.clientName, QStringLiteral("Beta Podcast"));
    EXPECT_EQ(beta.pid, 123);
    EXPECT_FALSE(beta.bundleID);
    // The binary is the same for both streams and no desktop entry is given, so only the client's
    // name can tell them apart.
    const auto identity = [](const PulseConnection::SinkInput& input) {
        return AppIdentity::identify({input.clientName, {}, input.bundleID, QStringLiteral("pacat")});
    };
    EXPECT_EQ(identity(beta)->id, QStringLiteral("client.Beta Podcast"));
    EXPECT_EQ(identity(gamma)->id, QStringLiteral("client.Gamma Game"));
    // An empty name counts as no name, which lets the later sources decide.
    EXPECT_EQ(parsed("", "125").clientName, std::nullopt);
}

TEST(ProcessOwnerResolver, readsThisProcessFromTheRealProc)
{
    // Built without options, so it reads the system's own /proc.
    const ProcessOwnerResolver resolver;
    const auto pid = static_cast<std::int32_t>(::getpid());
    EXPECT_EQ(resolver.parentPID(pid), static_cast<std::int32_t>(::getppid()));
    EXPECT_EQ(resolver.executablePath(pid), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    // Linux keeps at most 15 characters of a process name, so the file name is cut to the same
    // length before comparing.
    EXPECT_EQ(resolver.processName(pid),
              QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName().left(15));
}

TEST(ProcessOwnerResolver, namesOfBundleIdentifiers)
{
    // Takes the last part that is not empty: a trailing dot leads back to "example". With dots
    // alone there is no such part, and the text is returned as it is.
    EXPECT_EQ(ProcessOwnerResolver::readableName(QStringLiteral("com.example.Player")), QStringLiteral("Player"));
    EXPECT_EQ(ProcessOwnerResolver::readableName(QStringLiteral("com.example.")), QStringLiteral("example"));
    EXPECT_EQ(ProcessOwnerResolver::readableName(QStringLiteral("...")), QStringLiteral("..."));
    // The unit loses "app-" and "-12.scope". What remains may start with a launcher's name or be
    // an id as a whole, so both readings are given, the longer one first.
    EXPECT_EQ(ProcessOwnerResolver::desktopIDCandidates("0::/a/app-flatpak-org.example.App-12.scope\n"),
              (QStringList{"flatpak-org.example.App", "org.example.App"}));
}

TEST(AudioAppGrouper, groupsByOwnerAndOrdersPlayingAppsByName)
{
    // Stands in for the resolver: the whole bundle id is the app's id, the part after the slash
    // its name. Pid 7 is assigned to owner 5, like a helper of the process that is left out below.
    const auto owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
        if (!p.bundleID)
            return std::nullopt;
        return ProcessOwner{*p.bundleID, p.bundleID->section(QLatin1Char('/'), 1), p.pid == 7 ? 5 : p.pid};
    };
    // Object id, pid, bundle id and playing flag. Object 5 is dropped as silent, 9 for want of an
    // owner, and 6 and 8 because their owner is pid 5, the one passed to apps(). Aardvark is
    // silent too, but the last argument keeps it.
    const std::vector<AudioProcess> processes{
        {90, 2, QStringLiteral("z/zed"), true},    {12, 2, QStringLiteral("z/zed"), false},
        {3, 3, QStringLiteral("a/Alpha"), true},   {4, 4, QStringLiteral("v/Aardvark"), false},
        {5, 6, QStringLiteral("q/quiet"), false},  {6, 5, QStringLiteral("own/Own"), true},
        {8, 7, QStringLiteral("own2/Ours"), true}, {9, 8, std::nullopt, true},
    };
    const auto apps = AudioAppGrouper::apps(processes, 5, owner,
                                            [](const QString& id) { return id == QLatin1String("v/Aardvark"); });
    QStringList ids;
    for (const AudioApp& app : apps)
        ids << app.id;
    // Playing apps come first, by name, so the silent Aardvark is last although its name sorts
    // before Alpha. Objects 90 and 12 become one app with sorted ids, and it counts as playing
    // because one of the two does.
    EXPECT_EQ(ids, (QStringList{"a/Alpha", "z/zed", "v/Aardvark"}));
    EXPECT_EQ(apps[1].processObjectIDs, (std::vector<std::uint32_t>{12, 90}));
    EXPECT_TRUE(apps[1].isPlaying);
}
