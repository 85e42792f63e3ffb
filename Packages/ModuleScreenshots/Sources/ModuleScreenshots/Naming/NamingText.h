#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Character classes shared by the namers. A "character" is a grapheme cluster, classed by its
// first code point, as a user counts them.
namespace ModuleScreenshots::NamingText {

QList<QString> graphemes(QStringView text);
bool isLetter(QStringView cluster);
bool isLetterOrNumber(QStringView cluster);
bool isWhitespace(QStringView cluster);
bool isLineBreak(char32_t c);
// Lines split at every line-break character, empty ones dropped.
QList<QString> lines(QStringView text);
// Trims the spaces of every kind and the tab (not line breaks) from both ends.
QString trimSpaces(QStringView line);

} // namespace ModuleScreenshots::NamingText
