#!/usr/bin/env bash
# Half an hour of use: build/bin/brimvale under its own Xvfb (with a window manager and a
# compositor), session bus, sound server and stand-in tray host, with fresh settings and every
# module on. While it runs: a status every 2 s from 5 sources (some of them peek), the pointer
# opening the island by relative moves and leaving it again every 10 s, tab changes while it is
# open, a finished download in a temporary downloads folder every 30 s, a short sound stream
# every minute, and the settings window opened and closed every 5 minutes. The last 10 s of each
# minute are quiet, and then it samples resident memory, open descriptors, threads (and how many
# of them are the shared pool's), X11 windows of the process and live QObjects (the
# application's own counter, BRIMVALE_OBJECT_COUNT_FILE).
# Prints every sample and the growth from the end of the warm-up (5 minutes) to the end.
# Targets: resident memory grows less than 2 MB; descriptors, threads, windows and objects end
# where they were after the warm-up. Exits 2 when a target is missed.
# Usage: bench/soak/run.sh [--minutes N]   (default 30; BRIMVALE_BUILD_DIR picks the build,
# BRIMVALE_EXECUTABLE another brimvale; BENCH_DISPLAY a display number instead of a free one;
# BENCH_KEEP=1 keeps the run's folder with the application's log)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIMVALE_BUILD_DIR:-$root/build}"
program="${BRIMVALE_EXECUTABLE:-$build/bin/brimvale}"
closer="$build/bin/brimvale-bench-soak-close-window"
minutes=30
memoryTargetMB=2

while (($#)); do
    case "$1" in
    --minutes) minutes="${2:-}"; shift; shift || true ;;
    --minutes=*) minutes="${1#--minutes=}"; shift ;;
    *) echo "usage: $0 [--minutes N]" >&2; exit 64 ;;
    esac
done
if ! [[ $minutes =~ ^[0-9]+$ ]] || ((minutes < 2 || minutes > 24 * 60)); then
    echo "--minutes wants a whole number from 2 to 1440, not '$minutes'" >&2
    exit 64
fi
# Five minutes of warm-up, or half of a shorter run.
warmup=$((minutes >= 10 ? 5 : minutes / 2))

for file in "$program" "$closer"; do
    if [[ ! -x $file ]]; then
        echo "Missing $file: build the brimvale and brimvale-bench-soak-close-window targets first." >&2
        exit 1
    fi
done
for tool in xvfb-run xdotool xwininfo xprop openbox xcompmgr gdbus pulseaudio pacat; do
    if ! command -v "$tool" >/dev/null; then
        echo "Missing $tool: install the packages of scripts/packages.txt." >&2
        exit 1
    fi
done
if [[ -z "${BRIMVALE_BENCH_ON_XVFB:-}" ]]; then
    server=(-a)
    [[ -n "${BENCH_DISPLAY:-}" ]] && server=(-n "$BENCH_DISPLAY")
    exec env BRIMVALE_BENCH_ON_XVFB=1 QT_QPA_PLATFORM=xcb dbus-run-session -- \
        xvfb-run "${server[@]}" -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" --minutes "$minutes"
fi

# A home of its own, so the run neither reads nor changes the user's settings or files.
run="$(mktemp -d)"
export HOME="$run/home" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_CACHE_HOME="$run/cache" \
    XDG_STATE_HOME="$run/state" XDG_RUNTIME_DIR="$run/runtime"
downloads="$HOME/Downloads"
calendars="$HOME/Calendars"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/brimvale" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
    "$downloads" "$calendars/work" "$HOME/Pictures/Screenshots"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
echo "XDG_DOWNLOAD_DIR=\"$downloads\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

children=()
pid=""
cleanup() {
    local status=$?
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    for child in "${children[@]}"; do
        kill "$child" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [[ -n "${BENCH_KEEP:-}" ]]; then
        echo "Kept $run" >&2
    else
        rm -rf "$run"
    fi
    exit "$status"
}
trap cleanup EXIT

openbox --sm-disable >"$run/openbox.log" 2>&1 &
children+=($!)
xcompmgr >"$run/xcompmgr.log" 2>&1 &
children+=($!)

