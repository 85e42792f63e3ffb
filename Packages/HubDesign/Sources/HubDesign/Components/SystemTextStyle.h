#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The desktop's text styles for settings and onboarding views: its general font, sized and
// weighted the way body (13), headline (13 semibold), callout (12), caption (10), title 3 (15), title 2 (17)
// and large title (26) relate.
namespace HubDesign::SystemTextStyle {

QFont body();
QFont headline();
QFont callout();
QFont caption();
// The desktop's fixed-width font at the callout size, for code the user copies.
QFont calloutMonospaced();
QFont title2();
QFont title3();
QFont largeTitle();

// Text that supports the main text: the window text, faded.
QColor secondary(const QPalette& palette);

} // namespace HubDesign::SystemTextStyle
