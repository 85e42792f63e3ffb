#pragma once

#include <QLoggingCategory>
#include <QString>

namespace HubCore::HubLog {

// The bundle identifier every category lives under, read once and kept for the process.
QString subsystem();

// The logging category "com.tessmerrow.brimvale.<category>", made once per name and kept.
const QLoggingCategory& logger(const QString& category);

// A value that may identify the user or their data (user text, error details): logged as
// "<private>" unless private logging is on (BRIMVALE_LOG_PRIVATE=1 or setLogsPrivateValues).
QString privateValue(const QString& value);
void setLogsPrivateValues(bool on);
bool logsPrivateValues();

} // namespace HubCore::HubLog