# A sound server of its own, with one output and one input, for the mixer and the devices.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse-native auth-anonymous=1" \
    -L "module-null-sink sink_name=soak_speakers" \
    -L "module-null-source source_name=soak_microphone" 2>"$run/pulse.log" &
children+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"

# The tray host's side: a python3-dbusmock watcher that takes the icon's registration.
watcher=org.kde.StatusNotifierWatcher
/usr/bin/python3 -m dbusmock "$watcher" /StatusNotifierWatcher "$watcher" >"$run/watcher.log" 2>&1 &
children+=($!)
mock() { gdbus call --session -d "$watcher" -o /StatusNotifierWatcher -m "org.freedesktop.DBus.Mock.$1" "${@:2}" >/dev/null; }
for ((i = 0; i < 100; i++)); do
    mock AddProperty "$watcher" IsStatusNotifierHostRegistered '<true>' 2>/dev/null && break
    sleep 0.1
done
mock AddProperty "$watcher" ProtocolVersion '<0>'
mock AddMethod "$watcher" RegisterStatusNotifierItem s '' ''
for ((i = 0; i < 50; i++)); do
    [[ -S "$XDG_RUNTIME_DIR/pulse-native" ]] && break
    sleep 0.1
done

# A calendar with a meeting later today and one tomorrow, so the calendar has something to show.
stamp() { date -u -d "$1" +%Y%m%dT%H%M%SZ; }
event() {
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//soak//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nSUMMARY:%s\r\nDTSTART:%s\r\nDTEND:%s\r\nURL:https://meet.example.org/%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
        "$1" "$2" "$(stamp "$3")" "$(stamp "$3 30 minutes")" "$1" >"$calendars/work/$1.ics"
}
event standup "Stand-up" "now 3 hours"
event review "Design review" "tomorrow 10:00"

# Fresh settings: the welcome already seen, every module on, statuses accepted and every system
# event announced.
moduleIDs=(serverMonitor portManager screenshots windowLayouts audioMixer shipments tools calendar devices shelf
    statusBoard prompter turkey)
{
    echo '{'
    echo '  "onboarding.completed": true,'
    echo '  "notch.announcesDownloads": true,'
    echo '  "notch.announcesNetworkChanges": true,'
    echo '  "notch.announcesPowerChanges": true,'
    echo '  "notch.announcesDeviceUsage": true,'
    echo "  \"calendar.folder\": \"$calendars\","
    for id in "${moduleIDs[@]}"; do
        echo "  \"module.$id.enabled\": true,"
    done
    echo '  "statusBoard.acceptsStatuses": true'
    echo '}'
} >"$XDG_CONFIG_HOME/brimvale/defaults.json"

# Bases of the other clients' windows (window manager, compositor, root), taken before the
# application starts; every other window on the display is the application's, on
# whichever of its connections it made it.
for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# Xvfb's resource mask with its default client limit: the low 21 bits of an id are the client's own.
mask=0x1fffff
windowIDs() { xwininfo -root -tree | grep -o '^ *0x[0-9a-f]*' || true; }
declare -A otherBase=()
for id in $(windowIDs); do otherBase[$((id & ~mask))]=1; done
countWindows() {
    local id count=0
    for id in $(windowIDs); do
        [[ -n ${otherBase[$((id & ~mask))]:-} ]] || count=$((count + 1))
    done
    echo "$count"
}

objectsFile="$run/objects"
BRIMVALE_OBJECT_COUNT_FILE="$objectsFile" "$program" >"$run/brimvale.log" 2>&1 &
pid=$!

alive() {
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "brimvale ended during the run; its log:" >&2
        tail -n 50 "$run/brimvale.log" >&2
        pid=""
        exit 1
    fi
}
nameOwned() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
        com.tessmerrow.brimvale 2>/dev/null | grep -q true
}
for ((i = 0; i < 200; i++)); do
    nameOwned && break
    alive
    sleep 0.1
done
nameOwned || { echo "brimvale did not take its bus name" >&2; exit 1; }

