#!/usr/bin/env bash
# Prints why each skipped test of the last ctest run was skipped: ctest lists their names only.
#   skip_reasons.sh BUILD_DIR
log="${1:?build folder}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^\[ RUN      \] / { reason = ""; inSkip = 0; next }
  / Skipped$/ { inSkip = 1; next }
  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    name = $4
    printf "skipped %s: %s\n", name, (reason == "" ? "(no reason given)" : reason)
    inSkip = 0; next
  }
  inSkip && NF { reason = (reason == "" ? $0 : reason "; " $0) }
' "$log"
