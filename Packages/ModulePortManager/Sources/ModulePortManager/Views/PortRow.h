#pragma once

#include <ModulePortManager/Models/PortEntry.h>

#include <HubDesign/Components/NotchRow.h>

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QToolButton;

namespace HubDesign {
class HapticPerforming;
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModulePortManager {

class PortMonitor;

// One listening port on the port page: its owner's icon, ":port", the process and whether the
// port is reachable from the network, and the buttons its protection and stop state allow.
class PortRow : public HubDesign::NotchRow {
    Q_OBJECT
public:
    // `monitor` must outlive the row.
    PortRow(const PortEntry& entry, std::optional<StopState> state, PortMonitor& monitor,
            HubDesign::HapticPerforming& haptics, QWidget* parent = nullptr);

    // "node" or "node · Code".
    static QString processTitle(const PortEntry& entry);
    static QString scopeText(const ListeningPort& port);

    const PortEntry& entry() const { return m_entry; }
    QWidget* icon() const { return m_icon; }
    QLabel* portLabel() const { return m_port; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* scope() const { return m_scope; }
    // None where the row offers no browser button.
    QToolButton* browserButton() const { return m_browser; }
    const QList<HubDesign::PillButton*>& buttons() const { return m_buttons; }

private:
    void applyColors();
    HubDesign::PillButton* addPill(int kind, const QString& title, const std::optional<QString>& symbol,
                                   std::function<void()> action);

    PortEntry m_entry;
    QPointer<PortMonitor> m_monitor;
    QWidget* m_icon = nullptr;
    QLabel* m_port = nullptr;
    HubDesign::OneLineText* m_title = nullptr;
    HubDesign::OneLineText* m_scope = nullptr;
    QToolButton* m_browser = nullptr;
    QList<HubDesign::PillButton*> m_buttons;
};

} // namespace ModulePortManager
