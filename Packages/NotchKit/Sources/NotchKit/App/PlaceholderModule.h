#pragma once

#include <HubCore/Module/HubModule.h>

namespace NotchKit {

// What a module has before its own work lands: it starts and stops at once, shows no compact
// indicator and offers placeholder pages with its symbol. A module overrides these as it grows.
class PlaceholderModule : public HubCore::HubModule {
    Q_OBJECT
public:
    using HubCore::HubModule::HubModule;

    HubCore::OperatingSystemVersion minimumOS() const override { return HubCore::OperatingSystemVersion::hubMinimum(); }

    void start(Done done) override { done(); }
    void stop(Done done) override { done(); }

    bool showsCompactIndicator() const override { return false; }
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;
};

} // namespace NotchKit
