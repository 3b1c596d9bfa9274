#!/usr/bin/env bash
# The README's install lines, run as written into a temporary root: `make install
# PREFIX=/opt/stackyard` (with DESTDIR) and `cmake --install build/release --prefix DIR`; each
# installed tree plays the bot's two minutes from /, with no path of the build tree to lean on.
# Then the README's way to watch without a display, `xvfb-run -a build/release/stackyard play
# --bot`, for a few seconds (--quit-after). Leaves nothing behind.
#   run_make_install.sh        (from `make test-install`, after the release build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/stackyard-install-XXXXXX")
trap 'rm -rf "$root"' EXIT
cd "$repo"

make --no-print-directory install PREFIX=/opt/stackyard DESTDIR="$root/dest" >"$root/install.log" 2>&1 &&
  cmake --install build/release --prefix "$root/prefix" >>"$root/install.log" 2>&1 ||
  { cat "$root/install.log" >&2; exit 1; }

for tree in "$root/dest/opt/stackyard" "$root/prefix"; do
  for f in bin/stackyard bin/stackyard-play share/stackyard/assets/scenes/boot.json share/stackyard/assets/levels/world0.json; do
    [ -e "$tree/$f" ] || { echo "install: $tree/$f is missing" >&2; exit 1; }
  done
  data=$(mktemp -d "$root/data-XXXXXX")
  (cd / && env -u STACKYARD_ASSETS_DIR -u STACKYARD_JAVA_CLASSPATH STACKYARD_DATA_DIR="$data" \
    "$tree/bin/stackyard" sim --bot --seconds 120 2>"$data.log" >"$data.report") || {
    echo "install: $tree/bin/stackyard failed:" >&2
    cat "$data.report" "$data.log" >&2
    exit 1
  }
  grep -q "node 0 area 0 " "$data.report" || { echo "install: the bot bought nothing from $tree" >&2; exit 1; }
  echo "install: $tree/bin/stackyard played from / ($(grep -c ' price ' "$data.report") purchases)"
done

# The window under a virtual display, with the save in the temporary root. xvfb-run's exit code
# 5 with its own "problem while cleaning up temporary directory" is its clean-up failing after
# the game ended, not the game; the game's last line must be there all the same.
export STACKYARD_DATA_DIR="$root/play-data"
status=0
xvfb-run -a build/release/stackyard play --bot --quit-after 5 >"$root/play.log" 2>&1 || status=$?
cleanup_only=false
[ "$status" -eq 5 ] && grep -q "problem while cleaning up temporary directory" "$root/play.log" && cleanup_only=true
if ! grep -q "^play: [0-9]* frames in" "$root/play.log" || { [ "$status" -ne 0 ] && ! $cleanup_only; }; then
  echo "install: xvfb-run -a build/release/stackyard play --bot exited $status:" >&2
  cat "$root/play.log" >&2
  exit 1
fi
echo "install: $(grep "^play: [0-9]* frames in" "$root/play.log") under xvfb-run (exit $status)"
