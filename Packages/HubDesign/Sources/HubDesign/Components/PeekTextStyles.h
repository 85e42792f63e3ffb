#pragma once

#include <HubDesign/Tokens/HubStatus.h>

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace HubDesign {

class OneLineText;

// The three kinds of text every peek is written in, one line each.
namespace PeekTextStyles {

// 14 semibold, white.
QFont titleFont();
QColor titleColor();
// 12 regular, light grey; stays the standard grey also when higher contrast is asked for.
QFont labelFont();
QColor labelColor();
// 15 semibold with tabular digits; the status's text colour, or white without one.
QFont valueFont();
QColor valueColor(std::optional<HubStatus> status);

void applyTitle(OneLineText& text);
void applyLabel(OneLineText& text);
void applyValue(OneLineText& text, std::optional<HubStatus> status);

OneLineText* makeTitle(const QString& text, QWidget* parent = nullptr);
OneLineText* makeLabel(const QString& text, QWidget* parent = nullptr);
OneLineText* makeValue(const QString& text, std::optional<HubStatus> status, QWidget* parent = nullptr);

} // namespace PeekTextStyles

} // namespace HubDesign
