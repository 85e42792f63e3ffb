#pragma once

#include <ModuleServerMonitor/Models/Server.h>

#include <QByteArray>
#include <QList>

#include <expected>

// The stored form of the server list: one JSON array of server objects, no wrapper, no
// version. UUIDs are written in upper case, "manualExpiry" as seconds since 2001-01-01 UTC and
// only when set. Keys not known here are ignored when reading.
namespace ModuleServerMonitor::ServerJson {

enum class DecodingError {
    // Not JSON at all, truncated, or nested too deeply.
    malformed,
    // JSON, but not an array of server objects.
    notAList,
    missingKey,
    wrongType,
    // Not in the 8-4-4-4-12 hexadecimal form.
    malformedUUID,
    // A port or status that is not a whole number within signed 64 bits, or a date that is
    // not a finite, representable number of seconds.
    badNumber,
};

QByteArray encode(const QList<Server>& servers);
// All or nothing: one bad value anywhere fails the whole list.
std::expected<QList<Server>, DecodingError> decode(const QByteArray& json);

// For the log: the error's name, never any of the stored text.
const char* name(DecodingError error);

} // namespace ModuleServerMonitor::ServerJson
