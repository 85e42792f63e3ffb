#!/usr/bin/env bash
# The whole application at idle: build/bin/brimvale under its own Xvfb and session bus, with
# fresh settings (the welcome already seen, so no window is open) and a stand-in tray host's
# watcher, so its tray icon really exists; left alone for 10 s and then sampled for 60 s. Prints
# its CPU time as a share of one core and its resident memory (peak of one sample a second).
# Targets: at most 0.05 % of one core and at most 50 MB.
# Usage: bench/idle/run.sh   (BRIMVALE_BUILD_DIR picks the build, BRIMVALE_EXECUTABLE another
# brimvale such as an installed one; BENCH_SETTLE and BENCH_SECONDS the two phases, in seconds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
settle="${BENCH_SETTLE:-10}"
seconds="${BENCH_SECONDS:-60}"
cpuTarget=0.05
memoryTarget=50

if [[ ! -x $program ]]; then
    echo "Missing $program: build the brimvale target first." >&2
    exit 1
fi
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1512x982x24 -nolisten tcp" "$0" "$@"
fi

# Settings and data of its own, so the run neither reads nor changes the user's.
home="$(mktemp -d)"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
mkdir -p "$XDG_CONFIG_HOME/brimvale"
echo '{"onboarding.completed": true}' >"$XDG_CONFIG_HOME/brimvale/defaults.json"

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

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
residentKB() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
hz="$(getconf CLK_TCK)"

before="$(ticks)"
start="$(date +%s.%N)"
peak=0
for ((i = 0; i < seconds; i++)); do
    sleep 1
    kb="$(residentKB)"
    ((kb > peak)) && peak=$kb
done
after="$(ticks)"
end="$(date +%s.%N)"

awk -v t="$((after - before))" -v hz="$hz" -v start="$start" -v end="$end" -v kb="$peak" \
    -v cpuTarget="$cpuTarget" -v memoryTarget="$memoryTarget" 'BEGIN {
    share = 100 * t / hz / (end - start)
    mb = kb / 1024
    printf "CPU at idle:       %.3f %% of one core (target: at most %.2f %%) %s\n", share, cpuTarget,
           (share <= cpuTarget ? "ok" : "OVER TARGET")
    printf "Resident at idle:  %.1f MB (target: at most %d MB) %s\n", mb, memoryTarget,
           (mb <= memoryTarget ? "ok" : "OVER TARGET")
}'
