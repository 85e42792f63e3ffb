#pragma once

#include <QCoreApplication>
#include <QTranslator>

// The application running in Turkish, as far as the module's texts can tell: a catalogue that
// names Turkish as its language is installed. (The real catalogue is only there in a full build.)
class TurkishLanguage {
public:
    class Installed {
    public:
        explicit Installed(QTranslator& translator) : m_translator(translator)
        {
            m_installed = QCoreApplication::installTranslator(&m_translator);
        }
        ~Installed() { QCoreApplication::removeTranslator(&m_translator); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        bool installed() const { return m_installed; }

    private:
        QTranslator& m_translator;
        bool m_installed = false;
    };

    bool installed() const { return m_scope.installed(); }

private:
    class Catalogue final : public QTranslator {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            return qstrcmp(context, "RateText") == 0 && qstrcmp(source, "en") == 0 ? QStringLiteral("tr") : QString();
        }
        bool isEmpty() const override { return false; }
    };

    Catalogue m_catalogue;
    Installed m_scope{m_catalogue};
};
