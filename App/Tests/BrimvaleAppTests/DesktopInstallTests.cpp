#include <App/LoginItem/XdgAutostartLoginItem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int timeoutMilliseconds = 120'000;
const QString buildDir = QStringLiteral(BRIMVALE_BINARY_DIR);
const QString appId = QStringLiteral("com.tessmerrow.brimvale");

struct Outcome {
    int code = -1;
    QByteArray output;
};

Outcome runProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitCode(), process.readAll()};
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(1024 * 1024)) : QString();
}

// A key of the [Desktop Entry] group, as written (still escaped).
QString entryValue(const QString& text, const QString& key)
{
    bool inMainGroup = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The program an Exec value of one quoted argument starts: the key-file escapes undone, then the
// quoting, as a launcher reads it.
QString programOfExec(const QString& exec)
{
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            value += next == QLatin1Char('n')   ? QChar('\n')
                     : next == QLatin1Char('t') ? QChar('\t')
                     : next == QLatin1Char('r') ? QChar('\r')
                     : next == QLatin1Char('s') ? QChar(' ')
                                                : next;
        } else {
            value += exec[i];
        }
    }
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return {};
    QString program;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 2 < value.size())
            program += value[++i];
        else if (value[i] == QLatin1Char('%') && value[i + 1] == QLatin1Char('%'))
            program += value[i++];
        else
            program += value[i];
    }
    return program;
}

} // namespace

// Installs into a prefix (or stages one with DESTDIR, as a package build does) and checks what a
// desktop reads: the entry and the description validate, the entry starts the executable of the
// prefix exactly as the autostart entry does, and the icon it names is there.
TEST(DesktopInstall, installsALauncherEntryIconAndDescriptionForThePrefix)
{
    const QString validateEntry = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    ASSERT_FALSE(validateEntry.isEmpty()) << "desktop-file-validate (package desktop-file-utils) is missing";
    ASSERT_FALSE(appstream.isEmpty()) << "appstreamcli (package appstream) is missing";

    struct Case {
        const char* name;
        QString prefix; // relative to the test's folder unless staged
        bool staged;    // DESTDIR is the test's folder and the prefix is absolute
    };
    const std::vector<Case> cases{
        {"plain prefix", QStringLiteral("prefix"), false},
        // Characters the Exec quoting must carry through.
        {"prefix a shell would expand", QStringLiteral("my apps $HOME 100% `x` \"q\""), false},
        {"staged install", QStringLiteral("/opt/brimvale"), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString prefix = testCase.staged ? testCase.prefix : root.filePath(testCase.prefix);
        const QString tree = testCase.staged ? root.path() + prefix : prefix;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DESTDIR"));
        if (testCase.staged)
            environment.insert(QStringLiteral("DESTDIR"), root.path());
        // These files alone: the executable and its library are installed by the executable's tests.
        const Outcome install = runProgram(QStringLiteral(BRIMVALE_CMAKE_COMMAND),
                                           {QStringLiteral("--install"), buildDir, QStringLiteral("--component"),
                                            QStringLiteral("desktop"), QStringLiteral("--prefix"), prefix},
                                           environment);
        ASSERT_EQ(install.code, 0) << install.output.toStdString();

        const QString entryPath = tree + QStringLiteral("/share/applications/") + appId + QStringLiteral(".desktop");
        const QString iconPath = tree + QStringLiteral("/share/icons/hicolor/scalable/apps/") + appId
                                 + QStringLiteral(".svg");
        const QString symbolicIconPath = tree + QStringLiteral("/share/icons/hicolor/symbolic/apps/") + appId
                                         + QStringLiteral("-symbolic.svg");
        const QString metainfoPath = tree + QStringLiteral("/share/metainfo/") + appId
                                     + QStringLiteral(".metainfo.xml");
        ASSERT_TRUE(QFileInfo::exists(entryPath));
        EXPECT_TRUE(QFileInfo::exists(iconPath));
        EXPECT_TRUE(QFileInfo::exists(symbolicIconPath));
        ASSERT_TRUE(QFileInfo::exists(metainfoPath));

        // Hints and warnings count too: a clean entry prints nothing.
        const Outcome entryCheck = runProgram(validateEntry, {entryPath});
        EXPECT_EQ(entryCheck.code, 0) << entryCheck.output.toStdString();
        EXPECT_TRUE(entryCheck.output.trimmed().isEmpty()) << entryCheck.output.toStdString();
        const Outcome metainfoCheck = runProgram(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                             QStringLiteral("--strict"), metainfoPath});
        EXPECT_EQ(metainfoCheck.code, 0) << metainfoCheck.output.toStdString();

        const QString entry = readText(entryPath);
        for (const char* key : {"Name", "Comment", "Categories"})
            EXPECT_FALSE(entryValue(entry, QString::fromLatin1(key)).isEmpty()) << key;
        EXPECT_EQ(entryValue(entry, QStringLiteral("X-GNOME-UsesNotifications")), QStringLiteral("true"));
        EXPECT_EQ(entryValue(entry, QStringLiteral("Icon")), appId);
        const QString metainfo = readText(metainfoPath);
        EXPECT_TRUE(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">") + appId
                                      + QStringLiteral(".desktop</launchable>")));

        // The launcher starts what the autostart entry of the installed application starts: the
        // executable at its final place, not the staging folder.
        const QString exec = entryValue(entry, QStringLiteral("Exec"));
        const Brimvale::XdgAutostartLoginItem autostart(root.filePath(QStringLiteral("autostart.desktop")),
                                                        prefix + QStringLiteral("/bin/brimvale"));
        EXPECT_EQ(exec, entryValue(autostart.entryText(), QStringLiteral("Exec")));
        EXPECT_EQ(programOfExec(exec), prefix + QStringLiteral("/bin/brimvale"));
    }
}

// A black island on a transparent ground, whatever size the desktop draws it at.
TEST(DesktopInstall, theIconIsABlackIslandOnATransparentGround)
{
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        QImageReader reader(QStringLiteral(BRIMVALE_SOURCE_DIR "/data/com.tessmerrow.brimvale.svg"));
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        const QRgb body = image.pixel(size * 3 / 10, size / 2);
        EXPECT_EQ(qAlpha(body), 255);
        EXPECT_EQ(qGray(body), 0);
    }
}
