#!/usr/bin/env bash
# CPU time of the island at rest, as a share of one core, on a desktop with a compositor: first
# with the pointer still, then with the pointer moving elsewhere on the screen (about 60 device
# moves a second, far from the island), and last the same moves without a compositor, where the
# panel is cut to the island and an invisible window hears the pointer over the rest of its
# hit rectangle. Target: under 0.2 % in every phase. Between the second and the third phase the
# pointer rests on the island, which holds it open with its top row sampling the machine every
# 2 s. Target: under 0.5 %.
# Usage: bench/island-idle/run.sh   (BRIMVALE_BUILD_DIR picks the build, BENCH_SECONDS the phase length)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="$build/bin/brimvale-bench-island-idle"
seconds="${BENCH_SECONDS:-60}"
target=0.2
openTarget=0.5

if [[ ! -x $program ]]; then
    echo "Missing $program: build the brimvale-bench-island-idle target first." >&2
    exit 1
fi
for tool in xcompmgr xdotool xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "Missing $tool: install the packages of scripts/packages.txt." >&2
        exit 1
    fi
done
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1512x982x24 -nolisten tcp" "$0" "$@"
fi

pid=""
compositor=""
mover=""
cleanup() {
    for p in "$pid" "$compositor" "$mover"; do
        [[ -n $p ]] && kill "$p" 2>/dev/null || true
    done
}
trap cleanup EXIT

xcompmgr &
compositor=$!
xdotool mousemove 300 800
coproc ISLAND { exec "$program"; }
pid=$ISLAND_PID
read -r ready <&"${ISLAND[0]}" || true
if [[ $ready != ready ]]; then
    echo "The island did not start." >&2
    exit 1
fi
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"

# measure NAME [TARGET]
measure() {
    local name="$1" goal="${2:-}" before after
    before="$(ticks)"
    sleep "$seconds"
    after="$(ticks)"
    awk -v name="$name" -v t="$((after - before))" -v hz="$hz" -v s="$seconds" -v goal="$goal" 'BEGIN {
        share = 100 * t / hz / s
        if (goal == "")
            printf "%-44s %.3f %% of one core (no target)\n", name, share
        else
            printf "%-44s %.3f %% of one core (target: under %.1f %%) %s\n", name, share, goal,
                   (share < goal ? "ok" : "OVER TARGET")
    }'
}

# Device motion (relative moves), which is what the desktop reports; one xdotool per phase.
startMoving() {
    local moves=()
    for ((i = 0; i < seconds * 60 + 120; i++)); do
        if ((i % 2)); then moves+=(mousemove_relative -- -4 0 sleep 0.016); else moves+=(mousemove_relative 4 0 sleep 0.016); fi
    done
    xdotool "${moves[@]}" &
    mover=$!
    sleep 1
}
stopMoving() {
    kill "$mover" 2>/dev/null || true
    wait "$mover" 2>/dev/null || true
    mover=""
}

measure "pointer still" "$target"
startMoving
measure "pointer moving elsewhere" "$target"
stopMoving

# On the compact pill at the top centre of the screen; the island opens and stays open.
read -r width _ < <(xdotool getdisplaygeometry)
xdotool mousemove "$((width / 2))" 16
sleep 2
measure "island held open, pointer resting on it" "$openTarget"
xdotool mousemove 300 800
sleep 2

kill "$compositor"
wait "$compositor" 2>/dev/null || true
compositor=""
sleep 2
startMoving
measure "pointer moving elsewhere, no compositor" "$target"
stopMoving
