#pragma once

#include <ModuleTools/Power/SleepBlocking.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace ModuleToolsTests {

// Grants or refuses as told and keeps the kind held, with the blocker's own rules: a refused
// begin leaves the old hold in place, and a later begin or a release supersedes one that still
// waits. Answers at once, or, with `defers`, only when `answer()` is called. Records every call
// as "begin(display)", "begin(system)" or "release".
class FakeSleepBlocker final : public ModuleTools::SleepBlocking {
public:
    void begin(bool keepsDisplayOn, Answer answered) override
    {
        calls << (keepsDisplayOn ? QStringLiteral("begin(display)") : QStringLiteral("begin(system)"));
        waiting = Waiting{keepsDisplayOn, std::move(answered)};
        if (!defers)
            answer();
    }
    void release() override
    {
        calls << QStringLiteral("release");
        waiting.reset();
        held.reset();
    }

    // Answers the begin that waits, if any.
    void answer()
    {
        if (!waiting)
            return;
        Waiting asked = std::move(*waiting);
        waiting.reset();
        bool granted = grants;
        if (!answers.empty()) {
            granted = answers.front();
            answers.pop_front();
        }
        if (granted)
            held = asked.keepsDisplayOn;
        asked.answered(granted);
    }

    bool grants = true;
    // Answers for the next begins, before `grants` applies again.
    std::deque<bool> answers;
    bool defers = false;
    struct Waiting {
        bool keepsDisplayOn;
        Answer answered;
    };
    std::optional<Waiting> waiting;
    // The kind held (true: the display too), or none.
    std::optional<bool> held;
    QStringList calls;
};

} // namespace ModuleToolsTests
