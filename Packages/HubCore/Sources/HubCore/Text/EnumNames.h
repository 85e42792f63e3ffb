#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

// Plain C++ on purpose: the status command line links no Qt and reads some of these names.
namespace HubCore {

template <typename E>
struct EnumName {
    E value;
    std::string_view name;
};

// The one table of an enumeration's stored and spoken names, specialised beside the enumeration:
//   template <> struct HubCore::EnumNames<Colour> {
//       static constexpr std::array<HubCore::EnumName<Colour>, 2> table{{{Colour::red, "red"}, …}};
//   };
// Names are ASCII and unique; every value has one.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    EnumNames<E>::table;
};

template <NamedEnum E>
constexpr std::string_view nameOf(E value)
{
    for (const EnumName<E>& entry : EnumNames<E>::table) {
        if (entry.value == value)
            return entry.name;
    }
    return {};
}

// Exact and case-sensitive: any other text gives none.
template <NamedEnum E>
constexpr std::optional<E> valueNamed(std::string_view name)
{
    for (const EnumName<E>& entry : EnumNames<E>::table) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

} // namespace HubCore
