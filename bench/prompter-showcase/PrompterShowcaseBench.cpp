// Paint time of one showcase frame while the text scrolls. Each iteration steps the scroll
// animation to a new point and paints the view into an image, as the island would on a frame.
// Target: the 20,000-character script within twice the one-line script's time per frame.
#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterShowcaseView.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/ManualScheduler.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace ModulePrompter;

namespace {

// Compares frame times for a short and a long script through one shared routine, paintFrames(). It
// plays the script on a player driven by a manual scheduler, builds the showcase view on that
// player and moves the view's scroll animation by hand. The view's layout counter is compared
// before and after the loop, so a run in which painting caused a new layout ends as an error
// instead of a time.
QString longScript()
{
    const QString sentence = QStringLiteral("Every line of a long script scrolls by at the same steady pace. ");
    QString text;
    while (text.size() < 20000) {
        text += sentence;
        // Adds a paragraph break each time the length has just passed a multiple of 600. The
        // sentence has 64 characters, so the tenth one brings the text to 640, and 640 % 600 = 40
        // is below 64.
        if (text.size() % 600 < sentence.size())
            text += QStringLiteral("\n\n");
    }
    // The loop stops at or past 20,000 characters; the cut makes the length exact.
    return text.left(20000);
}

void paintFrames(benchmark::State& state, const QString& text)
{
    // The objects below hang on each other in this order and are destroyed in reverse, so the view
    // goes before its player, and the player before the store, the center and the scheduler.
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    PrompterScriptStore store(defaults);
    NotchKit::ActivityCenter center(scheduler, HubDesign::HubTiming::peekMergeWindow);
    PrompterPlayer player(store, center, scheduler);
    player.play(PrompterScript{QUuid::createUuid(), QStringLiteral("Bench"), text});
    PrompterShowcaseView view(player);
    view.resize(440, 100);
    HubDesign::AnimationDriver* scroll = view.scrollAnimation();
    // At least 1, since the loop takes a remainder by it.
    const int total = std::max(1, scroll->totalDuration());
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    const int layouts = view.layoutCount();
    int step = 0;
    for (auto _ : state) {
        // Moves 16 ms per iteration and starts over at the end: with a total of 1000, step 62
        // gives 992 and step 63 gives 8.
        scroll->setCurrentTime((step++ * 16) % total);
        frame.fill(Qt::black);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    if (view.layoutCount() != layouts)
        state.SkipWithError("a frame laid the text out again");
    state.counters["characters"] = static_cast<double>(text.size());
}

void oneLine(benchmark::State& state) { paintFrames(state, QStringLiteral("Hello, and welcome to the show.")); }
void twentyThousandCharacters(benchmark::State& state) { paintFrames(state, longScript()); }

} // namespace

BENCHMARK(oneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(twentyThousandCharacters)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Must come before the application is constructed, which is when Qt reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
