// brimvale-fuzz <target> [file…]: under afl-fuzz, feeds each input to the target in persistent
// mode; with files, runs each once (to replay a finding).

#include "FuzzTargets.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef __AFL_LOOP
#define __AFL_LOOP(count) (runs++ < 1)
#endif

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

    [[maybe_unused]] int runs = 0;
    std::vector<uint8_t> buffer(1 << 20);
    while (__AFL_LOOP(10000)) {
        size_t size = 0;
        ssize_t got = 0;
        while (size < buffer.size() && (got = read(STDIN_FILENO, buffer.data() + size, buffer.size() - size)) > 0)
            size += size_t(got);
        target->fuzzOne(buffer.data(), size);
        // Persistent mode reads the next input from the start of stdin.
        lseek(STDIN_FILENO, 0, SEEK_SET);
    }
    return 0;
}
