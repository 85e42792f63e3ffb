/*
 * Checks a permission card in its two styles and three statuses. The status picks which of check
 * mark, grant button and note is visible, and setStatus moves between them through an animation
 * that obeys the environment's motion setting. The later tests compare the measurements and
 * painting of the two styles, then the wrapping of long texts. Visibility and geometry are read
 * after the card or its host is shown, because a widget inside a hidden window does not count as
 * visible.
 */
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubMotion.h>

#include "ControlTesting.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using HubDesign::PermissionCard;
using Status = HubDesign::PermissionCard::Status;
using Style = HubDesign::PermissionCard::Style;

namespace {

const QString longText = QStringLiteral(
    "Brimvale reads the titles and positions of other applications' windows so that it can put them back "
    "where they were when your screens change.");

// The action holds the caller's pointer, not a copy of the count, so the int has to outlive the
// card. A null pointer gives a card whose button does nothing.
std::unique_ptr<PermissionCard> makeCard(Style style, Status status, int* presses = nullptr,
                                         const QString& reason = QStringLiteral("To move windows."),
                                         const QString& laterNote = QStringLiteral("Later."))
{
    return std::make_unique<PermissionCard>(QStringLiteral("macwindow"), QColor(0x0A, 0x84, 0xFF), style,
                                            QStringLiteral("Window access"), reason,
                                            QStringLiteral("Never records the screen."), status,
                                            QStringLiteral("Grant"), QStringLiteral("Granted"), laterNote, [presses] {
                                                if (presses)
                                                    ++*presses;
                                            });
}

} // namespace

TEST(PermissionCard, showsOneTrailingViewPerStatus)
{
    struct Row {
        Status status;
        bool checkmark;
        bool button;
        bool note;
    };
    // Each status shows exactly one of the three views, so a row also proves that the other two
    // are gone.
    const Row rows[] = {
        {Status::granted, true, false, false},
        {Status::needed, false, true, false},
        {Status::askedLater, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.status));
        int presses = 0;
        auto card = makeCard(Style::card, row.status, &presses);
        card->show();
        EXPECT_EQ(card->checkmark()->isVisible(), row.checkmark);
        EXPECT_EQ(card->grantButton()->isVisible(), row.button);
        EXPECT_EQ(card->laterNoteLabel()->isVisible(), row.note);
        // The click is tried where the button is on show. It runs the action before returning, so
        // the count can be read at once.
        if (row.button) {
            card->grantButton()->click();
            EXPECT_EQ(presses, 1);
        }
    }

    auto card = makeCard(Style::row, Status::granted);
    EXPECT_EQ(card->checkmark()->accessibleName(), QStringLiteral("Granted"));
    EXPECT_EQ(card->grantButton()->text(), QStringLiteral("Grant"));
    // Plain text makes the labels show markup in a string as written; a QLabel left on automatic
    // detection could render it as rich text.
    for (QLabel* label : {card->titleLabel(), card->reasonLabel(), card->promiseLabel(), card->laterNoteLabel()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(PermissionCard, checkmarkEntersAndLeavesUnderTheSelectionAnimation)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "motion reduced" : "full motion");
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(reduce);
        QWidget host;
        HubDesign::IslandEnvironment::install(&host, &environment);
        auto card = makeCard(Style::card, Status::needed);
        // The card is built without a parent and so meets the environment here. Both the host and
        // the unique_ptr now own it; since the pointer was declared later it deletes the card
        // first, and that removes it from the host's children.
        card->setParent(&host);
        host.show();

        // The button gives way at once, while the check mark is already visible but starts at
        // opacity 0.
        card->setStatus(Status::granted);
        EXPECT_FALSE(card->grantButton()->isVisible());
        EXPECT_TRUE(card->checkmark()->isVisible());
        EXPECT_EQ(card->statusAnimation()->animation(),
                  HubDesign::HubMotion::resolved(HubDesign::HubMotion::select, reduce));
        EXPECT_EQ(card->checkmarkOpacity(), 0.0);
        // With reduced motion the scale is 1 from the first frame, which leaves the fade as the
        // whole effect.
        EXPECT_EQ(card->checkmarkScale(), reduce ? 1.0 : HubDesign::HubMotion::checkmarkStartScale);
        ControlTesting::finishAnimations(host);
        EXPECT_EQ(card->checkmarkOpacity(), 1.0);
        EXPECT_EQ(card->checkmarkScale(), 1.0);

        // Leaving works the other way round: the note appears at once, and the check mark stays
        // visible until its fade ends and is hidden after that.
        card->setStatus(Status::askedLater);
        EXPECT_TRUE(card->laterNoteLabel()->isVisible());
        EXPECT_TRUE(card->checkmark()->isVisible()) << "the check mark fades out first";
        ControlTesting::finishAnimations(host);
        EXPECT_FALSE(card->checkmark()->isVisible());
        // Nothing may keep ticking once the change is complete.
        EXPECT_EQ(ControlTesting::runningAnimations(host), 0);
    }
}

