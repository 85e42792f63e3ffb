#include <App/Launcher/ApplicationLibrary.h>

#include <App/ApplicationEntry.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace Brimvale::ApplicationLibrary {

namespace {

int cannotLoad(const std::string& reason)
{
    const std::string line = "Brimvale could not load its application library: " + reason + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    return exitCannotLoad;
}

int cannotLoad(const char* reason) { return cannotLoad(std::string(reason ? reason : "unknown error")); }

// The executable's own path with links resolved, so a link to it elsewhere still finds the
// library beside the real file.
std::string executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length >= ssize_t(sizeof path))
        errno = ENAMETOOLONG;
    if (length <= 0 || length >= ssize_t(sizeof path))
        return {};
    return {path, size_t(length)};
}

} // namespace

int run(int argc, char** argv)
{
    const std::string executable = executablePath();
    if (executable.empty())
        return cannotLoad(std::string("cannot find its own executable (/proc/self/exe: ") + std::strerror(errno) + ")");
    const std::string library = executable.substr(0, executable.rfind('/') + 1) + BRIMVALE_APP_LIBRARY_FROM_EXECUTABLE;

    // Functions are bound at their first call, as a linked executable's are: binding all of
    // them here would slow every start by milliseconds. Local, so nothing the library brings
    // replaces a symbol the executable uses.
    void* handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return cannotLoad(::dlerror());
    const auto entry = reinterpret_cast<ApplicationEntry>(::dlsym(handle, applicationEntryName));
    if (!entry)
        return cannotLoad(::dlerror());
    return entry(argc, argv);
}

} // namespace Brimvale::ApplicationLibrary
