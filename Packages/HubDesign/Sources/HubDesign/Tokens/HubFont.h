#pragma once

#include <QFont>

// Type of the island and the settings: the system font at a fixed size and weight. Sizes are in
// logical pixels, like every other measure of the island, so text keeps its proportion to the
// island whatever the screen's font DPI.
namespace HubDesign::HubFont {

inline constexpr int peekLabelPointSize = 12;

// Fonts marked "digits" ask for tabular (monospaced) digits, so changing numbers do not jitter.
QFont metricLabel();      // 11, regular, digits
QFont caption();          // 11, regular
QFont cardBody();         // 13, regular
QFont cardTitle();        // 14, semibold
QFont portNumber();       // 15, semibold, digits
QFont timerValue();       // 28, semibold, digits
QFont tab();              // 12, medium
QFont compactIndicator(); // 12, medium, digits
QFont islandStripLabel(); // 12, medium, digits: the status strip's values, date and time
QFont peekLabel();        // 12, regular
QFont peekTitle();        // the card title
QFont peekValue();        // the port number
QFont greetingTitle();    // 24, semibold
QFont prompterSmall();    // 17, semibold
QFont prompterMedium();   // 21, semibold
QFont prompterLarge();    // 26, semibold

} // namespace HubDesign::HubFont
