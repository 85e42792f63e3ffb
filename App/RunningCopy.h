#pragma once

#include <QDBusConnection>

// Another copy of Brimvale in this session: the process that owns the application's bus name.
// A second launch hands over to it instead of showing a second island.
namespace Brimvale::RunningCopy {

// How long a second launch waits for the running copy to answer.
inline constexpr int reopenTimeoutMilliseconds = 5000;

enum class Answer {
    // Nobody owns the name (or the owner left meanwhile): this copy is the one.
    noCopy,
    // The running copy answered Reopen: this one ends with status 0.
    reopened,
    // The owner did not answer in time, or answered with an error: this one ends with status 1.
    failed,
};

// Asks the owner of the name on `bus` to reopen, waiting at most `timeoutMilliseconds`.
// Logs what went wrong.
Answer askToReopen(const QDBusConnection& bus, int timeoutMilliseconds = reopenTimeoutMilliseconds);

} // namespace Brimvale::RunningCopy
