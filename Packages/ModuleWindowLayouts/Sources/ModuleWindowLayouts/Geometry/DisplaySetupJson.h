#pragma once

#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>

#include <QJsonObject>
#include <QJsonValue>

#include <expected>

// The stored form of a display setup, kept inside every saved layout:
// {"fingerprint": "…", "displays": [{"vendor", "model", "serial", "x", "y", "width", "height",
// "isBuiltIn"}, …]}. Every key is required; the fingerprint is taken as stored, never recomputed.
namespace ModuleWindowLayouts::DisplaySetupJson {

enum class DecodingError {
    // Not UTF-8, not JSON, or nested too deeply.
    malformed,
    // JSON, but not an array of objects where one is needed.
    notAList,
    missingKey,
    wrongType,
    // An id not in the 8-4-4-4-12 hexadecimal form.
    malformedUUID,
    // Not finite, not whole where an integer belongs, or outside the field's range.
    badNumber,
};

QJsonObject encode(const DisplaySetup& setup);
std::expected<DisplaySetup, DecodingError> decode(const QJsonValue& value);

// For the log: the error's name, never any of the stored text.
const char* name(DecodingError error);

} // namespace ModuleWindowLayouts::DisplaySetupJson
