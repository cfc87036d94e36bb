// A game played in the browser as a player plays it: real touches on the canvas of a phone, a
// small phone and a tablet.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  DEVICES, expectLabel, expectScreen, frames, newGamePage, noConsoleErrors, openFirstLevel, openGame,
  openWorlds, press, probe, sharedBrowser, solve, step, toCss, touchPath, until,
} from "./support.mjs";

const shared = sharedBrowser();

describe("the first level, solved by touch", () => {
  for (const device of Object.keys(DEVICES)) {
    test(device, { timeout: 300000 }, async () => {
      const page = await newGamePage(shared.browser, device);
      await step(page, `${device}: the canvas fills the page at the device's pixels`, async () => {
        await openGame(page, shared.server.url);
        const size = await page.evaluate(() => [canvas.width, canvas.height]);
        const { width, height, deviceScaleFactor } = DEVICES[device];
        assert.deepEqual(size, [width * deviceScaleFactor, height * deviceScaleFactor]);
      });
      await step(page, `${device}: home to level 1 of Meadow`, () => openFirstLevel(page));
      await step(page, `${device}: level 1 solved`, async () => {
        await solve(page);
        await until(page, "the level-completed dialog", () => Strandix.probe("find dialog").points.length === 1);
        await expectLabel(page, "lbl_flow", "Flows: 3/3");
      });
      noConsoleErrors(page);
      await page.close();
    });
  }
});

// The rules of crossing, on the phone: passing over a rope and back before lifting leaves it
// whole; lifting past it cuts it where it was crossed.
test("a rope is cut where another runs over it", { timeout: 300000 }, async () => {
  const page = await newGamePage(shared.browser, "phone");
  await openGame(page, shared.server.url);
  await openFirstLevel(page);
  const cell = async (c, r) => probe(page, `cell ${c} ${r}`);
  await step(page, "the first rope laid", async () => {
    await solve(page, 0);
    await expectLabel(page, "lbl_flow", "Flows: 1/3");
  });
  // The second rope from its endpoint at (2,4) down the second column onto the first rope's
  // cell (1,0).
  const down = async () => Promise.all([[2, 4], [1, 4], [1, 3], [1, 2], [1, 1], [1, 0]].map(async ([c, r]) => (await cell(c, r)).point));
  await step(page, "over the rope and back: nothing cut", async () => {
    const path = await down();
    await touchPath(page, [...path, path[path.length - 2]]);
    assert.equal((await cell(1, 0)).colour, 0);
    assert.equal((await cell(0, 0)).colour, 0);
    await expectLabel(page, "lbl_flow", "Flows: 1/3");
  });
  await step(page, "over the rope and lifted: cut where it was crossed", async () => {
    await touchPath(page, await down());
    await frames(page, 3);
    assert.equal((await cell(1, 0)).colour, 1, "the crossing rope holds the cell");
    assert.equal((await cell(2, 0)).colour, 0, "the cut rope keeps its start");
    assert.equal((await cell(0, 0)).colour, -1, "and loses what lay past the cut");
    await expectLabel(page, "lbl_flow", "Flows: 0/3");
    await expectLabel(page, "lbl_step", "Steps: 2");  // the second rope twice in a row is one step
  });
  noConsoleErrors(page);
  await page.close();
});

// The canvas follows the page: turned to landscape, the game stays upright in a box of the
// shape it was laid out for (its pixels that box times the pixel ratio) and touches land where
// they are drawn; turned back, it fills the page again. The mouse plays too.
test("the canvas follows a turn of the phone, and the mouse plays", { timeout: 300000 }, async () => {
  const page = await newGamePage(shared.browser, "phone");
  await openGame(page, shared.server.url);
  await step(page, "turned to landscape", async () => {
    await page.setViewport({ ...DEVICES.phone, width: 844, height: 390, isLandscape: true });
    await until(page, "the canvas at the full height, upright", () => canvas.height === 1170 && canvas.width === 540);
    await frames(page, 3);
    await openWorlds(page);
  });
  await step(page, "turned back, a mouse click on the pack", async () => {
    await page.setViewport(DEVICES.phone);
    await until(page, "the canvas at 1170x2532", () => canvas.width === 1170 && canvas.height === 2532);
    await frames(page, 3);
    const [{ x, y }] = await toCss(page, (await probe(page, "text Meadow")).points);
    await page.mouse.click(x, y);
    await expectScreen(page, "menu_level");
  });
  noConsoleErrors(page);
  await page.close();
});
