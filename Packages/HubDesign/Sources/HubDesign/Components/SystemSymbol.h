#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QPainter;

// The symbols views name (`systemImage`) drawn from the Material Icons font: one table maps a
// symbol name to its glyph.
namespace HubDesign::SystemSymbol {

// The glyph standing in for `name`, or none when the table has no entry for it.
std::optional<QString> glyph(QStringView name);
// The glyph for `name`, or the fallback glyph (a question mark in a circle) when it has none.
QString glyphOrFallback(QStringView name);
QString fallbackGlyph();
QStringList knownNames();

// The icon font at `pixelSize`; loaded from the system's font folder when fontconfig lacks it.
QFont font(double pixelSize);
bool fontIsLoaded();
// The text a label set in font(...) shows for `name`: its glyph or the fallback glyph.
QString text(QStringView name);

// Draws the symbol (or the fallback glyph) centred in `rect` at a fractional pixel size.
void paint(QPainter& painter, const QRectF& rect, QStringView name, double pixelSize, const QColor& color);

} // namespace HubDesign::SystemSymbol
