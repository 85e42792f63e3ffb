#include "FakePermissionEnvironment.h"

#include <App/Localization/TranslationLoader.h>
#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/ModuleList.h>
#include <App/Onboarding/OnboardingModel.h>
#include <App/Onboarding/OnboardingView.h>
#include <App/Settings/SettingsRouter.h>
#include <App/Settings/SettingsView.h>

#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/Views/NetworkPeekView.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SelectableModuleCard.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/TestServices.h>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

// One text the user sees, and whether its box shows all of it.
struct ShownText {
    QString widget;
    QString text;
    bool cut = false;
};

// A text is cut when an elided line shows less than its text, a one-line label or a button is
// narrower than its text needs, or a wrapped label is shorter than its lines need.
std::optional<ShownText> shownText(QWidget* widget)
{
    const QString name = QString::fromLatin1(widget->metaObject()->className())
        + (widget->objectName().isEmpty() ? QString() : QLatin1Char('#') + widget->objectName());
    if (auto* card = qobject_cast<HubDesign::SelectableModuleCard*>(widget)) {
        const QStringList lines = card->titleLines();
        if (lines.isEmpty())
            return std::nullopt;
        return ShownText{name, lines.join(QLatin1Char(' ')), lines.last().endsWith(QChar(0x2026))};
    }
    if (auto* line = qobject_cast<HubDesign::OneLineText*>(widget)) {
        if (line->text().isEmpty())
            return std::nullopt;
        return ShownText{name, line->text(), line->displayedText() != line->text()};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return ShownText{name, label->text(), needed > label->height()};
        }
        return ShownText{name, label->text(), label->sizeHint().width() > label->width()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        return ShownText{name, button->text(), button->sizeHint().width() > button->width()};
    }
    return std::nullopt;
}

// Every visible text below `root`, in tree order, so one build per language lines up.
QList<ShownText> shownTexts(QWidget& root)
{
    QList<ShownText> texts;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->width() <= 0)
            continue;
        if (auto text = shownText(widget))
            texts.append(*text);
    }
    return texts;
}

