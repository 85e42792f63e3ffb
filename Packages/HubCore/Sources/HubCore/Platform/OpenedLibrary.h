#pragma once

#include <QString>

#include <dlfcn.h>

#include <initializer_list>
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

} // namespace HubCore::OpenedLibrary
