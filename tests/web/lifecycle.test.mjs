// The phone's ways of leaving and coming back, in the browser: the back gesture (the browser's
// history back) and Escape walk back through the screens as the back key does, and leave the
// page from the home screen; the page hidden and shown is the game going to the background
// and back; sound waits for the first touch.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  expectScreen, frames, newGamePage, noConsoleErrors, openFirstLevel, openGame, press, probe, sharedBrowser,
  step, tap, until,
} from "./support.mjs";

const shared = sharedBrowser();

const dialogs = (page) => page.evaluate(() => Strandix.probe("find dialog").points.length);

test("back gestures and Escape walk back to home, and then leave the page", { timeout: 300000 }, async () => {
  const page = await newGamePage(shared.browser, "phone");
  await page.goto("about:blank");
  await openGame(page, shared.server.url);
  await openFirstLevel(page);
  await step(page, "back gesture: the level to its pack", async () => {
    await page.goBack({ waitUntil: "commit" }).catch(() => {});
    await expectScreen(page, "menu_level");
  });
  await step(page, "Escape: the pack to the world selection", async () => {
    await page.keyboard.press("Escape");
    await expectScreen(page, "menu_world");
  });
  await step(page, "back gesture: the world selection to home", async () => {
    await page.goBack({ waitUntil: "commit" }).catch(() => {});
    await expectScreen(page, "home");
  });
  await step(page, "Escape closes the settings dialog on home", async () => {
    await press(page, "btn_setting");
    await until(page, "the settings dialog", () => Strandix.probe("find dialog").points.length === 1);
    await page.keyboard.press("Escape");
    await until(page, "the dialog to close", () => Strandix.probe("find dialog").points.length === 0);
    assert.equal((await probe(page, "screen")).screen, "home");
  });
  noConsoleErrors(page);
  await step(page, "Escape on home leaves the page", async () => {
    await Promise.all([page.waitForNavigation({ timeout: 10000 }), page.keyboard.press("Escape")]);
    assert.equal(page.url(), "about:blank");
  });
  await page.close();
});

test("the page hidden and shown is the game going to the background and back", { timeout: 300000 }, async () => {
  const page = await newGamePage(shared.browser, "phone");
  await openGame(page, shared.server.url);
  // Headless pages are never hidden by themselves: the page is told its visibility changed.
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await step(page, "hidden: in the background, its music off, the saves written", async () => {
    await tap(page, [20, 20]); // lets sound start
    await until(page, "the music", () => Strandix.probe("state").music);
    const saves = await page.evaluate(() => Strandix.saves);
    await setHidden(true);
    const state = await probe(page, "state");
    assert.deepEqual(state, { background: true, music: false });
    await until(page, "the saves written", (s) => Strandix.saves > s, [saves]);
  });
  await step(page, "shown again: back, with its music", async () => {
    await setHidden(false);
    await until(page, "the music again", () => Strandix.probe("state").music);
    assert.equal((await probe(page, "state")).background, false);
    await frames(page, 3);
  });
  noConsoleErrors(page);
  await page.close();
});

test("sound starts with the first touch", { timeout: 300000 }, async () => {
  const page = await newGamePage(shared.browser, "small-phone");
  await openGame(page, shared.server.url);
  await step(page, "before any touch the browser holds the sound back", async () => {
    // A phone's browser holds it back until a touch; headless Chromium does not, so the test
    // does it.
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state)), "suspended");
  });
  await step(page, "after the first touch it plays", async () => {
    await tap(page, [20, 20]);
    await until(page, "the audio running", () => Module.SDL2.audioContext.state === "running");
  });
  noConsoleErrors(page);
  await page.close();
});
