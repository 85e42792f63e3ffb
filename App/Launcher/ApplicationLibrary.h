#pragma once

// The executable's way into the application: opens the application library, which lies at a
// fixed place relative to the executable (in the build tree and in an install alike), and
// enters it.
namespace Brimvale::ApplicationLibrary {

// The library or its entry is missing or cannot be loaded.
inline constexpr int exitCannotLoad = 70;

// Gives the application's exit code, or exitCannotLoad after saying why on standard error.
int run(int argc, char** argv);

} // namespace Brimvale::ApplicationLibrary
