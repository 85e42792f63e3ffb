#pragma once

#include "NotchStatePrinting.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/ModulePlaceholderView.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// The island's views over a real view model, registry, activity center and settings, all on
// virtual time. Animations are stepped by hand, never waited for.
namespace IslandViews {

constexpr NotchKit::DisplayID screenID = 3;
inline const QRectF screenFrame(0, 0, 1512, 982);

inline NotchKit::NotchGeometry pill()
{
    return NotchKit::NotchGeometry(screenFrame, QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false);
}
inline NotchKit::NotchGeometry notch(double height = 32)
{
    return NotchKit::NotchGeometry(screenFrame, QSizeF(185, height), true);
}

// A module with an indicator label while `indicator` is set, and a page of `pageHeight` (or the
// placeholder page when none is given).
class ViewModule : public TestSupport::FakeModule {
public:
    explicit ViewModule(const QString& id, std::optional<QString> indicator = std::nullopt,
                        std::optional<int> pageHeight = std::nullopt)
        : FakeModule(id)
        , m_indicator(std::move(indicator))
        , m_pageHeight(pageHeight)
    {
        finishesImmediately = true;
    }

    QString displayName() const override { return id().left(1).toUpper() + id().mid(1); }
    QString systemImage() const override { return m_systemImage; }

    bool showsCompactIndicator() const override { return m_indicator.has_value(); }
    QWidget* compactView(QWidget* parent) override
    {
        ++compactViewCalls;
        if (!m_indicator)
            return nullptr;
        auto* label = new QLabel(*m_indicator, parent);
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
        label->setPalette(palette);
        if (parent)
            lastIndicator = label;
        return label;
    }

    QWidget* expandedView(QWidget* parent) override
    {
        ++pagesMade;
        if (!m_pageHeight)
            return new HubDesign::ModulePlaceholderView(systemImage(), parent);
        auto* page = new QWidget(parent);
        page->setFixedHeight(*m_pageHeight);
        return page;
    }

    void setIndicator(std::optional<QString> indicator)
    {
        m_indicator = std::move(indicator);
        Q_EMIT compactIndicatorChanged();
    }

    QString m_systemImage = QStringLiteral("square");
    QPointer<QLabel> lastIndicator;
    int pagesMade = 0;

private:
    std::optional<QString> m_indicator;
    std::optional<int> m_pageHeight;
};

// Takes dropped files, or refuses them all while `takesFiles` is off.
class DropModule final : public ViewModule, public HubCore::FileDropReceiving {
public:
    using ViewModule::ViewModule;
    bool receiveFiles(const QList<QUrl>& urls) override
    {
        received.append(urls);
        return takesFiles;
    }

    QList<QList<QUrl>> received;
    bool takesFiles = true;
};

struct Island {
    // `modules` in registry order; those named in `enabled` are switched on.
    Island(std::vector<std::unique_ptr<ViewModule>> modules, const QStringList& enabled,
           NotchKit::NotchGeometry geometry = pill())
    {
        for (const QString& id : enabled)
            defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
        std::vector<std::unique_ptr<HubCore::HubModule>> owned;
        for (auto& module : modules) {
            byID.insert(module->id(), module.get());
            owned.push_back(std::move(module));
        }
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(owned), defaults);
        settings = std::make_unique<NotchKit::NotchSettings>(&defaults);
        auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
        source->displays = {{screenID, screenFrame, std::nullopt}};
        fullscreen = std::make_unique<NotchKit::FullscreenMonitor>(std::move(source), scheduler);
        model = std::make_unique<NotchKit::NotchViewModel>(
            geometry, screenID, *registry, center, *settings, *fullscreen,
            NotchKit::NotchViewModel::Environment{
                &scheduler, [] { return false; },
                [this] {
                    auto fake = std::make_unique<TestSupport::FakeSystemStatusReader>();
                    reader = fake.get();
                    return fake;
                }});
        model->startObserving();
    }

    ViewModule* module(const QString& id) const { return byID.value(id); }
    void setEnabled(const QString& id, bool on)
    {
        registry->setEnabled(on, id);
        settle();
    }
    void open(const QString& tab) { model->send(NotchKit::NotchStateMachine::Event::openRequested(tab)); }
    void post(const NotchKit::NotchActivity& activity)
    {
        center.post(activity);
        settle();
    }
    // Runs what is due now: the model's context updates and posted Qt events.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            scheduler.runDue();
            QCoreApplication::sendPostedEvents();
        }
    }

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    // Behind the model's status; every reading is absent until a test fills it in.
    TestSupport::FakeSystemStatusReader* reader = nullptr;
    QHash<QString, ViewModule*> byID;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    NotchKit::ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    std::unique_ptr<NotchKit::NotchSettings> settings;
    std::unique_ptr<NotchKit::FullscreenMonitor> fullscreen;
    std::unique_ptr<NotchKit::NotchViewModel> model;
};

inline std::vector<std::unique_ptr<ViewModule>>
modules(std::initializer_list<std::pair<const char*, const char*>> specs)
{
    std::vector<std::unique_ptr<ViewModule>> list;
    for (const auto& [id, indicator] : specs) {
        list.push_back(std::make_unique<ViewModule>(
            QString::fromLatin1(id), indicator ? std::optional(QString::fromUtf8(indicator)) : std::nullopt));
    }
    return list;
}

// Moves every finite running animation below `root` to its end and lets finished views go.
inline void finishAnimations(QObject& root)
{
    for (int round = 0; round < 4; ++round) {
        for (auto* animation : root.findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
                animation->setCurrentTime(animation->totalDuration());
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The island settled with every animation below `root` at its end, and every pending paint done.
inline void settleIsland(Island& island, QObject& root)
{
    for (int round = 0; round < 2; ++round) {
        island.settle();
        finishAnimations(root);
    }
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// The widget over a desktop-grey ground, so the black island and its shadow can be seen.
inline QImage render(QWidget& widget, const QColor& ground = QColor(0x8a, 0x94, 0xa0))
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Kept for review beside the build, never committed; only when asked (BRIMVALE_TEST_PICTURES=1).
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariable("BRIMVALE_TEST_PICTURES") != QLatin1String("1"))
        return;
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/island");
    QDir().mkpath(folder);
    render(widget).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace IslandViews