void settle(TestSupport::ManualScheduler& scheduler, QObject* root = nullptr)
{
    for (int round = 0; round < 4; ++round) {
        Testing::settlePermissions();
        scheduler.runDue();
        QCoreApplication::sendPostedEvents();
        if (root) {
            for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
                if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
                    animation->setCurrentTime(animation->totalDuration());
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The pictures are kept in the test's own folder, or in BRIMVALE_TURKISH_RENDERS when it names one.
class Pictures {
public:
    Pictures() : m_folder(qEnvironmentVariable("BRIMVALE_TURKISH_RENDERS"))
    {
        if (m_folder.isEmpty())
            m_folder = m_temporary.path();
        QDir().mkpath(m_folder);
    }
    void save(QWidget& widget, const QString& language, const QString& scene) const
    {
        QString file = scene;
        file.replace(QLatin1Char('/'), QLatin1Char('-'));
        widget.grab().save(m_folder + QLatin1Char('/') + language + QLatin1Char('-') + file + QStringLiteral(".png"));
    }

private:
    QTemporaryDir m_temporary;
    QString m_folder;
};

// What one language shows: the texts of each scene, by scene name.
using Scenes = QList<std::pair<QString, QList<ShownText>>>;

// The application's real views over the tests' services, in the language `language`: the open
// island on every module's page and with a peek, every page of the settings window, and each
// step of the first-run window.
Scenes renderAll(AppLanguage language, const Pictures& pictures)
{
    const QString tag = language == AppLanguage::turkish ? QStringLiteral("tr") : QStringLiteral("en");
    Scenes scenes;
    TranslationLoader loader;
    EXPECT_EQ(loader.install(language), language);

    TestSupport::TestServices test;
    Testing::FakePermissionEnvironment permissions;
    test.permissions = permissions.environment();
    QStringList ids;
    test.makeRegistry([&ids, &test](const NotchKit::AppServices& services) {
        auto modules = makeAllModules(services);
        for (const auto& module : modules) {
            ids.append(module->id());
            test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(module->id()), true);
        }
        return modules;
    });
    // The switches are read when the registry is made; these take effect on a fresh read.
    for (const QString& id : ids)
        test.registry->setEnabled(true, id);
    settle(test.scheduler);

    {
        auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
        const QRectF screen(0, 0, 1512, 982);
        source->displays = {{1, screen, std::nullopt}};
        NotchKit::FullscreenMonitor fullscreen(std::move(source), test.scheduler);
        NotchKit::NotchViewModel model(
            NotchKit::NotchGeometry(screen, QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false), 1,
            *test.registry, test.activityCenter, test.islandSettings, fullscreen,
            {&test.scheduler, [] { return false; }, [] { return std::make_unique<TestSupport::FakeSystemStatusReader>(); }});
        model.startObserving();
        NotchKit::NotchRootView root(model, test.scheduler);
        root.show();
        settle(test.scheduler, &root);
        for (const QString& id : ids) {
            model.send(NotchKit::NotchStateMachine::Event::openRequested(id));
            settle(test.scheduler, &root);
            const QString scene = QStringLiteral("island/") + id;
            scenes.append({scene, shownTexts(root)});
            pictures.save(root, tag, scene);
        }
        model.send(NotchKit::NotchStateMachine::Event::dismissRequested());
        settle(test.scheduler, &root);
        const NotchKit::NetworkPeekView::Event back =
            NotchKit::NetworkPeekView::Restored{NotchKit::NetworkState::Link::ethernet, NotchKit::NetworkAnnouncer::Loss::link, 95};
        test.activityCenter.post(NotchKit::NotchActivity(
            QUuid::createUuid(), QStringLiteral("network"), NotchKit::NotchActivity::Priority::normal,
            NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard,
            NotchKit::NetworkPeekView::title(false, NotchKit::NetworkAnnouncer::Loss::link), {},
            HubDesign::HubStatus::ok, false, false, {},
            [back](QWidget* parent) -> QWidget* { return new NotchKit::NetworkPeekView(back, parent); }));
        settle(test.scheduler, &root);
        scenes.append({QStringLiteral("island/peek"), shownTexts(root)});
        pictures.save(root, tag, QStringLiteral("island/peek"));
    }

    {
        SettingsRouter router;
        SettingsView settings(test.services(), router);
        settings.resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
        settings.show();
        QList<std::pair<QString, SettingsPane>> panes{{QStringLiteral("general"), SettingsPane::general()},
                                                      {QStringLiteral("notch"), SettingsPane::notch()},
                                                      {QStringLiteral("about"), SettingsPane::about()}};
        for (const QString& id : ids)
            panes.append({id, SettingsPane::module(id)});
        for (const auto& [name, pane] : panes) {
            router.setSelection(pane);
            settle(test.scheduler, &settings);
            const QString scene = QStringLiteral("settings/") + name;
            scenes.append({scene, shownTexts(settings)});
            pictures.save(settings, tag, scene);
        }
    }

    {
        QTemporaryDir home;
        XdgAutostartLoginItem loginItem(home.filePath(QStringLiteral("autostart/brimvale.desktop")),
                                        QStringLiteral("/usr/bin/brimvale"));
        TestSupport::FakeActivityPoster poster;
        OnboardingModel model(*test.registry, OnboardingModel::Greeting::windowOnly, poster,
                              OnboardingModel::Environment{&test.scheduler, test.permissions}, [] {}, [] {});
        OnboardingView view(model, test.services(), loginItem);
        view.resize(HubDesign::HubSize::onboardingWindow.toSize());
        view.show();
        for (int step = 0; step < 4; ++step) {
            settle(test.scheduler, &view);
            const QString scene = QStringLiteral("onboarding/") + QString::number(step + 1);
            scenes.append({scene, shownTexts(view)});
            pictures.save(view, tag, scene);
            model.advance();
        }
    }
    return scenes;
}

// The walk itself: each kind of box is caught when it is too small for its text, and left alone
// when it is not.
TEST(TurkishRenders, tellsCutTextsFromWholeOnes)
{
    const QString text = QStringLiteral("Bir Port Dinlemeye Başlayınca Bildir");
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool cut;
    };
    const Case cases[] = {
        {"an elided line",
         [&](QWidget* parent) {
             auto* line = new HubDesign::OneLineText(text, parent);
             line->setFixedWidth(40);
             return line;
         },
         true},
        {"a line with room", [&](QWidget* parent) { return new HubDesign::OneLineText(text, parent); }, false},
        {"a narrow label",
         [&](QWidget* parent) {
             auto* label = new QLabel(text, parent);
             label->setFixedWidth(40);
             return label;
         },
         true},
        {"a wrapped label in too low a box",
         [&](QWidget* parent) {
             auto* label = new QLabel(text + QLatin1Char(' ') + text, parent);
             label->setWordWrap(true);
             label->setFixedSize(60, 20);
             return label;
         },
         true},
        {"a narrow button",
         [&](QWidget* parent) {
             auto* button = new QPushButton(text, parent);
             button->setFixedWidth(40);
             return button;
         },
         true},
        {"a button with room", [&](QWidget* parent) { return new QPushButton(text, parent); }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QWidget root;
        QWidget* widget = row.make(&root);
        if (widget->minimumWidth() == 0)
            widget->resize(widget->sizeHint());
        root.resize(400, 200);
        root.show();
        const QList<ShownText> texts = shownTexts(root);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.front().cut, row.cut);
    }
}

// Turkish runs longer than English: every text that the English build shows whole must show whole
// in Turkish too. Texts that stay the same in both (names from the fakes, numbers) are not ours.
TEST(TurkishRenders, showWholeEveryTranslatedTextTheEnglishOneShowsWhole)
{
    const QLocale previous;
    const Pictures pictures;
    const Scenes english = renderAll(AppLanguage::english, pictures);
    const Scenes turkish = renderAll(AppLanguage::turkish, pictures);
    QLocale::setDefault(previous);

    ASSERT_EQ(english.size(), turkish.size());
    int compared = 0;
    for (qsizetype scene = 0; scene < english.size(); ++scene) {
        SCOPED_TRACE(english[scene].first.toStdString());
        const QList<ShownText>& inEnglish = english[scene].second;
        const QList<ShownText>& inTurkish = turkish[scene].second;
        ASSERT_EQ(inEnglish.size(), inTurkish.size()) << "the two builds show different widgets";
        for (qsizetype index = 0; index < inEnglish.size(); ++index) {
            const ShownText& en = inEnglish[index];
            const ShownText& tr = inTurkish[index];
            ASSERT_EQ(en.widget.toStdString(), tr.widget.toStdString()) << "at " << index;
            if (en.text == tr.text)
                continue;
            ++compared;
            EXPECT_FALSE(tr.cut && !en.cut) << tr.widget.toStdString() << " cuts “" << tr.text.toStdString()
                                            << "”; in English “" << en.text.toStdString() << "” shows whole";
        }
    }
    EXPECT_GT(compared, 100) << "too few translated texts were compared";
}

} // namespace
} // namespace Brimvale
