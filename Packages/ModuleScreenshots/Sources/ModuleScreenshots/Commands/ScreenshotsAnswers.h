#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QDateTime>
#include <QString>

// Every answer the screenshot commands give.
namespace ModuleScreenshots::ScreenshotsAnswers {

HubCore::CommandOutcome unavailable();
HubCore::CommandOutcome nothingFound();
// `name` is the file's name, `date` when it was taken.
HubCore::CommandOutcome latest(const QString& name, const QDateTime& date);
// `hits` found for `query`, at most the assistant's result limit.
HubCore::CommandOutcome searched(qsizetype hits, const QString& query);

} // namespace ModuleScreenshots::ScreenshotsAnswers