read -r width height < <(xdotool getdisplaygeometry)
restX=300 restY=$((height - 280))
islandX=$((width / 2)) islandY=12
xdotool mousemove "$restX" "$restY"

# Relative device moves in steps of about one frame, as a hand on a mouse makes them.
glide() {
    local dx=$(($3 - $1)) dy=$(($4 - $2)) steps=24 moves=() i x=0 y=0 nx ny
    for ((i = 1; i <= steps; i++)); do
        nx=$((dx * i / steps)) ny=$((dy * i / steps))
        moves+=(mousemove_relative -- "$((nx - x))" "$((ny - y))" sleep 0.016)
        x=$nx y=$ny
    done
    xdotool "${moves[@]}"
}

automation() {
    gdbus call --session -d com.tessmerrow.brimvale -o /com/tessmerrow/brimvale/Automation \
        -m "com.tessmerrow.brimvale.Automation.$1" "${@:2}" >/dev/null 2>>"$run/drive.log" || true
}
otherPages=(serverMonitor portManager screenshots windowLayouts audioMixer shipments tools calendar devices shelf prompter
    turkey)
sources=(ci deploy backup tests agent)
states=(running waiting done failed info running done)
postStatus() {
    local n=$1 source=${sources[$(($1 % 5))]} state=${states[$(($1 / 5 % 7))]}
    "$program" status --source "$source" --state "$state" --title "$source step $n" \
        --detail "pass $((n / 35)) of the soak, $state" --key "job$((n / 5 % 3))" >/dev/null 2>>"$run/drive.log" || true
}
download() {
    local name="report-$1.pdf"
    head -c $((20000 + $1 % 7 * 1000)) /dev/urandom >"$downloads/$name.part"
    sleep 1
    mv "$downloads/$name.part" "$downloads/$name"
    # The folder stays small: what arrived two minutes ago goes.
    find "$downloads" -name 'report-*.pdf' -mmin +2 -delete
}
settingsWindows() { xdotool search --all --pid "$pid" --onlyvisible --name '^Brimvale Settings$' 2>/dev/null || true; }

# Qt's shared thread pool keeps an idle thread for 30 s, longer than the quiet part of a minute,
# so how many are alive at a sample depends on the last burst. Each is two QObjects (the thread
# and its event dispatcher) and holds the dispatcher's wake-up descriptor; the checks compare
# what is left beside them.
samples=()
sample() {
    local status kb fds threads pooled windows objects
    status="/proc/$pid/status"
    kb="$(awk '/^VmRSS:/ { print $2 }' "$status")"
    threads="$(awk '/^Threads:/ { print $2 }' "$status")"
    pooled="$(cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -c '^Thread (pooled)$' || true)"
    fds="$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)"
    windows="$(countWindows)"
    objects="$(cat "$objectsFile" 2>/dev/null || echo '?')"
    samples+=("$1 $kb $fds $threads $pooled $windows $objects")
    printf '%6s %10.1f %6d %8d %7d %8d %8s\n' "$1" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$fds" "$threads" \
        "$pooled" "$windows" "$objects"
}

