#include "FuzzTargets.h"

#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>

namespace BrimvaleFuzz::RdapExpiration {

// An RDAP domain answer; the reader picks the expiration event's date.
int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto date = ModuleServerMonitor::DomainExpiryChecker::parseExpiration(body))
        require(date->isValid(), "an expiration date was read but is invalid");
    return 0;
}

} // namespace BrimvaleFuzz::RdapExpiration
