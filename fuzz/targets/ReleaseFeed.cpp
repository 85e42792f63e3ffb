#include "FuzzTargets.h"

#include <HubCore/Updates/ReleaseFeed.h>
#include <HubCore/Updates/ReleaseRepository.h>

namespace BrimvaleFuzz::ReleaseFeed {

// The release listing body the update check downloads.
int fuzzOne(const uint8_t* data, size_t size)
{
    static const auto repository = HubCore::ReleaseRepository::parse(QStringLiteral("tessmerrow/brimvale"));
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)HubCore::ReleaseFeed::newest(body, *repository);
    return 0;
}

} // namespace BrimvaleFuzz::ReleaseFeed
