#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace ModulePrompter {

// A plain-text label in `font` and `color`.
QLabel* makeTextLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// The symbol `name` as a label at `pixelSize`.
QLabel* makeSymbolLabel(const QString& name, double pixelSize, const QColor& color, QWidget* parent);
void setLabelColor(QLabel* label, const QColor& color);
// Whole seconds, rounded up, as minutes and two-digit seconds: 0:00, 1:05, 75:00.
QString minutesAndSeconds(double seconds);

} // namespace ModulePrompter
