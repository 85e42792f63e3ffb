#pragma once

#include <expected>
#include <optional>
#include <utility>

namespace HubCore {

// Keeps the first error of a row of reads, so a decoder can read every field in turn and give
// up on the whole value at the end; the values read after an error are thrown away.
template <typename Error>
struct FirstError {
    std::optional<Error> error;

    template <typename T>
    T take(std::expected<T, Error> result)
    {
        if (result)
            return std::move(*result);
        if (!error)
            error = result.error();
        return T{};
    }

    template <typename T>
    std::expected<T, Error> finish(T value) const
    {
        if (error)
            return std::unexpected(*error);
        return value;
    }
};

} // namespace HubCore
