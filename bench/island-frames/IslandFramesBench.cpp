// Frame costs of the island's animations. A real root view over the real view model, its
// animations stepped by hand in 1/60 s and each frame laid out and drawn offscreen, once at
// device pixel ratio 1 and once at 2. Prints per animation the median and 99th-percentile
// frame cost and how many frames took over 8 ms (medians over the rounds), the same two figures
// in processor time, and how many shadow pictures the animation made.
//
//   IslandFramesBench [rounds] [animation]
//
// With ISLAND_FRAMES_SAVE=<folder> every frame is also written there as a PNG.
#include "IslandViewFixture.h"

#include <NotchKit/Views/NotchRootView.h>

#include <HubDesign/Components/MetricBar.h>
#include <HubDesign/Components/NotchRow.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace IslandViews;
using NotchKit::NotchActivity;

namespace {

constexpr double frameSeconds = 1.0 / 60.0;
constexpr int maximumFrames = 240;
const QRectF screen(0, 0, 1920, 1080);

QWidget* label(const QString& text, QWidget* parent, bool secondary = false)
{
    auto* line = new HubDesign::OneLineText(text, parent);
    line->setFont(secondary ? HubDesign::HubFont::caption() : HubDesign::HubFont::cardBody());
    line->setColor(secondary ? HubDesign::HubColor::Notch::textSecondary(false)
                             : HubDesign::HubColor::Notch::textPrimary());
    return line;
}

// A module page as the modules build them: rows of text, dots and meters.
class ContentModule final : public ViewModule {
public:
    using ViewModule::ViewModule;

    QWidget* expandedView(QWidget* parent) override
    {
        auto* page = new QWidget(parent);
        auto* rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        for (int index = 0; index < 4; ++index) {
            auto* row = new HubDesign::NotchRow(page);
            row->addWidget(
                new HubDesign::StatusDot(HubDesign::HubStatus::ok, HubDesign::HubSize::statusDotPeek, false, row));
            row->addWidget(label(QStringLiteral("web-%1.example.org").arg(index + 1), row));
            row->addStretch();
            row->addWidget(label(QStringLiteral("up 3d 4h"), row, true));
            rows->addWidget(row);
            rows->addWidget(
                new HubDesign::MetricBar(QStringLiteral("CPU"), 0.2 * (index + 1), HubDesign::HubStatus::ok, page));
        }
        return page;
    }
};

NotchActivity::ContentFactory standardBody()
{
    return [](QWidget* parent) -> QWidget* {
        QWidget* dot = new HubDesign::StatusDot(HubDesign::HubStatus::ok, HubDesign::HubSize::statusDotPeek, false);
        return new HubDesign::PeekLayout(QList<QWidget*>{dot, label(QStringLiteral("Build passed"), nullptr)},
                                         QList<QWidget*>{label(QStringLiteral("2m 14s"), nullptr)}, parent);
    };
}

NotchActivity::ContentFactory showcaseBody()
{
    return [](QWidget* parent) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* rows = new QVBoxLayout(body);
        rows->addWidget(label(QStringLiteral("Welcome to the island"), body));
        rows->addWidget(label(QStringLiteral("Hover to open, click a peek to act on it."), body, true));
        rows->addStretch(1);
        return body;
    };
}

NotchActivity activity(NotchActivity::Style style)
{
    return NotchActivity(QUuid::createUuid(), QStringLiteral("servers"), NotchActivity::Priority::normal,
                         NotchActivity::Lifetime::untilDismissed(), style, QStringLiteral("Build passed"),
                         QStringLiteral("2m 14s"), HubDesign::HubStatus::ok, false, false, {},
                         style == NotchActivity::Style::showcase ? showcaseBody() : standardBody());
}

std::vector<std::unique_ptr<ViewModule>> islandModules()
{
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<ContentModule>(QStringLiteral("servers"), QStringLiteral("●●●")));
    list.push_back(std::make_unique<ContentModule>(QStringLiteral("ports"), QStringLiteral("3")));
    list.push_back(std::make_unique<ViewModule>(QStringLiteral("tools"), QStringLiteral("24:59")));
    list[0]->m_systemImage = QStringLiteral("server.rack");
    list[1]->m_systemImage = QStringLiteral("powerplug");
    list[2]->m_systemImage = QStringLiteral("timer");
    return list;
}

