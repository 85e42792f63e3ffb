#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QString>
#include <QUuid>

namespace NotchKit {

// How every module and announcer reaches the island. Called on the main thread only.
class ActivityPosting {
public:
    virtual ~ActivityPosting() = default;

    virtual void post(const NotchActivity& activity) = 0;
    // Removes the activity whether it is showing or waiting.
    virtual void dismiss(const QUuid& id) = 0;
    virtual void dismissAll(const QString& moduleID) = 0;
    // True while the activity is still waiting or showing (a showing one counts down its full
    // time again); false once it is gone. A poster that keeps one peek alive renews the id it
    // posted last and posts anew only on false.
    virtual bool renew(const QUuid& id)
    {
        Q_UNUSED(id);
        return false;
    }
};

} // namespace NotchKit
