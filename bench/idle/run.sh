#!/usr/bin/env bash
# The whole application at idle: build/bin/brimvale under its own Xvfb and session bus, with
# fresh settings (the welcome already seen, so no window is open) and a stand-in tray host's
# watcher, so its tray icon really exists; left alone for 10 s and then sampled for 60 s. Prints
# its CPU time as a share of one core, child processes included, and its resident memory (peak
# of one sample a second).
# Targets: at most 0.05 % of one core; at most 40 MB with the default settings (the libraries of
# modules that are off are not loaded), 60 MB with every module on.
# With the island open its strip's readings change as the machine's load does (each whole
# percentage that changes rolls its digits): at most 0.2 % of one core and 50 MB; at most 0.05 %
# with a strip that shows only the date and the time.
# Usage: bench/idle/run.sh [--all-modules] [--island-open] [--strip-date-time]
#   --all-modules      every module on, with nothing configured that works at rest (no servers,
#                      no calendar folder, no player)
#   --island-open      the pointer held over the island, so it stays open on its status strip;
#                      measured after the figures at rest, in the same run
#   --strip-date-time  the strip shows only the time and the date, no readings
# (BRIMVALE_BUILD_DIR picks the build, BRIMVALE_EXECUTABLE another brimvale such as an installed
# one; BENCH_SETTLE and BENCH_SECONDS the two phases, in seconds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
settle="${BENCH_SETTLE:-10}"
seconds="${BENCH_SECONDS:-60}"
allModules=0
islandOpen=0
dateTimeStrip=0
for arg in "$@"; do
    case "$arg" in
    --all-modules) allModules=1 ;;
    --island-open) islandOpen=1 ;;
    --strip-date-time) dateTimeStrip=1 ;;
    *)
        echo "Usage: $0 [--all-modules] [--island-open] [--strip-date-time]" >&2
        exit 64
        ;;
    esac
done
cpuTarget=0.05
memoryTarget=$((allModules ? 60 : 40))
width=1512

if [[ ! -x $program ]]; then
    echo "Missing $program: build the brimvale target first." >&2
    exit 1
fi
if ((islandOpen)) && ! command -v xdotool >/dev/null; then
    echo "--island-open needs xdotool." >&2
    exit 1
fi
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb dbus-run-session -- \
        xvfb-run -a -s "-screen 0 ${width}x982x24 -nolisten tcp" "$0" "$@"
fi

# Settings and data of its own, so the run neither reads nor changes the user's; a home of its
# own too, so the folders the modules watch are empty ones.
home="$(mktemp -d)"
export HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/brimvale"
modules=(serverMonitor portManager screenshots windowLayouts audioMixer shipments tools calendar devices shelf
    statusBoard prompter turkey)
{
    printf '{"onboarding.completed": true'
    ((allModules)) && printf ', "module.%s.enabled": true' "${modules[@]}"
    if ((dateTimeStrip)); then
        # The stored layout (base64 JSON): the time and the date on the right, every module known,
        # so none is added back to the left.
        known="$(printf '"%s",' "${modules[@]}")"
        layout="{\"leading\":[],\"trailing\":[{\"time\":{}},{\"date\":{}}],\"knownModules\":[${known%,}]}"
        printf ', "notch.stripLayout": {"data": "%s"}' "$(printf '%s' "$layout" | base64 -w0)"
    fi
    printf '}\n'
} >"$XDG_CONFIG_HOME/brimvale/defaults.json"

# The tray host's side: a python3-dbusmock watcher that takes the icon's registration.
watcher=org.kde.StatusNotifierWatcher
/usr/bin/python3 -m dbusmock "$watcher" /StatusNotifierWatcher "$watcher" >"$home/watcher.log" 2>&1 &
watcherPid=$!
pid=
trap 'kill $pid $watcherPid 2>/dev/null || true; wait $pid $watcherPid 2>/dev/null || true; rm -rf "$home"' EXIT
mock() { gdbus call --session -d "$watcher" -o /StatusNotifierWatcher -m "org.freedesktop.DBus.Mock.$1" "${@:2}" >/dev/null; }
for ((i = 0; i < 100; i++)); do
    mock AddProperty "$watcher" IsStatusNotifierHostRegistered '<true>' 2>/dev/null && break
    sleep 0.1
done
mock AddProperty "$watcher" ProtocolVersion '<0>'
mock AddMethod "$watcher" RegisterStatusNotifierItem s '' ''

# Off the island to begin with.
command -v xdotool >/dev/null && xdotool mousemove $((width / 2)) 900
"$program" >"$home/log" 2>&1 &
pid=$!

sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "brimvale ended before the measurement:" >&2
    cat "$home/log" >&2
    exit 1
fi
if ! gdbus call --session -d "$watcher" -o /StatusNotifierWatcher -m org.freedesktop.DBus.Mock.GetMethodCalls \
    RegisterStatusNotifierItem | grep -q "'"; then
    echo "brimvale registered no tray icon:" >&2
    cat "$home/log" >&2
    exit 1
fi

# The process's own ticks, its waited-for children's and those of every descendant still running.
descendants() {
    local parent=$1 child
    for child in $(cat /proc/"$parent"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}
ticks() {
    local total own
    total="$(awk '{ print $14 + $15 + $16 + $17 }' "/proc/$pid/stat")"
    for child in $(descendants "$pid"); do
        own="$(awk '{ print $14 + $15 }' "/proc/$child/stat" 2>/dev/null || echo 0)"
        total=$((total + own))
    done
    echo "$total"
}
residentKB() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
hz="$(getconf CLK_TCK)"

# Samples for `seconds` and prints the figures under `label`.
measure() {
    local label=$1 cpuTarget=${2:-$cpuTarget} memoryTarget=${3:-$memoryTarget} before start peak=0 kb after end
    before="$(ticks)"
    start="$(date +%s.%N)"
    for ((i = 0; i < seconds; i++)); do
        sleep 1
        kb="$(residentKB)"
        ((kb > peak)) && peak=$kb
    done
    after="$(ticks)"
    end="$(date +%s.%N)"
    awk -v t="$((after - before))" -v hz="$hz" -v start="$start" -v end="$end" -v kb="$peak" -v label="$label" \
        -v cpuTarget="$cpuTarget" -v memoryTarget="$memoryTarget" 'BEGIN {
        share = 100 * t / hz / (end - start)
        mb = kb / 1024
        printf "CPU %-15s %.3f %% of one core (target: at most %.2f %%) %s\n", label ":", share, cpuTarget,
               (share <= cpuTarget ? "ok" : "OVER TARGET")
        printf "Resident %-10s %.1f MB (target: at most %d MB) %s\n", label ":", mb, memoryTarget,
               (mb <= memoryTarget ? "ok" : "OVER TARGET")
    }'
}

children="$(descendants "$pid" | wc -l)"
echo "Modules: $( ((allModules)) && echo "all thirteen on" || echo "the defaults")  Strip: $( ((dateTimeStrip)) && echo "date and time only" || echo "the standard one")  Child processes at rest: $children"
measure "at idle"
if ((islandOpen)); then
    # On the island's middle, just under the screen's top edge; the hover opens it.
    xdotool mousemove $((width / 2)) 8
    sleep "$settle"
    measure "island open" "$( ((dateTimeStrip)) && echo 0.05 || echo 0.2)" "$( ((allModules)) && echo 60 || echo 50)"
fi
