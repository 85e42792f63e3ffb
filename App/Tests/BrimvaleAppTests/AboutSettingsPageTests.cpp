/*
 * Tests the diagnostics report and the About page that shows and copies it. DiagnosticsFixture
 * supplies fake screens, model files, languages and permissions, and its report() waits for the
 * asynchronous answer. The Diagnostics tests change those inputs and compare single lines or the
 * whole text; the page tests build a real widget over the same environment plus an update checker
 * from CheckerFixture. The fixtures are declared before the page in each test, so they outlive the
 * widget that refers to them.
 */
#include "UpdateCheckerFixture.h"

#include <App/Settings/AboutSettingsPage.h>
#include <App/Settings/Diagnostics.h>
#include <App/Settings/UpdateSettingsSection.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeScreen.h>
#include <TestSupport/TestServices.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using namespace Testing;

// This order matters: the report lists the modules as the registry holds them, not in the order
// they were switched on.
const QStringList moduleIDs{QStringLiteral("serverMonitor"), QStringLiteral("portManager"), QStringLiteral("calendar")};

// A registry of three modules with the given ones switched on.
HubCore::ModuleRegistry& makeRegistry(TestSupport::TestServices& test, const QStringList& on)
{
    // The switches are stored before the registry is made, so it finds them in place from the
    // start.
    for (const QString& id : on)
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
    return test.makeRegistry([](const NotchKit::AppServices&) {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (const QString& id : moduleIDs)
            modules.push_back(std::make_unique<TestSupport::FakeModule>(id));
        return modules;
    });
}

// The visible area equals the whole frame, as on a screen without panels.
std::shared_ptr<TestSupport::FakeScreen> screen(QRectF frame, std::optional<NotchKit::ScreenHousing> housing = {})
{
    auto made = std::make_shared<TestSupport::FakeScreen>();
    made->frameRect = frame;
    made->visibleRect = frame;
    made->cameraHousing = housing;
    return made;
}

// A failed ASSERT leaves only this helper, not the calling test, which then goes on without the
// file. The file is closed on return, so its bytes are on disk before a report reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two screens, the first with a camera housing; model files in a temporary folder; permissions
// that answer without reaching outside.
struct DiagnosticsFixture {
    TestSupport::TestServices test;
    QTemporaryDir folder;
    // The screens stand side by side: the second begins at x = 1512, where the first ends.
    std::vector<std::shared_ptr<TestSupport::FakeScreen>> screens{
        screen({0, 0, 1512, 982}, NotchKit::ScreenHousing{32.5, 663.5, 663.5}), screen({1512, 0, 1920, 1080})};
    QStringList systemLanguages{QStringLiteral("de-DE"), QStringLiteral("en-US")};

    // Only product_name is written. The second path in modelFiles names a file that does not
    // exist, so the model has to come from the first.
    DiagnosticsFixture()
    {
        test.permissions.isWindowManagerReachable = [] { return true; };
        writeFile(folder.filePath(QStringLiteral("product_name")), "Test Board 7\n");
    }

    Diagnostics::Environment environment()
    {
        // The screens and systemLanguages callbacks capture the fixture and read it when called. A
        // test can change those members between reports, and the fixture must outlive whatever
        // uses this environment.
        return {
            .screens =
                [this] {
                    std::vector<std::unique_ptr<NotchKit::ScreenDescribing>> made;
                    // The caller receives ownership of fresh copies, so the fixture's own screens
                    // stay as they are for the next report.
                    for (const auto& s : screens)
                        made.push_back(std::make_unique<TestSupport::FakeScreen>(*s));
                    return made;
                },
            .modelFiles = {folder.filePath(QStringLiteral("product_name")), folder.filePath(QStringLiteral("model"))},
            .defaults = &test.defaults,
            .systemLanguages = [this] { return systemLanguages; },
            .permissions = test.permissions,
        };
    }

    // Checks that the answer does not arrive within the call itself, then runs the event loop
    // until it does. On a time-out it records a failure and returns an empty string, so callers
    // that index into the lines must check their number first.
    QString report(const HubCore::ModuleRegistry& registry)
    {
        std::optional<QString> made;
        Diagnostics::report(registry, environment(), nullptr, [&made](const QString& text) { made = text; });
        EXPECT_FALSE(made.has_value()) << "answers on a later turn";
        EXPECT_TRUE(TestSupport::waitUntil([&made] { return made.has_value(); }));
        return made.value_or(QString());
    }
};

QString expectedPermissions()
{
    return QStringLiteral("Permissions: accessibility=granted, audioCapture=askedOnFirstUse, notifications=denied, "
                          "folderAccess=askedOnFirstUse, calendars=notDetermined");
}

