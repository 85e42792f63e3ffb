/*
 * Builds a centred column of a symbol, a title and, when the caller gives one, a message. The
 * labels are children of the widget, so Qt's parent ownership deletes them. Their colours come
 * from applyColors(), which runs once at the end of construction and is also the callback handed
 * to IslandEnvironment::follow.
 */
#include <HubDesign/Components/NotchEmptyState.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QLabel>
#include <QVBoxLayout>

namespace HubDesign {

namespace {

constexpr int symbolPixelSize = 20;

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

NotchEmptyState::NotchEmptyState(const QString& systemImage, const QString& title,
                                 const std::optional<QString>& message, QWidget* parent)
    : QWidget(parent)
    , m_symbol(plainLabel(SystemSymbol::glyphOrFallback(systemImage), SystemSymbol::font(symbolPixelSize), this))
    , m_title(plainLabel(title, HubFont::cardTitle(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(static_cast<int>(HubSpacing::s6));
    layout->setContentsMargins(0, static_cast<int>(HubSpacing::s20), 0, static_cast<int>(HubSpacing::s20));
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    if (message) {
        m_message = plainLabel(*message, HubFont::cardBody(), this);
        m_message->setWordWrap(true);
        // Added without an alignment flag, unlike the two labels above, so the message gets the
        // full width to wrap in; its text is centred by plainLabel().
        layout->addWidget(m_message);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    applyColors();
    IslandEnvironment::follow(this, [this] { applyColors(); });
}

bool NotchEmptyState::increasedContrast() const { return IslandEnvironment::increasesContrast(this); }

void NotchEmptyState::applyColors()
{
    const bool increased = increasedContrast();
    setTextColor(m_symbol, HubColor::Notch::textTertiary(increased));
    setTextColor(m_title, HubColor::Notch::textPrimary());
    // m_message stays null when the constructor got no message.
    if (m_message)
        setTextColor(m_message, HubColor::Notch::textSecondary(increased));
}

} // namespace HubDesign
