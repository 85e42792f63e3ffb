#pragma once

#include <ModuleTools/Power/SleepBlocking.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace ModuleToolsTests {

// Grants or refuses as told and keeps the kind held, with the blocker's own rule: a refused
// begin leaves the old hold in place. Records every call as "begin(display)", "begin(system)"
// or "release".
class FakeSleepBlocker final : public ModuleTools::SleepBlocking {
public:
    bool begin(bool keepsDisplayOn) override
    {
        calls << (keepsDisplayOn ? QStringLiteral("begin(display)") : QStringLiteral("begin(system)"));
        bool granted = grants;
        if (!answers.empty()) {
            granted = answers.front();
            answers.pop_front();
        }
        if (granted)
            held = keepsDisplayOn;
        return granted;
    }
    void release() override
    {
        calls << QStringLiteral("release");
        held.reset();
    }

    bool grants = true;
    // Answers for the next begins, before `grants` applies again.
    std::deque<bool> answers;
    // The kind held (true: the display too), or none.
    std::optional<bool> held;
    QStringList calls;
};

} // namespace ModuleToolsTests
