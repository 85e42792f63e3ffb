#include "AppScreens.h"
#include "SettingsFixture.h"

#include <App/Localization/TranslationLoader.h>
#include <App/Settings/IslandStripEditor.h>
#include <App/Settings/StripEditor/StripEditorSheet.h>

#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/Views/NetworkPeekView.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SelectableModuleCard.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUuid>

#include <algorithm>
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

// A text is cut when an elided line shows less than its text, a one-line label, a text field or a
// button is narrower than its text needs, or a wrapped label is shorter than its lines need.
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
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        if (field->text().isEmpty())
            return std::nullopt;
        const QMargins margins = field->textMargins();
        // The field's frame and its own two-pixel margin on each side.
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        const int room = field->width() - margins.left() - margins.right() - 2 * frame - 4;
        return ShownText{name, field->text(), field->fontMetrics().horizontalAdvance(field->text()) > room};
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

using Testing::settle;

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

// Every text looked up in the application's catalogue that it does not hold, by context: the
// running application shows each of them in English. Plural lookups count too, so a "%n …" text
// that the catalogue lacks is caught where a comparison of shown texts would pass it.
class MissedTranslations final : public QTranslator {
public:
    MissedTranslations()
    {
        m_loaded = m_catalogue.load(QStringLiteral(":/translations/brimvale_tr.qm"));
        QCoreApplication::installTranslator(this);
    }
    ~MissedTranslations() override { QCoreApplication::removeTranslator(this); }

    bool isLoaded() const { return m_loaded; }
    bool isEmpty() const override { return false; }
    QStringList missed() const { return QStringList(m_missed.begin(), m_missed.end()); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        const QString source = QString::fromUtf8(sourceText);
        const QString found = m_catalogue.translate(context, sourceText, disambiguation, n);
        if (found.isNull() && isOurs(context, source))
            m_missed.insert(QString::fromUtf8(context) + QStringLiteral(": “") + source + QStringLiteral("”"));
        // The installed catalogues answer; this one only listens.
        return {};
    }

private:
    // Qt's own texts come from its own catalogue; a text without a letter needs no translation.
    static bool isOurs(const char* context, const QString& source)
    {
        const QString name = QString::fromUtf8(context);
        if (name.size() > 1 && name.front() == QLatin1Char('Q') && name.at(1).isUpper() && !name.contains(u':'))
            return false;
        return std::any_of(source.begin(), source.end(), [](QChar c) { return c.isLetter(); });
    }

    QTranslator m_catalogue;
    bool m_loaded = false;
    mutable QSet<QString> m_missed;
};

// The application's real views over the tests' services, in the language `language`: the open
// island on every module's page and with a peek, every page of the settings window, the strip
// editor, and each step of the first-run window.
Scenes renderAll(AppLanguage language, const Pictures& pictures, QStringList* untranslated = nullptr)
{
    const QString tag = language == AppLanguage::turkish ? QStringLiteral("tr") : QStringLiteral("en");
    Scenes scenes;
    TranslationLoader loader;
    EXPECT_EQ(loader.install(language), language);
    std::optional<MissedTranslations> missed;
    if (untranslated) {
        missed.emplace();
        EXPECT_TRUE(missed->isLoaded());
    }

    Testing::AppScreens screens;
    TestSupport::TestServices& test = screens.test;
    const QStringList& ids = screens.ids;

    {
        Testing::IslandScreen island(screens);
        NotchKit::NotchRootView& root = *island.root;
        for (const QString& id : ids) {
            island.open(id);
            const QString scene = QStringLiteral("island/") + id;
            scenes.append({scene, shownTexts(root)});
            pictures.save(root, tag, scene);
        }
        island.dismiss();
        const NotchKit::NetworkPeekView::Event back = NotchKit::NetworkPeekView::Restored{
            NotchKit::NetworkState::Link::ethernet, NotchKit::NetworkAnnouncer::Loss::link, 95};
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
        SettingsFixture::Controllers controllers(test);
        SettingsView settings(test.services(), router, controllers.welcome, *controllers.updates);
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

        router.setSelection(SettingsPane::notch());
        settle(test.scheduler, &settings);
        if (auto* editor = settings.findChild<IslandStripEditor*>()) {
            editor->customize();
            if (StripEditorSheet* sheet = editor->sheet()) {
                settle(test.scheduler, sheet);
                scenes.append({QStringLiteral("strip-editor"), shownTexts(*sheet)});
                pictures.save(*sheet, tag, QStringLiteral("strip-editor"));
                sheet->close();
            }
        }
        EXPECT_EQ(scenes.back().first, QStringLiteral("strip-editor"));
    }

    {
        Testing::WelcomeScreen welcome(screens);
        OnboardingView& view = welcome.view;
        for (int step = 0; step < 4; ++step) {
            settle(test.scheduler, &view);
            const QString scene = QStringLiteral("onboarding/") + QString::number(step + 1);
            scenes.append({scene, shownTexts(view)});
            pictures.save(view, tag, scene);
            welcome.model.advance();
        }
    }
    if (untranslated)
        *untranslated = missed->missed();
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
        {"a narrow text field",
         [&](QWidget* parent) {
             auto* field = new QLineEdit(text, parent);
             field->setFixedWidth(60);
             return field;
         },
         true},
        {"a text field with room",
         [&](QWidget* parent) {
             auto* field = new QLineEdit(text, parent);
             field->setFixedWidth(field->fontMetrics().horizontalAdvance(text) + 24);
             return field;
         },
         false},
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
// Some screens must show every text whole in both.
TEST(TurkishRenders, showWholeEveryTranslatedTextTheEnglishOneShowsWhole)
{
    const QStringList wholeInBoth{QStringLiteral("island/prompter"), QStringLiteral("settings/prompter"),
                                  QStringLiteral("strip-editor")};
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
        // These screens have room for each of their texts in both languages.
        if (wholeInBoth.contains(english[scene].first)) {
            for (qsizetype index = 0; index < inEnglish.size(); ++index) {
                EXPECT_FALSE(inEnglish[index].cut)
                    << inEnglish[index].widget.toStdString() << " cuts “" << inEnglish[index].text.toStdString() << "”";
                EXPECT_FALSE(inTurkish[index].cut)
                    << inTurkish[index].widget.toStdString() << " cuts “" << inTurkish[index].text.toStdString() << "”";
            }
        }
    }
    EXPECT_GT(compared, 100) << "too few translated texts were compared";
}

// Every text the screens look up has its Turkish form, the count forms of "%n …" texts included.
TEST(TurkishRenders, showNoTextOfOursUntranslated)
{
    const QLocale previous;
    const Pictures pictures;
    QStringList untranslated;
    const Scenes turkish = renderAll(AppLanguage::turkish, pictures, &untranslated);
    QLocale::setDefault(previous);
    ASSERT_FALSE(turkish.isEmpty());
    untranslated.sort();
    EXPECT_TRUE(untranslated.isEmpty()) << "shown in English: "
                                        << untranslated.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace Brimvale
