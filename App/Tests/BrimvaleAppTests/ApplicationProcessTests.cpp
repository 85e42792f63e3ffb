#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <StandInTrayHost.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Waits on the process and the bus only; never a fixed delay.
constexpr int timeoutMilliseconds = 20'000;
// The build passes the folder in as a string literal, which the preprocessor's output joins to the
// path at compile time.
const QString executable = QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale");
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

// The built application under an X server and a bus of the test's own, with settings of its own.
class Application {
public:
    Application(const QString& home, const QString& busAddress, const QByteArray& display,
                const QStringList& arguments = {})
    {
        // Starts from the caller's environment, so library paths and the like still work, and then
        // overrides what would tie the process to the user's own session.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Together with the forced xcb platform below, this keeps the windows on the private X
        // server, where xdotool looks for them.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // `writeDefaults` writes below this same folder, so the two paths have to change together.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        // Log lines then hold the bare message, whatever pattern the caller's environment sets.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        m_process.setProcessEnvironment(environment);
        // Qt's messages normally go to standard error; merging the channels lets a single
        // `readAll` collect them along with standard output.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Returns without waiting for the application to be ready, so each test has to wait for a
        // sign of its own.
        m_process.start(executable, arguments);
    }
    ~Application()
    {
        // Keeps a failed assertion from leaving the process behind. The kill can't be ignored by
        // the process, and the wait collects it before the X server and bus go away.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(timeoutMilliseconds);
        }
    }

    QProcess& process() { return m_process; }
    // Searches everything logged so far, so text that came before the call counts as well. The
    // wait also stops when the process ends, which avoids sitting out the full timeout after a
    // crash; the last check then decides whether the text was really there.
    bool waitForLog(const QString& text)
    {
        return QTest::qWaitFor(
                   [&] {
                       m_log += QString::fromUtf8(m_process.readAll());
                       return m_log.contains(text) || m_process.state() == QProcess::NotRunning;
                   },
                   timeoutMilliseconds)
               && m_log.contains(text);
    }
    // The exit status of a normal exit within `milliseconds`, else -1.
    int waitForExit(int milliseconds = timeoutMilliseconds)
    {
        // Call this while the process still counts as running: `waitForFinished` also returns
        // false for one already known to have ended, so a second call gives -1 even after a clean
        // exit.
        if (!m_process.waitForFinished(milliseconds) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    // Adds the unread output to what `waitForLog` has already taken, so a failure message shows
    // the whole log and not just its tail.
    QString log() { return m_log += QString::fromUtf8(m_process.readAll()); }

private:
    QProcess m_process;
    QString m_log;
};

// Call it before starting the application, which would otherwise start without these settings. A
// failed `ASSERT_TRUE` leaves only this function, not the test that called it.
void writeDefaults(const QString& home, const QByteArray& json)
{
    QDir().mkpath(home + QStringLiteral("/config/brimvale"));
    QFile file(home + QStringLiteral("/config/brimvale/defaults.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

// The windows named Brimvale that are mapped, as xdotool finds them.
QStringList visibleBrimvaleWindows(const QByteArray& display)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), QStringLiteral("Brimvale")});
    // No match gives no output and so an empty list, but a missing xdotool or a timeout can look
    // the same. An empty result alone therefore doesn't prove that no window is shown.
    xdotool.waitForFinished(timeoutMilliseconds);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Tests declare this before their `Application`, so the process is ended first and the display,
// bus and home folder are taken down after it.
struct Session {
    TestSupport::PrivateXServer display;
    TestSupport::PrivateBus bus;
    QTemporaryDir home;
    bool isValid() const { return display.isValid() && bus.isValid() && home.isValid(); }
};

} // namespace

TEST(ApplicationProcess, aSecondLaunchHandsOverToTheFirstWhichShowsItsSettings)
{
    Session session;
    ASSERT_TRUE(session.isValid());
    // Marks onboarding as done, so the welcome window doesn't get in the way of the count of
    // windows taken below.
    writeDefaults(session.home.path(), R"({"onboarding.completed": true})");
    Application first(session.home.path(), session.bus.address(), session.display.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true));
    // Serves as the baseline: the first copy may already have a matching window, so the test looks
    // for a growing count and not merely for a window.
    const QStringList before = visibleBrimvaleWindows(session.display.display());

    // Same home, bus and display as the first copy; the shared bus is where it can find the
    // service name already owned.
    Application second(session.home.path(), session.bus.address(), session.display.display(),
                       {QStringLiteral("--some-option")});
    // An exit status of 0 within five seconds means it neither stayed open as a second copy nor
    // ended with an error.
    EXPECT_EQ(second.waitForExit(5000), 0) << second.log().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return visibleBrimvaleWindows(session.display.display()).size() > before.size(); }, timeoutMilliseconds))
        << "the first copy showed no settings window";
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(ApplicationProcess, aFirstLaunchOpensTheWelcomeWindow)
{
    // No defaults are written here, and that alone is what makes this a first launch.
    Session session;
    ASSERT_TRUE(session.isValid());
    Application application(session.home.path(), session.bus.address(), session.display.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visibleBrimvaleWindows(session.display.display()).isEmpty(); },
                                timeoutMilliseconds));
}

