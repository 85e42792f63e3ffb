#include "FuzzTargets.h"

#include <ModuleServerMonitor/Checks/SSHClient.h>

namespace BrimvaleFuzz::SshErrors {

// ssh's standard error, classified into a failure.
int fuzzOne(const uint8_t* data, size_t size)
{
    const QString standardError = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ModuleServerMonitor::SSHClient::classify(standardError);
    return 0;
}

} // namespace BrimvaleFuzz::SshErrors
