#!/usr/bin/env bash
# Startup of the whole application: time from exec to the island's window mapped, median of
# BENCH_RUNS starts (default 30) with fresh settings, under a private Xvfb and session bus.
# Further builds of the application given as arguments are started in turn with it (A/B), for
# a before/after comparison.
# Usage: bench/app-startup/run.sh [other-brimvale…]   (BRIMVALE_BUILD_DIR picks the build,
# BRIMVALE_EXECUTABLE another brimvale such as an installed one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
bench="$build/bin/brimvale-bench-app-startup"

for tool in "$program" "$bench"; do
    if [[ ! -x $tool ]]; then
        echo "Missing $tool: build the brimvale and brimvale-bench-app-startup targets first." >&2
        exit 1
    fi
done
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1512x982x24 -nolisten tcp" "$0" "$@"
fi

exec "$bench" "${BENCH_RUNS:-30}" "$program" "$@"
