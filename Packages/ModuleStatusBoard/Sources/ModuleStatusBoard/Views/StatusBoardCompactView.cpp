/*
 * Draws the board's state as a small fixed-size row of glyphs and describes the same state in
 * words for assistive technologies. Nothing is cached from the board: either of its two signals
 * leads to one sync, which reads the failure, waiting and running state afresh and shows or hides
 * the matching glyphs. The static content test asks the same three questions, so a caller can
 * decide whether to build the view at all.
 */
#include <ModuleStatusBoard/Views/StatusBoardCompactView.h>

#include <ModuleStatusBoard/Board/StatusBoard.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace ModuleStatusBoard {

namespace {

// Symbols are drawn as text in the symbol font, at the pixel size of the compact indicator font,
// so that glyph and number match. Plain text format keeps QLabel from guessing whether the string
// is rich text.
QLabel* symbolLabel(const QString& name, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(HubDesign::SystemSymbol::text(name), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(HubDesign::SystemSymbol::font(HubDesign::HubFont::compactIndicator().pixelSize()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

} // namespace

// The running group is created before its symbol and its count because it is their parent. The
// count starts at the board's current number, so the first sync has nothing to roll.
StatusBoardCompactView::StatusBoardCompactView(StatusBoard& board, QWidget* parent)
    : QWidget(parent)
    , m_board(board)
    , m_failureDot(new HubDesign::StatusDot(HubDesign::HubStatus::critical, HubDesign::HubSize::statusDotCompact,
                                            /*breathing=*/false, this))
    , m_waitingHand(
          symbolLabel(QStringLiteral("hand.raised.fill"), HubDesign::color(HubDesign::HubStatus::warning), this))
    , m_runningGroup(new QWidget(this))
    , m_runningSymbol(
          symbolLabel(QStringLiteral("circle.dotted"), HubDesign::HubColor::Notch::textPrimary(), m_runningGroup))
    , m_count(new HubDesign::RollingCountText(board.runningCount(), m_runningGroup))
{
    // One element for assistive technologies: its label and the phrases, none of its glyphs.
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[this] { return accessibilityLabel(); }, [this] { return accessibilityValue(); }});
    setFont(HubDesign::HubFont::compactIndicator());
    m_count->setColor(HubDesign::HubColor::Notch::textPrimary());

    // Symbol and number share a widget of their own so that they hide together and sit closer to
    // each other than to the other glyphs.
    auto* running = new QHBoxLayout(m_runningGroup);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    running->addWidget(m_runningSymbol, 0, Qt::AlignVCenter);
    running->addWidget(m_count, 0, Qt::AlignVCenter);

    // Hidden items take neither room nor spacing, so a vanished glyph leaves no gap.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    // Keeps the widget at the layout's size hint, so it grows and shrinks as glyphs come and go.
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(m_failureDot, 0, Qt::AlignVCenter);
    row->addWidget(m_waitingHand, 0, Qt::AlignVCenter);
    row->addWidget(m_runningGroup, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(&board, &StatusBoard::rowsChanged, this, [this] { sync(true); });
    connect(&board, &StatusBoard::showsRecentFailureChanged, this, [this] { sync(true); });
    sync(false);
}

// Must ask for the same things as sync(): a glyph added there but not here would never bring up
// the view on its own.
bool StatusBoardCompactView::hasContent(const StatusBoard& board)
{
    return board.showsRecentFailure() || board.hasWaiting() || board.runningCount() > 0;
}

void StatusBoardCompactView::sync(bool animated)
{
    m_failureDot->setVisible(m_board.showsRecentFailure());
    m_waitingHand->setVisible(m_board.hasWaiting());
    const int running = m_board.runningCount();
    m_runningGroup->setVisible(running > 0);
    // The roll is decoration: with reduced motion the number simply changes.
    const bool rolls = animated && running > 0 && !HubDesign::IslandEnvironment::reducesMotion(this);
    // From 2 to 3 the number rolls; from 1 to 0 the group has just been hidden, so the value is
    // set without an animation.
    m_count->setValue(running, rolls ? std::optional(HubDesign::HubMotion::value) : std::nullopt);
}

QString StatusBoardCompactView::accessibilityLabel() const
{
    return QCoreApplication::translate("StatusBoardCompactView", "Status Board");
}

// The phrases come in the order of the glyphs, and each has the same condition as its glyph in
// sync(). A recent failure with two jobs running gives "Something failed" and "2 running"; an idle
// board gives an empty list.
QStringList StatusBoardCompactView::accessibilityPhrases() const
{
    QStringList phrases;
    if (m_board.showsRecentFailure())
        phrases << QCoreApplication::translate("StatusBoardCompactView", "Something failed");
    if (m_board.hasWaiting())
        phrases << QCoreApplication::translate("StatusBoardCompactView", "Waiting for you");
    if (const int running = m_board.runningCount(); running > 0)
        phrases << QCoreApplication::translate("StatusBoardCompactView", "%1 running").arg(locale().toString(running));
    return phrases;
}

QString StatusBoardCompactView::accessibilityValue() const
{
    return locale().createSeparatedList(accessibilityPhrases());
}

} // namespace ModuleStatusBoard
