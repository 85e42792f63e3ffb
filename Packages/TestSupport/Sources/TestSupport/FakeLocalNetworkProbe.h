#pragma once

#include <ModuleServerMonitor/Checks/LocalNetworkProbe.h>

#include <QList>
#include <QPair>

namespace TestSupport {

// Answers every probe with `denies` and records what was asked. Header-only, so only tests that
// link ModuleServerMonitor include it.
class FakeLocalNetworkProbe final : public ModuleServerMonitor::LocalNetworkProbing {
public:
    explicit FakeLocalNetworkProbe(bool answer = false) : denies(answer) {}

    bool isDenied(const QString& host, std::int64_t port) override
    {
        asked.append({host, port});
        return denies;
    }

    bool denies;
    QList<QPair<QString, std::int64_t>> asked;
};

} // namespace TestSupport
