#include <NotchKit/Window/DisplayIdentity.h>

#include <QScreen>

namespace NotchKit {

std::optional<DisplayID> displayID(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    const QByteArray name = screen->name().toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    // FNV-1a: the same output name gives the same number in every run.
    DisplayID hash = 2166136261u;
    for (const char byte : name) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace NotchKit
