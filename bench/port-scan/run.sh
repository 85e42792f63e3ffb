#!/usr/bin/env bash
# The time of one lsof scan with 1,000 listening ports in 50 processes (hyperfine where present),
# and of LsofParser::parse on its output. Figures only.
# Usage: bench/port-scan/run.sh   (BRIMVALE_BUILD_DIR picks the build; build the port-listener
# and PortScanParseBench targets first)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
listener="$build/bin/port-listener"
parser="$build/bin/PortScanParseBench"
for program in "$listener" "$parser"; do
    if [[ ! -x $program ]]; then
        echo "Missing $program: build the port-listener and PortScanParseBench targets first." >&2
        exit 1
    fi
done
lsof="$(command -v lsof || true)"
if [[ -z $lsof ]]; then
    echo "Missing lsof: install the packages of scripts/packages.txt." >&2
    exit 1
fi

work="$(mktemp -d)"
# The listener leads a process group of its own; the group goes at the end.
coproc LISTENER { exec setsid "$listener" --processes 50 --each 20 127.0.0.1; }
group=$LISTENER_PID
trap 'kill -KILL -- "-$group" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r ready _ <&"${LISTENER[0]}" || true
if [[ $ready != ready ]]; then
    echo "The listeners did not start." >&2
    exit 1
fi

args=(-w -nP -iTCP -sTCP:LISTEN -F pcun +c 0)
"$lsof" "${args[@]}" >"$work/output" || true
echo "lsof output: $(grep -c '^n' "$work/output") listening sockets, $(wc -c <"$work/output") bytes"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs "${BENCH_RUNS:-20}" --ignore-failure -N "$lsof ${args[*]}"
else
    start=$(date +%s%N)
    "$lsof" "${args[@]}" >/dev/null || true
    echo "lsof: $(( ($(date +%s%N) - start) / 1000000 )) ms"
fi
"$parser" "$work/output" "${BENCH_RUNS:-50}"
