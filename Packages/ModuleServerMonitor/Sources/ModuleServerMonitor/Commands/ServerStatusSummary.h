#pragma once

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Module/HubStatus.h>

#include <QList>
#include <QString>

#include <optional>

namespace ModuleServerMonitor {

// One server's line of the status report.
struct ServerReport {
    QString name;
    // None while the server has no result yet.
    std::optional<HubCore::HubStatus> status;
    // The most severe problem as one short text; none without issues.
    std::optional<QString> worstIssue;

    bool operator==(const ServerReport&) const = default;
};

// The status report's one sentence. One server is named and one further problem has its own
// wording, so the counted texts only ever see counts of two or more.
namespace ServerStatusSummary {

HubCore::CommandOutcome outcome(const QList<ServerReport>& reports);

} // namespace ServerStatusSummary

} // namespace ModuleServerMonitor
