/*
 * Decodes the bytes as UTF-8, parses them as lsof output and aborts if a parsed port falls outside
 * the 16-bit range.
 */
#include "FuzzTargets.h"

#include <ModulePortManager/Scanning/LsofParser.h>

namespace BrimvaleFuzz::LsofOutput {

// lsof's field output (-F).
int fuzzOne(const uint8_t* data, size_t size)
{
    const QString output = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& port : ModulePortManager::LsofParser::parse(output))
        require(port.port >= 0 && port.port <= 65535, "a listening port outside 0...65535");
    return 0;
}

} // namespace BrimvaleFuzz::LsofOutput
