#!/usr/bin/env bash
# Plays 24 hours of game time headless with the bot (both levels in turn, on one data folder),
# samples the process's resident memory every half second, and prints the curve's start, middle
# and end. Fails when memory grows: the end above the early level (after the first tenth of the
# run, once the levels are built) by more than 3 % and 1 MB.
#   soak.sh STACKYARD_BINARY [GAME_SECONDS]
set -uo pipefail
bin="$1"; seconds="${2:-86400}"
data="$(mktemp -d "${TMPDIR:-/tmp}/stackyard-soak-XXXXXX")"
trap 'rm -rf "$data"' EXIT
"$bin" sim --bot --until level-complete --levels 100000 --seconds "$seconds" --stall-seconds 0 --no-progress \
  --data-dir "$data" >"$data/report.txt" 2>"$data/run.log" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$rss" ] && samples+=("$rss")
  sleep 0.5
done
wait "$pid"; rc=$?
cat "$data/report.txt"
n=${#samples[@]}
# Exit 4 is the run's own bound: the levels were still being played when the game time ran out.
if { [ "$rc" -ne 0 ] && [ "$rc" -ne 4 ]; } || [ "$n" -lt 3 ]; then
  echo "soak: the run ended with exit $rc after $n samples" >&2
  tail -5 "$data/run.log" >&2
  exit 1
fi
early=${samples[$((n / 10))]}; middle=${samples[$((n / 2))]}; last=${samples[$((n - 1))]}
peak=0; for s in "${samples[@]}"; do [ "$s" -gt "$peak" ] && peak=$s; done
echo "soak: RSS over $seconds s of game time ($n samples): start ${samples[0]} kB, at a tenth $early kB, middle $middle kB, end $last kB, peak $peak kB"
if [ "$last" -gt $((early + early * 3 / 100 + 1024)) ]; then
  echo "soak: memory grew from $early kB to $last kB" >&2
  exit 1
fi
