/*
 * Keeps one list of target names and expands it wherever the targets are needed. Here each name
 * becomes a namespace with a fuzzOne declaration; in the table behind allTargets() it becomes a
 * Target pairing the name with that function. A runner calls quietLogs() first, picks a Target,
 * then hands fuzzOne a byte buffer. Targets check their results with require(), which ends in
 * fail() and so in an abort, not in a return value.
 */
#pragma once
// Every reader of outside input, fed raw bytes. A target returns 0; a broken invariant aborts.

#include <cstddef>
#include <cstdint>
#include <span>

// A name added here needs a BrimvaleFuzz namespace of the same name that defines fuzzOne, or
// linking fails, and a corpus folder of that name, or the replay test fails.
#define BRIMVALE_FUZZ_TARGETS(X)                                                                                       \
    X(StatusWire)                                                                                                      \
    X(StatusCommandLine)                                                                                               \
    X(DefaultsFile)                                                                                                    \
    X(StripLayout)                                                                                                     \
    X(StripOptions)                                                                                                    \
    X(ReleaseFeed)                                                                                                     \
    X(ServerMetrics)                                                                                                   \
    X(SshErrors)                                                                                                       \
    X(RdapExpiration)                                                                                                  \
    X(LsofOutput)                                                                                                      \
    X(IcsFile)                                                                                                         \
    X(MeetingLinks)                                                                                                    \
    X(MprisMetadata)                                                                                                   \
    X(Bulletin)                                                                                                        \
    X(DevicesReport)                                                                                                   \
    X(PrompterStore)                                                                                                   \
    X(ShipmentStore)                                                                                                   \
    X(ShelfStore)                                                                                                      \
    X(ScreenshotNames)                                                                                                 \
    X(ScreenshotSearch)                                                                                                \
    X(DisplaySetup)

// Has to expand inside BrimvaleFuzz: Bulletin, for example, declares
// BrimvaleFuzz::Bulletin::fuzzOne.
#define BRIMVALE_DECLARE_FUZZ_TARGET(Name)                                                                             \
    namespace Name {                                                                                                   \
    int fuzzOne(const uint8_t* data, size_t size);                                                                     \
    }

namespace BrimvaleFuzz {

BRIMVALE_FUZZ_TARGETS(BRIMVALE_DECLARE_FUZZ_TARGET)

struct Target {
    // Points at a string literal made from the list entry, so nobody frees it; it also names the
    // corpus folder.
    const char* name;
    int (*fuzzOne)(const uint8_t*, size_t);
};

std::span<const Target> allTargets();
// The match is exact and case-sensitive. Returns null for an unknown name, otherwise a pointer
// into the static table, which the caller must not free.
const Target* target(const char* name);

// Hostile input is meant to be refused, and the refusals are logged: silence them, so a replay
// counts only crashes and broken invariants, and a fuzzer does not spend its time printing.
void quietLogs();

// Aborts with a message, so a fuzzer counts a broken invariant as a crash.
[[noreturn]] void fail(const char* what);
// Unlike assert, this still checks in builds that define NDEBUG.
inline void require(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

} // namespace BrimvaleFuzz
