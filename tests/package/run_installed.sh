#!/usr/bin/env bash
# Unpacks the Debian package into a temporary root and runs it from / as a user would, with no
# path of the build tree to lean on: the bot's two minutes headless, then a screenshot of the
# window under an X server of its own. Leaves nothing behind.
#   run_installed.sh PACKAGE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "${1:?folder of the .deb}"/stackyard_*.deb | head -1)
root=$(mktemp -d "${TMPDIR:-/tmp}/stackyard-package-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
echo "package: $(basename "$deb") unpacked into $root"
for f in usr/bin/stackyard usr/bin/stackyard-play usr/share/stackyard/assets/scenes/boot.json; do
  [ -e "$root/$f" ] || { echo "package: $f is missing" >&2; exit 1; }
done
cd /
export STACKYARD_DATA_DIR="$root/data"
unset STACKYARD_ASSETS_DIR STACKYARD_JAVA_CLASSPATH
"$root/usr/bin/stackyard" sim --bot --seconds 120 | tee "$root/report.txt"
grep -q "node 0 area 0" "$root/report.txt" || { echo "package: the bot bought nothing" >&2; exit 1; }
"$here/../app/scripts/with_xvfb.sh" "$root/usr/bin/stackyard-play" play --bot --screenshot "$root/shot.png" --after 10 --quit
[ -s "$root/shot.png" ] || { echo "package: no screenshot" >&2; exit 1; }
echo "package: ran from / with its own assets; screenshot $(stat -c %s "$root/shot.png") bytes"
