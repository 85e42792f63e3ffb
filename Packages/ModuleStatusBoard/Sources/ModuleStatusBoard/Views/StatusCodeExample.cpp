/*
 * Shows a fixed text beside a copy button and confirms a copy by swapping the button's icon for a
 * limited time. A click runs copy(), which fills the clipboard and turns m_justCopied on; a task
 * on the scheduler, or hiding the widget, turns it off again. The flag changes only through
 * setJustCopied(), which keeps the icon in step with it.
 */
#include <ModuleStatusBoard/Views/StatusCodeExample.h>

#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ModuleStatusBoard {

// The scheduler is held by reference, so it must outlive the widget.
StatusCodeExample::StatusCodeExample(QString code, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_code(std::move(code))
    , m_scheduler(scheduler)
    , m_label(new QLabel(this))
    , m_button(new QToolButton(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(m_code);
    m_label->setFont(HubDesign::SystemTextStyle::calloutMonospaced());
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // After the size policy, which would otherwise drop the wrapped label's height-for-width.
    m_label->setWordWrap(true);

    const QString copyText = QCoreApplication::translate("StatusCodeExample", "Copy");
    m_button->setAutoRaise(true);
    m_button->setToolTip(copyText);
    m_button->setAccessibleName(copyText);
    connect(m_button, &QToolButton::clicked, this, &StatusCodeExample::copy);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button, 0, Qt::AlignTop);
    // The flag already starts as false, so setJustCopied(false) would return early; the first icon
    // needs this direct call.
    updateIcon();
}

QString StatusCodeExample::buttonSymbol() const
{
    return m_justCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

// The clipboard is written on each call, even while the check mark shows; only the feedback is
// skipped then, so no second task starts.
void StatusCodeExample::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_code);
    // Copying again while the check mark shows does not make it last longer.
    if (m_justCopied)
        return;
    setJustCopied(true);
    // Kept in a member so that hideEvent() can drop the task before it fires.
    m_feedback = m_scheduler.after(HubDesign::HubTiming::statusBoardCopiedFeedback, [this] { setJustCopied(false); });
}

void StatusCodeExample::setJustCopied(bool on)
{
    if (m_justCopied == on)
        return;
    m_justCopied = on;
    updateIcon();
}

// The icon is drawn in the palette's current colour, so it must be made again when the flag or the
// palette changes. QFontInfo gives a size in pixels even for a font set in points, where
// QFont::pixelSize() returns -1.
void StatusCodeExample::updateIcon()
{
    const int size = QFontInfo(HubDesign::SystemTextStyle::callout()).pixelSize();
    m_button->setIconSize({size, size});
    m_button->setIcon(
        HubDesign::symbolIcon(buttonSymbol(), palette().color(QPalette::ButtonText), size, devicePixelRatioF()));
}

void StatusCodeExample::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the page ends the feedback; the page shows the copy icon when it comes back.
    m_feedback.reset();
    setJustCopied(false);
}

void StatusCodeExample::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
    QWidget::changeEvent(event);
}

} // namespace ModuleStatusBoard
