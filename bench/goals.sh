#!/usr/bin/env bash
# The speed goals, each measured now: figure, now, goal. Instruction counts come from callgrind
# (idle_world runs itself under it when valgrind is on the PATH), so they do not depend on how
# busy the machine is; the timed figures do, and are the best of three runs.
#   bench/goals.sh [build dir, default build/release]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
idle="$build/bench/idle_world"
bin="$build/stackyard"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" | head -1; }
best() { sort -g | head -1; }
most() { sort -g | tail -1; }

rows=()
row() { rows+=("$1|$2|$3|$4"); }
verdict() {  # now, goal, lower|higher
  awk -v n="$1" -v g="$2" -v w="$3" 'BEGIN { if (n == "") { print "not measured"; exit }
    ok = (w == "lower") ? (n + 0 <= g + 0) : (n + 0 >= g + 0); print ok ? "met" : "not met" }'
}

ref64="$("$idle" n=64 rules=reference | grep '^RESULT')"
game64="$("$idle" n=64 | grep '^RESULT')"
game1024="$("$idle" n=1024 | grep '^RESULT')"
allocs=0
for n in 0 4 16 64; do
  a="$("$idle" n=$n --no-callgrind | grep '^RESULT' | field run_allocs_per_item)"
  # A run that printed nothing leaves the figure unmeasured rather than counted as 0.
  if [ -z "$a" ]; then allocs=""; break; fi
  allocs="$(printf '%s\n%s\n' "$allocs" "$a" | most)"
done
v="$(echo "$ref64" | field instr_per_frame)"; row "idle_world rules=reference N=64, instructions per frame (whole process)" "$v" 2000 "$(verdict "$v" 2000 lower)"
v="$(echo "$game64" | field instr_per_frame)"; row "idle_world N=64 (game rules), instructions per frame (frame loop)" "$v" 1500 "$(verdict "$v" 1500 lower)"
v="$(echo "$game1024" | field instr_per_frame)"; row "idle_world N=1024 (game rules), instructions per frame (frame loop)" "$v" 8000 "$(verdict "$v" 8000 lower)"
row "heap allocations per spawned item, whole run, N <= 64 (worst N)" "$allocs" 0 "$(verdict "$allocs" 0 lower)"

speed=""
startup=""
for i in 1 2 3; do
  s="$("$bin" sim --bot --seconds 600 --no-progress --data-dir "$scratch/bot$i" 2>/dev/null | sed -n 's/^speed-up: \([0-9.]*\)x.*/\1/p')"
  speed="$(printf '%s\n%s\n' "$speed" "$s" | grep . | most)"
  u="$("$bin" sim --seconds 1 --no-progress --data-dir "$scratch/start$i" 2>/dev/null | sed -n 's/^start-up: \([0-9.]*\) ms.*/\1/p')"
  startup="$(printf '%s\n%s\n' "$startup" "$u" | grep . | best)"
done
row "sim --bot --seconds 600, speed-up (x real time, best of 3)" "$speed" 20000 "$(verdict "$speed" 20000 higher)"
row "headless start-up, JVM on: launch to first frame (ms, best of 3)" "$startup" 8 "$(verdict "$startup" 8 lower)"

first=""
if command -v xvfb-run >/dev/null && [ -x "$build/stackyard-play" ]; then
  for i in 1 2 3; do
    f="$(timeout 120 xvfb-run -a "$bin" play --data-dir "$scratch/win$i" --quit-after 0.5 2>/dev/null |
         sed -n 's/^play: first frame shown \([0-9.]*\) ms.*/\1/p')"
    first="$(printf '%s\n%s\n' "$first" "$f" | grep . | best)"
  done
fi
row "window, first frame shown (ms after launch, Xvfb, best of 3)" "$first" 100 "$(verdict "$first" 100 lower)"

printf '\n%-72s %12s %8s  %s\n' "figure" "now" "goal" ""
for r in "${rows[@]}"; do
  IFS='|' read -r name now goal verdict <<<"$r"
  printf '%-72s %12s %8s  %s\n' "$name" "${now:--}" "$goal" "$verdict"
done
