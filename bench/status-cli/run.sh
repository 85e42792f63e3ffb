#!/usr/bin/env bash
# Whole-process time of posting one status while the application runs: `brimvale status`
# against dbus-send sending the same signal, in one hyperfine run on a private session bus.
# Usage: bench/status-cli/run.sh [hyperfine options…]   (BRIMVALE_BUILD_DIR picks the build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
brimvale="$build/bin/brimvale"
owner="$build/bin/brimvale-bench-status-owner"
target=6

for program in "$brimvale" "$owner"; do
    if [[ ! -x $program ]]; then
        echo "Missing $program: build the brimvale and brimvale-bench-status-owner targets first." >&2
        exit 1
    fi
done

if [[ -z "${BRIMVALE_BENCH_ON_PRIVATE_BUS:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

coproc OWNER { exec "$owner"; }
trap 'kill "$OWNER_PID" 2>/dev/null || true; rm -f "$csv"' EXIT
csv="$(mktemp)"
read -r ready <&"${OWNER[0]}" || true
if [[ $ready != ready ]]; then
    echo "The stand-in application did not start." >&2
    exit 1
fi

# dbus-send cannot write a{sv}; a{ss} with the same entries costs the same to send.
hyperfine --shell=none --warmup 20 --runs 300 --export-csv "$csv" "$@" \
    --command-name "brimvale status" \
    "$brimvale status --source ci --state done --title ok" \
    --command-name "dbus-send" \
    "dbus-send --session --type=signal /com/tessmerrow/brimvale com.tessmerrow.brimvale.status dict:string:string:action,show,source,ci,state,done,title,ok"

awk -F, -v target="$target" '
    NR == 2 { ours = $2 }
    NR == 3 { theirs = $2 }
    END {
        ratio = ours / theirs
        printf "brimvale status / dbus-send: %.2f× (target: within %d×) %s\n", ratio, target,
               (ratio <= target ? "ok" : "OVER TARGET")
    }' "$csv"
