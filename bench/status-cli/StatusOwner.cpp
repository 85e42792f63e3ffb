// Stands in for the running application while the status command line is measured: owns the
// application's bus name and keeps the connection open. Prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!QDBusConnection::sessionBus().registerService(QStringLiteral("com.tessmerrow.brimvale"))) {
        std::fputs("Cannot own com.tessmerrow.brimvale on the session bus.\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
