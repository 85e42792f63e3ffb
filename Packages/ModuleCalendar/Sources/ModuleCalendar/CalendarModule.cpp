#include <ModuleCalendar/CalendarModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleCalendar {

CalendarModule::CalendarModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

CalendarModule::~CalendarModule() = default;

QString CalendarModule::displayName() const { return QCoreApplication::translate("CalendarModule", "Calendar"); }

QString CalendarModule::summary() const
{
    return QCoreApplication::translate("CalendarModule", "Shows your next event and joins meetings with one click.");
}

QColor CalendarModule::tint() const { return HubDesign::HubColor::Module::calendar(); }

void CalendarModule::start(Done done) { done(); }

void CalendarModule::stop(Done done) { done(); }

QWidget* CalendarModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* CalendarModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* CalendarModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleCalendar
