/*
 * Runs the shipments module against the real desktop opener and clipboard of an X11 session, with
 * a shell script in place of the browser launcher. A test that locates parcels first creates an
 * OpenerEnvironment, which points PATH at the script or at an empty folder, then builds a
 * LiveModule, adds parcels and calls locateShipment. The script writes its arguments to a record
 * file, which opened() reads back. The clipboard, the process environment and the opener found by
 * the desktop layer are shared by the whole run, so the test with no opener has to come before
 * those that use the script.
 */
#include <ModuleShipments/ShipmentsModule.h>

#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ManualScheduler.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ModuleShipments;

namespace {

// A stand-in `xdg-open`, first on PATH, that writes the address it was given to the file named
// by SHIPMENTS_TEST_OPENED (written whole, then moved into place). One folder for the whole
// run: the desktop layer remembers the opener it found.
class StubOpener {
public:
    static StubOpener& forThisRun()
    {
        // Built on first use and kept until the process ends, so the script stays at one path for
        // the tests that ask for it.
        static StubOpener stub;
        return stub;
    }

    // The stub's folder first, then the rest of the search path.
    QString path() const { return m_folder.path() + u':' + QString::fromLocal8Bit(qgetenv("PATH")); }

private:
    StubOpener()
    {
        const QString script = m_folder.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Each argument is printed on its own line, so an opener started with two arguments would
        // show up as two entries in opened(). The final move makes the record appear in one step:
        // a reader that finds the file finds all of it.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$SHIPMENTS_TEST_OPENED.part\"\n"
                   "mv \"$SHIPMENTS_TEST_OPENED.part\" \"$SHIPMENTS_TEST_OPENED\"\n");
        file.close();
        // Without the execute bit, a search along PATH would pass the script over.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_folder;
};

// PATH, BROWSER and the record file for one test, restored after it.
class OpenerEnvironment {
public:
    // Saves the old values in the initialiser list, before the body changes any of them.
    explicit OpenerEnvironment(const QString& searchPath)
        : m_path(qgetenv("PATH"))
        , m_browser(qgetenv("BROWSER"))
        , m_defaultBrowser(qgetenv("DEFAULT_BROWSER"))
    {
        qputenv("PATH", searchPath.toLocal8Bit());
        // Qt can also take a browser from these two variables, so a value set on the developer's
        // machine could provide an opener where a test expects none.
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        // The script inherits this variable and learns from it where to write.
        qputenv("SHIPMENTS_TEST_OPENED", recordPath().toLocal8Bit());
    }
    ~OpenerEnvironment()
    {
        qputenv("PATH", m_path);
        // qgetenv gives a null array for a variable that was not set. Such a variable stays unset
        // here instead of coming back as an empty one.
        if (!m_browser.isNull())
            qputenv("BROWSER", m_browser);
        if (!m_defaultBrowser.isNull())
            qputenv("DEFAULT_BROWSER", m_defaultBrowser);
        qunsetenv("SHIPMENTS_TEST_OPENED");
    }

    QString recordPath() const { return m_records.filePath(QStringLiteral("opened")); }

    // The addresses the stub was started with; waits on the real process, at most 10 s.
    QStringList opened() const
    {
        // Watching starts before the first look at the file, so a record moved into place between
        // that look and loop.exec() still ends the loop. The folder is watched because the file
        // does not exist yet.
        QFileSystemWatcher watcher({m_records.path()});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(recordPath()))
                loop.quit();
        });
        // If nothing is recorded in time, the loop ends anyway, the file cannot be opened and the
        // result is an empty list, so the caller's comparison fails instead of hanging.
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        if (!QFile::exists(recordPath()))
            loop.exec();
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    // Each environment has a folder of its own, so a record from one test cannot answer for
    // another.
    QTemporaryDir m_records;
    QByteArray m_path;
    QByteArray m_browser;
    QByteArray m_defaultBrowser;
};

