#!/usr/bin/env node
// Serves the web build (build/web/site) for a browser: `make serve`, or
//   node scripts/serve_web.mjs [--host ADDRESS] [--port N] [--dir FOLDER]
// Only this machine can reach it unless --host names another address on purpose (0.0.0.0 for
// a phone on the same network). Read-only: files under the folder, nothing else.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = { host: "127.0.0.1", port: 8080, dir: path.join(root, "build/web/site") };
const usage = "usage: serve_web.mjs [--host ADDRESS] [--port N] [--dir FOLDER]\n" +
  "  --host  address to listen on (default 127.0.0.1: this machine only; 0.0.0.0 for a phone\n" +
  "          on the same network)\n  --port  port (default 8080; 0 picks a free one)\n" +
  "  --dir   folder to serve (default build/web/site)\n";
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  if (a === "-h" || a === "--help") { process.stdout.write(usage); process.exit(0); }
  const key = a.replace(/^--/, "");
  if (!["host", "port", "dir"].includes(key) || i + 1 >= args.length) {
    process.stderr.write(`serve_web: unknown or incomplete option ${a}\n${usage}`);
    process.exit(2);
  }
  options[key] = args[++i];
}
const port = Number(options.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  process.stderr.write(`serve_web: --port wants a number from 0 to 65535, not ${options.port}\n`);
  process.exit(2);
}
const dir = path.resolve(options.dir);
if (!fs.existsSync(path.join(dir, "index.html"))) {
  process.stderr.write(`serve_web: ${dir}/index.html is missing: run \`make web\` first\n`);
  process.exit(1);
}

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png", ".ico": "image/x-icon",
};

const server = http.createServer((req, res) => {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith("/")) name += "index.html";
  // Nothing outside the folder: the resolved path must stay under it.
  const file = path.resolve(dir, "." + name);
  if (file !== dir && !file.startsWith(dir + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": st.size,
      // A new build is picked up on reload.
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") res.end();
    else fs.createReadStream(file).pipe(res);
  });
});
server.on("error", (e) => {
  process.stderr.write(`serve_web: cannot listen on ${options.host}:${port}: ${e.message}\n`);
  process.exit(1);
});
server.listen(port, options.host, () => {
  const a = server.address();
  const shown = a.family === "IPv6" ? `[${a.address}]` : a.address;
  process.stdout.write(`serving ${dir} at http://${shown}:${a.port}/ (Ctrl-C stops)\n`);
});