// Only a first argument "status" is the command line; anything else starts the application,
// and a quit with nothing turned on ends it at once, well before the modules' 2 s.
TEST(ApplicationProcess, otherArgumentsStartTheApplicationAndSigtermEndsItAtOnce)
{
    // The last list has "status" in second place, which must not be taken for the command line.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"--unknown", "extra"}, QStringList{"show", "status"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Session session;
        ASSERT_TRUE(session.isValid());
        writeDefaults(session.home.path(), R"({"onboarding.completed": true})");
        Application application(session.home.path(), session.bus.address(), session.display.display(), arguments);
        ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << application.log().toStdString();
        // Started only once the name is owned, so the time spent starting up isn't counted against
        // the quit.
        QElapsedTimer elapsed;
        elapsed.start();
        application.process().terminate();
        EXPECT_EQ(application.waitForExit(), 0);
        // The wait above allows 20 seconds, so this is the real limit: 1500 ms lies below the 2 s
        // the modules may take, and a quit that sat out that wait would fail here.
        EXPECT_LT(elapsed.elapsed(), 1500);
    }
}

TEST(ApplicationProcess, withoutASessionBusStartsAlone)
{
    Session session;
    ASSERT_TRUE(session.isValid());
    writeDefaults(session.home.path(), R"({"onboarding.completed": true})");
    // Points at a socket inside the fresh home folder that nothing creates, so connecting fails.
    // With no bus there is no name to wait for, and the log has to tell when startup is done.
    Application application(session.home.path(), QStringLiteral("unix:path=") + session.home.filePath("no-bus"),
                            session.display.display());
    EXPECT_TRUE(application.waitForLog(QStringLiteral("No session bus: starting alone")));
    EXPECT_TRUE(application.waitForLog(QStringLiteral("Not listening for statuses")));
    // Having no bus must not end the application; it has to keep running and still quit cleanly
    // when told to.
    EXPECT_EQ(application.process().state(), QProcess::Running);
    application.process().terminate();
    EXPECT_EQ(application.waitForExit(), 0);
}

TEST(ApplicationProcess, theStatusCommandLineNeedsNoDisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the process could not open a window on X, so finishing normally shows that
    // this path gets by without one.
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(executable, {QStringLiteral("status"), QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(timeoutMilliseconds));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("--source"));
}

TEST(ApplicationProcess, registersItsTrayItemWhoseMenuQuits)
{
    Session session;
    ASSERT_TRUE(session.isValid());
    TestSupport::StandInTrayHost tray(session.bus);
    // The host has to be there first, so that the application finds a tray to register with as it
    // starts.
    ASSERT_TRUE(tray.start());
    writeDefaults(session.home.path(), R"({"onboarding.completed": true})");
    Application application(session.home.path(), session.bus.address(), session.display.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.registeredItems().isEmpty(); }, timeoutMilliseconds));
    const QString item = tray.registeredItems().constFirst();

    const QList<TestSupport::StandInTrayHost::MenuEntry> entries = tray.menu(item);
    ASSERT_FALSE(entries.isEmpty());
    QStringList labels;
    int switches = 0;
    for (const auto& entry : entries) {
        // Entries with a checkmark are only counted, so the labels compared below are the fixed
        // ones. Entries with no label, such as separators, are left out of both.
        if (entry.properties.value(QStringLiteral("toggle-type")) == QStringLiteral("checkmark")) {
            ++switches;
            continue;
        }
        if (!entry.label().isEmpty())
            labels << entry.label();
    }
    EXPECT_EQ(labels, (QStringList{"Modules", QString::fromUtf8("Settings…"), "Quit Brimvale"}));
    // An exact count: adding or removing a checkmark entry in the menu means changing this number.
    EXPECT_EQ(switches, 13);
    EXPECT_TRUE(tray.click(item, QStringLiteral("Quit Brimvale")));
    EXPECT_EQ(application.waitForExit(2500), 0);
}

TEST(ApplicationProcess, registersNoTrayItemWhenTheTrayIsTurnedOff)
{
    Session session;
    ASSERT_TRUE(session.isValid());
    TestSupport::StandInTrayHost tray(session.bus);
    ASSERT_TRUE(tray.start());
    writeDefaults(session.home.path(), R"({"onboarding.completed": true, "app.showsMenuBarIcon": false})");
    Application application(session.home.path(), session.bus.address(), session.display.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true));
    // A round trip through the application's event loop: the tray is made in the same turn as
    // the name claim, so any registration would have reached the watcher before this answer.
    const QDBusMessage introspected = session.bus.call(serviceName, QStringLiteral("/com/tessmerrow/brimvale"),
                                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                       QStringLiteral("Introspect"));
    ASSERT_EQ(introspected.type(), QDBusMessage::ReplyMessage);
    // Finding the method name in the answer shows that it came from the application's own object
    // and not from an empty path, so the round trip did pass through the application.
    EXPECT_TRUE(introspected.arguments().value(0).toString().contains(QStringLiteral("Reopen")));
    EXPECT_TRUE(tray.registeredItems().isEmpty());
}

