#!/usr/bin/env bash
# IslandFramesBench pinned to one core, first on its own there, then beside busy processes on
# the same core (`stress-ng` when installed, else `yes > /dev/null`), so the frames share the
# core the way they do on a loaded machine. Prints both tables.
# Target: a 99th percentile under 8 ms at both device pixel ratios, quiet and loaded.
# Usage: bench/island-frames/run.sh [rounds] [animation]
# (BRIMVALE_BUILD_DIR picks the build; BENCH_CORE the core, the last one by default;
# BENCH_LOAD how many busy processes share it, 1 by default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="$build/bin/IslandFramesBench"
core="${BENCH_CORE:-$(($(nproc) - 1))}"
load="${BENCH_LOAD:-1}"

if [[ ! -x $program ]]; then
    echo "Missing $program: build the IslandFramesBench target first." >&2
    exit 1
fi

busy=()
trap 'kill "${busy[@]}" 2>/dev/null || true; wait "${busy[@]}" 2>/dev/null || true' EXIT

echo "Quiet: pinned to core $core"
taskset -c "$core" "$program" "$@"

if command -v stress-ng >/dev/null; then
    taskset -c "$core" stress-ng --quiet --cpu "$load" --taskset "$core" &
    busy+=($!)
    loadName="stress-ng --cpu $load"
else
    for ((i = 0; i < load; i++)); do
        taskset -c "$core" yes >/dev/null &
        busy+=($!)
    done
    loadName="$load × yes"
fi
sleep 1
echo
echo "Loaded: pinned to core $core beside $loadName on the same core"
taskset -c "$core" "$program" "$@"
