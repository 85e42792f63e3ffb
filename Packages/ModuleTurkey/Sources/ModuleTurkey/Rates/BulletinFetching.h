#pragma once

#include <ModuleTurkey/Rates/Bulletin.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>

#include <expected>
#include <functional>

namespace ModuleTurkey {

enum class BulletinFetchError {
    // No usable answer: no address, a transport failure, the time limit, or a status not 200.
    unreachable,
    // Status 200, but the body was too large or no bulletin.
    unreadable,
};

QString toString(BulletinFetchError error);

using BulletinFetchResult = std::expected<Bulletin, BulletinFetchError>;

// Brings in the day's bulletin.
class BulletinFetching {
public:
    using Completion = std::function<void(BulletinFetchResult)>;
    virtual ~BulletinFetching() = default;
    // Main thread. Calls `completion` once, on a later turn, unless `context` is gone or the
    // returned handle was reset or destroyed first: that cancels the fetch, which then answers
    // nothing. Each call is independent; calls may overlap.
    [[nodiscard]] virtual HubCore::ScheduledTask fetchLatest(QObject* context, Completion completion) = 0;
};

} // namespace ModuleTurkey