namespace {

// The item's pixmaps as a host receives them: ARGB32 in network byte order.
QList<QImage> trayPixmaps(const QVariant& property)
{
    QList<QImage> images;
    const QDBusArgument pixmaps = property.value<QDBusArgument>();
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        // Drops an entry whose byte count doesn't fit its size; 22 by 22 needs 22 * 22 * 4 = 1936
        // bytes. The pixel loop below relies on this, since it indexes the bytes without checking.
        // The wider type keeps the product from overflowing an `int`.
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows follow one another without padding. With a width of 22, the pixel at x = 3,
                // y = 2 starts at byte (2 * 22 + 3) * 4 = 188.
                const uchar* pixel = data + (qsizetype(y) * width + x) * 4;
                // Network order puts alpha first, then red, green and blue, while `qRgba` takes
                // alpha last. Going byte by byte gives the same result on either endianness.
                image.setPixel(x, y, qRgba(pixel[1], pixel[2], pixel[3], pixel[0]));
            }
        }
        images << image;
    }
    pixmaps.endArray();
    return images;
}

// The pixels of `image`, drawn over `panel`, that stand out from it.
int pixelsStandingOut(const QImage& image, QColor panel)
{
    // A format without alpha, filled with the panel's colour first, so that transparent parts of
    // the icon end up as plain panel and don't count.
    QImage drawn(image.size(), QImage::Format_RGB32);
    drawn.fill(panel);
    // The painter is a temporary that ends with this statement, so drawing is finished before the
    // pixels are read.
    QPainter(&drawn).drawImage(0, 0, image);
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Compares grey levels from 0 to 255. On black a pixel counts from 97 upwards, on
            // white from 158 downwards, so a mid grey of 128 stands out on both panels, while pure
            // white does so only on the dark one.
            if (std::abs(qGray(drawn.pixel(x, y)) - qGray(panel.rgb())) > 96)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(ApplicationProcess, itsTrayItemOffersTheThemedIconAndPixmapsThatShowOnDarkAndLightPanels)
{
    struct Case {
        const char* name;
        bool symbolicInstalled;
        QString iconName;
    };
    // The expected name depends on whether the symbolic file can be found, so each case gets a new
    // session and the file from one can't reach the other.
    const Case cases[] = {
        {"a theme without the symbolic variant", false, QStringLiteral("com.tessmerrow.brimvale")},
        {"the symbolic variant installed", true, QStringLiteral("com.tessmerrow.brimvale-symbolic")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        ASSERT_TRUE(session.isValid());
        TestSupport::StandInTrayHost tray(session.bus);
        ASSERT_TRUE(tray.start());
        writeDefaults(session.home.path(), R"({"onboarding.completed": true})");
        if (c.symbolicInstalled) {
            // Where an installation for this user puts it.
            const QString apps = session.home.filePath(QStringLiteral("data/icons/hicolor/symbolic/apps"));
            // The application's `XDG_DATA_HOME` is the `data` folder of this home. The file is put
            // there before the start, so it is present when the icon name is chosen.
            ASSERT_TRUE(QDir().mkpath(apps));
            ASSERT_TRUE(QFile::copy(QStringLiteral(BRIMVALE_SOURCE_DIR "/data/com.tessmerrow.brimvale-symbolic.svg"),
                                    apps + QStringLiteral("/com.tessmerrow.brimvale-symbolic.svg")));
        }
        Application application(session.home.path(), session.bus.address(), session.display.display());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.registeredItems().isEmpty(); }, timeoutMilliseconds));
        const QString item = tray.registeredItems().constFirst();
        // `Get` returns its value wrapped in a D-Bus variant, which is unwrapped here so that
        // callers receive the bare property.
        const auto property = [&](const QString& name) {
            const QDBusMessage reply = session.bus.call(
                item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
            return reply.arguments().value(0).value<QDBusVariant>().variant();
        };

        EXPECT_EQ(property(QStringLiteral("IconName")).toString().toStdString(), c.iconName.toStdString());
        const QList<QImage> pixmaps = trayPixmaps(property(QStringLiteral("IconPixmap")));
        // Without this check an empty list would skip the loop below and the test would pass
        // having looked at nothing.
        ASSERT_FALSE(pixmaps.isEmpty());
        for (const QImage& pixmap : pixmaps) {
            SCOPED_TRACE(pixmap.width());
            // For 22 by 22 the area is 484 and a tenth, in whole numbers, is 48, so at least 49
            // pixels must stand out on each panel.
            const int area = pixmap.width() * pixmap.height();
            // A tenth of the square at least: a glyph, not a stray pixel.
            EXPECT_GT(pixelsStandingOut(pixmap, Qt::black), area / 10) << "unseen on a dark panel";
            EXPECT_GT(pixelsStandingOut(pixmap, Qt::white), area / 10) << "unseen on a light panel";
        }
    }
}
