#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

class QSocketNotifier;

namespace Brimvale {

class AppDelegate;

// What the running application shows, for tests that drive the built executable from outside:
// each island's state, the view its content is and what that view holds (indicators, page,
// peek, where the gear is), the peeks shown since launch, and the open windows with their
// titles and pages. Written as one JSON object on request only; off unless the environment
// names a file.
class ViewReporter final : public QObject {
    Q_OBJECT
public:
    // The environment variable that turns the report on; its value names the file. SIGUSR1
    // asks for a report.
    static constexpr const char* environmentVariable = "BRIMVALE_VIEW_REPORT_FILE";
    // Peeks remembered, the oldest forgotten first.
    static constexpr int peekHistoryLimit = 64;

    // `delegate` must outlive the reporter; it records peeks from now on.
    ViewReporter(AppDelegate& delegate, QString path, QObject* parent = nullptr);
    ~ViewReporter() override;

    // A reporter for the environment's file once the delegate has launched, else none.
    static std::unique_ptr<ViewReporter> fromEnvironment(AppDelegate& delegate);

    QJsonObject report() const;
    // Replaces the file atomically with report(); false when it could not be written.
    bool write();
    // Writes whenever the process gets SIGUSR1; false when the signal could not be taken.
    bool listenForSignal();

private:
    void recordPeeks();

    AppDelegate& m_delegate;
    QString m_path;
    int m_serial = 0;
    QJsonArray m_peeks;
    QSet<QUuid> m_recorded;
    QSocketNotifier* m_notifier = nullptr;
    int m_signalReader = -1;
};

} // namespace Brimvale
