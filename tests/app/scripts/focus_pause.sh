#!/usr/bin/env bash
# Under a window manager, as a person would: the bot plays, another window takes the focus, the
# game window comes back, is minimised, comes back. Prints the game's output, then one line per
# pause with the CPU ticks (1/100 s) the game used while it lay paused:
#   idle-ticks <phase> <ticks>
# Run it inside an X server (xvfb-run); needs openbox and xdotool.
#   focus_pause.sh STACKYARD_BINARY SAMPLE_LEVEL WORK_DIR
set -u
bin="$1"; level="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 0.5

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU ticks the game uses over one second of lying still.
idle() {
  local a b
  a=$(ticks "$game"); sleep 1; b=$(ticks "$game")
  echo "idle-ticks $1 $((b - a))" >>"$work/idle"
}

# Without ads: the app-open ad shown on each return would hold the game time still.
STACKYARD_DATA_DIR="$work/game" "$bin" play --no-ads --bot --window 270x480 --quit-after 14 >"$work/game.out" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
sleep 3

# Another window opens and takes the focus for a while.
STACKYARD_DATA_DIR="$work/other" "$bin" play --sample-level "$level" --window 160x160 --quit-after 3.5 \
  >"$work/other.out" 2>&1 &
other=$!
sleep 2
idle focus
wait "$other"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 2

xdotool windowminimize --sync "$win" >/dev/null 2>&1
sleep 0.5
idle minimise
xdotool windowactivate --sync "$win" >/dev/null 2>&1

wait "$game"
echo "exit $?"
cat "$work/game.out" "$work/idle"
