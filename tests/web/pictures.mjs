// Draws the pictures of the browser build in docs/screens: a level of Meadow in play, two ropes
// laid, on each device the suite emulates (web-phone.png, web-small-phone.png, web-tablet.png),
// at the device's own pixels.
//   node tests/web/pictures.mjs      (after scripts/web-build)
import { join } from "node:path";
import { DEVICES, launch, newGamePage, openFirstLevel, openGame, repo, serve, solve, frames } from "./support.mjs";

const server = await serve();
try {
  // A fresh browser for each device: its saves are its own, so every picture shows the two ropes
  // just laid (a board kept from the device before would show no undo).
  for (const device of Object.keys(DEVICES)) {
    const browser = await launch();
    try {
      const page = await newGamePage(browser, device);
      await openGame(page, server.url);
      await openFirstLevel(page);
      await solve(page, 0);
      await solve(page, 2);
      await frames(page, 20);
      const file = join(repo, "docs", "screens", `web-${device}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
}
