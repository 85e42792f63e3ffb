/*
 * Settles on English or Turkish for the run and installs the matching Qt translators.
 * installStoredChoice reads the stored choice, languageToLoad resolves it against the system's
 * languages, and install carries it out, first undoing any earlier installation. Qt keeps only raw
 * pointers to the translators while this object owns them, so uninstall deregisters them before it
 * deletes them.
 */
#include <App/Localization/TranslationLoader.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Brimvale {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("localization")); }

} // namespace

TranslationLoader::Catalogues TranslationLoader::Catalogues::standard()
{
    return {
        .application = QStringLiteral(":/translations/brimvale_tr.qm"),
        .qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
}

TranslationLoader::TranslationLoader(Catalogues catalogues) : m_catalogues(std::move(catalogues)) {}

TranslationLoader::~TranslationLoader() { uninstall(); }

AppLanguage TranslationLoader::languageToLoad(AppLanguage choice, const QStringList& systemLanguages)
{
    if (choice != AppLanguage::system)
        return choice;
    // Only the first language counts: "de-DE" followed by "tr-TR" gives English.
    if (!systemLanguages.isEmpty() && QLocale(systemLanguages.first()).language() == QLocale::Turkish)
        return AppLanguage::turkish;
    return AppLanguage::english;
}

AppLanguage TranslationLoader::install(AppLanguage language)
{
    uninstall();
    // An unresolved system choice also ends as English here, so it has to pass through
    // languageToLoad first.
    if (language != AppLanguage::turkish)
        return AppLanguage::english;

    // Loaded before anything is installed, so a failure leaves no mixture of Turkish Qt texts and
    // English application texts.
    auto application = std::make_unique<QTranslator>();
    if (!application->load(m_catalogues.application)) {
        qCWarning(log()).noquote() << QStringLiteral(
                                          "Cannot load the Turkish catalogue %1 (missing or damaged); using English")
                                          .arg(m_catalogues.application);
        return AppLanguage::english;
    }
    const QLocale turkish(QLocale::Turkish);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"), m_catalogues.qtFolder)) {
        QCoreApplication::installTranslator(qt.get());
        m_qt = std::move(qt);
    } else {
        qCWarning(log()).noquote()
            << QStringLiteral("Qt's own Turkish catalogue is missing from %1; Qt's standard texts stay English")
                   .arg(m_catalogues.qtFolder);
    }
    // Qt searches the translator installed last first, so the application's texts win over Qt's
    // for the same entry.
    QCoreApplication::installTranslator(application.get());
    m_application = std::move(application);
    QLocale::setDefault(turkish);
    qCInfo(log()).noquote() << "Using the Turkish catalogue";
    return AppLanguage::turkish;
}

AppLanguage TranslationLoader::installStoredChoice()
{
    // Read only: the delegate makes the store the application writes through.
    const HubCore::JsonFileDefaults defaults;
    return install(languageToLoad(AppLanguage::current(defaults), QLocale::system().uiLanguages()));
}

// Does nothing for a translator that was never installed, so install and the destructor can call
// it in any state.
void TranslationLoader::uninstall()
{
    if (m_application)
        QCoreApplication::removeTranslator(m_application.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
    m_application.reset();
    m_qt.reset();
}

} // namespace Brimvale
