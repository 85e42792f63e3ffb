/*
 * Each page request builds a new placeholder widget from systemImage(), keeping no pointer to it
 * here.
 */
#include <NotchKit/App/PlaceholderModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>

namespace NotchKit {

// Null pairs with showsCompactIndicator() returning false; override both together.
QWidget* PlaceholderModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* PlaceholderModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* PlaceholderModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace NotchKit
