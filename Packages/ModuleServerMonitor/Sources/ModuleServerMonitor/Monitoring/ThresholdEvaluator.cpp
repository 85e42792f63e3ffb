/*
 * Maps every reading in a snapshot to critical, warning or nothing, and turns each non-empty
 * answer into an issue that carries its kind, status and display text. Usage fractions get worse
 * as they rise and remaining days as they fall, so each has its own helper with the comparisons
 * turned round. A reading with no status adds no entry, so an empty list means nothing crossed a
 * limit. The current time is an argument, which lets stored data be judged afresh as certificates
 * and domains age.
 */
#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>

#include <HubCore/Text/DurationText.h>
#include <HubDesign/Components/PercentText.h>

#include <algorithm>
#include <cstdint>

namespace ModuleServerMonitor::ThresholdEvaluator {

namespace {

using HubCore::HubStatus;

constexpr std::int64_t millisecondsPerDay = 86'400'000;
constexpr double warningMargin = 0.1;
// The en dash shown for a URL that gave no HTTP response.
const QString noResponseValue = QString(QChar(0x2013));

// The critical test has to come first, because a value at the limit also passes the warning test.
// With a limit of 0.9, 0.95 is critical, 0.85 a warning and 0.7 nothing. A limit of 0.1 or less
// makes even zero usage warn.
std::optional<HubStatus> fractionStatus(double fraction, double limit)
{
    if (fraction >= limit)
        return HubStatus::critical;
    if (fraction >= limit - warningMargin)
        return HubStatus::warning;
    return std::nullopt;
}

// Whole days from now to the end, rounded down: one second past the end is -1.
std::int64_t daysLeft(const QDateTime& now, const QDateTime& end)
{
    const std::int64_t ms = now.msecsTo(end);
    // Integer division truncates toward zero, so -1,000 ms gives 0 with a negative remainder, and
    // the decrement below turns that into -1. Exactly one day past the end leaves no remainder and
    // stays at -1.
    std::int64_t days = ms / millisecondsPerDay;
    if (ms % millisecondsPerDay < 0)
        --days;
    return days;
}

// With a limit of 14, 13 days is critical, 14 to 27 a warning and 28 nothing. A limit of 0 leaves
// no warning range, and only an end already passed is critical.
std::optional<HubStatus> dayStatus(std::int64_t days, std::int64_t limit)
{
    if (days < limit)
        return HubStatus::critical;
    // In long double, which holds every 64-bit integer, so twice a huge limit cannot overflow.
    if (static_cast<long double>(days) < 2.0L * static_cast<long double>(limit))
        return HubStatus::warning;
    return std::nullopt;
}

QString daysText(std::int64_t days)
{
    // An expired entry reads as zero days; its status was judged on the unclamped count.
    const double seconds = static_cast<double>(std::max<std::int64_t>(days, 0)) * 86'400.0;
    return HubCore::DurationText::narrow(seconds, HubCore::DurationText::Unit::days, HubCore::DurationText::Unit::days);
}

template <typename Entry>
void appendExpiry(QList<ServerIssue>& issues, const QList<Entry>& entries, std::int64_t limit, const QDateTime& now,
                  ServerIssue::Kind (*kindFor)(QString))
{
    for (const Entry& entry : entries) {
        // An entry without an end date raises no issue.
        if (!entry.expiresAt)
            continue;
        const std::int64_t days = daysLeft(now, *entry.expiresAt);
        if (const auto status = dayStatus(days, limit))
            issues.append({kindFor(entry.domain), *status, daysText(days)});
    }
}

} // namespace

QList<ServerIssue> issues(const ServerSnapshot& snapshot, const Thresholds& thresholds, const QDateTime& now)
{
    QList<ServerIssue> found;

    const Reachability& reachability = snapshot.reachability;
    if (reachability.state() == Reachability::State::unreachable) {
        if (reachability.failure() && reachability.failure()->kind() == ServerFailure::Kind::localNetworkDenied)
            found.append({ServerIssue::Kind::localNetwork(), HubStatus::warning, {}});
        else
            found.append({ServerIssue::Kind::unreachable(), HubStatus::critical, {}});
    }

    // Metrics still held by an unreachable server's snapshot are not judged, whereas the expiry
    // and HTTP checks below run whatever the reachability.
    if (reachability.state() == Reachability::State::reachable && snapshot.metrics) {
        for (const DiskUsage& disk : snapshot.metrics->disks) {
            const double fraction = disk.usedFraction();
            if (const auto status = fractionStatus(fraction, thresholds.disk))
                found.append({ServerIssue::Kind::disk(disk.mountPoint), *status, percent(fraction)});
        }
        const double memory = snapshot.metrics->memoryUsedFraction();
        if (const auto status = fractionStatus(memory, thresholds.memory))
            found.append({ServerIssue::Kind::memory(), *status, percent(memory)});
    }

    appendExpiry(found, snapshot.certificates, thresholds.certificateDays, now, &ServerIssue::Kind::certificate);
    appendExpiry(found, snapshot.domains, thresholds.domainDays, now, &ServerIssue::Kind::domain);

    // The code must equal the expected one exactly: a 301 where 200 is expected is critical, and
    // so is a 200 where 301 is expected.
    for (const HTTPStatus& http : snapshot.http) {
        if (!http.statusCode)
            found.append({ServerIssue::Kind::http(http.url), HubStatus::critical, noResponseValue});
        else if (*http.statusCode != http.expectedStatus)
            found.append({ServerIssue::Kind::http(http.url), HubStatus::critical, QString::number(*http.statusCode)});
    }
    return found;
}

HubCore::HubStatus overallStatus(const QList<ServerIssue>& issues)
{
    // The maximum is the worst status only while HubStatus orders greater severity higher.
    HubStatus worst = HubStatus::ok;
    for (const ServerIssue& issue : issues)
        worst = std::max(worst, issue.status);
    return worst;
}

QString percent(double fraction) { return HubDesign::percentText(fraction); }

} // namespace ModuleServerMonitor::ThresholdEvaluator
