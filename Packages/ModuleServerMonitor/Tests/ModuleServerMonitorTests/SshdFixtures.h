#pragma once

#include <TestSupport/LocalSshServer.h>

#include <QString>

// Real ssh against an sshd the test starts on 127.0.0.1. Skipped where sshd is not installed,
// except on CI, which must run it.
#define REQUIRE_RUNNING(server)                                                                                        \
    do {                                                                                                               \
        if (!(server).isRunning()) {                                                                                   \
            if ((server).isInstalled() || qEnvironmentVariable("CI") == QLatin1String("true"))                         \
                FAIL() << (server).problem().toStdString();                                                            \
            GTEST_SKIP() << (server).problem().toStdString();                                                          \
        }                                                                                                              \
    } while (false)
