/*
 * Pairs the font and colour tokens into three text styles. The apply functions set both on an
 * existing text, and the make functions create a text and pass it through the matching apply
 * function, so new and restyled texts look the same.
 */
#include <HubDesign/Components/PeekTextStyles.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>

namespace HubDesign::PeekTextStyles {

QFont titleFont() { return HubFont::peekTitle(); }
QColor titleColor() { return HubColor::Notch::textPrimary(); }
QFont labelFont() { return HubFont::peekLabel(); }
QColor labelColor() { return HubColor::Notch::textSecondary(false); }
QFont valueFont() { return HubFont::peekValue(); }

QColor valueColor(std::optional<HubStatus> status)
{
    return status ? textColor(*status) : HubColor::Notch::textPrimary();
}

void applyTitle(OneLineText& text)
{
    text.setFont(titleFont());
    text.setColor(titleColor());
}

void applyLabel(OneLineText& text)
{
    text.setFont(labelFont());
    text.setColor(labelColor());
}

// Sets the colour for the status given now; the text does not remember it, so a changed status
// needs another call.
void applyValue(OneLineText& text, std::optional<HubStatus> status)
{
    text.setFont(valueFont());
    text.setColor(valueColor(status));
}

// With a null parent the caller owns the returned widget until it is given one; the same goes for
// the other two make functions.
OneLineText* makeTitle(const QString& text, QWidget* parent)
{
    auto* label = new OneLineText(text, parent);
    applyTitle(*label);
    return label;
}

OneLineText* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new OneLineText(text, parent);
    applyLabel(*label);
    return label;
}

OneLineText* makeValue(const QString& text, std::optional<HubStatus> status, QWidget* parent)
{
    auto* label = new OneLineText(text, parent);
    applyValue(*label, status);
    return label;
}

} // namespace HubDesign::PeekTextStyles
