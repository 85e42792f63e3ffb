#pragma once

#include <QString>

namespace ModuleDevices {

// A device's name as it may be shown. The remote device picks its own name, so control, bidi
// and zero-width characters go, line breaks become spaces and a huge name keeps only its two
// ends. For display only: ids and matching keep the raw name.
QString deviceDisplayName(const QString& rawName);

// The longest shown name, in UTF-16 units; longer names keep their start and end.
inline constexpr qsizetype deviceDisplayNameLimit = 512;

} // namespace ModuleDevices
