// The web build in headless Chromium, as a player meets it: the page loads and draws the yard
// (its own loading line gone), a touch drag and a mouse drag walk the character, the page's
// sound plays, and a reload finds the save in the browser's storage. With the deploy-time
// settings file beside the page the ads show (the banner strip, the app-open card on a return to
// the page); without it, or with a bad one, the game plays without ads. Run by `make test-web`
// (node --test).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { decodePng } from "./png.mjs";
import { launch, openGame, root, serve, status, waitFrames, waitPlayable } from "./web_page.mjs";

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

test("the piles drawn merged, as the page draws them, look as drawn instanced, as the desktop does", async () => {
  // Every area bought and a thousand items on the piles: boxes merged into one draw, the marks'
  // and shadows' quads still instanced. Compared above the helpers' row, which moves.
  const shots = [];
  for (const query of ["", "&instanced"]) {
    const page = await browser.context.newPage();
    await openGame(page, server.url + "?bench-items=1000&bench-frames=100000" + query);
    await waitFrames(page, 30);
    shots.push(decodePng(await page.locator("#canvas").screenshot()));
    await page.close();
  }
  const [merged, instanced] = shots;
  let differ = 0;
  for (let y = 0; y < 540; ++y)
    for (let x = 0; x < 720; ++x) {
      const a = merged.at(x, y), b = instanced.at(x, y);
      if (Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b)) > 8) ++differ;
    }
  assert.ok(differ < 0.001 * 720 * 540, `${differ} pixels differ`);
  assert.ok(merged.count(moneyGreen, 0, 0, 720, 540) > 0.15 * 720 * 540, "the piles show");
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

// The tests' own key, never a real one (tests/support/fake_ads_sdk_key.txt).
const fakeKey = fs.readFileSync(path.join(root, "tests/support/fake_ads_sdk_key.txt"), "utf8").trim();

// The page going to the background and back, as a switch to another tab does.
async function leaveAndReturn(page) {
  const set = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await set(true);
  await page.waitForFunction(() => Module.status().paused, null, { timeout: 10000, polling: 50 });
  await new Promise((r) => setTimeout(r, 1000));
  await set(false);
}

// Opens the game with the console's lines kept.
async function openLogged(url) {
  const page = await browser.context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await openGame(page, url);
  return { page, lines };
}

const near = (want, tolerance) => (c) =>
  Math.abs(c.r - want[0]) <= tolerance && Math.abs(c.g - want[1]) <= tolerance && Math.abs(c.b - want[2]) <= tolerance;

test("with the settings file the ads show: the banner strip, then the app-open card; the key is never logged or shown", async () => {
  const keyed = await serve({ settings: { _: "written by the deploy step", adsSdkKey: fakeKey } });
  try {
    const { page, lines } = await openLogged(keyed.url);
    assert.equal((await status(page)).settings, "applied");
    await waitPlayable(page);
    // The banner comes a few seconds into the level: a strip across the bottom, a sixth of the
    // width high, in the colour the network gives it, with its words.
    await page.waitForFunction(() => Module.status().banner, null, { timeout: 30000, polling: 100 });
    let s = await status(page);
    assert.equal(s.adNetwork, true);
    assert.equal(s.banner.top, false);
    await waitFrames(page, 3);
    let shot = decodePng(await page.locator("#canvas").screenshot());
    const strip = Math.trunc(720 / 6.4);
    const bannerColour = near(s.banner.color.slice(0, 3).map((v) => Math.round(v * 255)), 12);
    const inStrip = shot.count(bannerColour, 0, 1280 - strip + 2, 720, 1280);
    assert.ok(inStrip > 0.8 * 720 * (strip - 2), `the banner strip fills the bottom (${inStrip} pixels)`);
    assert.ok(shot.count((c) => c.r > 150 && c.g > 150 && c.b > 150, 0, 1280 - strip, 720, 1280) > 100,
      "the banner's words show");
    assert.ok(shot.count(bannerColour, 0, 1280 - 2 * strip, 720, 1280 - strip - 2) < 0.2 * 720 * strip,
      "above the strip the game shows");

    // Back from another tab: the app-open ad covers the game, a light card on a dark screen.
    await leaveAndReturn(page);
    await page.waitForFunction(() => Module.status().ad === "appOpen", null, { timeout: 20000, polling: 50 });
    await waitFrames(page, 3);
    shot = decodePng(await page.locator("#canvas").screenshot());
    const card = (c) => c.r > 225 && c.g > 225 && c.b > 235;
    const dim = (c) => c.r < 50 && c.g < 55 && c.b < 65;
    const cardArea = 0.8 * 720 * 0.4 * 1280;
    assert.ok(shot.count(card, 72, 384, 648, 896) > 0.85 * cardArea, "the ad's card fills the middle");
    assert.ok(shot.count(dim, 0, 450, 60, 830) > 0.9 * 60 * 380, "the game is covered on its left");
    assert.ok(shot.count(dim, 0, 960, 720, 1160) > 0.9 * 720 * 200, "the game is covered below the card");

    s = await status(page);
    const shown = JSON.stringify(s) + (await page.evaluate(() => document.body.innerText));
    assert.ok(!shown.includes(fakeKey.slice(0, 16)), "the page never shows the key");
    assert.ok(!lines.some((l) => l.includes(fakeKey.slice(0, 16))), "the console never gets the key");
    await page.close();
  } finally {
    keyed.stop();
  }
});

test("without the settings file, or with a bad one, the game plays without ads and says why", async () => {
  const bad = await serve({ settings: `{"adsSdkKey": "${fakeKey}",}` });
  try {
    for (const [url, settings, why] of [
      [server.url, "none", "ads: no SDK key in the environment variable STACKYARD_ADS_SDK_KEY; the game plays without ads"],
      [bad.url, "refused", "stackyard-settings.json: not valid JSON (at byte 104); the game plays without ads"],
    ]) {
      const { page, lines } = await openLogged(url);
      await waitPlayable(page);
      // Past the banner's moment, and back from another tab: no banner, no card.
      await page.waitForFunction(() => Module.status().time > 7, null, { timeout: 60000, polling: 100 });
      await leaveAndReturn(page);
      await waitFrames(page, 60);
      const s = await status(page);
      assert.equal(s.settings, settings);
      assert.equal(s.adNetwork, false);
      assert.equal(s.ad, null);
      assert.equal(s.banner, null);
      assert.ok(lines.some((l) => l.includes(why)), `the console says "${why}"`);
      assert.ok(!lines.some((l) => l.includes(fakeKey.slice(0, 16))), "a refused file's key is not logged either");
      await page.close();
    }
  } finally {
    bad.stop();
  }
});
