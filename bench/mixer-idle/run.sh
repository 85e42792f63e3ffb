#!/usr/bin/env bash
# The application with the audio mixer on, against a sound server of its own (two null sinks and
# a null source) with a tone client playing: first with no adjusted app and the island closed,
# then with the island open (the pointer on it), then closed again with the tone's app muted (one
# tap). Each phase settles, then is sampled; prints our process's CPU time as a share of one
# core, its wake-ups (context switches) a second, and the streams it holds open on the server.
# Targets: no stream without an adjusted app; the moving sound bars under 0.5 % of one core,
# island closed or open; under 1 % of one core with one muted app.
# BENCH_DEFAULTS='"audioMixer.showsSoundBars": false' measures without the bars.
# Usage: bench/mixer-idle/run.sh   (BRIMVALE_BUILD_DIR picks the build; BENCH_SETTLE and
# BENCH_SECONDS the two parts of each phase, in seconds; BENCH_DEFAULTS more stored settings)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="$build/bin/brimvale"
settle="${BENCH_SETTLE:-10}"
seconds="${BENCH_SECONDS:-60}"

if [[ ! -x $program ]]; then
    echo "Missing $program: build the brimvale target first." >&2
    exit 1
fi
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1512x982x24 -nolisten tcp" "$0" "$@"
fi

home="$(mktemp -d)"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state"
mkdir -p "$XDG_CONFIG_HOME/brimvale" "$home/pulse"
echo "{\"onboarding.completed\": true, \"module.audioMixer.enabled\": true${BENCH_DEFAULTS:+, $BENCH_DEFAULTS}}" >"$XDG_CONFIG_HOME/brimvale/defaults.json"

pid= pulsePid= tonePid=
trap 'kill $pid $tonePid $pulsePid 2>/dev/null || true; wait $pid $tonePid $pulsePid 2>/dev/null || true; rm -rf "$home"' EXIT
XDG_RUNTIME_DIR="$home/pulse" HOME="$home/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$home/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=bench_a" -L "module-null-sink sink_name=bench_b" \
    -L "module-null-source source_name=bench_source" 2>"$home/pulse.log" &
pulsePid=$!
for ((i = 0; i < 50; i++)); do [[ -S "$home/pulse/native" ]] && break; sleep 0.1; done
export PULSE_SERVER="unix:$home/pulse/native"

# One endless tone stream for the whole run: a stream that ends and comes back would change the
# mixer's app list in the middle of a phase.
python3 -c "
import math, struct, sys
second = b''.join(struct.pack('<ff', *(2 * [0.3 * math.sin(2 * math.pi * 441 * k / 48000)])) for k in range(48000))
while True:
    sys.stdout.buffer.write(second)
" 2>/dev/null | pacat --device=bench_a --format=float32le --channels=2 --rate=48000 --raw \
    --client-name=BenchTone --property=application.id=org.example.BenchTone &
tonePid=$!

# Off the island to begin with.
xdotool mousemove 756 900
"$program" >"$home/log" 2>&1 &
pid=$!

ticks=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
switches() { awk '/ctxt_switches/ { sum += $2 } END { print sum }' "/proc/$pid/status"; }
# Streams the application holds on the server (its taps), by its own name.
streams() { pactl list source-outputs 2>/dev/null | grep -c 'application.name = "Brimvale"' || true; }

phase() {
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "brimvale ended before the measurement:" >&2
        cat "$home/log" >&2
        exit 1
    fi
    local startCpu startSwitches endCpu endSwitches
    startCpu=$(cpuTicks)
    startSwitches=$(switches)
    sleep "$seconds"
    endCpu=$(cpuTicks)
    endSwitches=$(switches)
    awk -v name="$1" -v c=$((endCpu - startCpu)) -v w=$((endSwitches - startSwitches)) -v t="$ticks" -v s="$seconds" \
        -v streams="$(streams)" \
        'BEGIN { printf "%s: CPU %.3f %% of one core, %.1f wake-ups a second, %d streams open\n", name, 100 * c / t / s, w / s, streams }'
}

phase "no adjusted app, island closed"
# On the island's middle, just under the screen's top edge; the hover opens it.
xdotool mousemove 756 8
phase "no adjusted app, island open"
xdotool mousemove 756 900
# The app as the mixer names it: by the name its client gives the server.
gdbus call --session --dest com.tessmerrow.brimvale --object-path /com/tessmerrow/brimvale/Automation \
    --method com.tessmerrow.brimvale.Automation.Perform ToggleAppMuteIntent "{'app': <'client.BenchTone'>}" >/dev/null
phase "one muted app"
