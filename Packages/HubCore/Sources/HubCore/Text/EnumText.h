#pragma once

#include <HubCore/Text/EnumNames.h>

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

// The names of EnumNames as Qt text. A namespace that declares named enumerations says
// `using HubCore::toString;`, so `toString(value)` finds these wherever the value is.
namespace HubCore {

template <NamedEnum E>
QString toString(E value)
{
    const std::string_view name = nameOf(value);
    return QString(QLatin1String(name.data(), qsizetype(name.size())));
}

// Exact and case-sensitive: any other text gives none.
template <NamedEnum E>
std::optional<E> fromString(QStringView raw)
{
    for (const EnumName<E>& entry : EnumNames<E>::table) {
        if (raw == QLatin1String(entry.name.data(), qsizetype(entry.name.size())))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace HubCore