struct Bench : Island {
    Bench()
        : Island(islandModules(), {QStringLiteral("servers"), QStringLiteral("ports"), QStringLiteral("tools")},
                 NotchKit::NotchGeometry(screen, QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false))
    {
        settle();
        root = std::make_unique<NotchKit::NotchRootView>(*model, scheduler);
        root->show();
        finish();
    }
    void finish()
    {
        settle();
        finishAnimations(*root);
    }
    bool animating() const
    {
        for (auto* animation : root->findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
                return true;
        return false;
    }
    std::unique_ptr<NotchKit::NotchRootView> root;
};

struct Scenario {
    const char* name;
    std::function<void(Bench&)> arrange;
    std::function<void(Bench&)> start;
};

struct Figures {
    double median = 0;
    double p99 = 0;
    int over8 = 0;
    int frames = 0;
};

Figures figuresOf(std::vector<double> costs)
{
    std::sort(costs.begin(), costs.end());
    Figures figures;
    figures.frames = static_cast<int>(costs.size());
    figures.median = costs[costs.size() / 2];
    figures.p99 = costs[std::min(costs.size() - 1, static_cast<size_t>(costs.size() * 0.99))];
    figures.over8 = static_cast<int>(std::count_if(costs.begin(), costs.end(), [](double cost) { return cost > 8.0; }));
    return figures;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The processor time of the whole process (the bench runs pinned to one core, so Qt's helper
// threads count too); unlike the wall clock it leaves out the time other programs took the core.
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Cost {
    double wall = 0;
    double processor = 0;
};

// Steps every running animation by one frame, lays out and draws; the cost of one frame in ms.
Cost frame(Bench& bench, int index, QImage& image)
{
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processMilliseconds();
    const int milliseconds = static_cast<int>((index + 1) * frameSeconds * 1000.0);
    for (auto* animation : bench.root->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
            animation->setCurrentTime(std::min(milliseconds, animation->totalDuration()));
    QCoreApplication::sendPostedEvents();
    image.fill(Qt::transparent);
    bench.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, processMilliseconds() - processorStart};
}

struct RunFigures {
    Figures wall;
    Figures processor;
    int shadowPictures = 0;
};

RunFigures run(const Scenario& scenario, double ratio)
{
    Bench bench;
    scenario.arrange(bench);
    bench.finish();
    QImage image((QSizeF(bench.root->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Drawn once before the clock starts: the island was on screen before the change, and a
    // window's backing store is reused from frame to frame.
    image.fill(Qt::transparent);
    bench.root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int picturesBefore = bench.root->shadowPicturesMade();
    scenario.start(bench);
    std::vector<double> walls;
    std::vector<double> processors;
    const auto measure = [&](int index) {
        const Cost cost = frame(bench, index, image);
        walls.push_back(cost.wall);
        processors.push_back(cost.processor);
    };
    // Every frame kept as a picture when asked, to compare the renders of two builds.
    const QString folder = qEnvironmentVariable("ISLAND_FRAMES_SAVE");
    const auto keep = [&](int index) {
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(QStringLiteral("%1/%2-%3x-%4.png")
                       .arg(folder, QString::fromLatin1(scenario.name).replace(QLatin1Char(' '), QLatin1Char('-')))
                       .arg(ratio)
                       .arg(index, 3, 10, QLatin1Char('0')));
    };
    // The frame the change lands in, then every frame until its animations end.
    measure(0);
    keep(0);
    for (int index = 1; index < maximumFrames && bench.animating(); ++index) {
        measure(index);
        keep(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return {figuresOf(walls), figuresOf(processors), bench.root->shadowPicturesMade() - picturesBefore};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Repeated so a single slow frame (a font first loaded) shows as such, not as the median.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // One animation alone (its name, as printed), for a profiler.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const auto nothing = [](Bench&) {};
    const auto openOn = [](const char* tab) { return [tab](Bench& b) { b.open(QString::fromLatin1(tab)); }; };
    const std::vector<Scenario> scenarios{
        {"hover open", nothing, openOn("servers")},
        {"close", openOn("servers"),
         [](Bench& b) { b.model->send(NotchKit::NotchStateMachine::Event::dismissRequested()); }},
        {"peek in", nothing, [](Bench& b) { b.post(activity(NotchActivity::Style::standard)); }},
        {"peek out", [](Bench& b) { b.post(activity(NotchActivity::Style::standard)); },
         [](Bench& b) {
             b.center.dismiss(b.center.current()->id());
             b.settle();
         }},
        {"showcase peek", nothing, [](Bench& b) { b.post(activity(NotchActivity::Style::showcase)); }},
        {"tab change", openOn("servers"),
         [](Bench& b) { b.model->send(NotchKit::NotchStateMachine::Event::tabSelected(QStringLiteral("ports"))); }},
        {"compact indicator", nothing,
         [](Bench& b) {
             b.module(QStringLiteral("tools"))->setIndicator(QStringLiteral("24:58"));
             b.settle();
         }},
    };

    std::printf("%-18s %5s %6s %9s %7s %6s %9s %7s %8s\n", "animation", "ratio", "frames", "median ms", "p99 ms",
                ">8 ms", "cpu median", "cpu p99", "shadows");
    for (const Scenario& scenario : scenarios) {
        if (!only.isEmpty() && only != QLatin1String(scenario.name))
            continue;
        for (const double ratio : {1.0, 2.0}) {
            // Medians over the rounds, so one round that another program slowed does not decide.
            std::vector<double> medians, p99s, over8s, processorMedians, processorP99s;
            RunFigures last;
            for (int round = 0; round < rounds; ++round) {
                last = run(scenario, ratio);
                medians.push_back(last.wall.median);
                p99s.push_back(last.wall.p99);
                over8s.push_back(last.wall.over8);
                processorMedians.push_back(last.processor.median);
                processorP99s.push_back(last.processor.p99);
            }
            std::printf("%-18s %5.0f %6d %9.2f %7.2f %6.0f %9.2f %7.2f %8d\n", scenario.name, ratio, last.wall.frames,
                        medianOf(medians), medianOf(p99s), medianOf(over8s), medianOf(processorMedians),
                        medianOf(processorP99s), last.shadowPictures);
        }
    }
    return 0;
}
