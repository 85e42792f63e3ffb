#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace HubDesign {

// `text` wrapped at word boundaries into at most `lines` lines of `width` pixels in `font`; what
// does not fit is cut at the end of the last line with "…". The lines are joined by line breaks,
// so a plain label shows them exactly so.
QString elidedLines(const QString& text, const QFont& font, double width, int lines);

// Every line of `text` wrapped as elidedLines wraps it (at word boundaries; inside a word only
// when it is wider than a line), trimmed, with nothing cut.
QStringList wrappedLines(const QString& text, const QFont& font, double width);

} // namespace HubDesign
