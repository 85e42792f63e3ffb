#!/usr/bin/env bash
# Whole-process time of posting one status while the application runs: `brimvale status` against
# dbus-send and `gdbus emit` sending the same signal, taken in turn on one private session bus,
# and the command's peak resident memory.
# Targets: at most 1.5× dbus-send, faster than gdbus emit, at most 6 MB resident.
# Usage: bench/status-cli/run.sh   (BRIMVALE_BUILD_DIR picks the build, BRIMVALE_EXECUTABLE another
# brimvale such as an installed one; BENCH_ROUNDS and BENCH_RUNS how many rounds of the three
# commands and how many runs of each a round)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
brimvale="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
owner="$build/bin/brimvale-bench-status-owner"
rounds="${BENCH_ROUNDS:-5}"
runs="${BENCH_RUNS:-60}"
sendTarget=1.5
memoryTargetMB=6

for program in "$brimvale" "$owner"; do
    if [[ ! -x $program ]]; then
        echo "Missing $program: build the brimvale and brimvale-bench-status-owner targets first." >&2
        exit 1
    fi
done
for tool in dbus-send gdbus; do
    if ! command -v "$tool" >/dev/null; then
        echo "Missing $tool: install the packages of scripts/packages.txt." >&2
        exit 1
    fi
done

if [[ -z "${BRIMVALE_BENCH_ON_PRIVATE_BUS:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
coproc OWNER { exec "$owner"; }
trap 'kill "$OWNER_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r ready <&"${OWNER[0]}" || true
if [[ $ready != ready ]]; then
    echo "The stand-in application did not start." >&2
    exit 1
fi

names=("brimvale status" "dbus-send" "gdbus emit")
commands=(
    "$brimvale status --source ci --state done --title ok"
    # dbus-send cannot write a{sv}; a{ss} with the same entries costs the same to send.
    "dbus-send --session --type=signal /com/tessmerrow/brimvale com.tessmerrow.brimvale.status dict:string:string:action,show,source,ci,state,done,title,ok"
    "gdbus emit --session --object-path /com/tessmerrow/brimvale --signal com.tessmerrow.brimvale.status {'action':<'show'>,'source':<'ci'>,'state':<'done'>,'title':<'ok'>}"
)

# Each round times the three commands one after another, so a machine that gets busier or
# quieter during the run weighs on all three alike. Times are kept one a line, in seconds.
for ((round = 0; round < rounds; round++)); do
    for index in "${!commands[@]}"; do
        if command -v hyperfine >/dev/null; then
            if ! hyperfine --shell=none --style=none --warmup 5 --runs "$runs" \
                --export-json "$work/round.json" "${commands[$index]}" >/dev/null 2>"$work/hyperfine.log"; then
                cat "$work/hyperfine.log" >&2
                exit 1
            fi
            python3 -c 'import json, sys
for t in json.load(open(sys.argv[1]))["results"][0]["times"]: print(t)' "$work/round.json" >>"$work/times-$index"
        else
            read -r -a words <<<"${commands[$index]}"
            for ((run = 0; run < runs; run++)); do
                begin=$EPOCHREALTIME
                "${words[@]}" >/dev/null 2>&1
                end=$EPOCHREALTIME
                awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.9f\n", e - b }' >>"$work/times-$index"
            done
        fi
    done
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for index in "${!commands[@]}"; do
    medians[$index]="$(median "$work/times-$index")"
    awk -v name="${names[$index]}" -v m="${medians[$index]}" -v n="$(wc -l <"$work/times-$index")" \
        'BEGIN { printf "%-16s median %6.2f ms over %d runs\n", name, 1000 * m, n }'
done

# Peak resident memory: the largest of several runs.
peakKB=0
for ((run = 0; run < 20; run++)); do
    if [[ -x /usr/bin/time ]]; then
        kb="$(/usr/bin/time -f %M "$brimvale" status --source ci --state done --title ok 2>&1 >/dev/null | tail -n 1)"
    else
        kb="$(python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$brimvale" status --source ci --state done --title ok)"
    fi
    ((kb > peakKB)) && peakKB=$kb
done

awk -v ours="${medians[0]}" -v send="${medians[1]}" -v emit="${medians[2]}" -v kb="$peakKB" \
    -v sendTarget="$sendTarget" -v memoryTarget="$memoryTargetMB" 'BEGIN {
    verdict = "ok"
    toSend = ours / send
    toEmit = ours / emit
    mb = kb / 1024
    printf "brimvale status / dbus-send:  %.2f× (target: at most %.1f×) %s\n", toSend, sendTarget,
           (toSend <= sendTarget ? "ok" : "OVER TARGET")
    printf "brimvale status / gdbus emit: %.2f× (target: below 1×) %s\n", toEmit,
           (toEmit < 1 ? "ok" : "OVER TARGET")
    printf "brimvale status peak resident: %.1f MB (target: at most %d MB) %s\n", mb, memoryTarget,
           (mb <= memoryTarget ? "ok" : "OVER TARGET")
}'
