#!/usr/bin/env bash
# Prints the time to capture and to restore 100 windows under a private Xvfb and openbox.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
cmake --build "$build" --target brimvale-bench-window-layouts >/dev/null
exec "$root/scripts/with-xvfb" "$build/bin/brimvale-bench-window-layouts" "$@"
