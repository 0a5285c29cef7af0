#!/usr/bin/env bash
# A start with a costly document named on the command line, as a user makes it: the real program
# under a display of its own with a window manager, S typed from the keyboard into whatever window
# has the focus (no click, no window named) from the third second on, about once a second. The
# program must be idle soon after the first S: its processor time stops growing.
#
#   keys_at_start.sh PROGRAM DOCUMENT [SECONDS]
#
# SECONDS (default 8): how long the program may still compute after the first S typed once its
# document came in (a slow start, as under the sanitizers, loses the S typed before). Exit code 0 when it went idle in time, 1 when it did not (or never drew), 77 when a
# tool is missing (CTest counts that as skipped). The whole run is bounded: whatever the script started is killed on
# every way out, and by a watchdog of its own if the script itself is killed outright.
set -u
program=$1
document=$2
bound=${3:-8}

for tool in Xvfb openbox xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
if [ ! -x "$program" ] || [ ! -r "$document" ]; then
    echo "missing: $program or $document"
    exit 1
fi

tmp=$(mktemp -d)
pids=()
watchdog=
finish() {
    local code=$?
    trap - EXIT INT TERM HUP
    [ -n "$watchdog" ] && kill -TERM "$watchdog" 2>/dev/null
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill -TERM "${pids[i]}" 2>/dev/null; done
    sleep 0.3
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    if [ "$code" -ne 0 ] && [ "$code" -ne 77 ]; then
        for log in "$tmp"/*.log; do
            [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
        done
    fi
    rm -rf "$tmp"
    exit "$code"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# Settings of this run only.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A display of its own: the server writes the number it took once it accepts connections.
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
echo "$!" >>"$tmp/pids"
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
    echo "the display server did not start"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$tmp/display")"

# Whatever happens to this script, nothing it started outlives the bound.
overall=$((bound + 70))
(
    trap 'kill "$s" 2>/dev/null; exit 0' TERM
    sleep "$overall" &
    s=$!
    wait "$s"
    kill -KILL $(cat "$tmp/pids") 2>/dev/null
    rm -rf "$tmp"
) >/dev/null 2>&1 &
watchdog=$!

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
echo "$!" >>"$tmp/pids"
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# Processor time of a process in clock ticks (user + system), and the clock in milliseconds.
ticks() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || { echo -1; return; }
    stat=${stat##*) }  # the fields after the command name, the state first
    read -r -a f <<<"$stat"
    echo $((f[11] + f[12]))
}
hz=$(getconf CLK_TCK)
ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
seconds() { printf '%d.%02d' $(($1 / 1000)) $(($1 % 1000 / 10)); }

start=$(ms)
"$program" "$document" >"$tmp/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
echo "$program_pid" >>"$tmp/pids"

sleep 3
if [ "$(ticks "$program_pid")" -lt 0 ]; then
    echo "the program ended before S was typed"
    exit 1
fi
echo "window with the focus when S is typed: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo '?')"

# S about once a second. Before each S, until it is found, the script looks for the drawing's
# title, which tells that the document is drawing, or for a window titled with the document's
# name, which tells that the document came in (an S typed while it is read ends its first drawing
# before that drawing shows its title), within 30 s. Idle, once it was: at most 2 ticks of
# processor time over a whole second since.
name=$(basename "$document")
name=${name%.*}
drew=
first_s=$(ms)
drawing_s=$first_s
times=()
samples=()
idle_at=
last_key=-1000000
while :; do
    t_now=$(ms)
    if [ -z "$drew" ]; then
        ((t_now - first_s > 30000)) && break
    elif ((t_now - drawing_s > bound * 1000)); then
        break
    fi
    if ((t_now - last_key >= 1000)); then
        if [ -z "$drew" ] && { xdotool search --limit 1 --name "^presione S para salir\$" ||
            xdotool search --limit 1 --name "$name"; } >/dev/null 2>&1; then
            drew=${#samples[@]}
            drawing_s=$t_now
        fi
        xdotool key s 2>/dev/null
        last_key=$t_now
    fi
    t=$(ticks "$program_pid")
    if [ "$t" -lt 0 ]; then
        echo "the program ended while S was typed"
        exit 1
    fi
    times+=("$t_now")
    samples+=("$t")
    n=${#samples[@]}
    for ((k = n - 2; k >= ${drew:-n}; --k)); do
        if ((t_now - times[k] >= 1000)); then
            ((samples[n - 1] - samples[k] <= 2)) && idle_at=$((times[k] - drawing_s))
            break
        fi
    done
    [ -n "$idle_at" ] && break
    sleep 0.1
done
used=$(ticks "$program_pid")
echo "processor time used: $(seconds $((used * 1000 / hz))) s in $(seconds $(($(ms) - start))) s"
if [ -z "$drew" ]; then
    echo "FAILED: no window showed \"presione S para salir\" or the document's name when S was typed (the document did not come?)"
    exit 1
fi
if [ -z "$idle_at" ]; then
    echo "FAILED: still computing ${bound} s after the first S typed once it came in"
    exit 1
fi
echo "idle $(seconds "$idle_at") s after the first S typed once it came in, $(seconds $((drawing_s - start))) s after the start (no processor time over the following second)"
exit 0
