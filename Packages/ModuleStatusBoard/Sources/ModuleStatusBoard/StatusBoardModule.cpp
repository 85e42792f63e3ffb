#include <ModuleStatusBoard/StatusBoardModule.h>

#include <ModuleStatusBoard/Views/StatusBoardCompactView.h>
#include <ModuleStatusBoard/Views/StatusBoardExpandedView.h>
#include <ModuleStatusBoard/Views/StatusBoardSettingsView.h>
#include <ModuleStatusBoard/Views/StatusSendExamples.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Logging/HubLog.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleStatusBoard {

StatusBoardModule::StatusBoardModule(const NotchKit::AppServices& services, QObject* parent)
    : StatusBoardModule(std::make_unique<StatusBoardSettings>(*services.defaults), *services.activityCenter,
                        *services.scheduler, parent)
{
}

StatusBoardModule::StatusBoardModule(std::unique_ptr<StatusBoardSettings> settings,
                                     NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
                                     QObject* parent)
    : FeatureModule(parent), m_settings(std::move(settings)), m_poster(poster), m_scheduler(scheduler),
      m_board(new StatusBoard(scheduler, this)), m_logger(HubCore::HubLog::logger(QString(moduleID)))
{
    // The island asks for the indicator again only when it comes or goes.
    const auto indicatorMayHaveChanged = [this] {
        const bool shows = showsCompactIndicator();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    };
    connect(m_board, &StatusBoard::rowsChanged, this, indicatorMayHaveChanged);
    connect(m_board, &StatusBoard::showsRecentFailureChanged, this, indicatorMayHaveChanged);
}

StatusBoardModule::~StatusBoardModule() = default;

QString StatusBoardModule::displayName() const
{
    return QCoreApplication::translate("StatusBoardModule", "Status Board");
}

QString StatusBoardModule::summary() const
{
    return QCoreApplication::translate("StatusBoardModule", "Shows the status your scripts and coding agents send.");
}

QColor StatusBoardModule::tint() const { return HubDesign::HubColor::Module::statusBoard(); }

void StatusBoardModule::start(Done done) { done(); }

void StatusBoardModule::stop(Done done)
{
    forgetAll();
    done();
}

bool StatusBoardModule::showsCompactIndicator() const { return StatusBoardCompactView::hasContent(*m_board); }

QWidget* StatusBoardModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new StatusBoardCompactView(*m_board, parent);
}

QWidget* StatusBoardModule::expandedView(QWidget* parent)
{
    return new StatusBoardExpandedView(*m_board, *m_settings, m_scheduler, parent);
}

QWidget* StatusBoardModule::settingsView(QWidget* parent)
{
    // Held weakly: the page never keeps the module alive.
    const QPointer<StatusBoardModule> module(this);
    return new StatusBoardSettingsView(
        *m_settings,
        [module](bool on) {
            if (module)
                module->setAccepting(on);
        },
        m_scheduler, StatusSendExamples::runningExecutable(), parent);
}

bool StatusBoardModule::isAccepting() const { return isEnabled() && m_settings->acceptsStatuses(); }

void StatusBoardModule::setAccepting(bool on)
{
    m_settings->setAcceptsStatuses(on);
    if (!on)
        forgetAll();
}

void StatusBoardModule::forgetAll()
{
    m_board->removeAll();
    m_limiter = {};
    m_throttle = {};
    m_poster.dismissAll(id());
}

} // namespace ModuleStatusBoard
