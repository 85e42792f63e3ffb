#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ModuleScreenshots::FileNameSanitizer {

// A lower-case slug of the letters and numbers of `text` (Turkish casing, NFC), runs of other
// characters turned into one "-", at most `maximumLength` characters as the user sees them,
// cut back to a word boundary when that loses little. Nothing when no letter or number is left.
std::optional<QString> sanitize(QStringView text, int maximumLength);

} // namespace ModuleScreenshots::FileNameSanitizer
