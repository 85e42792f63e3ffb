#pragma once

#include "FakePermissionEnvironment.h"

#include <App/Onboarding/OnboardingModel.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/TestServices.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace Brimvale::Testing {

// A module whose name, summary and symbol the test chooses, empty ones included.
class LabelledModule final : public TestSupport::FakeModule {
public:
    LabelledModule(QString id, QString name, QString symbol)
        : FakeModule(id)
        , m_name(std::move(name))
        , m_symbol(std::move(symbol))
    {
    }
    QString displayName() const override { return m_name; }
    QString summary() const override { return m_name.isEmpty() ? QString() : m_name + QStringLiteral(" does things"); }
    QString systemImage() const override { return m_symbol; }

private:
    QString m_name;
    QString m_symbol;
};

struct OnboardingTestModule {
    QString id;
    QList<HubCore::HubPermission> permissions;
    bool enabled = false;
    QString name = id;
    QString symbol = QStringLiteral("square");
};

// Shelf and tools on, needing nothing; layouts, mixer and calendar off, each needing a permission.
inline std::vector<OnboardingTestModule> standardModules()
{
    using HubCore::HubPermission;
    return {
        {QStringLiteral("layouts"), {HubPermission::accessibility}},
        {QStringLiteral("mixer"), {HubPermission::audioCapture}},
        {QStringLiteral("tools"), {}, true},
        {QStringLiteral("calendar"), {HubPermission::calendars}},
        {QStringLiteral("shelf"), {}, true},
    };
}

// The application's services in a test, over modules that finish their steps at once and
// permissions that reach nothing outside; what the model posts goes to `poster` or to the
// services' real activity center.
struct OnboardingFixture {
    FakePermissionEnvironment fake;
    TestSupport::TestServices test;
    TestSupport::FakeActivityPoster poster;
    int finished = 0;
    int clicked = 0;

    explicit OnboardingFixture(const std::vector<OnboardingTestModule>& testModules = standardModules())
    {
        test.permissions = fake.environment();
        for (const OnboardingTestModule& testModule : testModules) {
            if (testModule.enabled)
                test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(testModule.id), true);
        }
        test.makeRegistry([&testModules](const NotchKit::AppServices&) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            for (const OnboardingTestModule& testModule : testModules) {
                auto module = std::make_unique<LabelledModule>(testModule.id, testModule.name, testModule.symbol);
                module->m_permissions = testModule.permissions;
                module->finishesImmediately = true;
                modules.push_back(std::move(module));
            }
            return modules;
        });
    }

    HubCore::ModuleRegistry& registry() { return *test.registry; }

    // Posting to `poster`, unless `center` is given.
    std::unique_ptr<OnboardingModel> makeModel(OnboardingModel::Greeting greeting,
                                               NotchKit::ActivityPosting* center = nullptr)
    {
        return std::make_unique<OnboardingModel>(
            registry(), greeting, center ? *center : static_cast<NotchKit::ActivityPosting&>(poster),
            OnboardingModel::Environment{&test.scheduler, test.permissions}, [this] { ++clicked; },
            [this] { ++finished; });
    }

    // Every stored module switch, as "id=true|false".
    QStringList storedSwitches() const
    {
        QStringList stored;
        for (const QString& key : test.defaults.keys()) {
            if (key.startsWith(QStringLiteral("module.")) && key.endsWith(QStringLiteral(".enabled")))
                stored.append(key.mid(7, key.size() - 15) + QLatin1Char('=')
                              + (test.defaults.boolValue(key).value_or(false) ? QStringLiteral("true")
                                                                              : QStringLiteral("false")));
        }
        stored.sort();
        return stored;
    }
};

// Kept for review beside the build, never committed; only when asked (BRIMVALE_TEST_PICTURES=1).
inline void saveOnboardingPicture(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariable("BRIMVALE_TEST_PICTURES") != QLatin1String("1"))
        return;
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/onboarding");
    QDir().mkpath(folder);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(widget.palette().window().color());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace Brimvale::Testing
