#!/usr/bin/env bash
# `make serve` as the README shows it, on a free port of 127.0.0.1 (SERVE_ARGS="--port 0"): waits
# for its "serving … at http://…/" line, fetches the page and the .wasm through it and compares
# them with build/web/site, then stops the server. Run after `make test-web` (CI), which built
# the site, so make's own steps are quick.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp -d "${TMPDIR:-/tmp}/stackyard-serve-XXXXXX")
server=
stop() {
  if [ -n "$server" ]; then
    kill -- -"$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$out"
}
trap stop EXIT
# A session of its own, so that the stop reaches node under make.
setsid make --no-print-directory serve SERVE_ARGS="--port 0" >"$out/log" 2>&1 &
server=$!
url=
for _ in $(seq 600); do
  url=$(sed -n 's|^serving .* at \(http://127\.0\.0\.1:[0-9]*/\) (Ctrl-C stops)$|\1|p' "$out/log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "serve: make serve printed no address:" >&2
  cat "$out/log" >&2
  exit 1
fi
node --input-type=module - "$url" build/web/site <<'EOF'
const [url, site] = process.argv.slice(2);
const fs = await import("node:fs");
for (const name of ["index.html", "stackyard.wasm"]) {
  const res = await fetch(url + (name === "index.html" ? "" : name));
  const body = Buffer.from(await res.arrayBuffer());
  if (res.status !== 200 || !body.equals(fs.readFileSync(`${site}/${name}`))) {
    console.error(`serve: ${url}${name} answered ${res.status} with ${body.length} bytes, not the site's file`);
    process.exit(1);
  }
  console.log(`serve: ${url}${name} ${res.status}, ${body.length} bytes, ${res.headers.get("content-type")}`);
}
EOF
