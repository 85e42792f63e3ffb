#include <ModuleTurkey/TurkeyModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTurkey {

TurkeyModule::TurkeyModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

TurkeyModule::~TurkeyModule() = default;

QString TurkeyModule::displayName() const { return QCoreApplication::translate("TurkeyModule", "Türkiye"); }

QString TurkeyModule::summary() const
{
    return QCoreApplication::translate("TurkeyModule", "Central Bank exchange rates and prayer times.");
}

QColor TurkeyModule::tint() const { return HubDesign::HubColor::Module::turkey(); }

void TurkeyModule::start(Done done) { done(); }

void TurkeyModule::stop(Done done) { done(); }

QWidget* TurkeyModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* TurkeyModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* TurkeyModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleTurkey
