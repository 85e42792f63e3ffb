/*
 * Builds the parts of a settings page: a scrolling page holds sections, a section frames its rows
 * between a header and a footnote, and rows and switches pair a control with explaining text. All
 * descriptions come from one helper, so they wrap and look the same. Optional texts are hidden
 * when empty, and rows and switches create theirs only when first needed. Later setters reach into
 * the layouts made by the constructors, so the type and order of those layouts matter. Widgets
 * belong to their Qt parents, and a section also deletes a header that is replaced.
 */
#include <HubDesign/Components/SettingsForm.h>

#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace HubDesign {

namespace {

// Layouts take whole pixels; a fraction in the token is dropped, not rounded.
int spacing(double token) { return static_cast<int>(token); }

} // namespace

QLabel* makeSettingsDescription(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Set before the text, so that markup characters in it are shown as written and not guessed to
    // be rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(SystemTextStyle::callout());
    QPalette palette = label->palette();
    // The secondary colour is worked out from the label's palette before its text colour is
    // replaced.
    palette.setColor(QPalette::WindowText, SystemTextStyle::secondary(palette));
    label->setPalette(palette);
    return label;
}

SettingsSection::SettingsSection(const std::optional<QString>& header, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_frame(new QFrame(this))
    , m_content(new QVBoxLayout(m_frame))
    , m_footer(makeSettingsDescription(footer, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing(HubSpacing::s6));
    if (header) {
        m_header = new QLabel(*header, this);
        m_header->setTextFormat(Qt::PlainText);
        m_header->setFont(SystemTextStyle::headline());
        layout->addWidget(m_header);
    }
    m_frame->setFrameShape(QFrame::StyledPanel);
    const int inset = spacing(HubSpacing::s12);
    m_content->setContentsMargins(inset, inset, inset, inset);
    m_content->setSpacing(spacing(HubSpacing::s12));
    layout->addWidget(m_frame);
    layout->addWidget(m_footer);
    // The footnote label exists even when empty, so it can be filled later. Hidden, it takes
    // neither height nor spacing in the layout.
    m_footer->setVisible(!footer.isEmpty());
}

void SettingsSection::addWidget(QWidget* widget) { m_content->addWidget(widget); }

void SettingsSection::setHeaderWidget(QWidget* header)
{
    // The cast holds because the constructor installs a vertical layout on the section itself.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The text header and a header widget share the top place, so the label goes first. Deleting a
    // widget also takes it out of its layout.
    if (m_header) {
        delete m_header;
        m_header = nullptr;
    }
    // The section deletes the widget it was given before, so the new one must be a different
    // widget. Null removes the header altogether.
    delete m_headerWidget;
    m_headerWidget = header;
    // Index 0 puts it above the frame, whether or not the section began with a header.
    if (header)
        layout->insertWidget(0, header);
}

void SettingsSection::setFooter(const QString& footer)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
}

SettingsSwitch::SettingsSwitch(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QCheckBox(title, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing(HubSpacing::s2));
    layout->addWidget(m_toggle);
    if (!description.isEmpty())
        setDescription(description);
}

void SettingsSwitch::setDescription(const QString& description)
{
    // Set also when the text is empty, so assistive technology does not keep reading an old
    // description.
    m_toggle->setAccessibleDescription(description);
    // The label is made at the first text that is not empty; after that it is only refilled, shown
    // or hidden.
    if (!m_description) {
        if (description.isEmpty())
            return;
        m_description = makeSettingsDescription(description, this);
        // The second line starts where the switch's own text does.
        const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_toggle)
                           + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_toggle);
        m_description->setContentsMargins(indent, 0, 0, 0);
        layout()->addWidget(m_description);
    }
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

