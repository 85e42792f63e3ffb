#pragma once

#include <ModuleServerMonitor/Models/ServerIssue.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>
#include <ModuleServerMonitor/Models/Thresholds.h>

#include <HubCore/Module/HubStatus.h>

#include <QDateTime>
#include <QList>
#include <QString>

// Judges a snapshot against the limits. Pure: nothing is kept, every caller asks again.
namespace ModuleServerMonitor::ThresholdEvaluator {

// In this order: reachability; each disk, then memory (both only for a reachable server with
// metrics); certificates, then domains; HTTP results. Disks and memory warn from 0.1 below
// their limit and are critical at it; certificates and domains warn below twice their day
// limit and are critical below it; HTTP problems are critical; a local-network denial is a
// warning and any other unreachable state critical.
QList<ServerIssue> issues(const ServerSnapshot& snapshot, const Thresholds& thresholds, const QDateTime& now);

// The worst status among the issues; ok for none.
HubCore::HubStatus overallStatus(const QList<ServerIssue>& issues);

// A fraction as a whole percentage in the current locale.
QString percent(double fraction);

} // namespace ModuleServerMonitor::ThresholdEvaluator
