/*
 * Turns the list of active displays into a setup that can be compared and stored. Displays are
 * sorted, written out as one canonical text and hashed, so the same arrangement gives the same
 * fingerprint whatever order the displays were listed in. Setups read back from storage bypass
 * sorting and hashing. The rest rounds coordinates into the stored integer range and words a setup
 * for the user.
 */
#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>

#include <ModuleWindowLayouts/Geometry/DisplayReading.h>
#include <ModuleWindowLayouts/Geometry/RandRDisplayReader.h>

#include <HubCore/Platform/X11/X11Connection.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace ModuleWindowLayouts {

DisplaySetup::DisplaySetup() : fingerprint(fingerprintOf({})) {}

DisplaySetup::DisplaySetup(QList<DisplayInfo> sorted) : displays(std::move(sorted))
{
    std::ranges::stable_sort(displays, {},
                             [](const DisplayInfo& d) { return std::tuple(d.x, d.y, d.vendor, d.model, d.serial); });
    // Must follow the sort, because the canonical text keeps the order of the list.
    fingerprint = fingerprintOf(displays);
}

DisplaySetup::DisplaySetup(QString storedFingerprint, QList<DisplayInfo> storedDisplays)
    : fingerprint(std::move(storedFingerprint))
    , displays(std::move(storedDisplays))
{
}

DisplaySetup DisplaySetup::current()
{
    // Declared before the reader that is built on it, so the connection is destroyed last.
    const HubCore::X11Connection x = HubCore::X11Connection::open();
    RandRDisplayReader reader(x);
    return current(reader);
}

DisplaySetup DisplaySetup::current(DisplayReading& reader) { return DisplaySetup(reader.activeDisplays()); }

QString DisplaySetup::canonicalText(const QList<DisplayInfo>& displays)
{
    // A display 1, 2, 3 at 0,0 sized 1920 by 1080 gives "1:2:3:0,0:1920x1080". isBuiltIn is left
    // out, so it doesn't affect the fingerprint. Changing this format would stop stored
    // fingerprints from matching.
    QStringList parts;
    parts.reserve(displays.size());
    for (const DisplayInfo& d : displays)
        parts.append(QStringLiteral("%1:%2:%3:%4,%5:%6x%7")
                         .arg(d.vendor)
                         .arg(d.model)
                         .arg(d.serial)
                         .arg(d.x)
                         .arg(d.y)
                         .arg(d.width)
                         .arg(d.height));
    return parts.join(QLatin1Char('|'));
}

QString DisplaySetup::fingerprintOf(const QList<DisplayInfo>& displays)
{
    const QByteArray digest = QCryptographicHash::hash(canonicalText(displays).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.first(8).toHex());
}

std::int64_t DisplaySetup::roundedCoordinate(double value)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // 2^63 is the first double past the range; the largest double below it fits.
    if (rounded >= 0x1p63)
        return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself fits. Infinities are caught by these two range checks.
    if (rounded < -0x1p63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

int DisplaySetup::externalDisplayCount() const
{
    return static_cast<int>(std::ranges::count(displays, false, &DisplayInfo::isBuiltIn));
}

QString DisplaySetup::summary() const
{
    const int external = externalDisplayCount();
    const bool builtIn = std::ranges::any_of(displays, &DisplayInfo::isBuiltIn);
    if (builtIn && external == 0)
        return QCoreApplication::translate("DisplaySetup", "Built-in display");
    if (builtIn)
        return QCoreApplication::translate("DisplaySetup", "Built-in + %n external", nullptr, external);
    if (external > 0)
        return QCoreApplication::translate("DisplaySetup", "%n external", nullptr, external);
    return QCoreApplication::translate("DisplaySetup", "No display");
}

} // namespace ModuleWindowLayouts
