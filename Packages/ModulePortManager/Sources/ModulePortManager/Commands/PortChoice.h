#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace ModulePortManager {

// One listening port offered for choice: the first process of its port number.
struct PortChoice {
    std::int64_t port = 0;
    // The owning application's name, else the command.
    QString processName;
    bool isProtected = false;

    friend bool operator==(const PortChoice&, const PortChoice&) = default;
};

inline size_t qHash(const PortChoice& choice, size_t seed = 0) noexcept
{
    return qHashMulti(seed, choice.port, choice.processName, choice.isProtected);
}

} // namespace ModulePortManager
