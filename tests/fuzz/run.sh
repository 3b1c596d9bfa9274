#!/usr/bin/env bash
# Runs every reader's fuzz target for SECONDS each, on a working copy of its checked-in seed
# corpus, and prints one line per reader with the executions it made. A crash, leak, time-out or
# refusal without a reason fails the run; libFuzzer's reproducer is kept under ARTIFACTS/<reader>/.
#   run.sh FUZZ_BINARY SECONDS [ARTIFACTS]
set -uo pipefail
bin="$1"; seconds="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="${3:-$(dirname "$bin")/artifacts}"
work="$(dirname "$bin")/corpus"
# Whatever a reader writes to the temp folder (a save file's neighbours, a scratch copy) goes to a
# folder of the run's own, removed at the end: a fuzz run leaves nothing in the system's.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/stackyard-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
readers=$(STACKYARD_FUZZ_READER=list "$bin") || { echo "fuzz: cannot list the readers of $bin" >&2; exit 2; }
failed=0
printf '%-16s %12s  %s\n' reader executions result
for reader in $readers; do
  mkdir -p "$out/$reader" "$work/$reader"
  log="$out/$reader/fuzz.log"
  # New inputs go to the working corpus; the checked-in seeds are only read.
  STACKYARD_FUZZ_READER="$reader" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/json.dict" -artifact_prefix="$out/$reader/" -print_final_stats=1 \
    "$work/$reader" "$here/corpus/$reader" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    printf '%-16s %12s  ok\n' "$reader" "${runs:-?}"
  else
    failed=1
    repro=$(ls -t "$out/$reader"/crash-* "$out/$reader"/leak-* "$out/$reader"/timeout-* "$out/$reader"/oom-* 2>/dev/null | head -1)
    printf '%-16s %12s  FAILED (exit %d), reproducer: %s, log: %s\n' "$reader" "${runs:-?}" $rc "${repro:-none}" "$log"
    grep -m5 -E "ERROR|SUMMARY|abort|runtime error" "$log" | sed 's/^/    /'
  fi
done
exit $failed
