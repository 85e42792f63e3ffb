#pragma once

#include <ModuleWindowLayouts/Geometry/DisplayInfo.h>

#include <QList>
#include <QString>

namespace ModuleWindowLayouts {

class DisplayReading;

// A display configuration, condensed into a fingerprint that files layouts by setup. One made
// here has its displays sorted and the fingerprint of exactly those; a decoded one carries
// whatever was stored.
struct DisplaySetup {
    // 16 lower-case hexadecimal digits.
    QString fingerprint;
    QList<DisplayInfo> displays;

    // The empty setup, with the fingerprint of no displays.
    DisplaySetup();
    // Any order: sorts by x, y, vendor, model, serial (stable) and computes the fingerprint.
    explicit DisplaySetup(QList<DisplayInfo> displays);
    // As stored: nothing is sorted or checked.
    DisplaySetup(QString fingerprint, QList<DisplayInfo> displays);

    // The displays of the X display in DISPLAY; the empty setup without one or without RandR.
    static DisplaySetup current();
    static DisplaySetup current(DisplayReading& reader);

    // "vendor:model:serial:x,y:widthxheight" of each display, joined with "|".
    static QString canonicalText(const QList<DisplayInfo>& displays);
    // The first 8 bytes of the SHA-256 of the canonical text, in hexadecimal.
    static QString fingerprintOf(const QList<DisplayInfo>& displays);
    // Halves away from zero, as display bounds are stored; values beyond 64 bits are clamped.
    static std::int64_t roundedCoordinate(double value);

    int externalDisplayCount() const;
    // "Built-in display", "Built-in + 2 external", "1 external" or "No display", in the
    // application's language.
    QString summary() const;

    bool operator==(const DisplaySetup&) const = default;
};

inline size_t qHash(const DisplaySetup& setup, size_t seed = 0) noexcept
{
    return qHashMulti(seed, setup.fingerprint, setup.displays);
}

} // namespace ModuleWindowLayouts
