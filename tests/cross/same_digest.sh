#!/usr/bin/env bash
# The bot plays World 0 to its end with fixed seeds on the host (x86-64) and on the cross-built
# binary (aarch64, under its emulator): the frame count and the economy's digest must be equal,
# or a phone would play another game than the desktop for the same seed.
#   same_digest.sh HOST_BINARY TARGET_LAUNCHER...
set -euo pipefail
host=$1
shift
target=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run NAME SEED COMMAND...: prints "frames: N" and "digest: X"
  local name=$1 seed=$2
  shift 2
  "$@" sim --data-dir "$work/$name-$seed" --seed "$seed" --bot --until level-complete --no-progress \
    >"$work/$name-$seed.out" 2>&1 || { cat "$work/$name-$seed.out" >&2; echo "$name run failed (seed $seed)" >&2; return 1; }
  grep -E '^(frames|digest):' "$work/$name-$seed.out"
}

status=0
for seed in 7 20261223; do
  a=$(run host "$seed" "$host")
  b=$(run target "$seed" "${target[@]}")
  echo "seed $seed: host $(echo $a) | target $(echo $b)"
  [ -n "$a" ] && [ "$a" = "$b" ] || { echo "seed $seed: the runs differ" >&2; status=1; }
done
exit $status
