/*
 * Hands the raw bytes to the report parser and drops the result, so only a crash or abort counts.
 */
#include "FuzzTargets.h"

#include <ModuleDevices/Reading/BluetoothProfileParser.h>

namespace BrimvaleFuzz::DevicesReport {

// The Bluetooth profile report (JSON).
int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray report(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ModuleDevices::BluetoothProfileParser::parse(report);
    return 0;
}

} // namespace BrimvaleFuzz::DevicesReport
