#pragma once

#include <NotchKit/App/AppServices.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace HubCore {
class ModuleRegistry;
}

namespace NotchKit {
class NotchPreview;
}

namespace Brimvale {

class OnboardingHeading;
class OnboardingModel;

// The first step: the greeting, the title and three points about the application. Unless the
// greeting plays in the island, a miniature island stands at the top and shows the hello peek
// 0.6 s after the step appears. Each time the step appears it greets; when it goes, the
// greeting held in the island ends.
class OnboardingWelcomeStep final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the scheduler and the defaults, and outlive the step.
    OnboardingWelcomeStep(OnboardingModel& model, const NotchKit::AppServices& services, QWidget* parent = nullptr);
    ~OnboardingWelcomeStep() override;

    // None when the greeting plays in the island.
    NotchKit::NotchPreview* preview() const { return m_preview; }
    OnboardingHeading* heading() const { return m_heading; }
    // The title label of each point, in order.
    const QList<QLabel*>& pointTitles() const { return m_pointTitles; }

    // Another step takes this one's place: it ends its greeting now, while it still fades out.
    void leave();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makePoint(const QString& systemImage, const QString& title, const QString& text);

    QPointer<OnboardingModel> m_model;
    // Modules of its own (none), so the miniature shows no indicator and starts nothing.
    std::unique_ptr<HubCore::ModuleRegistry> m_previewRegistry;
    NotchKit::NotchPreview* m_preview = nullptr;
    OnboardingHeading* m_heading;
    QList<QLabel*> m_pointTitles;
    bool m_hasLeft = false;
};

} // namespace Brimvale
