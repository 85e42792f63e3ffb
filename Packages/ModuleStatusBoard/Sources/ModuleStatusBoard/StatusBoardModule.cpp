/*
 * Wires the status board together: settings, board, rate limiter, peek throttle and the command
 * handler that is given all of them, and hands out the widgets that show their state. Board
 * signals make the compact indicator follow changes, while the widgets read the same board by
 * reference. Statuses count as accepted only when the module is enabled and the stored setting is
 * on, and one private reset empties everything held.
 */
#include <ModuleStatusBoard/StatusBoardModule.h>

#include <ModuleStatusBoard/Views/StatusBoardCompactView.h>
#include <ModuleStatusBoard/Views/StatusBoardExpandedView.h>
#include <ModuleStatusBoard/Views/StatusBoardSettingsView.h>
#include <ModuleStatusBoard/Views/StatusSendExamples.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleStatusBoard {

StatusBoardModule::Environment StatusBoardModule::Environment::live(const NotchKit::AppServices& services)
{
    return {.defaults = services.defaults, .poster = services.activityCenter, .scheduler = services.scheduler};
}

// The services are dereferenced here, so none of the environment's pointers may be null.
// m_commands takes references to the other members, so it is declared and built last and destroyed
// first.
StatusBoardModule::StatusBoardModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_settings(std::make_unique<StatusBoardSettings>(*environment.defaults))
    , m_poster(*environment.poster)
    , m_scheduler(*environment.scheduler)
    , m_board(new StatusBoard(m_scheduler, this))
    , m_commands(std::make_unique<StatusBoardCommands>(*this, *m_settings, *m_board, m_limiter, m_throttle, m_poster,
                                                       m_scheduler))
{
    addQuickPart({}, [this] { forgetAll(); });
    followCompactIndicator(m_board, &StatusBoard::rowsChanged);
    followCompactIndicator(m_board, &StatusBoard::showsRecentFailureChanged);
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
    // Stored before forgetting, so whoever reacts to the emptied board already reads the new
    // setting.
    m_settings->setAcceptsStatuses(on);
    if (!on)
        forgetAll();
}

void StatusBoardModule::forgetAll()
{
    m_board->removeAll();
    // The limiter and the throttle are reset in place, because m_commands was given these very
    // objects at construction.
    m_limiter = {};
    m_throttle = {};
    m_poster.dismissAll(id());
}

} // namespace ModuleStatusBoard
