#include <App/Launcher/ApplicationLibrary.h>
#include <App/StatusBoard/StatusCommandLineMode.h>

int main(int argc, char** argv)
{
    // `brimvale status …` ends here, before any user interface library is even loaded.
    Brimvale::StatusCommandLineMode::runIfRequested(argc, argv);
    return Brimvale::ApplicationLibrary::run(argc, argv);
}
