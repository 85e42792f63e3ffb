/*
 * Builds the fonts of the island and settings through one helper, which takes the desktop's
 * general font and overrides its size and weight. The family therefore follows the user's setting
 * while the sizes stay fixed. Each call builds a new font.
 */
#include <HubDesign/Tokens/HubFont.h>

#include <QFontDatabase>
#include <QtGlobal>

namespace HubDesign::HubFont {

namespace {

enum class Digits { proportional, tabular };

QFont systemFont(int pixelSize, QFont::Weight weight, Digits digits = Digits::proportional)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Setting a pixel size replaces the point size that came with the desktop font, which keeps
    // the result independent of font DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // "tnum" is the OpenType feature for digits of equal width; a font without it keeps its usual
    // digits.
    if (digits == Digits::tabular)
        font.setFeature(QFont::Tag("tnum"), 1);
#else
    // Older Qt cannot ask for OpenType features; the common Linux UI fonts draw tabular
    // digits by default.
    Q_UNUSED(digits);
#endif
    return font;
}

} // namespace

QFont metricLabel() { return systemFont(11, QFont::Normal, Digits::tabular); }
QFont caption() { return systemFont(11, QFont::Normal); }
QFont cardBody() { return systemFont(13, QFont::Normal); }
QFont cardTitle() { return systemFont(14, QFont::DemiBold); }
QFont portNumber() { return systemFont(15, QFont::DemiBold, Digits::tabular); }
QFont timerValue() { return systemFont(28, QFont::DemiBold, Digits::tabular); }
QFont tab() { return systemFont(12, QFont::Medium); }
QFont compactIndicator() { return systemFont(12, QFont::Medium, Digits::tabular); }
QFont islandStripLabel() { return systemFont(12, QFont::Medium, Digits::tabular); }
// Despite its name, the constant is passed on as a pixel size.
QFont peekLabel() { return systemFont(peekLabelPointSize, QFont::Normal); }
QFont peekTitle() { return cardTitle(); }
// Follows portNumber(), so a change there also changes the peek's value, tabular digits included.
QFont peekValue() { return portNumber(); }
QFont greetingTitle() { return systemFont(24, QFont::DemiBold); }
QFont prompterSmall() { return systemFont(17, QFont::DemiBold); }
QFont prompterMedium() { return systemFont(21, QFont::DemiBold); }
QFont prompterLarge() { return systemFont(26, QFont::DemiBold); }

} // namespace HubDesign::HubFont
