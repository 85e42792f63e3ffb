// Time to capture and to restore 100 windows of another client through the window manager.
// Each call answers asynchronously; the main thread only runs its event loop meanwhile, and
// the longest stretch it went without handling an event is reported as "mainThreadGapMs".
#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <optional>

using ModuleWindowLayouts::WindowRecord;
using ModuleWindowLayouts::X11WindowAccess;

namespace {

constexpr int windowCount = 100;

// Runs the event loop until `ask` answers, ticking a 1 ms timer to see that the loop stays free.
template <typename T, typename Ask>
T await(Ask ask, double& longestGapMs)
{
    QEventLoop loop;
    std::optional<T> result;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    tick.start(1);
    ask(&loop, [&](T value) {
        result = std::move(value);
        loop.quit();
    });
    if (!result)
        loop.exec();
    return *result;
}

struct Windows {
    QProcess program;
    QProcess manager;
    bool ready = false;

    Windows()
    {
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(5000))
            return;
        X11WindowAccess probe;
        // Until the manager handles new windows, they stay unmanaged: wait for it to list them.
        QEventLoop settle;
        for (int attempt = 0; attempt < 50; ++attempt) {
            program.start(QStringLiteral(BRIMVALE_TEST_WINDOWS), {QStringLiteral("--many=%1").arg(windowCount)});
            if (!program.waitForReadyRead(5000))
                return;
            for (int look = 0; look < 20; ++look) {
                double gap = 0;
                if (await<QList<WindowRecord>>([&](QObject* c, auto done) { probe.capture(c, done); }, gap).size()
                    == windowCount) {
                    ready = true;
                    return;
                }
                QTimer::singleShot(50, &settle, &QEventLoop::quit);
                settle.exec();
            }
            program.kill();
            program.waitForFinished();
        }
    }
    ~Windows()
    {
        for (QProcess* process : {&program, &manager}) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
};

void capture(benchmark::State& state)
{
    X11WindowAccess access;
    double gap = 0;
    qsizetype count = 0;
    for (auto _ : state)
        count = await<QList<WindowRecord>>([&](QObject* c, auto done) { access.capture(c, done); }, gap).size();
    if (count != windowCount)
        state.SkipWithError("not every window was captured");
    state.counters["windows"] = double(count);
    state.counters["mainThreadGapMs"] = gap;
}
BENCHMARK(capture)->Unit(benchmark::kMillisecond);

// Alternates between two layouts 10 px apart, so every window moves on every restore.
void restore(benchmark::State& state)
{
    X11WindowAccess access;
    double gap = 0;
    const auto here = await<QList<WindowRecord>>([&](QObject* c, auto done) { access.capture(c, done); }, gap);
    QList<WindowRecord> there = here;
    for (WindowRecord& record : there)
        record.x += 10;
    bool away = false;
    int moved = 0;
    for (auto _ : state) {
        away = !away;
        const QList<WindowRecord>& target = away ? there : here;
        moved = await<int>([&](QObject* c, auto done) { access.restore(target, c, done); }, gap);
    }
    state.counters["moved"] = moved;
    state.counters["mainThreadGapMs"] = gap;
}
BENCHMARK(restore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Windows fixture;
    if (!fixture.ready) {
        std::fprintf(stderr, "openbox and the window program did not come up\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