// Puts an HTML and a plain form on the clipboard, so a test can tell untouched content, with its
// HTML still there, from content that was replaced.
void fillClipboard()
{
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>earlier</b>"));
    data->setText(QStringLiteral("earlier"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Members are built from top to bottom and destroyed in reverse. The module is handed pointers to
// the ones above it, so it must stay last.
struct LiveModule {
    HubCore::InMemoryDefaults defaults;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster replies;
    QStringList islandTabs;
    ShipmentsModule module{{
        .defaults = &defaults,
        .tracker = ShipmentTracker::Environment::live(),
        .replies = &replies,
        .scheduler = &scheduler,
        .openIsland = [this](const QString& tab) { islandTabs.append(tab); },
    }};
};

} // namespace

TEST(LiveOpener, runsOnAnX11Display) { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }

// First in the run, before the desktop layer has found any opener.
TEST(LiveOpener, withNoOpenerOnPathIsRefusedAndLeavesTheClipboard)
{
    QTemporaryDir empty;
    OpenerEnvironment environment(empty.path());
    fillClipboard();
    LiveModule live;
    live.module.store().add(QStringLiteral("KG12345"), ShipmentCarrier::kolayGelsin, QString(),
                            QDateTime::currentDateTimeUtc());

    TestSupport::ExpectedMessages expected;
    // Both messages are registered before the call that logs them. The first is worded by Qt, the
    // second by the module.
    expected.expectWarning(QRegularExpression(QStringLiteral("Unable to detect a web browser")));
    expected.expect(QtCriticalMsg,
                    QRegularExpression(QStringLiteral("^Could not open the tracking page of kolayGelsin$")));
    const ShipmentAnswer answer = live.module.commands().locateShipment(std::nullopt);
    EXPECT_EQ(answer.outcome.detail, QStringLiteral("Could not open"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_FALSE(QFile::exists(environment.recordPath()));
}

TEST(LiveOpener, locatingTheOnlyParcelOpensExactlyItsPageAndPostsTheReply)
{
    OpenerEnvironment environment(StubOpener::forThisRun().path());
    fillClipboard();
    LiveModule live;
    // Typed in lower case with spaces, while the address expected below carries 1Z999AA1: the page
    // is built from the normalised number.
    live.module.store().add(QStringLiteral("1z 999 aa1"), ShipmentCarrier::ups, QStringLiteral("Shoes"),
                            QDateTime::currentDateTimeUtc());

    const ShipmentAnswer answer = live.module.commands().locateShipment(std::nullopt);
    EXPECT_EQ(answer.outcome.detail, QStringLiteral("Opened"));
    EXPECT_FALSE(answer.showsList);
    // The script is a separate process and may finish after locateShipment has returned, so this
    // waits for its record. Comparing the whole list also rules out an extra argument.
    EXPECT_EQ(environment.opened(),
              QStringList{
                  QStringLiteral("https://%1/track?loc=tr_TR&tracknum=1Z999AA1").arg(siteHost(ShipmentCarrier::ups))});
    // An assertion rather than an expectation, because front() on an empty container is undefined.
    ASSERT_EQ(live.replies.posted.size(), 1u);
    EXPECT_EQ(live.replies.posted.front().title(), QStringLiteral("Shoes"));
    EXPECT_TRUE(live.islandTabs.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"))
        << "a page with the number copies nothing";
}

TEST(LiveOpener, aPageWithoutTheNumberLeavesOnlyTheNumberOnTheClipboard)
{
    OpenerEnvironment environment(StubOpener::forThisRun().path());
    fillClipboard();
    LiveModule live;
    live.module.store().add(QStringLiteral("mng-12345"), ShipmentCarrier::mng, QString(),
                            QDateTime::currentDateTimeUtc());

    const ShipmentAnswer answer = live.module.commands().locateShipment(std::nullopt);
    EXPECT_EQ(answer.outcome.detail, QStringLiteral("Number copied"));
    EXPECT_EQ(environment.opened(),
              QStringList{QStringLiteral("https://%1/gonderitakip").arg(siteHost(ShipmentCarrier::mng))});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("MNG-12345"));
    // HTML left over from fillClipboard would let a rich text field paste the earlier text, so the
    // whole content must be replaced, not just its plain form.
    EXPECT_FALSE(data->hasHtml());
}

TEST(LiveOpener, severalParcelsOpenTheIslandAndNoPage)
{
    OpenerEnvironment environment(StubOpener::forThisRun().path());
    LiveModule live;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    live.module.store().add(QStringLiteral("11111"), ShipmentCarrier::ups, QString(), now);
    live.module.store().add(QStringLiteral("22222"), ShipmentCarrier::aras, QString(), now.addSecs(1));

    // No parcel is named. With one in the store the command opens its page; with two it asks for
    // the list through the openIsland callback, which records the tab.
    const ShipmentAnswer answer = live.module.commands().locateShipment(std::nullopt);
    EXPECT_TRUE(answer.showsList);
    EXPECT_EQ(live.islandTabs, QStringList{QStringLiteral("shipments")});
    EXPECT_TRUE(live.replies.posted.empty());
    EXPECT_FALSE(QFile::exists(environment.recordPath()));
}
