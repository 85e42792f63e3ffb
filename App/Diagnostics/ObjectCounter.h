#pragma once

#include <QString>

#include <cstdint>

class QObject;

namespace Brimvale::ObjectCounter {

// The environment variable that turns the count on; its value names the file the count is
// written to. Off by default: counting costs a hook call in every QObject's constructor.
inline constexpr const char* environmentVariable = "BRIMVALE_OBJECT_COUNT_FILE";

// Hooks QObject creation and destruction so the live objects can be counted. Objects made
// before the call are not seen, so call it before the application object exists. Idempotent;
// false when this Qt offers no hooks.
bool install();
bool isInstalled();

// QObjects created since install() and not yet destroyed, on every thread.
std::int64_t liveObjects();

// Replaces `path` with the current count as one decimal line. Written with plain system calls
// through a sibling temporary file, so it makes no QObject of its own and a reader never sees
// half a number.
bool writeCount(const QString& path);

// Counts from the start when the environment asks for it; returns the file to write to, or an
// empty string.
QString installFromEnvironment();

// Writes the count to `path` now and every few seconds while `context` lives.
void startReporting(const QString& path, QObject* context);

} // namespace Brimvale::ObjectCounter
