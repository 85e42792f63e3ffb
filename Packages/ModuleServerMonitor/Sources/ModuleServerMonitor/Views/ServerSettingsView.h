#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Views/ServerEditorView.h>

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace HubDesign {
class SettingsSection;
class StatusDot;
} // namespace HubDesign

namespace ModuleServerMonitor {

class ServerChecking;
class ServerMonitor;

// The server monitor's settings page: the servers with edit and remove, "Add Server…", a note
// while a server was kept off the local network, and the alert settings. The controls write
// straight into the store; opening the page writes nothing.
class ServerSettingsView : public QWidget {
    Q_OBJECT
public:
    // Opens the desktop's privacy settings; none where no such page is known.
    using OpenPrivacySettings = std::function<void()>;

    static constexpr std::array<int, 4> checkIntervals{30, 60, 300, 900};
    static constexpr int thresholdMinimumPercent = 50;
    static constexpr int thresholdMaximumPercent = 99;
    static constexpr int sliderWidth = 180;
    static constexpr int percentWidth = 44;

    // `monitor` and `checker` must outlive the page.
    ServerSettingsView(ServerMonitor& monitor, ServerChecking& checker, OpenPrivacySettings openPrivacySettings = {},
                       QWidget* parent = nullptr);

    struct ServerRow {
        QUuid id;
        // One of the two shows: the grey circle before a first result, the dot after.
        QWidget* placeholder;
        HubDesign::StatusDot* dot;
        QLabel* name;
        QLabel* address;
        QPushButton* edit;
        QPushButton* remove;
    };
    const QList<ServerRow>& serverRows() const { return m_rows; }
    QPushButton* addServerButton() const { return m_addServer; }
    HubDesign::SettingsSection* localNetworkSection() const { return m_localNetwork; }
    QPushButton* openPrivacyButton() const { return m_openPrivacy; }
    QComboBox* intervalPicker() const { return m_interval; }
    QSlider* diskSlider() const { return m_disk; }
    QSlider* memorySlider() const { return m_memory; }
    QLabel* diskPercent() const { return m_diskPercent; }
    QLabel* memoryPercent() const { return m_memoryPercent; }
    QCheckBox* recoverySwitch() const { return m_recovery; }
    // The open editor sheet, or none.
    ServerEditorView* editor() const { return m_editor; }

    bool hasLocalNetworkDenial() const;
    // Opens the editor on that server (a new one when it is none).
    void openEditor(const std::optional<Server>& server);
    // "30 seconds", "5 minutes".
    static QString intervalTitle(int seconds);

private:
    void syncServers();
    void syncLocalNetwork();
    void syncAlerts();

    ServerMonitor& m_monitor;
    ServerChecking& m_checker;
    OpenPrivacySettings m_openPrivacySettings;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rowsLayout;
    QList<ServerRow> m_rows;
    QPushButton* m_addServer;
    HubDesign::SettingsSection* m_localNetwork;
    QPushButton* m_openPrivacy;
    QComboBox* m_interval;
    QSlider* m_disk;
    QSlider* m_memory;
    QLabel* m_diskPercent;
    QLabel* m_memoryPercent;
    QCheckBox* m_recovery;
    QPointer<ServerEditorView> m_editor;
};

} // namespace ModuleServerMonitor
