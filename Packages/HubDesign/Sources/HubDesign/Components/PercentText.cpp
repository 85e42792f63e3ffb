#include <HubDesign/Components/PercentText.h>

#include <cmath>

namespace HubDesign {

QString percentText(double fraction, const QLocale& locale)
{
    const double percent = std::isfinite(fraction) ? std::round(fraction * 100.0) : 0.0;
    const QString number = locale.toString(static_cast<qlonglong>(percent == 0.0 ? 0.0 : percent));
    // Qt has no percent pattern of its own; Turkish puts the sign in front.
    if (locale.language() == QLocale::Turkish)
        return locale.percent() + number;
    return number + locale.percent();
}

} // namespace HubDesign
