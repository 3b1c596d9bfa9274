// What the browser test and the web benchmark share: the page served on 127.0.0.1, the machine's
// Chromium started headless with WebGL2 on SwiftShader, and the game's status read in the page.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");

// playwright-core lives in the build folder (scripts/web_deps installs it there).
export function loadPlaywright() {
  const tools = process.env.STACKYARD_WEB_TOOLS || path.join(root, "build/web/deps/test-tools");
  const require = createRequire(path.join(tools, "package.json"));
  return require("playwright-core");
}

// The browser: $STACKYARD_CHROMIUM, else Chromium's headless shell (what `bootstrap web`
// installs: the same engine without the desktop browser's GTK stack), chromium or
// chromium-browser on PATH, in that order. Never a downloaded one.
export function findChromium() {
  if (process.env.STACKYARD_CHROMIUM) return process.env.STACKYARD_CHROMIUM;
  const dirs = (process.env.PATH || "").split(path.delimiter);
  for (const name of ["chromium-headless-shell", "chromium", "chromium-browser"]) {
    for (const dir of dirs) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error("no Chromium on PATH (bash scripts/bootstrap web installs its headless shell, or set STACKYARD_CHROMIUM)");
}

// Serves the site on a free port of 127.0.0.1; resolves to { url, stop }. The page is served
// from a folder of the run's own (links to the build's files, removed by stop), with the
// deploy-time settings file written there when `settings` is given (an object, or text as it
// is), and with none otherwise, whatever the build folder holds.
export async function serve({ settings, dir = path.join(root, "build/web/site") } = {}) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "stackyard-site-"));
  for (const name of fs.readdirSync(dir))
    if (name !== settingsFile) fs.symlinkSync(path.join(dir, name), path.join(site, name));
  if (settings !== undefined)
    fs.writeFileSync(path.join(site, settingsFile), typeof settings === "string" ? settings : JSON.stringify(settings));
  const remove = () => fs.rmSync(site, { recursive: true, force: true });
  try {
    return await new Promise((resolve, reject) => {
      const child = spawn(process.execPath, [path.join(root, "scripts/serve_web.mjs"), "--port", "0", "--dir", site],
        { stdio: ["ignore", "pipe", "inherit"] });
      // A test that ends the process (a failed import calls process.exit) runs no after()
      // hook; the server would outlive it, hold its stderr open and hang `node --test`.
      const orphaned = () => { child.kill(); remove(); };
      process.on("exit", orphaned);
      child.on("exit", () => process.off("exit", orphaned));
      let out = "";
      child.stdout.on("data", (d) => {
        out += d;
        const m = out.match(/at (http:\/\/\S+\/)/);
        if (m) resolve({ url: m[1], stop: () => { child.kill(); remove(); } });
      });
      child.on("exit", (code) => reject(new Error(`the server stopped (${code}): ${out}`)));
    });
  } catch (e) {
    remove();
    throw e;
  }
}

// The name the page fetches its deploy-time settings from (app/web/web_settings.h).
export const settingsFile = "stackyard-settings.json";

export async function launch() {
  const { chromium } = loadPlaywright();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "stackyard-chromium-"));
  // Chromium's sandbox cannot start as root; everyone else keeps it.
  const asRoot = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !asRoot,
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: false,
    args: [
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      // This machine's network is closed: no background fetches at all.
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      // A page in a headless window counts as visible and keeps its frames coming.
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    ],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

export const status = (page) => page.evaluate(() => Module.status());

// Opens the page and waits for the first frame of play; page errors fail the wait.
export async function openGame(page, url, timeout = 90000) {
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => {
    const s = window.Module && Module.runtimeReady ? Module.status() : null;
    return s && (s.level || s.error);
  }, null, { timeout, polling: 100 });
  const s = await status(page);
  if (s.error || errors.length) throw new Error(`the game did not start: ${s.error} ${errors.join("; ")}`);
  return s;
}

// Waits until a finger steers the player: no full-screen ad (the app-open ad comes soon after
// the start) and a player free to move.
export async function waitPlayable(page, timeout = 90000) {
  await page.waitForFunction(() => {
    const s = Module.status();
    return s.level && !s.ad && s.canMove;
  }, null, { timeout, polling: 100 });
}

// Waits until the game has drawn `frames` more frames.
export async function waitFrames(page, frames, timeout = 60000) {
  const start = (await status(page)).frames;
  await page.waitForFunction((n) => Module.status().frames >= n, start + frames, { timeout, polling: 50 });
}