TEST(Diagnostics, reportHasSevenLinesWithoutATrailingLineFeed)
{
    DiagnosticsFixture f;
    const HubCore::ModuleRegistry& registry = makeRegistry(
        f.test, {QStringLiteral("calendar"), QStringLiteral("serverMonitor")});
    const QString report = f.report(registry);
    // The modules are switched on as calendar, serverMonitor but expected in registry order, and
    // of the two system languages only the first appears.
    const QStringList expected{
        QStringLiteral("Brimvale %1 (%2)").arg(HubCore::BundleInfo::version(), HubCore::BundleInfo::buildNumber()),
        QSysInfo::prettyProductName() + QStringLiteral(" · Linux ") + QSysInfo::kernelVersion(),
        QStringLiteral("Model: Test Board 7 · ") + QSysInfo::buildCpuArchitecture(),
        QStringLiteral("Language: de-DE"),
        // Both fractions dropped: 1512 − 2 × 663.5 = 185, an inset of 32.5 gives 32.
        QStringLiteral("Screens: 1512×982 notch 185×32, 1920×1080"),
        QStringLiteral("Modules on: serverMonitor, calendar"),
        expectedPermissions(),
    };
    EXPECT_EQ(report, expected.join(QLatin1Char('\n')));
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));
}

TEST(Diagnostics, noScreensNoModulesAndTheLanguageInOrderOfChoice)
{
    DiagnosticsFixture f;
    const HubCore::ModuleRegistry& registry = makeRegistry(f.test, {});
    f.screens.clear();
    const QStringList lines = f.report(registry).split(QLatin1Char('\n'));
    // An ASSERT, because the indexing below would go out of bounds on a shorter report.
    ASSERT_EQ(lines.size(), 7);
    // With no screens the line stays, with nothing after its label, so the lines after it keep
    // their positions.
    EXPECT_EQ(lines[4], QStringLiteral("Screens: "));
    EXPECT_EQ(lines[5], QStringLiteral("Modules on: none"));

    struct Row {
        const char* name;
        std::optional<HubCore::UserDefaults::Value> stored;
        QStringList system;
        QString line;
    };
    // A non-empty list in the settings wins over the system. An empty list or a plain string in
    // place of a list falls back to the system's language, and with neither the line ends in a
    // question mark.
    const Row rows[] = {
        {"chosen in the settings",
         QStringList{QStringLiteral("tr")},
         {QStringLiteral("de-DE")},
         QStringLiteral("Language: tr")},
        {"chosen list empty", QStringList{}, {QStringLiteral("de-DE")}, QStringLiteral("Language: de-DE")},
        {"stored as the wrong type", QStringLiteral("tr"), {QStringLiteral("de-DE")}, QStringLiteral("Language: de-DE")},
        {"nothing known", std::nullopt, {}, QStringLiteral("Language: ?")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one defaults store, so a row without a value must remove what the row
        // before it left.
        if (row.stored)
            f.test.defaults.setValue(QStringLiteral("AppleLanguages"), *row.stored);
        else
            f.test.defaults.remove(QStringLiteral("AppleLanguages"));
        f.systemLanguages = row.system;
        EXPECT_EQ(f.report(registry).split(QLatin1Char('\n')).value(3), row.line);
    }
}

TEST(Diagnostics, theModelComesFromTheFirstFileThatNamesOne)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> productName;
        std::optional<QByteArray> deviceTreeModel;
        QString model;
    };
    // The lengths are given because a plain literal would stop at the first zero byte: 22
    // characters and the zero make 23, and "Pine", a zero and "junk" make 9. Text ends at that
    // zero, a name that is only a line feed counts as none and passes to the next file, and a byte
    // that is no UTF-8 becomes U+FFFD. Of 300 bytes the first 256 are kept.
    const Row rows[] = {
        {"firmware name", QByteArray("ThinkPad X13\n"), QByteArray("Board"), QStringLiteral("ThinkPad X13")},
        {"no firmware file", std::nullopt, QByteArray("Raspberry Pi 4 Model B\0", 23),
         QStringLiteral("Raspberry Pi 4 Model B")},
        {"empty firmware name", QByteArray("\n"), QByteArray("Pine\0junk", 9), QStringLiteral("Pine")},
        {"invalid UTF-8", QByteArray("Caf\xC3\xA9 \xFF"), std::nullopt, QStringLiteral("Café \uFFFD")},
        {"read up to 256 bytes", QByteArray(300, 'x'), std::nullopt, QString(256, QLatin1Char('x'))},
        {"neither file", std::nullopt, std::nullopt, QStringLiteral("?")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so a file that a row leaves out is really absent.
        QTemporaryDir folder;
        const QStringList files{folder.filePath(QStringLiteral("product_name")),
                                folder.filePath(QStringLiteral("model"))};
        if (row.productName)
            writeFile(files[0], *row.productName);
        if (row.deviceTreeModel)
            writeFile(files[1], *row.deviceTreeModel);
        EXPECT_EQ(Diagnostics::hardwareModel(files), row.model);
    }
}

