#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace ModuleServerMonitor {

// One HTTP health check's outcome.
struct HTTPStatus {
    // The id of the check this belongs to.
    QUuid checkID;
    // The check's URL as the user entered it.
    QString url;
    // None when no HTTP response arrived.
    std::optional<std::int64_t> statusCode;
    std::int64_t expectedStatus = 200;
    // Seconds from sending until the whole response had arrived; none without a response.
    std::optional<double> responseTime;

    bool isHealthy() const { return statusCode && *statusCode == expectedStatus; }

    bool operator==(const HTTPStatus&) const = default;
};

} // namespace ModuleServerMonitor