TEST(PermissionCard, cardIsFramedAndLargerThanARow)
{
    auto card = makeCard(Style::card, Status::needed);
    auto row = makeCard(Style::row, Status::needed);
    struct Expectation {
        PermissionCard* view;
        double iconSize;
        int spacing;
        QMargins margins;
    };
    // QMargins takes left, top, right, bottom: the card is padded by 16 all round, the row by 4
    // above and below and by nothing at its sides.
    const Expectation expectations[] = {
        {card.get(), 36, 14, QMargins(16, 16, 16, 16)},
        {row.get(), 30, 10, QMargins(0, 4, 0, 4)},
    };
    for (const Expectation& expected : expectations) {
        SCOPED_TRACE(expected.view->style() == Style::card ? "card" : "row");
        EXPECT_EQ(expected.view->icon()->tileSize(), expected.iconSize);
        EXPECT_EQ(expected.view->layout()->spacing(), expected.spacing);
        EXPECT_EQ(expected.view->layout()->contentsMargins(), expected.margins);
        // Gives both styles the same width, so the renders below sample comparable points.
        expected.view->resize(360, expected.view->sizeHint().height());
    }
    EXPECT_GT(card->grantButton()->minimumHeight(), row->grantButton()->sizeHint().height());

    // The card has a ground and a border; a row draws nothing of its own.
    card->show();
    row->show();
    // A transparent ground makes alpha tell what was painted: a pixel the widget left alone stays
    // at 0.
    const QImage framed = ControlTesting::render(*card, Qt::transparent);
    const QImage plain = ControlTesting::render(*row, Qt::transparent);
    // Three pixels down is past the border on the top edge and still within the 16 pixel top
    // margin, so no content covers the ground there.
    const QPoint inside(card->width() / 2, 3);
    EXPECT_TRUE(
        ControlTesting::near(framed.pixelColor(inside), HubDesign::SystemPalette::controlBackground(card->palette())));
    EXPECT_GT(framed.pixelColor(card->width() / 2, 0).alpha(), 0) << "border on the top edge";
    // At y = 1 the point lies in the row's 4 pixel top margin, clear of its icon and texts.
    EXPECT_EQ(plain.pixelColor(row->width() / 2, 1).alpha(), 0);
}

TEST(PermissionCard, longTextsWrapBesideANarrowFlushRightNote)
{
    auto card = makeCard(Style::row, Status::askedLater, nullptr, longText, longText);
    card->resize(420, 10);
    // The height of wrapped text depends on the width, so the width is settled first and the
    // height asked for it. A result of zero or less means there is no such height, and the size
    // hint serves instead.
    card->resize(420, card->heightForWidth(420) > 0 ? card->heightForWidth(420) : card->sizeHint().height());
    card->show();
    // Forces any pending layout now, so that the geometries read below are final.
    card->layout()->activate();

    QLabel* reason = card->reasonLabel();
    QLabel* note = card->laterNoteLabel();
    const int lineHeight = QFontMetrics(reason->font()).height();
    EXPECT_GT(reason->height(), 2 * lineHeight) << "wraps onto several lines";
    EXPECT_GE(reason->height(), reason->heightForWidth(reason->width())) << "never cut off";
    EXPECT_EQ(note->width(), 150);
    EXPECT_TRUE(note->alignment() & Qt::AlignRight);
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    // The text column takes the room the icon and the note leave.
    EXPECT_LT(reason->geometry().right(), note->geometry().left());
    // A lower bound for the text column. With an icon as wide as its 30 pixel tile it comes to 420
    // - 30 - 150 - 3 * 10 = 210.
    EXPECT_GE(reason->width(), card->width() - card->icon()->width() - note->width() - 3 * card->layout()->spacing());
    // The icon and the note line up with the title, the first line of the text column, and are not
    // centred against the tall wrapped text.
    EXPECT_EQ(card->icon()->geometry().top(), card->titleLabel()->geometry().top());
    EXPECT_EQ(note->geometry().top(), card->titleLabel()->geometry().top());
}
