#pragma once

#include <QColor>
#include <QPalette>

// The desktop's own colours that settings and onboarding views draw with, taken from the
// widget's palette so they follow the light or dark theme.
namespace HubDesign::SystemPalette {

// The accent tint the view tree was given (AccentTint::apply sets it as the highlight).
inline QColor tint(const QPalette& palette) { return palette.color(QPalette::Highlight); }
// Background of controls such as lists and cards.
inline QColor controlBackground(const QPalette& palette) { return palette.color(QPalette::Base); }
// The darker ground behind a framed preview.
inline QColor underPageBackground(const QPalette& palette) { return palette.color(QPalette::Dark); }
// Thin lines between and around controls: the text colour, faint.
inline QColor separator(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.18f);
    return color;
}

} // namespace HubDesign::SystemPalette
