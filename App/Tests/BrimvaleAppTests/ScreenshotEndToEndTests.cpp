/*
 * Starts the real application on a private bus with a temporary home and drives its screenshot
 * actions through gdbus. One test drops a drawn picture into the watched Desktop and asks until
 * the text in it is found. The other checks the answer while the module is turned off. Both wait
 * for the application to own its bus name before the first call, and both end with a clean quit.
 */
#include <TestSupport/AutomationCall.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/RunningApplication.h>
#include <TestSupport/PrivateBus.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::RunningApplication;

// The name the application takes on the bus. A call made before it has an owner would have nobody
// to answer it.
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

using Answer = TestSupport::GdbusAnswer;

// `gdbus call` on the automation object, as a script would run an action.
Answer perform(const QString& busAddress, const QStringList& arguments)
{
    return TestSupport::gdbus(busAddress, QStringLiteral("Perform"), arguments);
}

// The application with a home of its own, whose Desktop is the screenshot folder it watches.
struct ScreenshotApp {
    explicit ScreenshotApp(bool enabled)
        : app(bus.address(),
              enabled ? QByteArray(R"({"module.screenshots.enabled": true})")
                      : QByteArray(R"({"module.screenshots.enabled": false})"),
              {}, [this] {
                  // This lambda is called on the spot, so the Desktop folder exists before the
                  // application starts.
                  QProcessEnvironment extra;
                  extra.insert(QStringLiteral("HOME"), home.path());
                  QDir().mkpath(desktop());
                  return extra;
              }())
    {
    }
    QString desktop() const { return home.filePath(QStringLiteral("Desktop")); }
    Answer latest() { return perform(bus.address(), {"LatestScreenshotIntent", "{}"}); }
    Answer search(const QString& text)
    {
        // Builds GVariant text, in which angle brackets mark a variant: "quarterly" becomes
        // {'text': <'quarterly'>}. The text is inserted as it stands, so it must not contain a
        // single quote.
        return perform(bus.address(), {"SearchScreenshotsIntent", "{'text': <'" + text + "'>}"});
    }

    // The application's arguments use the home and the bus, so both are declared first. In reverse
    // order, the application is also destroyed before either of them.
    QTemporaryDir home;
    TestSupport::PrivateBus bus;
    RunningApplication app;
};

TEST(ScreenshotEndToEnd, indexesADroppedScreenshotWithTesseractAndFindsIt)
{
    ScreenshotApp s(true);
    ASSERT_TRUE(s.bus.isValid());
    ASSERT_TRUE(s.bus.waitForOwner(serviceName, true)) << s.app.lines().join('\n').toStdString();
    // The runner waits for the module to be ready: watching has begun once this answers.
    const Answer empty = s.latest();
    ASSERT_EQ(empty.exitCode, 0) << empty.error.toStdString();
    EXPECT_TRUE(empty.output.contains(QStringLiteral("No screenshots have been indexed yet.")))
        << empty.output.toStdString();

    QImage image(1000, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(50, 110, QStringLiteral("Quarterly report draft"));
    // Painting has to be finished before the image is saved.
    painter.end();
    // Saved beside the Desktop and then renamed into it, so the watched folder receives a complete
    // file in one step and never a half-written one.
    const QString staged = s.home.filePath(QStringLiteral("staged.png"));
    ASSERT_TRUE(image.save(staged));
    const QString dropped = QDir(s.desktop()).filePath(QStringLiteral("Screenshot 2025-01-03 10-00-00.png"));
    ASSERT_TRUE(QFile::rename(staged, dropped));

    // Recognition takes real time: ask again until the index has it.
    Answer found;
    TestSupport::waitUntil(
        [&] {
            // The picture says "Quarterly" and the search "quarterly", so a match also shows that
            // case is ignored. The last answer is kept for the failure message.
            found = s.search(QStringLiteral("quarterly"));
            return found.output.contains(QStringLiteral("One screenshot mentions"));
        },
        60'000);
    EXPECT_TRUE(found.output.contains(QStringLiteral("One screenshot mentions"))) << found.output.toStdString();

    const Answer latest = s.latest();
    EXPECT_TRUE(latest.output.contains(QStringLiteral("'file': <'") + dropped + QStringLiteral("'>")))
        << latest.output.toStdString();

    // A required text missing, and a text of the wrong type: D-Bus errors, and the app lives on.
    EXPECT_NE(perform(s.bus.address(), {"SearchScreenshotsIntent", "{}"}).exitCode, 0);
    EXPECT_NE(perform(s.bus.address(), {"SearchScreenshotsIntent", "{'text': <42>}"}).exitCode, 0);
    // An ordinary call still succeeds after the two refused ones.
    EXPECT_EQ(s.latest().exitCode, 0);
    EXPECT_EQ(s.app.quit(), 0);
}

TEST(ScreenshotEndToEnd, carriesNoFileWhileTheModuleIsOff)
{
    ScreenshotApp s(false);
    ASSERT_TRUE(s.bus.isValid());
    ASSERT_TRUE(s.bus.waitForOwner(serviceName, true)) << s.app.lines().join('\n').toStdString();
    const Answer latest = s.latest();
    // A module that is off is a normal answer with exit code 0, not a D-Bus error.
    EXPECT_EQ(latest.exitCode, 0) << latest.error.toStdString();
    EXPECT_TRUE(latest.output.contains(QStringLiteral("turned off"))) << latest.output.toStdString();
    // The quotes are part of the search, so the word file in the message alone would not trip
    // this; only a key of that name would.
    EXPECT_FALSE(latest.output.contains(QStringLiteral("'file'")));
    EXPECT_EQ(s.app.quit(), 0);
}

} // namespace
