#pragma once

#include <ModuleStatusBoard/Models/StatusRow.h>

#include <HubCore/Platform/Scheduler.h>

#include <QList>
#include <QObject>

#include <optional>

namespace ModuleStatusBoard {

// The statuses on show, newest first, in memory only. Rows expire after a lifetime that depends
// on their state; the board wakes itself when the next one does. Main thread only.
class StatusBoard : public QObject {
    Q_OBJECT
public:
    enum class Change { added, updated };
    struct Applied {
        StatusRow row;
        Change change;
    };

    static constexpr int maximumRows = 20;
    // A failed row counts as recent for this long.
    static constexpr double recentFailureWindow = 600;
    // The wake runs this long after the moment it waits for, so that moment has surely passed.
    static constexpr double wakeLeeway = 1;
    static double lifetime(StatusUpdate::State state);

    explicit StatusBoard(HubCore::Scheduler& scheduler, QObject* parent = nullptr);

    const QList<StatusRow>& rows() const { return m_rows; }
    bool showsRecentFailure() const { return m_showsRecentFailure; }
    int runningCount() const;
    bool hasWaiting() const;

    // Puts an already cleaned status at the front, replacing the row of the same identity.
    Applied apply(const StatusUpdate& update, StatusChannel channel);
    // Removes the rows of either channel that match; an absent (or blank) source or key matches
    // any. Gives how many rows went, counting rows that expired on the way.
    int clear(const std::optional<QString>& source, const std::optional<QString>& key);
    void removeAll();
    // Drops expired rows, recomputes the recent failure and schedules the next wake.
    void refresh();
    // The next moment the board changes by itself, on the continuous clock.
    std::optional<double> nextWake() const;
    bool hasPendingWake() const { return m_wakeTask.isPending(); }

Q_SIGNALS:
    void rowsChanged();
    void showsRecentFailureChanged();

private:
    void setRows(QList<StatusRow> rows);
    bool isRecentFailure(const StatusRow& row, double now) const;
    void scheduleWake();

    HubCore::Scheduler& m_scheduler;
    QList<StatusRow> m_rows;
    bool m_showsRecentFailure = false;
    // Cancelled with the board, so a board that is gone never wakes.
    HubCore::ScheduledTask m_wakeTask;
};

} // namespace ModuleStatusBoard
