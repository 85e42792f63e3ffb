#include <App/Launcher/ApplicationLibrary.h>
#include <App/StatusBoard/StatusCommandLineMode.h>

int main(int argc, char** argv)
{
    // `brimvale status …` ends here: the executable links libdbus and the C++ runtime alone, and
    // the application library, with Qt and everything else, is never loaded.
    Brimvale::StatusCommandLineMode::runIfRequested(argc, argv);
    return Brimvale::ApplicationLibrary::run(argc, argv);
}
