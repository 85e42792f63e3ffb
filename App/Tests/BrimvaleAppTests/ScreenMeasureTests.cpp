/*
 * Measures screens of the application in English and in Turkish: island pages, a reply's peek,
 * settings pages, the strip editor and the welcome window. A test brings its screen up, then
 * compares widget rectangles mapped into a shared ancestor, or renders a widget and scans its
 * pixels where the drawn edge matters more than the widget's. Where a test changes a page, posts a
 * reply or moves the clock, it settles the screen before reading any geometry. The helpers report
 * a missing subject as null or empty, and the tests assert on that before they use it.
 */
#include "AppScreens.h"
#include "SettingsFixture.h"

#include <App/Localization/TranslationLoader.h>
#include <App/Onboarding/GreetingScene.h>
#include <App/Onboarding/OnboardingModulesStep.h>
#include <App/Settings/IslandStripEditor.h>
#include <App/Settings/StripEditor/StripEditorGallery.h>
#include <App/Settings/StripEditor/StripEditorSheet.h>
#include <App/Settings/StripEditor/StripEditorStage.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <ModulePrompter/Views/PrompterDisplayCard.h>
#include <ModulePrompter/Views/PrompterScriptCard.h>
#include <ModuleServerMonitor/Views/ServerCard.h>
#include <ModuleServerMonitor/Views/ServerSettingsView.h>
#include <ModuleTools/Views/FocusCard.h>
#include <ModuleTools/Views/KeepAwakeCard.h>

#include <NotchKit/State/PostReply.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QFrame>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using Testing::AppScreens;
using Testing::IslandScreen;
using Testing::settle;

// Runs `check` once in English and once in Turkish, each with its own services.
template <typename Check>
void inBothLanguages(Check check)
{
    // A default-constructed QLocale copies the current default, so this keeps what was in force
    // before the loop, and setDefault() below puts it back for later tests in the same process.
    const QLocale previous;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::turkish}) {
        // The same check lines run twice, so a failure has to name its language to be traceable.
        SCOPED_TRACE(language == AppLanguage::turkish ? "Turkish" : "English");
        // Destruction runs in reverse order, so the translations outlive the screens. The screens
        // are also built after install(), with the language already in place.
        TranslationLoader loader;
        // A different language coming back ends the function here, before the check could measure
        // the wrong texts.
        ASSERT_EQ(loader.install(language), language);
        AppScreens screens;
        // An ASSERT that fails inside the check returns from the check alone, so the other
        // language is still measured.
        check(screens);
    }
    QLocale::setDefault(previous);
}

// `ancestor` must really be above `widget` in the tree, as mapTo() requires. A widget at (10, 5)
// in a parent at (20, 30) of the ancestor gives a rectangle starting at (30, 35).
QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The first and last column of `band` in which some pixel differs from `ground` by more than a
// trace: where the drawing's ink starts and ends.
std::optional<std::pair<int, int>> inkColumns(const QImage& image, const QRect& band, const QColor& ground)
{
    // Both stay empty until some pixel counts as ink, so a blank band gives nullopt and not a
    // misleading column 0.
    std::optional<int> first, last;
    // Callers may pass a band wider than the picture, and pixelColor() is only valid inside it. An
    // empty overlap skips the loops. The columns returned count from the image's left edge, not
    // from the band's.
    const QRect inside = band & image.rect();
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added up. Against black, (16, 16, 16) gives 48 and
            // is still ground, while (17, 16, 16) gives 49 and is ink. Alpha is not compared, so a
            // fully transparent pixel reads as black.
            if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                    + std::abs(pixel.blue() - ground.blue())
                > 48) {
                if (!first)
                    first = x;
                last = x;
                // One inked pixel settles the column, so the rest of it need not be read.
                break;
            }
        }
    }
    if (!first)
        return std::nullopt;
    return std::pair{*first, *last};
}

