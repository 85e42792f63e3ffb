#pragma once

#include <NotchKit/State/ActivityPosting.h>

#include <QString>
#include <QUuid>

#include <vector>

namespace TestSupport {

// Records what a module posts and dismisses, in order. Header-only, so only tests that link
// NotchKit include it.
class FakeActivityPoster final : public NotchKit::ActivityPosting {
public:
    void post(const NotchKit::NotchActivity& activity) override { posted.push_back(activity); }
    void dismiss(const QUuid& id) override { dismissedIDs.push_back(id); }
    void dismissAll(const QString& moduleID) override { dismissedModules.push_back(moduleID); }

    std::vector<NotchKit::NotchActivity> posted;
    std::vector<QUuid> dismissedIDs;
    std::vector<QString> dismissedModules;
};

} // namespace TestSupport
