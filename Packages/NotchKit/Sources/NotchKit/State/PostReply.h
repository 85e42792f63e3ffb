#pragma once

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QString>
#include <QUuid>

namespace NotchKit {

// Turns a command's outcome into its reply peek: requested, normal priority, 5 s, so it shows
// under any Focus level and never becomes a system notification. Returns the posted id.
QUuid postReply(ActivityPosting& center, const HubCore::CommandOutcome& outcome, const QString& moduleID,
                NotchActivity::Action action = {});

// The reply activity itself, without posting it.
NotchActivity makeReply(const HubCore::CommandOutcome& outcome, const QString& moduleID,
                        NotchActivity::Action action = {});

} // namespace NotchKit