QImage picture(QWidget& widget)
{
    // One image pixel stands for one widget unit, which is why rectangles from rectIn() can index
    // straight into the picture.
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so whatever the widget leaves unpainted would
    // otherwise be random colour.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Gives the single descendant of type T, searched at any depth and including hidden ones. None or
// several give null, so a test fails on an ambiguous screen instead of measuring an arbitrary
// match.
template <typename T>
T* only(QWidget& root)
{
    const QList<T*> found = root.findChildren<T*>();
    return found.size() == 1 ? found.front() : nullptr;
}

TEST(ScreenMeasures, thePrompterPagesCardsStandTopAlignedAtOneHeight)
{
    inBothLanguages([](AppScreens& screens) {
        IslandScreen island(screens);
        island.open(QStringLiteral("prompter"));
        auto* script = only<ModulePrompter::PrompterScriptCard>(*island.root);
        auto* display = only<ModulePrompter::PrompterDisplayCard>(*island.root);
        // Both pointers are dereferenced below, so a missing or doubled card has to stop the check
        // here.
        ASSERT_TRUE(script && display);
        const QRect left = rectIn(script, island.root.get());
        const QRect right = rectIn(display, island.root.get());
        EXPECT_EQ(left.top(), right.top());
        EXPECT_EQ(left.height(), right.height());
        // An odd width cannot be halved evenly: 401 pixels for the two cards come out as 200 and
        // 201.
        EXPECT_LE(std::abs(left.width() - right.width()), 1) << "the row is shared equally";
    });
}

TEST(ScreenMeasures, theToolsPagesCardsShareTheRowEqually)
{
    inBothLanguages([](AppScreens& screens) {
        IslandScreen island(screens);
        island.open(QStringLiteral("tools"));
        auto* focus = only<ModuleTools::FocusCard>(*island.root);
        auto* keepAwake = only<ModuleTools::KeepAwakeCard>(*island.root);
        ASSERT_TRUE(focus && keepAwake);
        EXPECT_LE(std::abs(focus->width() - keepAwake->width()), 1)
            << focus->width() << " against " << keepAwake->width();
        EXPECT_EQ(focus->y(), keepAwake->y());
    });
}

// A card's button at its right end stands as far in as the card's content does on the left.
TEST(ScreenMeasures, theServerCardsAndRowsKeepTheirButtonsAsFarInAsTheirContent)
{
    inBothLanguages([](AppScreens& screens) {
        IslandScreen island(screens);
        island.open(QStringLiteral("serverMonitor"));
        const QList<ModuleServerMonitor::ServerCard*> cards =
            island.root->findChildren<ModuleServerMonitor::ServerCard*>();
        // Without a fixed count, an empty list would pass the loop without measuring anything.
        ASSERT_EQ(cards.size(), 2);
        for (ModuleServerMonitor::ServerCard* card : cards) {
            const QImage image = picture(*card);
            const QColor surface = HubDesign::HubColor::Notch::surface();
            const QRect button = rectIn(card->checkNowButton(), card);
            // The band spans the whole card at the button's height, so its first ink is the
            // footer's content on the left and its last ink is the button on the right.
            const auto footer = inkColumns(image, QRect(0, button.top(), card->width(), button.height()), surface);
            ASSERT_TRUE(footer);
            const int left = footer->first;
            // The last column is width - 1. In a card 300 wide whose ink ends at column 283, the
            // right inset is 300 - 1 - 283 = 16.
            const int right = card->width() - 1 - footer->second;
            EXPECT_LE(std::abs(left - right), 2) << "left " << left << ", right " << right;
            // The comparison above would also pass with two equally wrong insets, so one of them
            // is held to the spacing token as well.
            EXPECT_LE(std::abs(right - int(HubDesign::HubSpacing::s16)), 3) << right;
        }

        SettingsRouter router;
        SettingsFixture::Controllers controllers(screens.test);
        // The view is handed the router and the controllers, so they are declared before it and
        // destroyed after it.
        SettingsView settings(screens.test.services(), router, controllers.welcome, *controllers.updates);
        settings.resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
        settings.show();
        router.setSelection(SettingsPane::module(QStringLiteral("serverMonitor")));
        settle(screens.test.scheduler, &settings);
        auto* page = only<ModuleServerMonitor::ServerSettingsView>(settings);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->serverRows().size(), 2);
        for (const auto& row : page->serverRows()) {
            QWidget* line = row.remove->parentWidget();
            // The row's frame, around it on both sides.
            QWidget* frame = line;
            // Starts at the line itself and climbs to the nearest QFrame or subclass. Reaching the
            // top without one leaves null, which the assertion catches.
            while (frame && !qobject_cast<QFrame*>(frame))
                frame = frame->parentWidget();
            ASSERT_TRUE(frame);
            const QImage image = picture(*frame);
            const QRect band = rectIn(line, frame);
            // The ground is read from the picture, one pixel inside the line's corner, so that
            // pixel has to be free of content.
            const QColor ground = image.pixelColor(band.left() + 1, band.top() + 1);
            // Eight extra columns on each side catch content that sticks out of the line, which
            // then shows up as a negative inset.
            const auto ink = inkColumns(image, band.adjusted(-8, 0, 8, 0), ground);
            ASSERT_TRUE(ink);
            const QRect lineRect = rectIn(line, frame);
            const int left = ink->first - lineRect.left();
            // QRect::right() is already the last column, so nothing is subtracted here. A line
            // starting at 12 and 400 wide ends at 411, and ink ending at 409 leaves 2.
            const int right = lineRect.right() - ink->second;
            EXPECT_LE(std::abs(left - right), 3) << "left " << left << ", right " << right;
        }
    });
}

