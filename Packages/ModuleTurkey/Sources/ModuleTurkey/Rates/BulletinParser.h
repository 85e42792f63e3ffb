#pragma once

#include <ModuleTurkey/Rates/Bulletin.h>

#include <QByteArrayView>
#include <QStringView>

#include <expected>
#include <optional>

namespace ModuleTurkey {

enum class BulletinParseError { malformed, notABulletin, noDate, noCurrencies };

// Reads the central bank's daily XML. Pure and thread-safe. A document with a DTD is refused
// as malformed, so no entity is ever declared, expanded or fetched; so is one with an element of
// more than 64 attributes.
namespace BulletinParser {

std::expected<Bulletin, BulletinParseError> parse(QByteArrayView document);
// day.month.year / month/day/year; none unless the three numbers name a real day in 2000–2200.
std::optional<BulletinDay> dayFromTurkish(QStringView text);
std::optional<BulletinDay> dayFromEnglish(QStringView text);
// A plain positive decimal ("36.4512"); none for signs, commas, exponents, blanks, zero, or
// digits beyond 64 bits.
std::optional<DecimalNumber> rate(std::optional<QStringView> text);
// An optional sign and ASCII digits within 64 bits.
std::optional<std::int64_t> integer(QStringView text);

} // namespace BulletinParser

} // namespace ModuleTurkey
