/*
 * Drives the prompter's widgets with simulated mouse, keyboard and input-method events and checks
 * that view, store and player stay in agreement. The widget tests fill a store, hand it and a
 * player to one view, act on one of the three and read the result from the others. Playback needs
 * two steps: play() only cues a script, and layoutChanged() supplies the distance that lets it
 * run. Time comes from the fixture's clock, so the expected percentages and times are exact. Lists
 * of buttons are fetched again after a click, because the click can change them.
 */
#include "PrompterFixtures.h"

#include <ModulePrompter/Views/PrompterChip.h>
#include <ModulePrompter/Views/PrompterDisplayCard.h>
#include <ModulePrompter/Views/PrompterExpandedView.h>
#include <ModulePrompter/Views/PrompterScriptCard.h>
#include <ModulePrompter/Views/PrompterSettingsView.h>
#include <ModulePrompter/Views/PrompterViewParts.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModulePrompter;
using Phase = PrompterPlayer::Phase;
using Kind = HubDesign::PillButton::Kind;

namespace {

// Fills the fixture's store from name and text pairs and selects the first script, so that a view
// built on it starts with something to show.
struct Pages : PlayerFixture {
    explicit Pages(std::initializer_list<std::pair<const char*, const char*>> scripts)
    {
        QList<PrompterScript> list;
        for (const auto& [name, text] : scripts)
            list.append(PrompterScript{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(text)});
        // The scripts go in before the selection, so the selected id already belongs to the list.
        // An empty list has no first script and therefore selects nothing.
        store.setScripts(list);
        store.setSelectedID(list.isEmpty() ? std::nullopt : std::optional(list.first().id));
    }
};

// Turns a button row into text so that one comparison covers captions, order and availability. A
// button of the disabled kind gets a suffix, as in "Play(off)".
QStringList titles(const QList<HubDesign::PillButton*>& buttons)
{
    QStringList list;
    for (auto* button : buttons)
        list.append(button->text() + (button->kind() == Kind::disabled ? QStringLiteral("(off)") : QString()));
    return list;
}

// Clicks at the centre of the button through simulated mouse events instead of calling click(), so
// hit testing and the enabled state count as they would for a user.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

} // namespace