// A reply's right-hand text keeps the same inset from the pill's end as its left-hand text.
TEST(ScreenMeasures, aReplyPeeksTextsKeepEqualInsetsFromBothEnds)
{
    inBothLanguages([](AppScreens& screens) {
        // The cases vary the length of both texts, the use of digits and whether a status is
        // given. The name serves only to label a failure.
        const struct {
            const char* name;
            const char* title;
            const char* detail;
            std::optional<HubCore::HubStatus> status;
        } replies[] = {
            {"short", "Servers", "None added", std::nullopt},
            {"with a dot", "Prompter", "Not running", HubCore::HubStatus::warning},
            {"long", "Window Layouts", "Restored “Work at the desk” · 12 windows moved", HubCore::HubStatus::ok},
            {"digits", "Listening ports", "8080 · 5432 · 6379 · 27017", HubCore::HubStatus::ok},
            {"a count", "Tests", "1,204 passed in 00:03:17", HubCore::HubStatus::critical},
            {"very long", "Screenshots found for “invoice from the accountant”",
             "Twenty-three screenshots, the newest from yesterday evening", std::nullopt},
        };
        for (const auto& reply : replies) {
            SCOPED_TRACE(reply.name);
            IslandScreen island(screens);
            // The island is dismissed before the post, and the isPeek() assertion below confirms
            // that the reply came up as a peek and not inside an open page.
            island.dismiss();
            screens.test.activityCenter.post(
                NotchKit::makeReply(HubCore::CommandOutcome(QString(), QString::fromUtf8(reply.title),
                                                            QString::fromUtf8(reply.detail), reply.status),
                                    QStringLiteral("statusBoard")));
            settle(screens.test.scheduler, island.root.get());
            ASSERT_TRUE(island.model.state().isPeek());
            const QImage image = picture(*island.root);
            // The island's rectangle is fractional, and toAlignedRect() gives the smallest
            // whole-pixel rectangle that contains it.
            const QRect pill = island.root->islandRect().toAlignedRect();
            // The scan keeps 4 columns and 8 rows away from the pill's border, so its edge is not
            // taken for text. The insets below still count from the full pill.
            const auto ink = inkColumns(image, pill.adjusted(4, 8, -4, -8), Qt::black);
            ASSERT_TRUE(ink);
            const int left = ink->first - pill.left();
            const int right = pill.right() - ink->second;
            EXPECT_LE(std::abs(left - right), 2) << "left " << left << ", right " << right;
            // Equal insets could both be tiny, so the right one also has a lower bound.
            EXPECT_GE(right, 16) << "the right-hand text crowds the pill's end";
        }
    });
}

