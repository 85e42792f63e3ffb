#pragma once

#include <App/Settings/SettingsPane.h>

#include <QObject>

#include <optional>

namespace Brimvale {

// Which page the settings window shows. Whoever opens the window (the island's gear, module
// activation, the window's own sidebar) selects the page here first. Main thread.
class SettingsRouter : public QObject {
    Q_OBJECT
public:
    explicit SettingsRouter(QObject* parent = nullptr);

    const std::optional<SettingsPane>& selection() const { return m_selection; }
    // Setting the page already selected changes nothing and emits nothing.
    void setSelection(std::optional<SettingsPane> pane);

Q_SIGNALS:
    void changed();

private:
    std::optional<SettingsPane> m_selection = SettingsPane::general();
};

} // namespace Brimvale
