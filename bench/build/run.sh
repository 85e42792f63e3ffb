#!/usr/bin/env bash
# What CI pays for one run: clones the checkout's committed HEAD into a temporary folder and runs
# `CI=true .ci/run` there with the compiler cache off and the run pinned to 8 CPUs, then prints the
# wall time of set-up, each configure, build and test pass, and the total on the last line. After
# a green run it touches one module's source file and times the plain build again, as a developer
# waits for it. The lists of test cases of both passes are kept beside the log.
# Target: total at most 1800 s; the rebuild after one touched file under 30 s.
# Usage: bench/build/run.sh   (BENCH_CPUS the CPU list to pin to, by default the first 8 online;
# BENCH_OUTPUT the folder for the log and the case lists, by default a new temporary one;
# BENCH_KEEP=1 keeps the clone and its build folders)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cpus="${BENCH_CPUS:-$(lscpu -p=CPU --online | grep -v '^#' | head -n 8 | paste -sd, -)}"
output="${BENCH_OUTPUT:-$(mktemp -d)}"
mkdir -p "$output"
work="$(mktemp -d)"
cleanup() {
    [[ ${BENCH_KEEP:-0} == 1 ]] || rm -rf "$work"
}
trap cleanup EXIT

git clone --quiet "$root" "$work/brimvale"
clone="$work/brimvale"
echo "commit: $(git -C "$clone" rev-parse --short HEAD), CPUs $cpus, log $output/ci.log"

export CI=true CCACHE_DISABLE=1
started=$(date +%s)
status=0
(cd "$clone" && taskset -c "$cpus" bash .ci/run) >"$output/ci.log" 2>&1 || status=$?
total=$(($(date +%s) - started))
grep '^timing: ' "$output/ci.log" | sed 's/^timing: //' || true
for pass in plain sanitize; do
    folder="$clone/build"
    [[ $pass == sanitize ]] && folder="$clone/build-sanitize"
    if [[ -d $folder ]]; then
        (cd "$folder" && ctest -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/  # GetParam() = .*//' | sort) >"$output/cases-$pass.txt"
        echo "cases $pass: $(wc -l <"$output/cases-$pass.txt") ($output/cases-$pass.txt)"
    fi
done
if ((status != 0)); then
    echo ".ci/run failed with $status; see $output/ci.log" >&2
    echo "total: $total s"
    exit "$status"
fi

# One module's source, touched as an edit would: the plain build again, and nothing else.
touched="Packages/ModuleShelf/Sources/ModuleShelf/Storage/ShelfStore.cpp"
[[ -f $clone/$touched ]] || touched="$(cd "$clone" && ls Packages/ModuleShelf/Sources/ModuleShelf/*/*.cpp | head -n 1)"
touch "$clone/$touched"
rebuilt=$(date +%s)
(cd "$clone" && BRIMVALE_SANITIZE=0 taskset -c "$cpus" bash scripts/setup) >"$output/rebuild.log" 2>&1
echo "rebuild after touching $touched: $(($(date +%s) - rebuilt)) s ($(grep '^timing: build' "$output/rebuild.log" | sed 's/^timing: //'))"
echo "total: $total s"