// A footnote keeps the form's section spacing to the next section, on every page.
TEST(ScreenMeasures, settingsFootnotesKeepTheSectionSpacingBeforeTheNextHeader)
{
    inBothLanguages([](AppScreens& screens) {
        SettingsRouter router;
        SettingsFixture::Controllers controllers(screens.test);
        SettingsView settings(screens.test.services(), router, controllers.welcome, *controllers.updates);
        settings.resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
        settings.show();
        QList<std::pair<QString, SettingsPane>> panes{{QStringLiteral("general"), SettingsPane::general()},
                                                      {QStringLiteral("notch"), SettingsPane::notch()}};
        for (const QString& id : screens.ids)
            panes.append({id, SettingsPane::module(id)});
        int footnotes = 0;
        for (const auto& [name, pane] : panes) {
            SCOPED_TRACE(name.toStdString());
            router.setSelection(pane);
            settle(screens.test.scheduler, &settings);
            QList<HubDesign::SettingsSection*> sections;
            for (auto* section : settings.findChildren<HubDesign::SettingsSection*>()) {
                // Sections of hidden pages are left out, and so is a section placed directly
                // inside another, which would otherwise count as the next one.
                if (section->isVisibleTo(&settings) && !section->parentWidget()->inherits("HubDesign::SettingsSection"))
                    sections.append(section);
            }
            for (HubDesign::SettingsSection* section : sections) {
                QLabel* footer = section->footerLabel();
                if (!footer || !footer->isVisibleTo(&settings))
                    continue;
                const QRect note = rectIn(footer, &settings);
                // The nearest section that starts below the footnote, in the same column.
                std::optional<int> next;
                for (HubDesign::SettingsSection* other : sections) {
                    const QRect below = rectIn(other, &settings);
                    // Two column ranges overlap when each starts before the other ends. For a
                    // footnote spanning 20 to 300, a section spanning 320 to 600 is beside it and
                    // is skipped. Among those that overlap, the smallest top below the note wins.
                    if (other != section && below.top() > note.top() && below.left() < note.right()
                        && below.right() > note.left() && (!next || below.top() < *next))
                        next = below.top();
                }
                // The last section of a column has nothing below it to keep a distance from.
                if (!next)
                    continue;
                ++footnotes;
                // bottom() is the note's last row, so the gap starts one further down: a note
                // ending at 99 and a section starting at 120 are 20 apart.
                EXPECT_GE(*next - (note.bottom() + 1), int(HubDesign::HubSpacing::s20))
                    << "“" << footer->text().toStdString() << "”";
            }
        }
        // Counted over all panes of one language. It keeps the test from passing because no
        // footnote was found.
        EXPECT_GT(footnotes, 5) << "too few footnotes were looked at";
    });
}

TEST(ScreenMeasures, theWelcomeWindowGreetsWithEveryModulesBadgeAndKeepsItsFooterClear)
{
    inBothLanguages([](AppScreens& screens) {
        Testing::WelcomeScreen welcome(screens);
        OnboardingView& view = welcome.view;

        // The greeting: one badge per available module, each inside the scene.
        screens.test.scheduler.advance(2.0);
        settle(screens.test.scheduler, &view);
        auto* scene = only<GreetingScene>(view);
        ASSERT_TRUE(scene);
        // The loop asks for badges by module index, so the counts must agree first.
        ASSERT_EQ(scene->modules().size(), screens.ids.size());
        for (int index = 0; index < int(scene->modules().size()); ++index) {
            const QRectF badge = scene->badgeRect(index);
            EXPECT_TRUE(QRectF(scene->rect()).contains(badge)) << "badge " << index << " is cut off";
            if (index > 0) {
                // Badges run from left to right. QRectF::right() is left plus width, so two badges
                // that just touch still pass.
                EXPECT_GE(badge.left(), scene->badgeRect(index - 1).right()) << "badges overlap";
            }
        }

        // Leaves the greeting for the modules step, so the scene has to be measured before this
        // call.
        welcome.model.advance();
        settle(screens.test.scheduler, &view);
        // Back and Continue are the same large size.
        ASSERT_TRUE(view.backButton()->isVisible());
        EXPECT_EQ(view.backButton()->height(), view.primaryButton()->height());

        // The modules step's note stands clear of the footer's divider.
        auto* step = only<OnboardingModulesStep>(view);
        ASSERT_TRUE(step);
        QLabel* note = nullptr;
        for (QLabel* label : step->findChildren<QLabel*>()) {
            // The note is recognised by its traits: wrapped, visible and horizontally centred. The
            // & binds tighter than &&, so the last term is a flag test. If several labels match,
            // the last one is used.
            if (label->wordWrap() && label->isVisibleTo(&view) && label->alignment() & Qt::AlignHCenter)
                note = label;
        }
        ASSERT_TRUE(note);
        // With the footer's top at 500 and the note's last row at 475, the gap is 500 - 476 = 24.
        const int gap = view.footer()->mapTo(&view, QPoint(0, 0)).y() - (rectIn(note, &view).bottom() + 1);
        EXPECT_GE(gap, int(HubDesign::HubSpacing::s24)) << gap;
    });
}

