/*
 * Turns the list of server reports into one outcome: a sentence, a title, a short detail and,
 * where known, a status. The cases are tried in a fixed order, no servers, problems, results
 * outstanding, all fine, and the first that applies returns.
 */
#include <ModuleServerMonitor/Commands/ServerStatusSummary.h>

#include <QCoreApplication>

#include <algorithm>

namespace ModuleServerMonitor::ServerStatusSummary {

namespace {

// Ranks a status for filtering and sorting; ok and a missing status both give 0, so an unchecked
// server is not taken for a problem.
int severity(const std::optional<HubCore::HubStatus>& status)
{
    return status == HubCore::HubStatus::critical ? 2 : status == HubCore::HubStatus::warning ? 1 : 0;
}

} // namespace

HubCore::CommandOutcome outcome(const QList<ServerReport>& reports)
{
    if (reports.isEmpty())
        return {QCoreApplication::translate("ServerStatusSummary",
                                            "No servers have been added yet. Add one in Brimvale settings."),
                QCoreApplication::translate("ServerStatusSummary", "Servers"),
                QCoreApplication::translate("ServerStatusSummary", "None added")};

    const qsizetype count = reports.size();
    const QString generalTitle = count == 1
                                     ? reports.first().name
                                     : QCoreApplication::translate("ServerStatusSummary", "%1 servers").arg(count);

    QList<ServerReport> problems;
    for (const ServerReport& report : reports)
        if (severity(report.status) > 0)
            problems.append(report);
    // The stable sort keeps servers of equal severity in list order. Warning A, critical B,
    // warning C become B, A, C, so B is named and two others are counted.
    std::stable_sort(problems.begin(), problems.end(), [](const ServerReport& a, const ServerReport& b) {
        return severity(a.status) > severity(b.status);
    });

    if (!problems.isEmpty()) {
        const ServerReport& worst = problems.first();
        // A server can have a problem status without an issue text, so a general wording stands
        // in.
        const QString issue = worst.worstIssue.value_or(
            QCoreApplication::translate("ServerStatusSummary", "Needs attention"));
        QString sentence = worst.name + QStringLiteral(": ") + issue + QLatin1Char('.');
        if (problems.size() == 2)
            sentence += QLatin1Char(' ')
                        + QCoreApplication::translate("ServerStatusSummary", "Another server also needs attention.");
        else if (problems.size() >= 3)
            sentence += QLatin1Char(' ')
                        + QCoreApplication::translate("ServerStatusSummary", "%1 other servers also need attention.")
                              .arg(problems.size() - 1);
        return {sentence, worst.name, issue, worst.status};
    }

    // Comes after the problems, so a known problem is reported even while other servers have no
    // result. From here on, one missing status is enough to withhold the "fine" answers, and no
    // status is passed.
    if (std::any_of(reports.begin(), reports.end(), [](const ServerReport& report) { return !report.status; }))
        return {QCoreApplication::translate("ServerStatusSummary",
                                            "The servers are still being checked. The island will show any problem."),
                generalTitle, QCoreApplication::translate("ServerStatusSummary", "Checking…")};

    if (count == 1)
        return {QCoreApplication::translate("ServerStatusSummary", "%1 is fine.").arg(reports.first().name),
                generalTitle, QCoreApplication::translate("ServerStatusSummary", "Fine"), HubCore::HubStatus::ok};
    return {QCoreApplication::translate("ServerStatusSummary", "All %1 servers are fine.").arg(count), generalTitle,
            QCoreApplication::translate("ServerStatusSummary", "All fine"), HubCore::HubStatus::ok};
}

} // namespace ModuleServerMonitor::ServerStatusSummary
