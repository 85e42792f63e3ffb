#include <ModuleTurkey/TurkeyModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTurkey {

TurkeyModule::TurkeyModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

TurkeyModule::~TurkeyModule() = default;

QString TurkeyModule::displayName() const { return QCoreApplication::translate("TurkeyModule", "Türkiye"); }

QString TurkeyModule::summary() const
{
    return QCoreApplication::translate("TurkeyModule", "Central Bank exchange rates and prayer times.");
}

QColor TurkeyModule::tint() const { return HubDesign::HubColor::Module::turkey(); }

} // namespace ModuleTurkey