TEST(AboutSettingsPage, showsNameVersionUpdatesPrivacyAndLicence)
{
    DiagnosticsFixture d;
    const HubCore::ModuleRegistry& registry = makeRegistry(d.test, {});
    CheckerFixture f;
    AboutSettingsPage page(f.make(), registry, d.environment());
    // The page gets a size and is shown so that its layout runs; the position checks below compare
    // real coordinates.
    page.resize(640, 900);
    page.show();

    EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("About"));
    EXPECT_EQ(page.taglineLabel()->text(), QStringLiteral("A live information hub at the top of your screen."));
    EXPECT_EQ(page.versionLabel()->text(), QStringLiteral("Version ") + HubCore::BundleInfo::version());
    // A checker without a source would give a section with no switch, so this also proves that the
    // fixture's checker has one.
    ASSERT_NE(page.updatesSection()->enabledSwitch(), nullptr) << "the Updates section over the given checker";
    EXPECT_EQ(page.privacySection()->headerLabel()->text(), QStringLiteral("Privacy"));
    EXPECT_TRUE(page.privacyText()->text().startsWith(QStringLiteral("Nothing about you leaves this computer.")));
    EXPECT_EQ(page.licenseSection()->headerLabel()->text(), QStringLiteral("License"));
    EXPECT_TRUE(page.licenseText()->text().contains(QStringLiteral("GNU General Public License, version 3 or later")));
    EXPECT_EQ(page.diagnosticsRow()->titleLabel()->text(), QStringLiteral("Diagnostics"));
    EXPECT_TRUE(
        page.diagnosticsRow()->descriptionLabel()->text().startsWith(QStringLiteral("Versions, computer model,")));
    EXPECT_EQ(page.copyButton()->text(), QStringLiteral("Copy Diagnostics"));

    // The five blocks in order, below the page's title.
    const QList<QWidget*> blocks{page.updatesSection(), page.privacySection(), page.licenseSection()};
    // Compares neighbours, so two comparisons put the three sections in order. The version label
    // above and the diagnostics row below are checked separately, as they are not in the list.
    for (qsizetype i = 1; i < blocks.size(); ++i)
        EXPECT_LT(blocks[i - 1]->mapTo(&page, QPoint()).y(), blocks[i]->mapTo(&page, QPoint()).y());
    // Coordinates are mapped to the page because y() alone is relative to each widget's own
    // parent.
    EXPECT_LT(page.versionLabel()->mapTo(&page, QPoint()).y(), page.updatesSection()->mapTo(&page, QPoint()).y());
    EXPECT_LT(page.licenseSection()->mapTo(&page, QPoint()).y(), page.diagnosticsRow()->mapTo(&page, QPoint()).y());
    // Plain text keeps a label from reading markup into its content; Qt's default would guess the
    // format from the text.
    for (const QLabel* label : page.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_FALSE(page.grab().isNull());
}

TEST(AboutSettingsPage, copyDiagnosticsPutsAFreshReportOnTheClipboardEveryTime)
{
    DiagnosticsFixture d;
    const HubCore::ModuleRegistry& registry = makeRegistry(d.test, {QStringLiteral("portManager")});
    CheckerFixture f;
    AboutSettingsPage page(f.make(), registry, d.environment());
    page.show();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The second pass shows that a click makes a new copy even after an earlier one has succeeded.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        // Overwrites the report of the previous pass, so a click that copies nothing cannot pass
        // on old content.
        clipboard->setText(QStringLiteral("stale"));
        int copies = 0;
        // Counts the copies of this pass alone. It is disconnected below because the lambda refers
        // to a local that ends with the pass.
        const auto counter = QObject::connect(&page, &AboutSettingsPage::diagnosticsCopied, &page,
                                              [&copies] { ++copies; });
        page.copyButton()->click();
        // The report is made on a later turn, so the clipboard is not ready when click() returns.
        ASSERT_TRUE(TestSupport::waitUntil([&copies] { return copies == 1; }));
        QObject::disconnect(counter);
        EXPECT_EQ(clipboard->text(), d.report(registry));
        // The line feeds on both sides require this to be a whole line with another after it, so a
        // further module in the list would fail.
        EXPECT_TRUE(clipboard->text().contains(QStringLiteral("\nModules on: portManager\n")));
        EXPECT_TRUE(page.didCopy());
        EXPECT_EQ(page.copyButton()->text(), QStringLiteral("Copied"));
    }
}

} // namespace
} // namespace Brimvale
