#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace ModuleScreenshots::HeuristicNamer {

// The first line with at least 4 letters that are at least half of its non-space characters,
// trimmed of spaces; nothing when no line qualifies.
std::optional<QString> firstMeaningfulLine(QStringView text);

// "YYYY-MM-DD" of `date` (in its own time zone) in `calendar`.
QString dateStamp(const QDateTime& date, const QCalendar& calendar = QCalendar());

} // namespace ModuleScreenshots::HeuristicNamer
