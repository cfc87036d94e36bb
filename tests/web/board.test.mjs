// What the browser build shares with the native one beyond the first levels: the daily puzzle
// (the same lines for fixed dates, today's opened from the home screen), two fingers zooming a
// big board, the display's density taken from the page, and undo with a half-solved board kept
// over a reload.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import {
  expectLabel, expectScreen, frames, newGamePage, noConsoleErrors, openFirstLevel, openGame, openWorlds, press,
  probe, repo, sharedBrowser, solve, step, tapText, touchPath, twoFingerDoubleTap, twoFingers, until,
  waitForStart,
} from "./support.mjs";

const shared = sharedBrowser();

// Runs `fn` on a new page of the game (emulating `device`), whose console must stay clean; the
// page is closed even when a step fails, so that the next test's tab is not the second one.
async function onPage(device, fn) {
  const page = await newGamePage(shared.browser, device);
  try {
    await fn(page);
    noConsoleErrors(page);
  } finally {
    await page.close();
  }
}

const golden = readFileSync(join(repo, "tests", "levels", "daily_golden.txt"), "utf8")
  .split("\n")
  .filter((l) => l && !l.startsWith("#"))
  .map((l) => l.split(" "));

test("the daily puzzle: the golden dates' lines, and today's opened from home", { timeout: 300000 }, () => onPage("phone", async (page) => {
  await openGame(page, shared.server.url);
  await step(page, "the golden dates make their lines", async () => {
    assert.ok(golden.length >= 8);
    for (const [date, line] of golden) assert.equal((await probe(page, `daily ${date}`)).line, line, date);
  });
  await step(page, "today's daily opened through the calendar", async () => {
    const today = new Date().toISOString().slice(0, 10);
    await press(page, "btn_daily");
    await until(page, "the calendar", () => Strandix.probe("find dialog/btn_today").points.length === 1);
    await press(page, "dialog/btn_today");
    await expectScreen(page, "play");
    await expectLabel(page, "lbl_header", "Daily");
    await expectLabel(page, "lbl_header_sub", today);
    const ropes = (await probe(page, `daily ${today}`)).line.split(";").length - 1;
    assert.equal((await probe(page, "solution")).ropes.length, ropes);
  });
}));

// The first 15x15 board: Summit is the last pack, the list is swiped up until it shows.
async function openBigBoard(page) {
  await openWorlds(page);
  const [w, h] = await page.evaluate(() => [canvas.width, canvas.height]);
  for (let i = 0; i < 6 && !(await probe(page, "text Summit")).points.length; ++i)
    await touchPath(page, [[w / 2, h * 0.7], [w / 2, h * 0.3]], { between: 10 });
  await tapText(page, "Summit");
  await expectScreen(page, "menu_level");
  await tapText(page, "1");
  await expectScreen(page, "play");
}

test("two fingers zoom a 15x15 board on a phone, and a two-finger double tap fits it", { timeout: 300000 }, () => onPage("phone", async (page) => {
  await openGame(page, shared.server.url);
  await step(page, "a phone's density: 160 per CSS pixel", async () => {
    assert.equal((await probe(page, "zoom")).dpi, 480);
  });
  await step(page, "the 15x15 board offers zoom", async () => {
    await openBigBoard(page);
    const zoom = await probe(page, "zoom");
    assert.equal(zoom.zoom, 1);
    assert.ok(zoom.max > 1.5, `zoom offered up to ${zoom.max}`);
  });
  const centre = (await probe(page, "cell 7 7")).point;
  const apart = (d) => [[centre[0] - d, centre[1]], [centre[0] + d, centre[1]]];
  await step(page, "pinched open", async () => {
    await twoFingers(page, [60, 90, 120, 150, 180, 210].map(apart));
    await frames(page, 2);
    const { zoom, max } = await probe(page, "zoom");
    assert.ok(zoom > 1.5 && zoom <= max, `zoomed to ${zoom}`);
    assert.equal((await probe(page, "screen")).screen, "play");
    await expectLabel(page, "lbl_step", "Steps: 0");
  });
  await step(page, "a two-finger double tap fits it again", async () => {
    await twoFingerDoubleTap(page, apart(60));
    await until(page, "the board fitted", () => Strandix.probe("zoom").zoom === 1);
  });
}));

test("a desktop screen without touch: 96 per CSS pixel", { timeout: 300000 }, async () => {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e.message || e)));
  try {
    await page.setViewport({ width: 1280, height: 900, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
    await openGame(page, shared.server.url);
    await step(page, "the desktop's density", async () => {
      assert.equal((await probe(page, "zoom")).dpi, 96);
    });
    noConsoleErrors(page);
  } finally {
    await page.close();
  }
});

test("undo by touch, and a half-solved board kept over a reload", { timeout: 300000 }, () => onPage("phone", async (page) => {
  await openGame(page, shared.server.url);
  await step(page, "two ropes laid, the second undone", async () => {
    await openFirstLevel(page);
    await solve(page, 0);
    await solve(page, 1);
    await expectLabel(page, "lbl_flow", "Flows: 2/3");
    await press(page, "btn_undo");
    await expectLabel(page, "lbl_flow", "Flows: 1/3");
    assert.deepEqual((await probe(page, "solution")).solved.slice(0, 2), [true, false]);
  });
  await step(page, "reloaded: the board as it was left", async () => {
    await page.reload({ waitUntil: "load" });
    await waitForStart(page);
    await openFirstLevel(page);
    await expectLabel(page, "lbl_flow", "Flows: 1/3");
    assert.deepEqual((await probe(page, "solution")).solved.slice(0, 2), [true, false]);
  });
}));
