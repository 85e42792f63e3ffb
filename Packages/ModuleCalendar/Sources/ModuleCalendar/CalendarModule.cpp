#include <ModuleCalendar/CalendarModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleCalendar {

CalendarModule::CalendarModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

CalendarModule::~CalendarModule() = default;

QString CalendarModule::displayName() const { return QCoreApplication::translate("CalendarModule", "Calendar"); }

QString CalendarModule::summary() const
{
    return QCoreApplication::translate("CalendarModule", "Shows your next event and joins meetings with one click.");
}

QColor CalendarModule::tint() const { return HubDesign::HubColor::Module::calendar(); }

} // namespace ModuleCalendar
