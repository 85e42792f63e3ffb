#!/usr/bin/env bash
# fuzz/run.sh [seconds] [target…]: fuzzes each target (default: all) for the given time (default
# 60 s) under AddressSanitizer and UBSan with afl-fuzz, at most BRIMVALE_FUZZ_JOBS (default 6) at
# once, one core each, and prints per target the executions, coverage and findings. Findings stay
# in fuzz-output/<target>/default/crashes and hangs; minimise one with afl-tmin and add it to
# fuzz/corpus/<target>/ with its fix.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${BRIMVALE_BUILD_DIR:-$root/build-fuzz}"
output="${BRIMVALE_FUZZ_OUTPUT:-$root/fuzz-output}"
jobs="${BRIMVALE_FUZZ_JOBS:-6}"

command -v afl-fuzz >/dev/null || { echo "fuzz/run.sh needs afl++ (apt install afl++)" >&2; exit 2; }
BRIMVALE_FUZZ=1 BRIMVALE_SANITIZE=1 BRIMVALE_BUILD_DIR="$build" BRIMVALE_TARGETS=brimvale-fuzz BRIMVALE_JOBS="$jobs" "$root/scripts/setup" >/dev/null
driver="$build/bin/brimvale-fuzz"

if (($#)); then
    targets=("$@")
else
    mapfile -t targets < <(ls "$root/fuzz/corpus")
fi

# The limits every input must keep: no unbounded allocation, no hang (1 s per input), and any
# sanitizer report is a crash.
export ASAN_OPTIONS="abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:malloc_limit_mb=256:hard_rss_limit_mb=512"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
# A large sanitized binary on a busy machine can take long to reach its fork server.
export AFL_FORKSRV_INIT_TMOUT=60000
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export QT_QPA_PLATFORM=offscreen

fuzz_one() {
    local target="$1" dir="$output/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    # -m none: ASan reserves far more address space than it uses; its own limits above apply.
    timeout --signal=INT $((seconds + 30)) afl-fuzz -V "$seconds" -t 1000 -m none \
        -i "$root/fuzz/corpus/$target" -o "$dir" -- "$driver" "$target" >"$dir/log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    fuzz_one "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

printf '%-20s %12s %10s %8s %8s\n' target executions coverage crashes hangs
status=0
for target in "${targets[@]}"; do
    stats="$output/$target/default/fuzzer_stats"
    if [[ ! -f "$stats" ]]; then
        printf '%-20s did not start (see %s)\n' "$target" "$output/$target/log"
        status=1
        continue
    fi
    field() { sed -n "s/^$1 *: *//p" "$stats"; }
    crashes=$(field saved_crashes)
    hangs=$(field saved_hangs)
    printf '%-20s %12s %10s %8s %8s\n' "$target" "$(field execs_done)" "$(field bitmap_cvg)" "$crashes" "$hangs"
    ((crashes == 0 && hangs == 0)) || status=1
done
exit $status
