// The web build in headless Chromium, as a player meets it: the page loads and draws the yard
// (its own loading line gone), a touch drag and a mouse drag walk the character, the page's
// sound plays, and a reload finds the save in the browser's storage. Run by `make test-web` (node --test).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { decodePng } from "./png.mjs";
import { launch, openGame, serve, status, waitFrames, waitPlayable } from "./web_page.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// The colours of the window test: the items' green, the player's blue, the texts' white.
const moneyGreen = (c) => c.g > 120 && c.r < 0.6 * c.g && c.b < 0.65 * c.g;
const playerBlue = (c) => (c.b > 140 && c.g < 0.62 * c.b && c.r < 0.45 * c.b) || (c.b > 200 && c.b - c.g > 55 && c.b - c.r > 85);
const textWhite = (c) => c.r > 235 && c.g > 235 && c.b > 235;
const lawn = (c) => c.g > c.r + 15 && c.g > c.b + 30 && !moneyGreen(c);

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
function assertWalkedForward(from, to) {
  const dx = to[0] - from[0], dz = to[2] - from[2];
  assert.ok(dz > 0.5 && Math.abs(dx) < 0.3 * dz, `the character walked forward: ${from} -> ${to}`);
}

// A drag from the middle of the canvas upwards (the character walks away from the camera),
// held for a while, through `move(x, y)`. Each step waits for a frame, as a finger is slow
// next to the game's frames: on a busy machine a whole drag would otherwise fall into one frame,
// which would see the finger come down where it already stands.
async function dragUp(page, down, move, up) {
  await down(180, 420);
  await waitFrames(page, 1);
  for (let i = 1; i <= 10; ++i) {
    await move(180, 420 - 6 * i);
    await waitFrames(page, 1);
  }
  await waitFrames(page, 20);
  await up(180, 360);
}

test("the page loads and draws the yard in a portrait canvas at the device pixel ratio", async () => {
  const page = await browser.context.newPage();
  const s = await openGame(page, server.url);
  assert.equal(s.scene, "World 0");
  // The page's own loading line is gone once the game draws.
  assert.equal(await page.evaluate(() => document.getElementById("message")), null);
  assert.deepEqual(s.canvas.css, [360, 640]);
  assert.deepEqual(s.canvas.pixels, [720, 1280]);
  await waitFrames(page, 10);
  const shot = decodePng(await page.locator("#canvas").screenshot());
  assert.equal(shot.width, 720);
  assert.equal(shot.height, 1280);
  // Lawn all round, the starter spots' money, the player in the middle, the counter's text.
  assert.ok(shot.count(lawn) > 0.3 * 720 * 1280, "the lawn covers the screen");
  assert.ok(shot.count(moneyGreen) > 400, "money lies on the starter spots");
  let blue = 0, sx = 0, sy = 0;
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x)
      if (playerBlue(shot.at(x, y))) { ++blue; sx += x; sy += y; }
  assert.ok(blue > 120, `the player's body shows (${blue} blue pixels)`);
  assert.ok(Math.abs(sx / blue - 360) < 72, "the player stands in the middle");
  assert.ok(shot.count(textWhite, 0, 0, 720, 160) > 80, "the money counter's text shows at the top");
  await page.close();
});

test("a touch drag walks the character, and only the first touch steers", async () => {
  const page = await browser.context.newPage();
  await openGame(page, server.url);
  await waitPlayable(page);
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const before = (await status(page)).player;
  await dragUp(page,
    (x, y) => touch("touchStart", [{ x, y, id: 1 }]),
    async (x, y) => {
      // A second finger comes down and moves the other way: it must not steer.
      await touch("touchMove", [{ x, y, id: 1 }, { x: 60, y: 600, id: 2 }]);
    },
    (x, y) => touch("touchEnd", []));
  const afterDrag = (await status(page)).player;
  // Up the screen is forward (+z), away from the camera; the second finger, down and to the
  // left, would have turned it round.
  assertWalkedForward(before, afterDrag);
  // Released: it stands still.
  await waitFrames(page, 5);
  const rest = (await status(page)).player;
  await waitFrames(page, 10);
  assert.ok(distance(rest, (await status(page)).player) < 0.05, "it stops when the finger lifts");
  await page.close();
});

test("a mouse drag walks the character", async () => {
  const page = await browser.context.newPage();
  await openGame(page, server.url);
  await waitPlayable(page);
  const box = await page.locator("#canvas").boundingBox();
  const before = (await status(page)).player;
  await dragUp(page,
    (x, y) => page.mouse.move(box.x + x, box.y + y).then(() => page.mouse.down()),
    (x, y) => page.mouse.move(box.x + x, box.y + y),
    () => page.mouse.up());
  assertWalkedForward(before, (await status(page)).player);
  // The page is heard: the touch started its audio context, and the game's mixer fills the
  // audio node's blocks with sound (the music at least).
  await page.waitForFunction(() => Module.audioContext && Module.audioContext.state === "running",
    null, { timeout: 10000, polling: 100 });
  await page.waitForFunction(() => Module.status().audio.heard > 4096, null, { timeout: 10000, polling: 100 });
  const audio = (await status(page)).audio;
  assert.ok(audio.heard <= audio.rendered, `${audio.heard} of ${audio.rendered} frames heard`);
  await page.close();
});

test("a reload keeps the save: what the bot bought is bought again", async () => {
  const page = await browser.context.newPage();
  await openGame(page, server.url + "?bot&seed=7");
  await page.waitForFunction(() => Module.status().bought >= 1, null, { timeout: 120000, polling: 200 });
  // Hiding the page pauses the app, which saves; the save reaches the browser's storage.
  const syncs = (await status(page)).storageSyncs;
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForFunction((n) => Module.status().storageSyncs > n, syncs, { timeout: 20000, polling: 50 });
  const saved = await status(page);
  assert.equal(saved.paused, true);
  await page.goto("about:blank");
  await page.close();

  const again = await browser.context.newPage();
  await openGame(again, server.url);
  await waitFrames(again, 3);
  const loaded = await status(again);
  assert.equal(loaded.storageLoadFailed, false);
  assert.equal(loaded.bought, saved.bought, "the purchases came back from the browser's storage");
  await again.close();
});
