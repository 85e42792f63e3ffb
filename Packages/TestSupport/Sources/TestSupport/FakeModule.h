#pragma once

#include <HubCore/Module/HubModule.h>

#include <QStringList>

#include <vector>

namespace TestSupport {

// A module whose starts and stops finish only when the test says so (or at once when
// `finishesImmediately`), recording every lifecycle call in a shared journal. Its indicator
// shows until setShowsIndicator(false); compactViewCalls counts every indicator built.
class FakeModule : public HubCore::HubModule {
    Q_OBJECT
public:
    FakeModule(QString id, QStringList* journal = nullptr);

    QString id() const override { return m_id; }
    QString displayName() const override { return m_id; }
    QString summary() const override { return m_id + QStringLiteral(" summary"); }
    QString systemImage() const override { return QStringLiteral("square"); }
    QColor tint() const override { return QColor(0x0A, 0x84, 0xFF); }
    HubCore::OperatingSystemVersion minimumOS() const override { return m_minimumOS; }
    QList<HubCore::HubPermission> requiredPermissions() const override { return m_permissions; }

    void start(Done done) override;
    void stop(Done done) override;

    bool showsCompactIndicator() const override { return m_showsIndicator; }
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    // Finishes the oldest step still running; false when none runs.
    bool finishPending();
    int runningSteps() const { return static_cast<int>(m_pending.size()); }
    // Announces the change as a module does when its indicator comes or goes.
    void setShowsIndicator(bool on);

    int compactViewCalls = 0;

    bool finishesImmediately = false;
    HubCore::OperatingSystemVersion m_minimumOS = HubCore::OperatingSystemVersion::hubMinimum();
    QList<HubCore::HubPermission> m_permissions;

private:
    QString m_id;
    QStringList* m_journal;
    std::vector<Done> m_pending;
    bool m_showsIndicator = true;
};

} // namespace TestSupport
