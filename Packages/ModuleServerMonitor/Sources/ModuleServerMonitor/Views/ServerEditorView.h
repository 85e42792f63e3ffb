#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Models/Server.h>

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace HubDesign {
class ProgressSpinner;
}

namespace ModuleServerMonitor {

class ServerChecking;
class ServerMonitor;

// The modal sheet in which a server is added or edited. Every control edits a working copy;
// only Add or Save writes the cleaned copy into the store. "Test Connection" runs the ssh
// metrics alone through `checker`; a test still running when the sheet closes is stopped and
// its answer dropped.
class ServerEditorView : public QDialog {
    Q_OBJECT
public:
    enum class TestState { idle, running, succeeded, failed };

    static constexpr int width = 520;
    static constexpr int height = 560;
    static constexpr int expectedStatusWidth = 56;
    // Seconds ahead of now a switched-on manual registration end starts at.
    static constexpr qint64 manualExpiryLead = 31'536'000;

    // `monitor` and `checker` must outlive the sheet.
    ServerEditorView(const Server& server, bool isNew, ServerMonitor& monitor, ServerChecking& checker,
                     QWidget* parent = nullptr);
    ~ServerEditorView() override;

    // Host, user and port usable by ssh, and every number field a whole number.
    bool isValid() const;
    // What is stored or tested: names trimmed, unusable domain and URL rows dropped.
    static Server cleaned(const Server& server);
    // A whole number as typed in the current locale, without grouping; none for anything else,
    // also for digits past 64 bits.
    static std::optional<qint64> parseInteger(const QString& text);

    const Server& server() const { return m_server; }
    bool isNew() const { return m_isNew; }
    TestState testState() const { return m_testState; }
    QString testMessage() const { return m_testMessage; }

    void save();
    void testConnection();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* portField() const { return m_port; }
    QPushButton* testButton() const { return m_test; }
    QLabel* testStatusLabel() const { return m_testStatus; }
    HubDesign::ProgressSpinner* testSpinner() const { return m_testSpinner; }
    QLabel* testSymbol() const { return m_testSymbol; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* addDomainButton() const { return m_addDomain; }
    QPushButton* addURLButton() const { return m_addURL; }

    struct DomainRow {
        QLineEdit* name;
        QPushButton* remove;
        QCheckBox* manual;
        QDateEdit* date;
    };
    struct HTTPRow {
        QLineEdit* url;
        QLineEdit* expectedStatus;
        QPushButton* remove;
        // Shown only while the URL carries a password.
        QLabel* passwordWarning;
    };
    const QList<DomainRow>& domainRows() const { return m_domainRows; }
    const QList<HTTPRow>& httpRows() const { return m_httpRows; }

    void done(int result) override;

private:
    void buildDomains();
    void buildHTTP();
    void syncButtons();
    void showTestState();
    QPushButton* removeButton(QWidget* parent);

    Server m_server;
    bool m_isNew;
    ServerMonitor& m_monitor;
    ServerChecking& m_checker;
    TestState m_testState = TestState::idle;
    QString m_testMessage;
    CheckCall m_testCall;
    // Number fields whose text is not a whole number.
    bool m_portReadable = true;
    QSet<QUuid> m_unreadableStatuses;

    QLineEdit* m_name;
    QLineEdit* m_host;
    QLineEdit* m_user;
    QLineEdit* m_port;
    QPushButton* m_test;
    QLabel* m_testStatus;
    HubDesign::ProgressSpinner* m_testSpinner;
    QLabel* m_testSymbol;
    QWidget* m_domainsHost;
    QVBoxLayout* m_domainsLayout;
    QPushButton* m_addDomain;
    QWidget* m_httpHost;
    QVBoxLayout* m_httpLayout;
    QPushButton* m_addURL;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QList<DomainRow> m_domainRows;
    QList<HTTPRow> m_httpRows;
};

} // namespace ModuleServerMonitor
