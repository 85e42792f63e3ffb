#pragma once

#include <QHashFunctions>
#include <QString>

namespace Brimvale {

// One page of the settings window: General, Notch, a module's page or About.
struct SettingsPane {
    enum class Kind { general, notch, module, about };

    Kind kind = Kind::general;
    // The module's id for a module page; empty for every other page.
    QString moduleID;

    static SettingsPane general() { return {Kind::general, {}}; }
    static SettingsPane notch() { return {Kind::notch, {}}; }
    static SettingsPane module(QString id) { return {Kind::module, std::move(id)}; }
    static SettingsPane about() { return {Kind::about, {}}; }

    friend bool operator==(const SettingsPane& a, const SettingsPane& b)
    {
        return a.kind == b.kind && (a.kind != Kind::module || a.moduleID == b.moduleID);
    }
};

inline size_t qHash(const SettingsPane& pane, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(pane.kind),
                      pane.kind == SettingsPane::Kind::module ? pane.moduleID : QString());
}

} // namespace Brimvale