SettingsRow::SettingsRow(const QString& title, const QString& description, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_control(control)
    , m_texts(new QVBoxLayout)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing(HubSpacing::s12));
    m_texts->setSpacing(spacing(HubSpacing::s2));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_texts->addWidget(m_title);
    if (!description.isEmpty()) {
        m_description = makeSettingsDescription(description, this);
        m_texts->addWidget(m_description);
    }
    // The texts take all the spare width, which pushes the control to the far end of the row.
    layout->addLayout(m_texts, 1);
    if (m_control) {
        // The row becomes the control's parent and so deletes it along with itself.
        m_control->setParent(this);
        m_control->setAccessibleName(title);
        if (!description.isEmpty())
            m_control->setAccessibleDescription(description);
        // With a buddy, a letter marked by an ampersand in the title becomes a shortcut that moves
        // the focus to the control.
        m_title->setBuddy(m_control);
        layout->addWidget(m_control, 0, Qt::AlignVCenter);
    }
}

void SettingsRow::setControlFillsRow()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (!m_control)
        return;
    // The stretch moves from the texts to the control, reversing the constructor's choice. A row
    // without a control keeps its layout.
    row->setStretchFactor(m_texts, 0);
    row->setStretchFactor(m_control, 1);
    // Stretch alone does not widen a control whose policy is fixed, so the horizontal policy
    // changes too; the vertical one is kept.
    m_control->setSizePolicy(QSizePolicy::Expanding, m_control->sizePolicy().verticalPolicy());
}

void SettingsRow::setSymbol(const QString& name, const QColor& color)
{
    // The label is created once, in front of the texts; later calls only exchange its picture.
    if (!m_symbol) {
        m_symbol = new QLabel(this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_symbol, 0, Qt::AlignTop);
    }
    // As tall as a line of the title, so the two sit on one line.
    const int size = m_title->fontMetrics().height();
    m_symbol->setPixmap(symbolIcon(name, color, size, devicePixelRatioF()).pixmap(size, size));
}

void SettingsRow::setTitle(const QString& title)
{
    m_title->setText(title);
    // The accessible name was copied from the title, so it has to follow by hand.
    if (m_control)
        m_control->setAccessibleName(title);
}

void SettingsRow::setDescription(const QString& description)
{
    // No label and no text means there is nothing to show or clear, so none is created.
    if (!m_description && description.isEmpty())
        return;
    if (!m_description) {
        m_description = makeSettingsDescription(description, this);
        m_texts->addWidget(m_description);
    }
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    if (m_control)
        m_control->setAccessibleDescription(description);
}

SettingsPage::SettingsPage(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_scroll(new QScrollArea(this))
    , m_content(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The body follows the width of the view, so long descriptions wrap instead of running out
    // sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    const int margin = spacing(HubSpacing::s20);
    m_content->setContentsMargins(margin, margin, margin, margin);
    m_content->setSpacing(spacing(HubSpacing::s20));
    body->setLayout(m_content);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setFont(SystemTextStyle::title2());
    m_content->addWidget(m_title);
    // This stretch has to stay the last item, because blocks are added by counting back one place
    // from the end.
    m_content->addStretch(1);
    // The scroll area takes ownership of the body, which is why it is made without a parent. Its
    // layout must be in place by now for the area to size it.
    m_scroll->setWidget(body);
    layout->addWidget(m_scroll);
}

// Blocks keep the order in which they are added: with the title and the stretch there are two
// items, so the first block goes in at index 1 and the next at 2.
void SettingsPage::addWidget(QWidget* widget)
{
    // A block that stacks sections of its own (a module's settings view) keeps the page's
    // spacing between them, so a footnote stands as far from the next header as on the page.
    if (!qobject_cast<SettingsSection*>(widget)) {
        // A widget without a layout, or with another kind, gives null here and is added as it is.
        if (auto* column = qobject_cast<QVBoxLayout*>(widget->layout())) {
            for (int index = 0; index < column->count(); ++index) {
                // Spacers and nested layouts have no widget and are passed over. One section among
                // the direct items is enough to change the spacing of the whole column.
                if (qobject_cast<SettingsSection*>(column->itemAt(index)->widget())) {
                    column->setSpacing(m_content->spacing());
                    break;
                }
            }
        }
    }
    // Before the closing stretch, so the page stays packed at the top.
    m_content->insertWidget(m_content->count() - 1, widget);
}

} // namespace HubDesign