TEST(ScreenMeasures, theStripEditorShowsTheProcessorWholeAndItsTrayWithoutALightBox)
{
    inBothLanguages([](AppScreens& screens) {
        SettingsRouter router;
        SettingsFixture::Controllers controllers(screens.test);
        SettingsView settings(screens.test.services(), router, controllers.welcome, *controllers.updates);
        settings.resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
        settings.show();
        router.setSelection(SettingsPane::notch());
        settle(screens.test.scheduler, &settings);
        auto* editor = only<IslandStripEditor>(settings);
        ASSERT_TRUE(editor);
        editor->customize();
        StripEditorSheet* sheet = editor->sheet();
        ASSERT_TRUE(sheet);
        // Two samples give the processor a reading; it rolls to its value and comes to rest.
        for (int sample = 0; sample < 3; ++sample) {
            // The test's clock moves by one status interval at a time, and settling in between
            // lets the sheet take in each step before the next.
            screens.test.scheduler.advance(HubDesign::HubTiming::islandStatusInterval);
            settle(screens.test.scheduler, sheet);
        }

        // The standard set's processor reading, whole.
        StripStaticRow* row = sheet->gallery()->standardSet()->row();
        const QList<HubDesign::RollingCountText*> counts = row->findChildren<HubDesign::RollingCountText*>();
        // The loop skips hidden counts and would pass on an empty list, so at least one must
        // exist.
        ASSERT_FALSE(counts.isEmpty());
        for (HubDesign::RollingCountText* count : counts) {
            if (!count->isVisibleTo(row))
                continue;
            SCOPED_TRACE(count->text().toStdString());
            EXPECT_FALSE(count->isRolling()) << "left between two values";
            // The size hint is the room the text asks for, so a narrower widget would cut the
            // reading.
            EXPECT_GE(count->width(), count->sizeHint().width());
            EXPECT_TRUE(row->rect().contains(rectIn(count, row)));
        }

        // The tray of items without content: its black capsule on the stage's canvas, with
        // nothing light behind its round ends.
        StripEditorStage* stage = sheet->stage();
        ASSERT_TRUE(stage->showsTray());
        QScrollArea* tray = nullptr;
        for (QScrollArea* scroll : stage->findChildren<QScrollArea*>()) {
            // The tray is told from the stage's other scroll areas by being visible, having
            // content and being lower than 48 pixels.
            if (scroll->widget() && scroll->isVisibleTo(stage) && scroll->height() < 48)
                tray = scroll;
        }
        ASSERT_TRUE(tray);
        const QImage image = picture(*stage);
        const QRect capsule = rectIn(tray->widget(), stage);
        // Two pixels left of the capsule, at mid-height, lies bare canvas. The capsule's round
        // ends leave the corners of its rectangle uncovered, so those corners must show this same
        // colour.
        const QColor canvas = image.pixelColor(capsule.left() - 2, capsule.center().y());
        EXPECT_EQ(image.pixelColor(capsule.topLeft()), canvas) << "a light corner behind the capsule";
        EXPECT_EQ(image.pixelColor(capsule.bottomRight()), canvas) << "a light corner behind the capsule";
        // The corners would also match if no capsule had been painted, so its centre has to be
        // exactly black.
        EXPECT_EQ(image.pixelColor(capsule.center()), QColor(Qt::black));
    });
}

} // namespace
} // namespace Brimvale
