#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace ModuleWindowLayouts {

// A saved layout as the automation side sees it.
struct LayoutChoice {
    QUuid id;
    QString name;
    int windowCount = 0;

    bool operator==(const LayoutChoice&) const = default;
};

inline size_t qHash(const LayoutChoice& choice, size_t seed = 0) noexcept
{
    return qHashMulti(seed, choice.id, choice.name, choice.windowCount);
}

} // namespace ModuleWindowLayouts
