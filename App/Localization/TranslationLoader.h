#pragma once

#include <App/Settings/AppLanguage.h>

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace Brimvale {

// Puts the application in the language chosen for this run, before any widget is made: for
// Turkish it installs the application's catalogue and Qt's own and makes Turkish the default
// locale (numbers, dates); for English it installs nothing. The status command line never
// comes here, so it stays in English. Keep the loader for as long as the texts are used.
class TranslationLoader {
public:
    struct Catalogues {
        // The application's Turkish catalogue, embedded in the executable.
        QString application;
        // The folder of Qt's own catalogues (qtbase_tr.qm).
        QString qtFolder;

        static Catalogues standard();
    };

    explicit TranslationLoader(Catalogues catalogues = Catalogues::standard());
    // Takes its catalogues out again; the default locale stays.
    ~TranslationLoader();
    TranslationLoader(const TranslationLoader&) = delete;
    TranslationLoader& operator=(const TranslationLoader&) = delete;

    // English or Turkish: the choice, or for the system's choice its first language.
    static AppLanguage languageToLoad(AppLanguage choice, const QStringList& systemLanguages);

    // Answers the language in effect: English, with a warning, when the application's catalogue
    // is missing or cannot be read. Without Qt's own catalogue only Qt's texts stay English.
    AppLanguage install(AppLanguage language);
    // The choice stored in the user's defaults file, for the system's languages.
    AppLanguage installStoredChoice();

private:
    void uninstall();

    Catalogues m_catalogues;
    std::unique_ptr<QTranslator> m_application;
    std::unique_ptr<QTranslator> m_qt;
};

} // namespace Brimvale
