#pragma once

#include <ModuleWindowLayouts/Geometry/DisplaySetupJson.h>
#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <QByteArray>
#include <QList>

#include <expected>
#include <optional>

// The stored form of the saved layouts: one UTF-8 JSON array of layout objects with the keys
// "id" (upper-case UUID), "name", "setup", "windows", "savedAt" (seconds since 2001-01-01 UTC,
// with fraction) and "restoresAutomatically"; a window object has "bundleID", "appName",
// "title", "x", "y", "width" and "height". Every key is required; others are ignored.
namespace ModuleWindowLayouts::LayoutJson {

using DecodingError = DisplaySetupJson::DecodingError;

// None when a window's frame is not finite: JSON has no such number, and writing null would
// make the whole stored list unreadable.
std::optional<QByteArray> encode(const QList<SavedLayout>& layouts);
// All or nothing: one bad value anywhere fails the whole list.
std::expected<QList<SavedLayout>, DecodingError> decode(const QByteArray& json);

} // namespace ModuleWindowLayouts::LayoutJson
