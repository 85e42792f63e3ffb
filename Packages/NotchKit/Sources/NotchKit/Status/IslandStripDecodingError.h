#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <expected>

namespace NotchKit {

// Why stored strip JSON could not be read; the reader then falls back to its default.
enum class IslandStripDecodingError {
    // Not JSON at all.
    dataCorrupted,
    // A value of the wrong kind, or an item record without exactly one case key.
    typeMismatch,
    // A required key is missing.
    keyNotFound,
};

// The keyed record stored strip JSON must be.
std::expected<QJsonObject, IslandStripDecodingError> decodeStripRecord(const QByteArray& data);

} // namespace NotchKit
