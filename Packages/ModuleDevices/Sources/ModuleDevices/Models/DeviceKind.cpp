/*
 * Classifies a device and gives each kind its title and list rank. detectDeviceKind() first looks
 * up the product id in the tables, but only when the vendor id is one of Apple's, and falls back
 * to searching the minor type for known words. The tables share no product id, so the order of the
 * lookups does not change the result, whereas the order of the word tests does. A device that
 * matches nothing becomes `other`.
 */
#include <ModuleDevices/Models/DeviceKind.h>

#include <QCoreApplication>

#include <initializer_list>

namespace ModuleDevices {

QString title(DeviceKind kind)
{
    // Translated on each call, so the title follows the translators installed at that time.
    switch (kind) {
    case DeviceKind::airpods: return QCoreApplication::translate("DeviceKind", "AirPods");
    case DeviceKind::airpodsPro: return QCoreApplication::translate("DeviceKind", "AirPods Pro");
    case DeviceKind::airpodsMax: return QCoreApplication::translate("DeviceKind", "AirPods Max");
    case DeviceKind::headphones: return QCoreApplication::translate("DeviceKind", "Headphones");
    case DeviceKind::keyboard: return QCoreApplication::translate("DeviceKind", "Keyboard");
    case DeviceKind::mouse: return QCoreApplication::translate("DeviceKind", "Mouse");
    case DeviceKind::trackpad: return QCoreApplication::translate("DeviceKind", "Trackpad");
    case DeviceKind::gamepad: return QCoreApplication::translate("DeviceKind", "Game controller");
    case DeviceKind::other: return QCoreApplication::translate("DeviceKind", "Bluetooth device");
    }
    return QCoreApplication::translate("DeviceKind", "Bluetooth device");
}

int listingRank(DeviceKind kind)
{
    // Kinds that share a rank are listed together and sorted by name, so AirPods and other
    // headphones mix, as do mice and trackpads.
    switch (kind) {
    case DeviceKind::airpods:
    case DeviceKind::airpodsPro:
    case DeviceKind::airpodsMax:
    case DeviceKind::headphones: return 0;
    case DeviceKind::keyboard: return 1;
    case DeviceKind::mouse:
    case DeviceKind::trackpad: return 2;
    case DeviceKind::gamepad: return 3;
    case DeviceKind::other: return 4;
    }
    return 4;
}

namespace DeviceKindTables {

const QSet<int>& appleVendorIDs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls; the other tables work the same way.
    static const QSet<int> ids{0x004C, 0x05AC};
    return ids;
}

const QSet<int>& airpodsProductIDs()
{
    static const QSet<int> ids{0x2002, 0x200F, 0x2013, 0x2019};
    return ids;
}

const QSet<int>& airpodsProProductIDs()
{
    static const QSet<int> ids{0x200E, 0x2014, 0x2024};
    return ids;
}

const QSet<int>& airpodsMaxProductIDs()
{
    static const QSet<int> ids{0x200A};
    return ids;
}

const QSet<int>& beatsProductIDs()
{
    static const QSet<int> ids{0x2003, 0x2005, 0x2006, 0x2009, 0x200B, 0x200C,
                               0x200D, 0x2010, 0x2011, 0x2012, 0x2016, 0x2017};
    return ids;
}

const QSet<int>& magicKeyboardProductIDs()
{
    static const QSet<int> ids{0x0255, 0x0267, 0x026C, 0x029A, 0x029C, 0x029F};
    return ids;
}

const QSet<int>& magicMouseProductIDs()
{
    static const QSet<int> ids{0x030D, 0x0269};
    return ids;
}

const QSet<int>& magicTrackpadProductIDs()
{
    static const QSet<int> ids{0x030E, 0x0265};
    return ids;
}

} // namespace DeviceKindTables

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QLatin1StringView(word)))
            return true;
    }
    return false;
}

} // namespace

DeviceKind detectDeviceKind(const std::optional<QString>& minorType, std::optional<int> vendorID,
                            std::optional<int> productID, bool hasBuds)
{
    using namespace DeviceKindTables;
    // Product ids have meaning only within one vendor's numbering. Without a known Apple vendor id
    // the tables are skipped, even if the product number appears in one of them.
    const bool fromApple = vendorID && appleVendorIDs().contains(*vendorID);
    // Used only in the headphone branch below; buds alone do not make a device AirPods when its
    // minor type says something else.
    const bool mayBeBuds = fromApple && hasBuds;

    // A product id found in no table falls through to the minor type, so models not listed here
    // can still get a kind.
    if (fromApple && productID) {
        const int product = *productID;
        if (airpodsProProductIDs().contains(product))
            return DeviceKind::airpodsPro;
        if (airpodsMaxProductIDs().contains(product))
            return DeviceKind::airpodsMax;
        if (airpodsProductIDs().contains(product))
            return DeviceKind::airpods;
        if (beatsProductIDs().contains(product))
            return DeviceKind::headphones;
        if (magicKeyboardProductIDs().contains(product))
            return DeviceKind::keyboard;
        if (magicMouseProductIDs().contains(product))
            return DeviceKind::mouse;
        if (magicTrackpadProductIDs().contains(product))
            return DeviceKind::trackpad;
    }

    // Plain case folding without the locale, so a Turkish system still finds "keyboard" in
    // "KEYBOARD".
    const QString minor = minorType.value_or(QString()).toLower();
    if (containsAny(minor, {"headphone", "headset", "hands"})) {
        // Clearing the low byte accepts 0x2000 to 0x20FF. An Apple headset with separate buds and
        // the unlisted id 0x20AB becomes `airpods`; the same device without buds, or with id
        // 0x2100, becomes `headphones`.
        const bool inBudsRange = productID && (*productID & ~0xFF) == 0x2000;
        return mayBeBuds && inBudsRange ? DeviceKind::airpods : DeviceKind::headphones;
    }
    // Comes before the pointing words, so a minor type such as "keyboard/pointing combo" counts as
    // a keyboard.
    if (containsAny(minor, {"keyboard", "combo"}))
        return DeviceKind::keyboard;
    if (containsAny(minor, {"trackpad", "touchpad"}))
        return DeviceKind::trackpad;
    if (containsAny(minor, {"mouse", "pointing"}))
        return DeviceKind::mouse;
    if (containsAny(minor, {"gamepad", "joystick", "game"}))
        return DeviceKind::gamepad;
    // An absent minor type ends here too, since the empty text contains none of the words.
    return DeviceKind::other;
}

} // namespace ModuleDevices
