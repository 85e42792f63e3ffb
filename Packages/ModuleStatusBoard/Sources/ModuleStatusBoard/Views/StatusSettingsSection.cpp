/*
 * Stacks an optional header, a framed column of controls and a footer note. The constructor builds
 * the empty frame, and addWidget() then fills it from top to bottom in the order of the calls.
 */
#include <ModuleStatusBoard/Views/StatusSettingsSection.h>

#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace ModuleStatusBoard {

// m_content is created on m_frame, so the frame must stay declared before it. The header label
// exists only when a header is given, while the footer label is always made, so only headerLabel()
// can return null.
StatusSettingsSection::StatusSettingsSection(const std::optional<QString>& header, const QString& footer,
                                             QWidget* parent)
    : QWidget(parent), m_frame(new QFrame(this)), m_content(new QVBoxLayout(m_frame)), m_footer(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    if (header) {
        m_header = new QLabel(*header, this);
        m_header->setTextFormat(Qt::PlainText);
        m_header->setFont(HubDesign::SystemTextStyle::headline());
        layout->addWidget(m_header);
    }

    m_frame->setFrameShape(QFrame::StyledPanel);
    const int inset = static_cast<int>(HubDesign::HubSpacing::s12);
    m_content->setContentsMargins(inset, inset, inset, inset);
    m_content->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    layout->addWidget(m_frame);

    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setText(footer);
    m_footer->setWordWrap(true);
    m_footer->setFont(HubDesign::SystemTextStyle::callout());
    QPalette palette = m_footer->palette();
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    m_footer->setPalette(palette);
    layout->addWidget(m_footer);
}

// Adding to the frame's layout also makes the frame the widget's parent, so the section deletes it
// along with itself.
void StatusSettingsSection::addWidget(QWidget* widget)
{
    m_content->addWidget(widget);
}

} // namespace ModuleStatusBoard