TEST(PrompterExpandedView, followsThePlayerThroughEveryPhase)
{
    Pages f{{"Demo", "One\nTwo"}, {"Blank", "  \n "}};
    PrompterExpandedView page(f.store, f.player);
    page.resize(700, 200);
    page.show();
    PrompterScriptCard& card = *page.scriptCard();
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(card.menuTitle(), "Demo");
    EXPECT_EQ(card.statusText(), "2 words");
    EXPECT_EQ(titles(card.buttons()), QStringList{"Play"});

    // The menu selects; a blank script cannot be played.
    ASSERT_EQ(card.menu()->actions().size(), 2);
    // Menu actions follow the order of the store's scripts, so index 1 is the blank one.
    card.menu()->actions().at(1)->trigger();
    EXPECT_EQ(f.store.selected()->name, "Blank");
    EXPECT_EQ(card.statusText(), "Empty");
    EXPECT_EQ(titles(card.buttons()), QStringList{"Play(off)"});
    card.menu()->actions().at(0)->trigger();

    // Playing only cues the script: nothing has reported a layout yet, so there is no distance to
    // scroll and no progress to show.
    click(card.buttons().at(0));
    // Qt runs deferred deletions from an event loop or on an explicit request like this one. The
    // flush finishes any that the click left pending, before the next lookup of the row's buttons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.player.phase(), Phase::cued);
    EXPECT_EQ(card.statusText(), "Starts when the island closes.");
    EXPECT_EQ(titles(card.buttons()), (QStringList{"Pause", "Stop"}));
    // The script menu is locked during playback, so the selection can't be changed from this card
    // while a script plays.
    EXPECT_FALSE(card.menuButton()->isEnabled());

    f.player.layoutChanged(90);
    EXPECT_TRUE(card.showsProgress());
    EXPECT_EQ(card.percentText(), "0%");
    // A distance of 90 at speed 45 takes 2 s, and the lead-in adds 1.5 s. The 3.5 s are rounded up
    // to 4; the hold after the text is not counted.
    EXPECT_EQ(card.timeLeftText(), "0:04 left");
    EXPECT_TRUE(card.isRefreshing());
    f.advance(2);
    // Of the 2 s that passed, 1.5 s were lead-in. The remaining 0.5 s moved the text 22.5 of 90,
    // which is 25%, and leaves 1.5 s, shown as 0:02.
    EXPECT_EQ(card.percentText(), "25%");
    EXPECT_EQ(card.timeLeftText(), "0:02 left");

    click(card.buttons().at(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.player.phase(), Phase::paused);
    EXPECT_EQ(card.timeLeftText(), "Paused");
    EXPECT_EQ(card.progressTint(), HubDesign::HubColor::Notch::textSecondary(false));
    // A paused timeline doesn't move, so the card has nothing to refresh until it is resumed.
    EXPECT_FALSE(card.isRefreshing());
    EXPECT_EQ(titles(card.buttons()), (QStringList{"Resume", "Stop"}));
    click(card.buttons().at(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.player.phase(), Phase::running);
    EXPECT_EQ(titles(card.buttons()), (QStringList{"Pause", "Stop"}));
    f.player.pause();

    // Every script removed while one plays: the cards stay, with the playing title.
    f.store.setScripts({});
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(card.menuTitle(), "Demo");
    EXPECT_TRUE(card.menu()->actions().isEmpty());
    // Stop is the second button whether the first reads Pause or Resume.
    click(card.buttons().at(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    // The empty state needs both conditions: no scripts in the store and a stopped player.
    // Stopping supplies the second one.
    EXPECT_TRUE(page.showsEmptyState());
}

TEST(PrompterExpandedView, writesMinutesAndSecondsRoundedUp)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions round up, so 65.2 becomes 66 s and 0.3 still shows a second. Whole values stay as
    // they are, negative ones read as zero, and minutes run past 59 instead of turning into hours.
    const Case cases[] = {{65.2, "1:06"}, {0.3, "0:01"}, {0, "0:00"}, {-2, "0:00"}, {42, "0:42"}, {4500, "75:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(minutesAndSeconds(c.seconds), QString::fromUtf8(c.text));
    }
}

TEST(PrompterDisplayCard, setsSpeedAndSizeThroughThePlayerAndStore)
{
    Pages f{{"Demo", "One\nTwo"}};
    PrompterDisplayCard card(f.store, f.player);
    card.resize(340, 160);
    card.show();
    // Chip 1 is the medium size and chip 2 the large one; exactly one of these two may be selected
    // before and after the click.
    EXPECT_TRUE(card.chips().at(1)->isSelected());
    click(card.chips().at(2));
    EXPECT_EQ(f.store.textSize(), PrompterTextSize::large);
    EXPECT_TRUE(card.chips().at(2)->isSelected());
    EXPECT_FALSE(card.chips().at(1)->isSelected());
    // The change fades over the control animation.
    EXPECT_EQ(card.chips().at(2)->animation()->state(), QAbstractAnimation::Running);

    // A script is set running first, so that the drag can be seen to reach the timeline under way
    // as well as the stored speed.
    f.player.play(f.store.scripts().first());
    f.player.layoutChanged(90);
    HubDesign::NotchSlider* slider = card.speedSlider();
    // Dragging to the far right end sets the top of the range, at once.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, slider->height() / 2));
    // The pointer ends 50 pixels past the right edge, so the value has to be limited to 120, the
    // top of the range.
    QTest::mouseMove(slider, QPoint(slider->width() + 50, slider->height() / 2));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 50, slider->height() / 2));
    EXPECT_EQ(f.store.speed(), 120);
    EXPECT_EQ(f.player.timeline()->speed, 120);
    // The opposite direction: a speed set on the player has to move the slider too.
    f.player.setSpeed(30);
    EXPECT_EQ(slider->value(), 30);
}

TEST(PrompterSettingsView, keepsTheListAndEditsThroughTheStore)
{
    // Pages has no default constructor, so the empty braces call the list constructor with no
    // pairs: no scripts and no selection.
    Pages f{};
    PrompterSettingsView page(f.store, f.player);
    page.show();
    EXPECT_TRUE(page.noScriptsLabel()->isVisible());
    EXPECT_FALSE(page.editorSection()->isVisible());
    EXPECT_EQ(page.scriptsSection()->footerLabel()->text(),
              "Up to 10 scripts. They stay on this computer and are never sent anywhere.");

    // Adding also selects the new script, which is what brings up the editor section with its name
    // and text.
    click(page.newScriptButton());
    ASSERT_EQ(f.store.scripts().size(), 1);
    EXPECT_EQ(f.store.scripts().first().name, "Script 1");
    EXPECT_TRUE(page.editorSection()->isVisible());
    EXPECT_EQ(page.editorSection()->headerLabel()->text(), "Script 1");
    EXPECT_EQ(page.nameField()->text(), "Script 1");
    EXPECT_TRUE(page.textEditor()->toPlainText().isEmpty());

    // Clearing the name keeps it empty; its title reads untitled.
    page.nameField()->selectAll();
    QTest::keyClick(page.nameField(), Qt::Key_Backspace);
    EXPECT_EQ(f.store.scripts().first().name, "");
    EXPECT_EQ(page.editorSection()->headerLabel()->text(), "Untitled Script");

    // The 61st character is cut, the cursor stays where typing left it.
    QTest::keyClicks(page.nameField(), QString(60, 'a'));
    page.nameField()->setCursorPosition(10);
    QTest::keyClicks(page.nameField(), "b");
    // Typing "b" at position 10 makes 61 characters: ten "a", the "b" and fifty "a". The cut takes
    // the last one, leaving 10 + 1 + 49 = 60.
    EXPECT_EQ(f.store.scripts().first().name, QString(10, 'a') + "b" + QString(49, 'a'));
    EXPECT_EQ(page.nameField()->text(), f.store.scripts().first().name);
    // Writing the shortened name back into the field must not throw the cursor to the end; it
    // belongs just after the typed "b".
    EXPECT_EQ(page.nameField()->cursorPosition(), 11);

    // A long paste keeps its first 20,000 characters; the cursor stays inside the text.
    QGuiApplication::clipboard()->setText(QString(25000, 'x'));
    page.textEditor()->setFocus();
    page.textEditor()->paste();
    EXPECT_EQ(f.store.scripts().first().text.size(), 20000);
    EXPECT_EQ(page.textEditor()->toPlainText(), f.store.scripts().first().text);
    EXPECT_LE(page.textEditor()->textCursor().position(), 20000);
    // A lone surrogate is stored as a replacement character, and the editor shows what was stored.
    page.textEditor()->setPlainText(QString(QChar(0xD800)) + "ok");
    EXPECT_EQ(f.store.scripts().first().text, QString(QChar::ReplacementCharacter) + "ok");
    EXPECT_EQ(page.textEditor()->toPlainText(), f.store.scripts().first().text);

    // Ten scripts: no more can be added; removing one allows it again.
    while (f.store.scripts().size() < 10)
        click(page.newScriptButton());
    EXPECT_FALSE(page.newScriptButton()->isEnabled());
    EXPECT_EQ(page.selectButtons().size(), 10);
    click(page.selectButtons().at(2));
    EXPECT_EQ(f.store.selectedID(), f.store.scripts().at(2).id);
    EXPECT_EQ(page.nameField()->text(), f.store.scripts().at(2).name);
    // Remembered by id because positions shift: once index 2 is removed, this script moves down
    // into its place and should inherit the selection.
    const QUuid fourth = f.store.scripts().at(3).id;
    EXPECT_EQ(page.removeButtons().at(2)->accessibleName(),
              QString("Remove “%1”").arg(f.store.scripts().at(2).title()));
    click(page.removeButtons().at(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.store.selectedID(), fourth);
    EXPECT_TRUE(page.newScriptButton()->isEnabled());
    EXPECT_EQ(page.selectButtons().size(), 9);

    // The slider works in whole steps of 1/sliderScale of a speed unit, so a speed is multiplied
    // by the scale before it is set.
    page.speedSlider()->setValue(72 * PrompterSettingsView::sliderScale);
    EXPECT_EQ(f.store.speed(), 72);
    page.textSizePicker()->button(0)->click();
    EXPECT_EQ(f.store.textSize(), PrompterTextSize::small);

    // The remove buttons are looked up in each round, since the previous round changed the list
    // they belong to.
    while (!f.store.scripts().isEmpty()) {
        click(page.removeButtons().first());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(page.editorSection()->isVisible());
    EXPECT_TRUE(page.noScriptsLabel()->isVisible());
}

TEST(PrompterSettingsView, editsNeverReachThePlayingScript)
{
    Pages f{{"Demo", "One\nTwo"}};
    PrompterSettingsView page(f.store, f.player);
    page.show();
    // The player takes its paragraphs when play() is called. Neither the edit nor the removal
    // below may reach that text or stop the playback.
    f.player.play(f.store.scripts().first());
    page.textEditor()->setPlainText("Changed");
    click(page.removeButtons().first());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.player.paragraphs(), (QStringList{"One", "Two"}));
    EXPECT_EQ(f.player.phase(), Phase::cued);
}

TEST(PrompterSettingsView, aCutAtTheLimitKeepsTheCursorAndTheComposition)
{
    Pages f{{"Demo", ""}};
    PrompterSettingsView page(f.store, f.player);
    page.show();
    QPlainTextEdit* editor = page.textEditor();
    // The text is filled exactly to the limit, so that any committed character forces a cut.
    editor->setPlainText(QString(20000, 'x'));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(5);
    editor->setTextCursor(cursor);

    // Composing changes no text, so nothing is written and the composition stays.
    QInputMethodEvent composing(QStringLiteral("ab"), {});
    QCoreApplication::sendEvent(editor, &composing);
    // Composed text lives in the block's layout and not in the document. Rewriting the document
    // here would discard what the user is still composing.
    EXPECT_EQ(editor->textCursor().block().layout()->preeditAreaText(), "ab");
    EXPECT_EQ(f.store.scripts().first().text.size(), 20000);

    // Committed at the limit: the store keeps the first 20,000 and the cursor stays after "ab".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ab"));
    QCoreApplication::sendEvent(editor, &commit);
    // Two characters inserted at position 5 push out the last two: 5 + 2 + 19,993 = 20,000.
    EXPECT_EQ(f.store.scripts().first().text, QString(5, 'x') + "ab" + QString(19993, 'x'));
    EXPECT_EQ(editor->toPlainText(), f.store.scripts().first().text);
    EXPECT_EQ(editor->textCursor().position(), 7);
}
