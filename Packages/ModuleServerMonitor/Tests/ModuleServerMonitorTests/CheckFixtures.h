/*
 * Supplies what several checks' tests share: TLS identities, created on first use and then reused,
 * and a reading of this process's memory. The functions are inline so that the header can be
 * included by more than one test source.
 */
#pragma once

#include <TestSupport/LoopbackTlsServer.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <fstream>

namespace CheckFixtures {

// The three certificates the TLS tests serve, made once per test run.
struct Identities {
    // Passed on as the expired certificate's end date and compared with by tests, so both sides
    // use one value.
    QDateTime expiredAt = QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC);
    std::optional<TestSupport::TlsIdentity> expired;
    std::optional<TestSupport::TlsIdentity> selfSigned;
    std::optional<TestSupport::TlsIdentity> otherName;
};

inline const Identities& identities()
{
    // Declared before the identities because their creation writes into it; the folder is removed
    // when the static is destroyed at exit.
    static QTemporaryDir folder;
    static const Identities made = [] {
        Identities identities;
        identities.expired = TestSupport::makeTlsIdentity(folder.path(), QStringLiteral("127.0.0.1"), 30,
                                                          identities.expiredAt);
        identities.selfSigned = TestSupport::makeTlsIdentity(folder.path(), QStringLiteral("127.0.0.1"), 90);
        identities.otherName = TestSupport::makeTlsIdentity(folder.path(), QStringLiteral("other.example"), 400);
        return identities;
    }();
    return made;
}

// Resident memory of this process, in bytes.
inline qint64 residentBytes()
{
    // The first two numbers are total and resident size, counted in pages: 1000 pages of 4096
    // bytes give 4,096,000. If the file cannot be read, both stay 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0;
    qint64 resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace CheckFixtures
