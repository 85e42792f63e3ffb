#pragma once

#include <ModulePortManager/Models/ListeningPort.h>

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ModulePortManager {

// Reads lsof's field output (-F pcun): one field a line, its tag first. Pure; never fails: lines
// it cannot use are skipped, and a broken process line drops that process's sockets rather than
// giving them to the process before it.
namespace LsofParser {

// Sorted by port, then pid.
std::vector<ListeningPort> parse(const QString& output);
// "127.0.0.1:3000" gives (127.0.0.1, 3000), "[::1]:8080" gives (::1, 8080); none for a
// connection ("->"), a port that is no number in 1…65535 or an empty address.
std::optional<std::pair<QString, std::int64_t>> parseName(QStringView name);

// Strict decimal: an optional sign (a '-' only when `allowMinus`), then digits only; none when
// it leaves [minimum, maximum].
std::optional<std::int64_t> parseDecimal(QStringView text, std::int64_t minimum, std::int64_t maximum, bool allowMinus);

} // namespace LsofParser

} // namespace ModulePortManager
