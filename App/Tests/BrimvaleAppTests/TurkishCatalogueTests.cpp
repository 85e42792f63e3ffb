#include <App/Localization/TranslationLoader.h>

#include <HubCore/Text/DurationText.h>
#include <ModuleCalendar/Views/CalendarText.h>
#include <ModulePrompter/Commands/PrompterAnswers.h>
#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleStatusBoard/Commands/StatusAnswers.h>
#include <NotchKit/Status/IslandStripItem.h>

#include <QLocale>

#include <functional>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

// Texts looked up outside a Q_OBJECT class (a context in a variable, a one-argument helper, a
// namespace's own tr()) reach the embedded catalogue only when lupdate files them under the
// same context and source the code asks for.
TEST(TurkishCatalogue, reachesTextsLookedUpOutsideATranslatedClass)
{
    const QLocale previous;
    {
        TranslationLoader loader;
        ASSERT_EQ(loader.install(AppLanguage::turkish), AppLanguage::turkish);
        struct Case {
            const char* name;
            std::function<QString()> text;
            QString turkish;
        };
        const Case cases[] = {
            {"a strip item's title", [] { return *NotchKit::IslandStripItem::disk().title(); }, "Boş disk alanı"},
            {"a server failure",
             [] {
                 return ModuleServerMonitor::ServerFailure(ModuleServerMonitor::ServerFailure::Kind::unreachable)
                     .explanation();
             },
             "Sunucu yanıt vermiyor."},
            {"a calendar countdown", [] { return ModuleCalendar::CalendarText::startsIn(5); }, "5 dk sonra"},
            {"a prompter answer", [] { return ModulePrompter::PrompterAnswers::notRunning().sentence; },
             "Prompter çalışmıyor."},
            {"a text with a quotation mark before a letter",
             [] { return ModuleStatusBoard::StatusAnswers::notAccepting().sentence; },
             "Brimvale durum kabul etmiyor. Brimvale'nin Durum Panosu ayarlarında “Otomasyondan ve komut satırından "
             "gelen durumları kabul et” seçeneğini açın."},
            {"a duration", [] { return HubCore::DurationText::abbreviated(120); }, "2 dk"},
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(row.text(), row.turkish);
        }
    }
    QLocale::setDefault(previous);
}

} // namespace
} // namespace Brimvale
