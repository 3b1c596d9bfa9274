#!/usr/bin/env bash
# A designer's live reload, as a person does it under a window manager: play a copy of World 0,
# edit the file (the ground turns blue) and press F9, then break the file and press F9 again.
# F12 writes a screenshot before the edit (1), after the good edit (2) and after the bad one (3)
# into the data folder. Prints the game's output.
# Run it inside an X server (xvfb-run); needs openbox and xdotool.
#   reload_level.sh STACKYARD_BINARY LEVELS_DIR WORK_DIR
set -u
bin="$1"; levels="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
level="$work/world0.json"
cp "$levels/world0.json" "$level"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 0.5

STACKYARD_DATA_DIR="$work/game" "$bin" play --no-ads --level-file "$level" --window 270x480 --quit-after 40 \
  >"$work/game.out" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
press() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key --clearmodifiers "$1"
}
# Past the loading screen (5 s of game time) into the level.
sleep 8
press F12
sleep 1

sed -i 's/"ground": {"size": \[\([0-9, ]*\)\], "color": \[[0-9., ]*\]/"ground": {"size": [\1], "color": [0.1, 0.2, 0.9]/' "$level"
grep -q '"color": \[0.1, 0.2, 0.9\]' "$level" || echo "the edit did not take"
press F9
sleep 2
press F12
sleep 1

# Half the file: no longer JSON.
head -c 300 "$level" >"$level.half" && mv "$level.half" "$level"
press F9
sleep 1.5
press F12
sleep 1.5

kill -TERM "$game" 2>/dev/null
wait "$game"
echo "exit $?"
cat "$work/game.out"
