#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QLatin1StringView>

#include <functional>
#include <map>
#include <optional>

class QDBusServiceWatcher;

namespace HubCore {
class UserDefaults;
}

namespace Brimvale {

// The automation catalogue on the session bus, for scripts (gdbus, busctl): Describe, Perform,
// the entity queries and the Focus filter. Every call is checked before anything runs, and a bad
// one gets an error. A Perform, and a query of a type that loads its list, is answered later
// (the event loop turns meanwhile, never nested): it waits at most answerTimeout, and at most
// maximumWaiting calls wait at once; past that a call is refused as Busy. Main thread only.
class AutomationService final : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView objectPath{"/com/tessmerrow/brimvale/Automation"};
    static constexpr QLatin1StringView interfaceName{"com.tessmerrow.brimvale.Automation"};
    // Callers give up after about 25 s; they hear before that, and the action is not run later.
    static constexpr double answerTimeout = 20.0;
    static constexpr int maximumWaiting = 64;

    // The catalogue and the scheduler must outlive the service.
    AutomationService(const AutomationCatalogue& catalogue, HubCore::Scheduler& scheduler, QDBusConnection connection,
                      QObject* parent = nullptr);
    ~AutomationService() override;

    // Puts the object on the connection; true once there. The application claims its name after.
    bool start();
    // An action during which a write to `defaults` failed answers NotSaved instead of its dialog:
    // its change holds only until the application quits. Must outlive the service.
    void watchSaves(const HubCore::UserDefaults& defaults) { m_defaults = &defaults; }
    // The calls still waiting for their answer: Performs and entity queries.
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Waiting {
        QDBusMessage message;
        // Keeps a late answer from running or reaching anyone.
        std::function<void()> withdraw;
        HubCore::ScheduledTask deadline;
        bool isQuery = false;
        quint64 failedSavesBefore = 0;
    };

    void perform(const QDBusMessage& message);
    void queryEntities(const QDBusMessage& message, const AutomationEntityQuery& query);
    // Registers a waiting call; false (and a Busy error sent) when too many wait.
    std::optional<quint64> wait(const QDBusMessage& message, std::function<void()> withdraw, bool isQuery);
    void answer(quint64 call, const AutomationResult& result);
    void answerEntities(quint64 call, const AutomationEntities& entities);
    void giveUp(quint64 call);
    void forget(std::map<quint64, Waiting>::iterator entry);
    void watchCaller(const QString& caller);
    void callerLeft(const QString& caller);
    void sendError(const QDBusMessage& message, const AutomationError& error);

    const AutomationCatalogue& m_catalogue;
    HubCore::Scheduler& m_scheduler;
    const HubCore::UserDefaults* m_defaults = nullptr;
    QDBusConnection m_connection;
    QDBusServiceWatcher* m_callers;
    // How many waiting calls each caller has.
    QHash<QString, int> m_callCounts;
    std::map<quint64, Waiting> m_waiting;
    quint64 m_lastCall = 0;
    bool m_isExported = false;
};

} // namespace Brimvale
