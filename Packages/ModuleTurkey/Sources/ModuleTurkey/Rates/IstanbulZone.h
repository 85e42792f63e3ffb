#pragma once

#include <QTimeZone>

namespace ModuleTurkey {

// The zone every day of the module is reckoned in: Europe/Istanbul from tzdata, else a fixed
// +03:00 (Türkiye has kept that offset all year since 2016).
QTimeZone istanbulTimeZone();

} // namespace ModuleTurkey
