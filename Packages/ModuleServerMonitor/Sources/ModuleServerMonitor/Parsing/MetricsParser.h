#pragma once

#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <QString>
#include <QStringView>

#include <expected>

namespace ModuleServerMonitor::MetricsParser {

// The one command run on every server: section headers ("#loadavg", "#nproc", "#free", "#df",
// "#uptime"), each followed by what /proc, nproc, free or df print in the C locale. Parts are
// joined with "; ", so a missing tool empties only its own section.
const QString& command();

// Reads the sections `command` prints. Fails with `unsupportedSystem` when there is no section,
// the load averages are missing or malformed, or the memory table has no usable total and
// available (or free) value; missing processor, disk or uptime data give 1, none and 0.
// Numbers are plain decimals and finite; byte counts are digits only and fit 64 bits. Lines are
// read in place, never copied.
std::expected<ServerMetrics, ServerFailure> parse(QStringView output);

} // namespace ModuleServerMonitor::MetricsParser
