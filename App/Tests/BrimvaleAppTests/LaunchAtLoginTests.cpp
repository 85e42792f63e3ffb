/*
 * Tests opening the application at login through an XDG autostart entry, from the switch in
 * settings down to the bytes of the file. ConfigHome redirects XDG_CONFIG_HOME to a temporary
 * folder and has to be made before standardPath() is asked for the entry's place. The toggle
 * passes a click to the login item, then shows the state that the item reports and, after a
 * failure, a line naming the folder. The remaining tests use the item more directly, for a write
 * that runs out of room, for entries edited by hand and for the quoting of the executable's path.
 */
#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/Settings/LaunchAtLoginToggle.h>

#include <HubDesign/Components/SettingsForm.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FileSizeLimit.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

// XDG_CONFIG_HOME pointed at a folder of the test's own, and put back afterwards.
class ConfigHome {
public:
    // qgetenv answers an empty array both for an unset variable and for an empty one, so a
    // separate flag records which it was. The variable belongs to the whole process, and later
    // tests would see a value left behind.
    ConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    // The destructor's body runs before the members go, so the variable stops naming the folder
    // before the folder is deleted.
    ~ConfigHome()
    {
        if (m_hadPrevious)
            qputenv("XDG_CONFIG_HOME", m_previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    QString autostart() const { return path(QStringLiteral("autostart")); }
    QString entry() const { return path(QStringLiteral("autostart/com.tessmerrow.brimvale.desktop")); }

    // Makes the parent folders first, since QFile does not. A failed ASSERT leaves only this
    // helper: the test is marked as failed, but its caller carries on.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// The tests only have this path written into entries and never run it, so no such program needs to
// be installed.
const QString executable = QStringLiteral("/opt/brimvale/bin/brimvale");

QString failureText(const QString& folder)
{
    return QStringLiteral(
               "Could not change the login item. Check that the autostart folder %1 can be written to, then try again.")
        .arg(folder);
}

TEST(LaunchAtLoginToggle, TheSwitchWritesAndRemovesTheAutostartEntry)
{
    const ConfigHome home;
    XdgAutostartLoginItem item(XdgAutostartLoginItem::standardPath(), executable);
    // Fatal on purpose: if the path did not follow XDG_CONFIG_HOME, the clicks below would change
    // the autostart folder of whoever runs the tests.
    ASSERT_EQ(item.filePath(), home.entry());
    LaunchAtLoginToggle toggle(item);
    QCheckBox* box = toggle.control()->toggle();
    EXPECT_EQ(box->text(), QStringLiteral("Open at login"));
    EXPECT_FALSE(box->isChecked());

    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(toggle.descriptionText().isEmpty());
    QFile file(home.entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Brimvale\n"
                                         "Exec=\"/opt/brimvale/bin/brimvale\"\n"
                                         "Terminal=false\n"));
    EXPECT_TRUE(LaunchAtLoginToggle(item).opensAtLogin()) << "a new toggle reads the entry back";

    box->click();
    EXPECT_FALSE(box->isChecked());
    // Turning the switch off removes the file; it does not leave an entry with Hidden=true.
    EXPECT_FALSE(QFileInfo::exists(home.entry()));
    EXPECT_TRUE(toggle.descriptionText().isEmpty());
}

TEST(LaunchAtLoginToggle, AFailedChangeShowsTheFolderAndLeavesNoPartialEntry)
{
    struct Case {
        const char* name;
        // Makes the change fail; root ignores permissions, so these are shapes, not modes.
        std::function<void(const ConfigHome&)> obstruct;
        // Undoes obstruct, so that the second click can succeed in the same folder.
        std::function<void(const ConfigHome&)> clear;
    };
    // In the first case a file stands where the autostart folder should be made. In the second the
    // folder is there, but the entry's own name is taken by a folder, and the child inside keeps
    // it from being deleted as an empty one could be.
    const Case cases[] = {
        {"autostart is a regular file",
         [](const ConfigHome& home) { home.write(QStringLiteral("autostart"), "not a folder"); },
         [](const ConfigHome& home) { QFile::remove(home.autostart()); }},
        {"the entry's place is a folder",
         [](const ConfigHome& home) { QDir().mkpath(home.entry() + QStringLiteral("/inside")); },
         [](const ConfigHome& home) { QDir(home.entry()).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigHome home;
        c.obstruct(home);
        TestSupport::ExpectedMessages expected;
        // The pattern accepts either warning, so one expectation serves both cases.
        expected.expectWarning(
            QRegularExpression(QStringLiteral("^Cannot (make the autostart folder|write the autostart entry)")));
        XdgAutostartLoginItem item(XdgAutostartLoginItem::standardPath(), executable);
        LaunchAtLoginToggle toggle(item);
        QCheckBox* box = toggle.control()->toggle();

        box->click();
        EXPECT_FALSE(box->isChecked()) << "shows what the system reports, not the request";
        EXPECT_TRUE(toggle.failed());
        EXPECT_EQ(toggle.descriptionText(), failureText(home.autostart()));
        ASSERT_NE(toggle.control()->descriptionLabel(), nullptr);
        EXPECT_FALSE(toggle.control()->descriptionLabel()->isHidden());
        EXPECT_EQ(toggle.control()->descriptionLabel()->text(), failureText(home.autostart()));
        // QDir::Hidden makes a leftover temporary file count even if its name starts with a dot.
        // The list is empty in the first case, where autostart is no folder, and in the second it
        // may hold only the obstructing folder, which bears the entry's name.
        const QStringList left =
            QDir(home.autostart()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("com.tessmerrow.brimvale.desktop")})
            << left.join(QLatin1Char(' ')).toStdString();

        c.clear(home);
        // The box went back to unchecked after the failure, so this click asks for the entry again
        // and not for its removal.
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(toggle.failed()) << "a later change that succeeds takes the line away";
        EXPECT_TRUE(toggle.control()->descriptionLabel()->isHidden());
    }
}

// A full disk while the entry is rewritten: the old entry stays whole and the failure is reported.
TEST(LaunchAtLoginToggle, AFullDiskKeepsTheOldEntryAndShowsTheFailure)
{
    const ConfigHome home;
    // Differs from the text the item writes itself, so a kept file can be told from a rewritten
    // one.
    const QByteArray edited = "[Desktop Entry]\nType=Application\nExec=brimvale\n";
    home.write(QStringLiteral("autostart/com.tessmerrow.brimvale.desktop"), edited);
    XdgAutostartLoginItem item(XdgAutostartLoginItem::standardPath(), executable);
    {
        // The entry's first line alone has 15 characters, so no entry fits within this limit. The
        // limit and the expected warning last only for this block, and the file is examined after
        // both are gone.
        const TestSupport::FileSizeLimit full(8);
        ASSERT_TRUE(full.isValid());
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(
            QRegularExpression(QStringLiteral("^Cannot write the autostart entry; the old one is kept: write: ")));
        const auto written = item.setEnabled(true);
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error(), LoginItemService::Error::writeFailed);
    }
    QFile file(home.entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), edited);
    // The entry must be alone in the folder: a temporary file left by the failed write would show
    // up here, hidden or not.
    EXPECT_EQ(QDir(home.autostart()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("com.tessmerrow.brimvale.desktop")});
}

TEST(XdgAutostartLoginItem, ReadsAnEditedEntryByItsKeys)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool enabled;
    };
    // An entry that exists counts as enabled unless its [Desktop Entry] group says Hidden=true or
    // X-GNOME-Autostart-enabled=false. Absent keys change nothing, so even an empty file is
    // enabled. Spaces around key and value are dropped, while the same key in another group or
    // with a language suffix is ignored.
    const Case cases[] = {
        {"as written", "[Desktop Entry]\nType=Application\nExec=brimvale\n", true},
        {"Hidden=true", "[Desktop Entry]\nType=Application\nHidden=true\n", false},
        {"Hidden=false", "[Desktop Entry]\nHidden=false\n", true},
        {"spaces around the key", "# mine\n[Desktop Entry]\n  Hidden = true  \n", false},
        {"turned off by the desktop", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"turned on by the desktop", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"only another group hides", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n", true},
        {"a localised key is another key", "[Desktop Entry]\nHidden[de]=true\n", true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigHome home;
        home.write(QStringLiteral("autostart/com.tessmerrow.brimvale.desktop"), c.text);
        EXPECT_EQ(XdgAutostartLoginItem(XdgAutostartLoginItem::standardPath(), executable).isEnabled(), c.enabled);
    }

    // The same reading has to reach the switch: the file is there, yet the box is off.
    const ConfigHome home;
    home.write(QStringLiteral("autostart/com.tessmerrow.brimvale.desktop"), "[Desktop Entry]\nHidden=true\n");
    XdgAutostartLoginItem item(XdgAutostartLoginItem::standardPath(), executable);
    EXPECT_FALSE(LaunchAtLoginToggle(item).control()->toggle()->isChecked());
}

TEST(XdgAutostartLoginItem, QuotesTheExecutableAsTheDesktopEntryRulesAsk)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // A backslash in the path becomes two by quoting and four in the key file, while $ ends up
    // with two backslashes before it. A percent sign is doubled, because a single one starts a
    // field code in Exec. A real newline or tab is written as \n or \t with one backslash, and
    // other shell characters need only the quotes.
    const Case cases[] = {
        {"/usr/bin/brimvale", R"("/usr/bin/brimvale")"},
        {"/home/a b/Brim vale", R"("/home/a b/Brim vale")"},
        // Quoting escapes ", `, $ and \ with a backslash; the key file then doubles every backslash.
        {R"(/x/say "hi")", R"("/x/say \\"hi\\"")"},
        {"/x/$HOME`id`", R"("/x/\\$HOME\\`id\\`")"},
        {R"(/x/back\slash)", R"("/x/back\\\\slash")"},
        {"/x/100%", R"("/x/100%%")"},
        {"/x/it's & (more); <ok> | *?#~", R"("/x/it's & (more); <ok> | *?#~")"},
        {"/x/new\nline\ttab", R"("/x/new\nline\ttab")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(XdgAutostartLoginItem::execArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec));
    }
    // Only the text is asked for and nothing is written, so the entry's path does not matter here.
    XdgAutostartLoginItem item(QStringLiteral("/unused"), QStringLiteral("/home/a b/brimvale"));
    // The newlines on both sides make sure that Exec fills a line of its own, with nothing after
    // the closing quote.
    EXPECT_TRUE(item.entryText().contains(QStringLiteral("\nExec=\"/home/a b/brimvale\"\n")));
}

} // namespace
} // namespace Brimvale
