#pragma once

// The application library's one exported function, which the executable looks up by name.
// Runs the application with the process's arguments and gives its exit code.
extern "C" __attribute__((visibility("default"))) int brimvale_app_main(int argc, char** argv);

namespace Brimvale {

inline constexpr char applicationEntryName[] = "brimvale_app_main";
using ApplicationEntry = int (*)(int argc, char** argv);

} // namespace Brimvale
