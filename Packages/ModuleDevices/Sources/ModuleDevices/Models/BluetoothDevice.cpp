/*
 * Answers what a device looks like and where it stands in a list. The symbol follows from the
 * kind, with the vendor id deciding between two mouse pictures. Sorting builds one
 * DeviceListingOrder, whose collator is set up once and then used for each comparison of names
 * within the same kind rank.
 */
#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace ModuleDevices {

// An absent vendor id counts as not Apple.
bool BluetoothDevice::isApple() const { return vendorID && DeviceKindTables::appleVendorIDs().contains(*vendorID); }

QString BluetoothDevice::symbolName() const
{
    switch (kind) {
    case DeviceKind::airpods: return QStringLiteral("airpods");
    case DeviceKind::airpodsPro: return QStringLiteral("airpodspro");
    case DeviceKind::airpodsMax: return QStringLiteral("airpodsmax");
    case DeviceKind::headphones: return QStringLiteral("headphones");
    case DeviceKind::keyboard: return QStringLiteral("keyboard");
    case DeviceKind::mouse: return isApple() ? QStringLiteral("magicmouse") : QStringLiteral("computermouse");
    case DeviceKind::trackpad: return QStringLiteral("rectangle.and.hand.point.up.left");
    case DeviceKind::gamepad: return QStringLiteral("gamecontroller");
    case DeviceKind::other: return QStringLiteral("rectangle.connected.to.line.below");
    }
    return QStringLiteral("rectangle.connected.to.line.below");
}

namespace {

// The C locale's collator compares code points, ignoring case and number settings; a session
// without a language still gets names in a person's order.
QLocale collationLocale()
{
    const QLocale current;
    return current.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : current;
}

} // namespace

DeviceListingOrder::DeviceListingOrder() : m_collator(std::make_unique<QCollator>(collationLocale()))
{
    // Numeric mode puts "Mouse 2" before "Mouse 10"; a plain character comparison would reverse
    // them.
    m_collator->setNumericMode(true);
    m_collator->setCaseSensitivity(Qt::CaseInsensitive);
}

DeviceListingOrder::~DeviceListingOrder() = default;

bool DeviceListingOrder::operator()(const BluetoothDevice& a, const BluetoothDevice& b) const
{
    const int rankA = listingRank(a.kind);
    const int rankB = listingRank(b.kind);
    // Names matter only within a rank, so a keyboard named "Z" still lists before a mouse named
    // "A".
    if (rankA != rankB)
        return rankA < rankB;
    return m_collator->compare(a.name, b.name) < 0;
}

void sortInListingOrder(std::vector<BluetoothDevice>& devices)
{
    const DeviceListingOrder order;
    // Passed by reference because the algorithm takes its comparator by value, and this one cannot
    // be copied.
    std::stable_sort(devices.begin(), devices.end(), std::cref(order));
}

} // namespace ModuleDevices
