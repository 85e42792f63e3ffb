#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ModuleShipments::TrackingNumber {

inline constexpr qsizetype shortest = 5;
inline constexpr qsizetype longest = 40;

// What the user typed as a tracking number: every white-space and line-break character dropped,
// wherever it stands, then upper-cased without regard to locale (ß becomes SS, ı and i become I).
// A number is 5 to 40 of A–Z, 0–9 and "-"; anything else is none. The result is safe to put in
// an address as it is, which is why stored numbers are checked against this again on load.
std::optional<QString> normalized(QStringView text);

// True when `text` is already a normalised number, unchanged by normalized().
bool isNormalized(QStringView text);

} // namespace ModuleShipments::TrackingNumber
