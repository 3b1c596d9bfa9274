#!/usr/bin/env bash
# Under a window manager, as a person would: the bot plays, another window takes the focus, the
# game window comes back, is minimised, comes back. Prints the game's output, then one line per
# pause with the CPU ticks (1/100 s) the game used while it lay paused:
#   idle-ticks <phase> <ticks>
# Every step waits for what the game says it did (its "paused at" / "resumed at" lines), never a
# fixed time for another window to take the focus. Run it inside an X server (with_xvfb.sh);
# needs openbox and xdotool.
#   focus_pause.sh STACKYARD_BINARY SAMPLE_LEVEL WORK_DIR
set -u
bin="$1"; level="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
openbox --startup "touch '$work/wm-ready'" >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT

# Waits until FILE exists, or holds COUNT lines with PATTERN; gives up after 30 s.
wait_for() {
  local file=$1 pattern=${2:-} count=${3:-1} i
  for ((i = 0; i < 600; ++i)); do
    if [ -z "$pattern" ]; then
      [ -e "$file" ] && return 0
    elif [ "$(grep -c -- "$pattern" "$file" 2>/dev/null)" -ge "$count" ]; then
      return 0
    fi
    sleep 0.05
  done
  echo "gave up waiting for ${pattern:-$file} (${count}x)"
  cat "$work/game.out" 2>/dev/null
  exit 1
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU ticks the game uses over one second of lying still.
idle() {
  local a b
  a=$(ticks "$game"); sleep 1; b=$(ticks "$game")
  echo "idle-ticks $1 $((b - a))" >>"$work/idle"
}

wait_for "$work/wm-ready"
# Without ads: the app-open ad shown on each return would hold the game time still. The game
# flushes each line this script waits for (no stdbuf: its preloaded library stops a sanitizer
# build at start). The time limit only guards against a hang; the script closes the window.
STACKYARD_DATA_DIR="$work/game" "$bin" play --no-ads --bot --window 270x480 --quit-after 60 \
  >"$work/game.out" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
wait_for "$work/game.out" "first frame shown"
sleep 1  # a little play before the first pause

# Another window opens and takes the focus for a while.
STACKYARD_DATA_DIR="$work/other" "$bin" play --sample-level "$level" --window 160x160 --quit-after 3 \
  >"$work/other.out" 2>&1 &
other=$!
wait_for "$work/game.out" "play: paused at" 1
idle focus
wait "$other"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
wait_for "$work/game.out" "play: resumed at" 1
sleep 1  # play between the pauses

xdotool windowminimize --sync "$win" >/dev/null 2>&1
wait_for "$work/game.out" "play: paused at" 2
idle minimise
xdotool windowactivate --sync "$win" >/dev/null 2>&1
wait_for "$work/game.out" "play: resumed at" 2

# Closing the window as a player does: the quit events run and the game exits 0.
kill -TERM "$game"
wait "$game"
echo "exit $?"
cat "$work/game.out" "$work/idle"
