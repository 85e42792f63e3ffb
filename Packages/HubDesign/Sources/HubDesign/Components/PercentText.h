#pragma once

#include <QLocale>
#include <QString>

namespace HubDesign {

// A fraction as the locale writes a percentage, with no fraction digits (1.0 gives "100%", in
// Turkish "%100"). A fraction that is not finite reads as 0.
QString percentText(double fraction, const QLocale& locale = QLocale());

} // namespace HubDesign