echo "Soak of $minutes minutes, warm-up $warmup; one sample a minute after a quiet 10 s:"
printf '%6s %10s %6s %8s %7s %8s %8s\n' minute "RSS (MB)" fds threads pooled windows objects
statusCount=0 downloadCount=0 tab=0 open=0
start=$(date +%s)
sample 0
for ((second = 1; second <= minutes * 60; second++)); do
    # Keep to the schedule however long a step took.
    now=$(($(date +%s) - start))
    ((now < second)) && sleep "$((second - now))"
    alive
    inMinute=$((second % 60))
    if ((inMinute == 0)); then
        sample "$((second / 60))"
        continue
    fi
    ((inMinute >= 50)) && continue
    if ((inMinute == 48)); then
        # The minute's last peek is always of one kind, as the island keeps the last peek's view.
        "$program" status --source soak --state done --title "minute $((second / 60 + 1)) done" --key minute \
            >/dev/null 2>>"$run/drive.log" &
        statusCount=$((statusCount + 1))
    elif ((second % 2 == 0)); then
        postStatus "$statusCount" &
        statusCount=$((statusCount + 1))
    fi
    case $((second % 10)) in
    1) glide "$restX" "$restY" "$islandX" "$islandY"; open=1 ;;
    3 | 5) if ((open)); then
        # Every minute ends on the same page, so that the samples compare like with like; the
        # other changes go round the other pages.
        change=$((inMinute / 10 * 2 + (inMinute % 10 == 5)))
        page=statusBoard
        ((change < 9)) && page=${otherPages[$(((second / 60 * 9 + change) % ${#otherPages[@]}))]}
        automation Perform OpenIslandIntent "{'module': <'$page'>}"
        tab=$((tab + 1))
    fi ;;
    6) glide "$islandX" "$islandY" "$restX" "$restY"; open=0 ;;
    esac
    if ((second % 30 == 5)); then
        download "$downloadCount" &
        downloadCount=$((downloadCount + 1))
    fi
    if ((inMinute == 20)); then
        (pacat --playback --raw --rate=44100 --channels=2 --client-name=soak-chime </dev/zero & chime=$!
         sleep 3; kill "$chime" 2>/dev/null; wait "$chime" 2>/dev/null) &
    fi
    # The settings window: opened as a second launch opens it, closed by its close button.
    if ((second % 300 == 130)); then
        gdbus call --session -d com.tessmerrow.brimvale -o /com/tessmerrow/brimvale -m com.tessmerrow.brimvale.Reopen \
            >/dev/null 2>>"$run/drive.log" || echo "Reopen failed at $second s" >>"$run/drive.log"
    fi
    if ((second % 300 == 145)); then
        windows="$(settingsWindows)"
        [[ -z $windows ]] && echo "no settings window at $second s" >>"$run/drive.log"
        for window in $windows; do "$closer" "$window" 2>>"$run/drive.log" || true; done
    fi
done
for job in $(jobs -p); do
    [[ $job == "$pid" || " ${children[*]} " == *" $job "* ]] || wait "$job" 2>/dev/null || true
done

echo
if [[ -s $run/drive.log ]]; then
    echo "Driving notes (first lines):"
    head -n 10 "$run/drive.log" | sed 's/^/  /'
fi
read -r _ kb0 fd0 th0 pool0 win0 obj0 <<<"${samples[$warmup]}"
read -r _ kb1 fd1 th1 pool1 win1 obj1 <<<"${samples[-1]}"
missed=0
growth() { # NAME BEFORE AFTER
    local verdict=ok
    [[ $2 == "$3" ]] || { verdict="DID NOT RETURN"; missed=1; }
    printf '  %-12s %8s -> %-8s (%+d) %s\n' "$1" "$2" "$3" "$(($3 - $2))" "$verdict"
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "Growth from minute $warmup to minute $minutes:"
deltaKB=$((kb1 - kb0))
verdict=ok
((deltaKB < memoryTargetMB * 1024)) || { verdict="OVER TARGET"; missed=1; }
printf '  %-12s %8s -> %-8s (%+.2f MB; target: under %d MB) %s\n' "RSS (MB)" "$(mb "$kb0")" "$(mb "$kb1")" \
    "$(awk -v k="$deltaKB" 'BEGIN { print k / 1024 }')" "$memoryTargetMB" "$verdict"
echo "  (descriptors, threads and objects without the shared pool's idle threads: $pool0 then $pool1)"
growth descriptors "$((fd0 - pool0))" "$((fd1 - pool1))"
growth threads "$((th0 - pool0))" "$((th1 - pool1))"
growth windows "$win0" "$win1"
if [[ $obj0 == '?' || $obj1 == '?' ]]; then
    echo "  objects      not counted (the application wrote no count)"
    missed=1
else
    growth objects "$((obj0 - 2 * pool0))" "$((obj1 - 2 * pool1))"
fi
echo "Statuses posted: $statusCount; downloads: $downloadCount; tab changes: $tab"
((missed == 0)) || exit 2
