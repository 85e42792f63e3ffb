/*
 * Checks which catalogues and number formats a translation loader puts in place for a language,
 * what it falls back to when a catalogue is missing or damaged, and how the system's languages
 * decide the choice. Most tests build a loader over chosen catalogue paths, install a language and
 * look up one text of the application and one of Qt's. The application's translators and the
 * default locale are shared by the whole process, so the loader's lifetime matters and the fixture
 * sets and restores the locale around each test.
 */
#include <App/Localization/TranslationLoader.h>

#include <TestSupport/ExpectedMessages.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

const QString fixtureCatalogue = QStringLiteral(BRIMVALE_TEST_CATALOGUE);

// A function and not a constant, because the text must be looked up anew each time to follow the
// catalogues installed at that moment.
QString openAtLogin() { return QCoreApplication::translate("TranslationLoaderTests", "Open at login"); }

// The context belongs to Qt, so this text shows whether Qt's own catalogue is installed,
// independently of the application's.
QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

// Every test starts and ends in the C locale's formats, whatever it changed.
class TranslationLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(m_previous); }

    TranslationLoader::Catalogues catalogues(const QString& application) const
    {
        return {.application = application, .qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    }

private:
    // Filled when the fixture is constructed, which comes before SetUp(), so it holds the default
    // locale from before the test.
    QLocale m_previous;
};

TEST_F(TranslationLoaderTest, TurkishInstallsBothCataloguesAndTurkishFormats)
{
    {
        TranslationLoader loader(catalogues(fixtureCatalogue));
        EXPECT_EQ(loader.install(AppLanguage::turkish), AppLanguage::turkish);
        EXPECT_EQ(openAtLogin(), QStringLiteral("Oturum açılınca başlat"));
        EXPECT_EQ(cancel(), QStringLiteral("İptal")) << "Qt's own catalogue";
        EXPECT_EQ(QLocale().language(), QLocale::Turkish);
        // Turkish groups thousands with a point and has a decimal comma; the C locale set by the
        // fixture would give "1234.5".
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    }
    // The inner scope has ended and destroyed the loader, so both lookups fall back to their
    // source texts.
    EXPECT_EQ(openAtLogin(), QStringLiteral("Open at login")) << "the loader takes its catalogues with it";
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST_F(TranslationLoaderTest, EnglishInstallsNothing)
{
    TranslationLoader loader(catalogues(fixtureCatalogue));
    EXPECT_EQ(loader.install(AppLanguage::english), AppLanguage::english);
    EXPECT_EQ(openAtLogin(), QStringLiteral("Open at login"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(QLocale(), QLocale::c());
}

TEST_F(TranslationLoaderTest, AMissingOrDamagedCatalogueMeansEnglishWithAWarning)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("brimvale_tr.qm"));
    {
        // The inner scope closes the file, so its bytes are on disk before a loader opens it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a catalogue at all, only some bytes");
    }
    for (const QString& path : {folder.filePath(QStringLiteral("missing_tr.qm")), damaged}) {
        SCOPED_TRACE(path.toStdString());
        TestSupport::ExpectedMessages expected;
        // Announced before install(), which is the call that gives the warning.
        expected.expectWarning(
            QRegularExpression(QStringLiteral("Cannot load the Turkish catalogue .*; using English")));
        TranslationLoader loader(catalogues(path));
        // install() returns the language really in use, not the one asked for. The fallback is
        // complete: without the application's catalogue, Qt's texts and the formats stay as they
        // were too, so the languages are not mixed.
        EXPECT_EQ(loader.install(AppLanguage::turkish), AppLanguage::english);
        EXPECT_EQ(cancel(), QStringLiteral("Cancel")) << "nor Qt's own";
        EXPECT_EQ(QLocale(), QLocale::c());
    }
}

// The two catalogues do not weigh the same: without Qt's the loader still reports Turkish and only
// warns, while without the application's it gives up Turkish altogether.
TEST_F(TranslationLoaderTest, WithoutQtsOwnCatalogueOnlyQtsTextsStayEnglish)
{
    QTemporaryDir emptyFolder;
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("Qt's own Turkish catalogue is missing")));
    TranslationLoader loader({.application = fixtureCatalogue, .qtFolder = emptyFolder.path()});
    EXPECT_EQ(loader.install(AppLanguage::turkish), AppLanguage::turkish);
    EXPECT_EQ(openAtLogin(), QStringLiteral("Oturum açılınca başlat"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST_F(TranslationLoaderTest, TheEmbeddedCatalogueLoads)
{
    // Checked first, so that a catalogue absent from the build is told apart from one that does
    // not load.
    ASSERT_TRUE(QFile::exists(TranslationLoader::Catalogues::standard().application));
    TranslationLoader loader;
    EXPECT_EQ(loader.install(AppLanguage::turkish), AppLanguage::turkish);
}

// Only the first system language counts: "en-US, tr-TR" gives English although Turkish is on the
// list. A language without a catalogue and an empty list also give English, and an explicit choice
// ignores the system's list. The function is static and installs nothing, so the fixture is not
// needed.
TEST(TranslationLoader, TheSystemsChoiceFollowsItsFirstLanguage)
{
    struct Case {
        AppLanguage choice;
        QStringList system;
        AppLanguage expected;
    };
    const Case cases[] = {
        {AppLanguage::system, {"tr-TR", "en-US"}, AppLanguage::turkish},
        {AppLanguage::system, {"tr"}, AppLanguage::turkish},
        {AppLanguage::system, {"en-US", "tr-TR"}, AppLanguage::english},
        {AppLanguage::system, {"de-DE"}, AppLanguage::english},
        {AppLanguage::system, {}, AppLanguage::english},
        {AppLanguage::english, {"tr-TR"}, AppLanguage::english},
        {AppLanguage::turkish, {"en-US"}, AppLanguage::turkish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.choice.rawValue() + QLatin1Char(' ') + c.system.join(QLatin1Char(','))).toStdString());
        EXPECT_EQ(TranslationLoader::languageToLoad(c.choice, c.system), c.expected);
    }
}

} // namespace
} // namespace Brimvale
