#include <ModuleStatusBoard/StatusBoardModule.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Views/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleStatusBoard {

StatusBoardModule::StatusBoardModule()
    : StatusBoardModule(std::make_unique<StatusBoardSettings>(HubCore::UserDefaults::standard()),
                        NotchKit::ActivityCenter::shared(), HubCore::QtScheduler::shared())
{
}

StatusBoardModule::StatusBoardModule(std::unique_ptr<StatusBoardSettings> settings,
                                     NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
                                     QObject* parent)
    : HubModule(parent), m_settings(std::move(settings)), m_poster(poster), m_scheduler(scheduler),
      m_board(new StatusBoard(scheduler, this)), m_logger(HubCore::HubLog::logger(QString(moduleID)))
{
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

QWidget* StatusBoardModule::compactView(QWidget*) { return nullptr; }

QWidget* StatusBoardModule::expandedView(QWidget* parent)
{
    return new HubCore::ModulePlaceholderView(systemImage(), parent);
}

QWidget* StatusBoardModule::settingsView(QWidget* parent)
{
    return new HubCore::ModulePlaceholderView(systemImage(), parent);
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
