// The web build's figures in headless Chromium (WebGL2 on SwiftShader), at 360x640 CSS pixels
// and a device pixel ratio of 2 (a 720x1280 drawing buffer):
// - frame times with every area bought and 1,000 items on the piles: the frame's own work
//   (engine step, scene walk, GL calls) and the time between frames, mean and p99; as the page
//   draws (large batches merged into one draw) and with every batch instanced (the desktop's
//   way, which SwiftShader runs as a draw per instance);
// - page load to the first frame of play, over fresh loads;
// - the .wasm's size, raw and compressed (gzip -9 and brotli), as a server would send it.
// Run by `make bench-web`; STACKYARD_BENCH_FRAMES and STACKYARD_BENCH_LOADS change the counts.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { launch, openGame, root, serve, status } from "../tests/web/web_page.mjs";

const frames = Number(process.env.STACKYARD_BENCH_FRAMES || 600);
const loads = Number(process.env.STACKYARD_BENCH_LOADS || 5);
const site = path.join(root, "build/web/site");

const wasm = fs.readFileSync(path.join(site, "stackyard.wasm"));
const gzip = zlib.gzipSync(wasm, { level: 9 }).length;
const brotli = zlib.brotliCompressSync(wasm, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`wasm: ${mb(wasm.length)} MB raw, ${mb(gzip)} MB gzip -9, ${mb(brotli)} MB brotli 11`);
const data = fs.statSync(path.join(site, "stackyard.data")).size;
const js = fs.statSync(path.join(site, "stackyard.js")).size;
console.log(`page: stackyard.js ${mb(js)} MB, stackyard.data ${mb(data)} MB (level files and font)`);

const server = await serve();
const browser = await launch();
try {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.context.newPage();
    const s = await openGame(page, server.url + "?seed=" + (i + 1));
    times.push(s.firstFrameMs);
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`page load to the first frame of play: median ${times[times.length >> 1].toFixed(0)} ms ` +
              `(${times.map((t) => t.toFixed(0)).join(", ")} ms over ${loads} loads)`);

  // As the page draws (large batches merged), then every batch instanced as the desktop draws.
  for (const [query, how] of [["", "merged"], ["&instanced", "instanced"]]) {
    const page = await browser.context.newPage();
    await openGame(page, server.url + `?bench-items=1000&bench-frames=${frames}${query}`);
    await page.waitForFunction(() => { const b = Module.status().bench; return b && b.frames >= b.wanted; },
                               null, { timeout: 600000, polling: 250 });
    const b = (await status(page)).bench;
    const f = (x) => x.toFixed(2);
    console.log(`frame with ${b.items} items (${how}, ${b.drawn} of ${b.instances} instances drawn in ${b.drawCalls} draws), ` +
                `${b.frames} frames: work mean ${f(b.workMeanMs)} ms, p99 ${f(b.workP99Ms)} ms; ` +
                `frame to frame mean ${f(b.frameMeanMs)} ms, p99 ${f(b.frameP99Ms)} ms (${b.fps.toFixed(1)} fps)`);
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}
