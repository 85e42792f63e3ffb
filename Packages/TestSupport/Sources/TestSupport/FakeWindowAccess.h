#pragma once

#include <ModuleWindowLayouts/Accessibility/WindowAccessing.h>
#include <ModuleWindowLayouts/Geometry/WindowMatcher.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace TestSupport {

// Windows kept in memory, read and moved as the real access would (the same matcher plans the
// moves). With `holdsAnswers`, each answer waits until the test releases it, so a test can act
// while a window call is out. Header-only, so only tests that link the module include it.
class FakeWindowAccess final : public ModuleWindowLayouts::WindowAccessing {
public:
    bool isAvailable() const override { return available; }

    void capture(QObject* context, std::function<void(QList<ModuleWindowLayouts::WindowRecord>)> done) override
    {
        ++captures;
        answer(context, [this, done = std::move(done)] { done(windows); });
    }

    void restore(const QList<ModuleWindowLayouts::WindowRecord>& records, QObject* context,
                 std::function<void(int)> done) override
    {
        ++restores;
        answer(context, [this, records, done = std::move(done)] {
            QList<ModuleWindowLayouts::OpenWindow> open;
            for (int i = 0; i < windows.size(); ++i) {
                const auto& w = windows[i];
                open.append({i, w.bundleID, w.title, QRectF(w.x, w.y, w.width, w.height)});
            }
            const auto moves = ModuleWindowLayouts::WindowMatcher::moves(records, open);
            for (const auto& move : moves) {
                auto& w = windows[move.windowIndex];
                w.x = move.frame.x();
                w.y = move.frame.y();
                w.width = move.frame.width();
                w.height = move.frame.height();
            }
            done(static_cast<int>(moves.size()));
        });
    }

    // Runs the oldest held answer; false when none is held.
    bool releaseNext()
    {
        if (held.isEmpty())
            return false;
        const auto next = held.takeFirst();
        next();
        return true;
    }
    void releaseAll()
    {
        while (releaseNext()) {
        }
    }

    QList<ModuleWindowLayouts::WindowRecord> windows;
    bool available = true;
    bool holdsAnswers = false;
    int captures = 0;
    int restores = 0;
    QList<std::function<void()>> held;

private:
    void answer(QObject* context, std::function<void()> work)
    {
        QPointer<QObject> guard(context);
        auto run = [guard, work = std::move(work)] {
            if (guard)
                work();
        };
        if (holdsAnswers)
            held.append(std::move(run));
        else
            run();
    }
};

} // namespace TestSupport
