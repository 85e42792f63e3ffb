/*
 * Builds a display setup from the first input bytes and checks that its fingerprint matches its
 * displays and that it survives encoding to JSON text and back. Whatever bytes remain are then
 * decoded as a stored setup, where only crashes count.
 */
#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>
#include <ModuleWindowLayouts/Geometry/DisplaySetupJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

namespace BrimvaleFuzz::DisplaySetup {

namespace {

// Bytes past the end of the input read as zero. Copying raw bytes lets a double be any bit
// pattern, NaN and infinity included.
template <typename T>
T take(FuzzInput& input)
{
    unsigned char raw[sizeof(T)] = {};
    for (unsigned char& byte : raw)
        byte = input.byte();
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

} // namespace

// The displays the X server reports (any numbers) and a stored setup (JSON).
int fuzzOne(const uint8_t* data, size_t size)
{
    using namespace ModuleWindowLayouts;
    FuzzInput input(data, size);
    QList<DisplayInfo> displays;
    // Gives 0 to 4 displays of 45 bytes each. A first byte of 7 asks for 7 % 5 = 2, so with enough
    // input the stored JSON starts at offset 1 + 2 * 45 = 91.
    for (int count = input.byte() % 5; count > 0 && !input.atEnd(); --count) {
        DisplayInfo display;
        display.vendor = take<std::uint32_t>(input);
        display.model = take<std::uint32_t>(input);
        display.serial = take<std::uint32_t>(input);
        display.x = ModuleWindowLayouts::DisplaySetup::roundedCoordinate(take<double>(input));
        display.y = ModuleWindowLayouts::DisplaySetup::roundedCoordinate(take<double>(input));
        display.width = take<std::int64_t>(input);
        display.height = take<std::int64_t>(input);
        display.isBuiltIn = input.byte() & 1;
        displays.append(display);
    }
    const ModuleWindowLayouts::DisplaySetup setup(displays);
    require(setup.fingerprint == ModuleWindowLayouts::DisplaySetup::fingerprintOf(setup.displays),
            "a fingerprint that is not of its displays");
    // Through text, as the layouts file keeps it.
    const QByteArray text = QJsonDocument(DisplaySetupJson::encode(setup)).toJson();
    const auto decoded = DisplaySetupJson::decode(QJsonValue(QJsonDocument::fromJson(text).object()));
    require(decoded.has_value() && *decoded == setup, "a display setup does not survive a round trip");

    // Bytes that are not valid JSON give a null document, which skips both branches.
    const QJsonDocument stored = QJsonDocument::fromJson(input.rest());
    if (stored.isObject())
        (void)DisplaySetupJson::decode(QJsonValue(stored.object()));
    else if (stored.isArray())
        (void)DisplaySetupJson::decode(QJsonValue(stored.array()));
    return 0;
}

} // namespace BrimvaleFuzz::DisplaySetup
