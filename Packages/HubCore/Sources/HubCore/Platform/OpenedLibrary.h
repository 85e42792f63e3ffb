#pragma once

#include <QLoggingCategory>
#include <QString>

#include <dlfcn.h>

#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

namespace HubCore::OpenedLibrary {

// A library opened when a feature first needs it, instead of linked: linked, it and everything
// it brings would load into every start of the application. Local, so nothing it brings replaces
// a symbol the application uses; never closed, since what it registers lives on. Null, with the
// loader's reason in `error`, when it cannot be opened.
inline void* open(const char* name, QString* error = nullptr)
{
    void* handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!handle && error)
        *error = QString::fromLocal8Bit(::dlerror());
    return handle;
}

// Sets `into` to the library's function `name`; false, and `missing` set to the name, when it
// has none.
template <typename Function>
bool resolve(void* handle, const char* name, Function& into, const char** missing = nullptr)
{
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!into && missing)
        *missing = name;
    return into != nullptr;
}

// A table of a library's functions, opened and filled once for the whole process (once per call
// site) by `fill(handle, table, missing)`, which answers whether it found every function. None
// when the library cannot be opened or lacks a function: logged once under `log`, naming the
// library by `label` and saying what goes without it (`without`).
template <typename Table, typename Fill>
const Table* tableOnce(const char* name, const char* label, const char* without, const QLoggingCategory& log, Fill fill)
{
    static std::once_flag once;
    static std::optional<Table> table;
    std::call_once(once, [&] {
        QString error;
        void* handle = open(name, &error);
        if (!handle) {
            qCWarning(log).noquote() << QStringLiteral("Cannot open %1 (%2); %3")
                                            .arg(QLatin1StringView(label), error, QLatin1StringView(without));
            return;
        }
        Table filled;
        const char* missing = nullptr;
        if (!fill(handle, filled, &missing)) {
            qCWarning(log).noquote() << QStringLiteral("%1 lacks %2; %3")
                                            .arg(QLatin1StringView(label), QLatin1StringView(missing),
                                                 QLatin1StringView(without));
            return;
        }
        table = filled;
    });
    return table ? &*table : nullptr;
}

} // namespace HubCore::OpenedLibrary
