#include <ModuleTools/ToolsModule.h>

#include <ModuleTools/Models/KeepAwake.h>
#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Power/LogindSleepBlocker.h>
#include <ModuleTools/Sound/ThemeSoundPlayer.h>
#include <ModuleTools/Views/ToolsCompactView.h>
#include <ModuleTools/Views/ToolsExpandedView.h>
#include <ModuleTools/Views/ToolsSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTools {

ToolsModule::ToolsModule(const NotchKit::AppServices& services, QObject* parent)
    : ToolsModule(services, std::make_unique<LogindSleepBlocker>(LogindSleepBlocker::Environment::live()), {}, parent)
{
    m_soundPlayer = std::make_unique<ThemeSoundPlayer>(*services.processRunner, ThemeSoundPlayer::Environment::live());
    m_focus = std::make_unique<FocusTimer>(*m_settings, *services.activityCenter, *services.scheduler,
                                           [player = m_soundPlayer.get()] { player->play(QString(focusSoundName)); });
    // The timer was made anew: follow this one, and the switch once.
    disconnect(m_keepAwake.get(), nullptr, this, nullptr);
    followCompactIndicator();
}

ToolsModule::ToolsModule(const NotchKit::AppServices& services, std::unique_ptr<SleepBlocking> blocker,
                         FocusTimer::PlaySound playSound, QObject* parent)
    : PlaceholderModule(parent), m_scheduler(*services.scheduler), m_settings(std::make_unique<ToolsSettings>(*services.defaults)),
      m_blocker(std::move(blocker)),
      m_keepAwake(std::make_unique<KeepAwake>(*m_blocker, *m_settings, *services.activityCenter, *services.scheduler)),
      m_focus(std::make_unique<FocusTimer>(*m_settings, *services.activityCenter, *services.scheduler,
                                           std::move(playSound)))
{
    followCompactIndicator();
}

ToolsModule::~ToolsModule()
{
    // The switch and the timer go before what they use.
    m_focus.reset();
    m_keepAwake.reset();
}

QString ToolsModule::displayName() const { return QCoreApplication::translate("ToolsModule", "Tools"); }

QString ToolsModule::summary() const
{
    return QCoreApplication::translate("ToolsModule", "Keeps the computer awake for a while and runs a focus timer.");
}

QColor ToolsModule::tint() const { return HubDesign::HubColor::Module::tools(); }

void ToolsModule::start(Done done) { done(); }

void ToolsModule::stop(Done done)
{
    m_keepAwake->stop();
    m_focus->stop();
    done();
}

} // namespace ModuleTools

namespace ModuleTools {

void ToolsModule::followCompactIndicator()
{
    m_showsCompactIndicator = showsCompactIndicator();
    const auto check = [this] {
        const bool shows = showsCompactIndicator();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    };
    connect(m_keepAwake.get(), &KeepAwake::isActiveChanged, this, check);
    connect(m_focus.get(), &FocusTimer::stateChanged, this, check);
}

bool ToolsModule::showsCompactIndicator() const { return ToolsCompactView::hasContent(*m_keepAwake, *m_focus); }

QWidget* ToolsModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new ToolsCompactView(*m_keepAwake, *m_focus, m_scheduler, parent);
}

QWidget* ToolsModule::expandedView(QWidget* parent)
{
    return new ToolsExpandedView(*m_keepAwake, *m_focus, m_scheduler, parent);
}

QWidget* ToolsModule::settingsView(QWidget* parent) { return new ToolsSettingsView(*m_settings, *m_keepAwake, parent); }

} // namespace ModuleTools
