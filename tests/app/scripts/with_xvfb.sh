#!/usr/bin/env bash
# Runs a command under an X server of its own and exits with the command's exit code, nothing
# else: the server's start and clean-up can fail a run only by not starting at all (exit 125).
#   with_xvfb.sh [-s WxHxD] COMMAND [ARGS...]
# The server picks a free display itself (-displayfd) and says which once it takes connections,
# so nothing waits a fixed time; it is stopped and its files are gone when the command ends.
set -u
screen=600x1000x24
if [ "${1:-}" = "-s" ]; then screen="$2"; shift 2; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/stackyard-x-XXXXXX") || exit 125
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap 'stop; exit 129' HUP INT TERM
# The read ends when the server writes its display number, or with nothing when it dies first.
read -r display <"$dir/display"
if [ -z "${display:-}" ]; then
  echo "with_xvfb.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  stop
  exit 125
fi
DISPLAY=":$display" "$@"
rc=$?
stop
exit "$rc"
