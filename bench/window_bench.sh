#!/usr/bin/env bash
# The window's frame-time bar: 1,000 items lying on ten piles, most of them in view, drawn at
# 720x1280 (a phone held upright) on Mesa's software renderer under Xvfb.
#   bench/window_bench.sh [path/to/stackyard] [frames]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/release/stackyard}"
frames="${2:-1200}"
exec xvfb-run -a -s "-screen 0 720x1280x24" "$bin" play --window 720x1280 \
  --sample-level "$here/window_bench_level.json" --bench-items 1000 --bench-frames "$frames"
