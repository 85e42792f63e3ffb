#pragma once

#include <App/Onboarding/OnboardingWindowController.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Updates/UpdateChecker.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/TestServices.h>

#include <NotchKit/Status/SystemStatusReading.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace SettingsFixture {

// An indicator of one size.
class SizedIndicator final : public QWidget {
public:
    SizedIndicator(QSize size, QWidget* parent) : QWidget(parent), m_size(size) { setFixedSize(size); }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// A module whose indicator is a fixed size, so how many fit beside the camera is known.
class SizedModule final : public TestSupport::FakeModule {
public:
    SizedModule(QString id, int width) : FakeModule(std::move(id)), m_width(width) { finishesImmediately = true; }
    QWidget* compactView(QWidget* parent) override
    {
        ++compactViewCalls;
        if (!showsCompactIndicator())
            return nullptr;
        return new SizedIndicator(QSize(m_width, 16), parent);
    }

private:
    int m_width;
};

// A module that never shows anything in the strip.
class StripLessModule final : public TestSupport::FakeModule {
public:
    using FakeModule::FakeModule;
    bool hasCompactIndicator() const override { return false; }
};

// The services with these modules (each starting at once), and a status reader the test fills.
struct Services {
    TestSupport::TestServices test;
    // Owned by the editor model's status once one is made.
    TestSupport::FakeSystemStatusReader* reader = nullptr;

    explicit Services(std::vector<std::unique_ptr<HubCore::HubModule>> modules = {})
    {
        auto shared = std::make_shared<std::vector<std::unique_ptr<HubCore::HubModule>>>(std::move(modules));
        test.makeRegistry([shared](const NotchKit::AppServices&) {
            for (auto& module : *shared) {
                if (auto* fake = dynamic_cast<TestSupport::FakeModule*>(module.get()))
                    fake->finishesImmediately = true;
            }
            return std::move(*shared);
        });
    }

    HubCore::ModuleRegistry& registry() { return *test.registry; }
    NotchKit::NotchSettings& settings() { return test.islandSettings; }

    // Reads the fake reader and lists `screens` (none: no screen at all).
    Brimvale::StripEditorModel::Environment stripEnvironment(std::vector<NotchKit::ListedScreen> screens = {})
    {
        Brimvale::StripEditorModel::Environment environment;
        environment.scheduler = &test.scheduler;
        environment.systemStatus = [this]() -> std::unique_ptr<NotchKit::SystemStatusReading> {
            auto made = std::make_unique<TestSupport::FakeSystemStatusReader>();
            reader = made.get();
            return made;
        };
        environment.screens = [screens] { return screens; };
        return environment;
    }
};

// What the application's delegate makes beside the router for the settings window: the welcome
// window's controller and the update checker, over `test`'s services once its registry is made.
struct Controllers {
    Brimvale::OnboardingWindowController welcome;
    std::unique_ptr<Brimvale::UpdateChecker> updates;

    explicit Controllers(TestSupport::TestServices& test)
        : welcome(test.services())
        , updates(Brimvale::UpdateChecker::live(test.services()))
    {
    }
};

inline std::vector<std::unique_ptr<HubCore::HubModule>> fakeModules(const QStringList& ids)
{
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    for (const QString& id : ids)
        modules.push_back(std::make_unique<TestSupport::FakeModule>(id));
    return modules;
}

// Picks `index` with the keyboard, as a user does.
inline void choose(QComboBox* picker, int index)
{
    while (picker->currentIndex() < index && picker->isEnabled())
        QTest::keyClick(picker, Qt::Key_Down);
    while (picker->currentIndex() > index && picker->isEnabled())
        QTest::keyClick(picker, Qt::Key_Up);
}

inline QStringList choices(const QComboBox* picker)
{
    QStringList texts;
    for (int index = 0; index < picker->count(); ++index)
        texts.append(picker->itemText(index));
    return texts;
}

inline QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Kept for review beside the build, never committed; only when asked (BRIMVALE_TEST_PICTURES=1).
inline void savePicture(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariable("BRIMVALE_TEST_PICTURES") != QLatin1String("1"))
        return;
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/settings");
    QDir().mkpath(folder);
    render(widget).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace SettingsFixture
