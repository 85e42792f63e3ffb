/*
 * Keeps the list of statuses and the single timed wake that ages it. apply, clear and removeAll
 * each work out a new list, hand it to setRows, which signals only on a real change, and then call
 * refresh. refresh drops expired rows, updates the recent-failure flag and arms the next wake,
 * whose callback is refresh again, so the cycle goes on until no rows are left.
 */
#include <ModuleStatusBoard/Board/StatusBoard.h>

#include <ModuleStatusBoard/Models/StatusSanitizer.h>

#include <algorithm>

namespace ModuleStatusBoard {

namespace {

// As users read them: canonically equivalent texts are the same.
bool sameText(const QString& lhs, const QString& rhs)
{
    // The plain comparison spares most equal texts the normalising. Form C makes "e" followed by
    // U+0301 equal to the single character U+00E9.
    return lhs == rhs || lhs.normalized(QString::NormalizationForm_C) == rhs.normalized(QString::NormalizationForm_C);
}

} // namespace

double StatusBoard::lifetime(StatusUpdate::State state)
{
    // In seconds: six hours while running or waiting, two hours after a failure, half an hour for
    // done and info.
    switch (state) {
    case StatusUpdate::State::running:
    case StatusUpdate::State::waiting: return 21600;
    case StatusUpdate::State::failed: return 7200;
    case StatusUpdate::State::done:
    case StatusUpdate::State::info: return 1800;
    }
    return 1800;
}

StatusBoard::StatusBoard(HubCore::Scheduler& scheduler, QObject* parent) : QObject(parent), m_scheduler(scheduler) {}

int StatusBoard::runningCount() const
{
    return static_cast<int>(std::ranges::count_if(
        m_rows, [](const StatusRow& row) { return row.update.state == StatusUpdate::State::running; }));
}

bool StatusBoard::hasWaiting() const
{
    return std::ranges::any_of(m_rows,
                               [](const StatusRow& row) { return row.update.state == StatusUpdate::State::waiting; });
}

StatusBoard::Applied StatusBoard::apply(const StatusUpdate& update, StatusChannel channel)
{
    const double now = m_scheduler.clock().now();
    StatusRow row{StatusRow::ID::of(channel, update), channel, update, now};

    QList<StatusRow> rows = m_rows;
    Change change = Change::added;
    const auto same = std::ranges::find_if(rows, [&](const StatusRow& existing) { return existing.id == row.id; });
    if (same != rows.end()) {
        rows.erase(same);
        change = Change::updated;
    }
    rows.prepend(row);
    // New rows go to the front, so cutting the tail drops the row updated longest ago.
    if (rows.size() > maximumRows)
        rows.resize(maximumRows);
    setRows(std::move(rows));
    refresh();
    return {std::move(row), change};
}

int StatusBoard::clear(const std::optional<QString>& source, const std::optional<QString>& key)
{
    // Rows hold cleaned text, so a filter left raw could fail to match the row it means.
    const auto cleanSource = StatusSanitizer::cleanOptional(source, StatusSanitizer::sourceLimit);
    const auto cleanKey = StatusSanitizer::cleanOptional(key, StatusSanitizer::keyLimit);
    const auto before = m_rows.size();
    QList<StatusRow> rows = m_rows;
    // A key never matches a keyless row, whatever its title says.
    rows.removeIf([&](const StatusRow& row) {
        return (!cleanSource || sameText(*cleanSource, row.update.source))
               && (!cleanKey || (row.update.key && sameText(*cleanKey, *row.update.key)));
    });
    setRows(std::move(rows));
    refresh();
    return static_cast<int>(before - m_rows.size());
}

void StatusBoard::removeAll()
{
    setRows({});
    refresh();
}

void StatusBoard::refresh()
{
    const double now = m_scheduler.clock().now();
    QList<StatusRow> rows = m_rows;
    // A row goes at the very moment its lifetime ends: a done row dated 1000 is dropped from 2800
    // on.
    rows.removeIf([now](const StatusRow& row) { return row.updatedAt + lifetime(row.update.state) <= now; });
    setRows(std::move(rows));

    // Looks at the rows left after setRows, so an expired row cannot count.
    const bool recent = std::ranges::any_of(m_rows, [&](const StatusRow& row) { return isRecentFailure(row, now); });
    if (recent != m_showsRecentFailure) {
        m_showsRecentFailure = recent;
        Q_EMIT showsRecentFailureChanged();
    }
    scheduleWake();
}

std::optional<double> StatusBoard::nextWake() const
{
    const double now = m_scheduler.clock().now();
    std::optional<double> earliest;
    const auto consider = [&](double moment) {
        if (!earliest || moment < *earliest)
            earliest = moment;
    };
    for (const StatusRow& row : m_rows) {
        consider(row.updatedAt + lifetime(row.update.state));
        // A failed row has two moments: dated 1000, it stops being recent at 1600 and expires at
        // 8200. From 1600 on, only the second is considered.
        if (isRecentFailure(row, now))
            consider(row.updatedAt + recentFailureWindow);
    }
    return earliest;
}

void StatusBoard::setRows(QList<StatusRow> rows)
{
    // refresh comes through here even when nothing expired, and this return keeps it from
    // signalling then.
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
}

bool StatusBoard::isRecentFailure(const StatusRow& row, double now) const
{
    // A row dated after now (the clock went back) is no recent failure.
    const double age = now - row.updatedAt;
    return row.update.state == StatusUpdate::State::failed && age >= 0 && age < recentFailureWindow;
}

void StatusBoard::scheduleWake()
{
    // Drops the earlier wake first, so at most one is pending, and none when the board is empty.
    m_wakeTask.reset();
    const auto moment = nextWake();
    if (!moment)
        return;
    // A moment already past counts as zero rather than a negative delay. A row that expires in 30
    // seconds gives a wake in 31.
    const double delay = std::max(0.0, *moment - m_scheduler.clock().now()) + wakeLeeway;
    m_wakeTask = m_scheduler.after(delay, [this] { refresh(); });
}

} // namespace ModuleStatusBoard
