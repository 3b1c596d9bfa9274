#!/usr/bin/env bash
# Kills `stackyard sim --bot` with SIGKILL at random moments, KILLS times, on one data folder, and
# checks after each kill that the save and preferences files are whole: once a file exists it
# is never found missing (a kill may leave the old file or the new one, nothing else), the next
# start reads both without a warning about an unusable file and without starting a fresh record
# over a saved one, and no file is ever set aside. The bot plays on from wherever the last run
# was killed, through both levels in turn, so kills land in level changes and upgrades too.
#   kill_during_save.sh STACKYARD_BINARY KILLS [MAX_DELAY_SECONDS]
set -uo pipefail
bin="$1"; kills="$2"; maxDelay="${3:-1.5}"
data="$(mktemp -d "${TMPDIR:-/tmp}/stackyard-kill-XXXXXX")"
trap 'rm -rf "$data"' EXIT
save="$data/SaveData/GameData.json"
prefs="$data/prefs.json"
hadSave=0; hadPrefs=0; intactSave=0; intactPrefs=0; failures=0; finished=0

fail() { echo "kill $1: $2" >&2; failures=$((failures + 1)); }

for ((i = 1; i <= kills; i++)); do
  # The previous kill's files are what this start reads: its log says whether they were whole.
  "$bin" sim --bot --until level-complete --levels 1000 --seconds 1000000 --stall-seconds 0 \
    --no-progress --data-dir "$data" >/dev/null 2>"$data/run.log" &
  pid=$!
  # A random moment: from the very start (reading, first save) to well into play.
  sleep "$(awk -v seed="$RANDOM$i" -v max="$maxDelay" 'BEGIN { srand(seed); printf "%.3f", rand() * max }')"
  if ! kill -KILL "$pid" 2>/dev/null; then finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null

  if grep -qE "is unusable|is unreadable|starting from a new record" "$data/run.log"; then
    fail "$i" "the start after the previous kill did not read the files: $(grep -m1 -E "unusable|unreadable|new record" "$data/run.log")"
  fi
  if compgen -G "$data/SaveData/GameData.json.bad*" >/dev/null || compgen -G "$data/prefs.json.bad*" >/dev/null; then
    fail "$i" "a file was set aside: $(ls "$data" "$data/SaveData")"
    rm -f "$data"/SaveData/GameData.json.bad* "$data"/prefs.json.bad*
  fi
  if [ -f "$save" ]; then hadSave=1; intactSave=$((intactSave + 1)); elif [ $hadSave = 1 ]; then fail "$i" "the save file is gone"; fi
  if [ -f "$prefs" ]; then hadPrefs=1; intactPrefs=$((intactPrefs + 1)); elif [ $hadPrefs = 1 ]; then fail "$i" "the preferences file is gone"; fi
done

# One last start reads what the last kill left.
"$bin" sim --seconds 0.1 --no-progress --data-dir "$data" >/dev/null 2>"$data/run.log"
if grep -qE "is unusable|is unreadable|starting from a new record" "$data/run.log"; then
  fail "last" "the final start did not read the files: $(grep -m1 -E "unusable|unreadable|new record" "$data/run.log")"
fi
echo "kill during save: $kills kills ($finished runs had ended before their kill); save file present and read back after $intactSave, preferences after $intactPrefs; $failures failures"
[ $failures -eq 0 ]
