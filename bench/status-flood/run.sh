#!/usr/bin/env bash
# Floods the application with 10,000 status signals on a private session bus and prints how it
# held up. Usage: bench/status-flood/run.sh [signals [senders]]   (BRIMVALE_BUILD_DIR picks the build,
# BRIMVALE_EXECUTABLE another brimvale such as an installed one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
brimvale="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
flood="$build/bin/brimvale-bench-status-flood"

for program in "$brimvale" "$flood"; do
    if [[ ! -x $program ]]; then
        echo "Missing $program: build the brimvale and brimvale-bench-status-flood targets first." >&2
        exit 1
    fi
done

exec dbus-run-session -- "$flood" "$brimvale" "$@"
