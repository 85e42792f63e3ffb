#include <ModulePrompter/PrompterModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePrompter {

PrompterModule::PrompterModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

PrompterModule::~PrompterModule() = default;

QString PrompterModule::displayName() const { return QCoreApplication::translate("PrompterModule", "Prompter"); }

QString PrompterModule::summary() const
{
    return QCoreApplication::translate("PrompterModule", "Scrolls your script right under the camera.");
}

QColor PrompterModule::tint() const { return HubDesign::HubColor::Module::prompter(); }

void PrompterModule::start(Done done) { done(); }

void PrompterModule::stop(Done done) { done(); }

QWidget* PrompterModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* PrompterModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* PrompterModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModulePrompter
