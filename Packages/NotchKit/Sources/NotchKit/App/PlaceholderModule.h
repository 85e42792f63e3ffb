#pragma once

#include <NotchKit/Module/FeatureModule.h>

namespace NotchKit {

// What a module has before its own work lands: it starts and stops at once, shows no compact
// indicator and offers placeholder pages with its symbol. A module overrides these as it grows.
class PlaceholderModule : public FeatureModule {
    Q_OBJECT
public:
    using FeatureModule::FeatureModule;

    void start(Done done) override { done(); }
    void stop(Done done) override { done(); }

    bool showsCompactIndicator() const override { return false; }
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;
};

} // namespace NotchKit
