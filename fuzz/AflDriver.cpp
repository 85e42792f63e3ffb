// brimvale-fuzz <target> [file…]: feeds standard input (as afl-fuzz gives it) or each file (to
// replay a finding) to the target. GCC's afl-as mode forks a fresh process per input.

#include "FuzzTargets.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brimvale-fuzz <target> [file...]\ntargets:");
        for (const auto& target : BrimvaleFuzz::allTargets())
            std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const BrimvaleFuzz::Target* target = BrimvaleFuzz::target(argv[1]);
    if (!target) {
        std::fprintf(stderr, "brimvale-fuzz: no target named %s\n", argv[1]);
        return 2;
    }
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    BrimvaleFuzz::quietLogs();

    if (argc > 2) {
        for (int index = 2; index < argc; ++index) {
            std::ifstream file(argv[index], std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
            target->fuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        return 0;
    }

    // afl-fuzz caps an input at 1 MiB.
    std::vector<uint8_t> buffer(1 << 20);
    size_t size = 0;
    ssize_t got = 0;
    while (size < buffer.size() && (got = read(STDIN_FILENO, buffer.data() + size, buffer.size() - size)) > 0)
        size += size_t(got);
    target->fuzzOne(buffer.data(), size);
    return 0;
}
