// Saves in the browser: the store lives in IndexedDB and is there within a second of a change,
// so a reload, a closed tab or a crashed one loses nothing; a damaged saved store is set aside
// as on the desktop; a second tab waits for the first instead of writing over its saves.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  crash, expectLabel, expectScreen, launch, newGamePage, noConsoleErrors, openFirstLevel, openGame, openWorlds, press, probe, serve,
  solve, step, until, waitForStart,
} from "./support.mjs";

let server, browser;
before(async () => {
  server = await serve();
});
after(() => server?.close());

// Each test has a browser (and so a profile, with its IndexedDB) of its own.
async function withBrowser(fn) {
  const b = await launch();
  try {
    await fn(b);
  } finally {
    await b.close();
  }
}

const SYMBOLS = "dialog/btn_symbols/lbl_text";

async function toggleSymbols(page, expected) {
  await press(page, "btn_setting");
  await until(page, "the settings dialog", () => Strandix.probe("find dialog").points.length === 1);
  await press(page, "dialog/btn_symbols");
  await expectLabel(page, SYMBOLS, `Symbols on dots: ${expected}`);
  await press(page, "dialog/btn_close");
  await until(page, "the settings dialog to close", () => Strandix.probe("find dialog").points.length === 0);
}


test("a solve and a setting survive a reload", { timeout: 300000 }, () =>
  withBrowser(async (b) => {
    const page = await newGamePage(b, "phone");
    await openGame(page, server.url);
    await step(page, "a setting changed", () => toggleSymbols(page, "On"));
    await step(page, "level 1 solved", async () => {
      await openFirstLevel(page);
      await solve(page);
      await until(page, "the level-completed dialog", () => Strandix.probe("find dialog").points.length === 1);
    });
    await step(page, "reloaded: the setting is kept", async () => {
      await page.reload({ waitUntil: "load" });
      await waitForStart(page);
      await press(page, "btn_setting");
      await expectLabel(page, SYMBOLS, "Symbols on dots: On");
      await press(page, "dialog/btn_close");
    });
    await step(page, "reloaded: level 1 is done", async () => {
      await until(page, "the settings dialog to close", () => Strandix.probe("find dialog").points.length === 0);
      await openWorlds(page);
      await press(page, "=Meadow");
      await expectScreen(page, "menu_level");
      await until(page, "a level marked done", () => Strandix.probe("find @level_done.png").points.length === 1);
    });
    noConsoleErrors(page);
  }));

// The tab is gone a second after the solve, without a chance to say goodbye: the renderer is
// crashed, so only what was already written to IndexedDB can count.
test("a tab lost a second after a solve keeps the solve", { timeout: 300000 }, () =>
  withBrowser(async (b) => {
    const page = await newGamePage(b, "phone");
    await openGame(page, server.url);
    await step(page, "level 1 solved", async () => {
      await openFirstLevel(page);
      await solve(page);
    });
    const solvedAt = Date.now();
    await step(page, "the tab crashed a second later", async () => {
      await until(page, "the level-completed dialog", () => Strandix.probe("find dialog").points.length === 1);
      await new Promise((r) => setTimeout(r, Math.max(0, 1000 - (Date.now() - solvedAt))));
      await crash(page);
    });
    const again = await newGamePage(b, "phone");
    await openGame(again, server.url);
    await step(again, "opened again: level 1 is done", async () => {
      await openWorlds(again);
      await press(again, "=Meadow");
      await expectScreen(again, "menu_level");
      await until(again, "a level marked done", () => Strandix.probe("find @level_done.png").points.length === 1);
    });
    noConsoleErrors(again);
  }));

// Closed at once after a change: the page writes the saves out as it is hidden.
test("a setting changed just before the tab closes is kept", { timeout: 300000 }, () =>
  withBrowser(async (b) => {
    const page = await newGamePage(b, "small-phone");
    await openGame(page, server.url);
    await step(page, "a setting changed and the tab closed", async () => {
      await press(page, "btn_setting");
      await press(page, "dialog/btn_symbols");
      await expectLabel(page, SYMBOLS, "Symbols on dots: On");
      await page.close({ runBeforeUnload: false });
    });
    const again = await newGamePage(b, "small-phone");
    await openGame(again, server.url);
    await step(again, "opened again: the setting is kept", async () => {
      await press(again, "btn_setting");
      await expectLabel(again, SYMBOLS, "Symbols on dots: On");
    });
    noConsoleErrors(again);
  }));

// A database of another program under the store's name: a table "kv" of another shape.
function foreignDatabase() {
  const make = [
    "import sqlite3, sys, tempfile, os",
    "d = tempfile.mkdtemp(); p = os.path.join(d, 'x.sqlite')",
    "c = sqlite3.connect(p); c.execute('CREATE TABLE kv (k INTEGER, v BLOB)')",
    "c.execute(\"INSERT INTO kv VALUES (1, x'00ff')\"); c.commit(); c.close()",
    "sys.stdout.buffer.write(open(p, 'rb').read())",
  ].join("\n");
  return [...execFileSync("python3", ["-c", make])];
}

const BAD_STORES = [
  { what: "damaged", bytes: () => [...Buffer.from("this is not a database, but it is where the store was".repeat(200))] },
  { what: "foreign", bytes: foreignDatabase },
];

for (const bad of BAD_STORES) {
  test(`a ${bad.what} saved store is set aside and the game starts`, { timeout: 300000 }, () =>
    withBrowser(async (b) => {
      const page = await newGamePage(b, "phone");
      await openGame(page, server.url);
      await step(page, `the saved store ${bad.what}`, async () => {
        await toggleSymbols(page, "On");
        await page.evaluate(async (bytes) => {
          for (const f of FS.readdir("/data")) if (f.startsWith("store.sqlite")) FS.unlink("/data/" + f);
          FS.writeFile("/data/store.sqlite", new Uint8Array(bytes));
          await Strandix.saveNow();
        }, bad.bytes());
      });
      await step(page, "reloaded: the game starts on a fresh store, the old one kept", async () => {
        await page.reload({ waitUntil: "load" });
        await waitForStart(page);
        await expectScreen(page, "home");
        const files = await page.evaluate(() => FS.readdir("/data"));
        assert.ok(files.includes("store.sqlite.damaged"), files.join(" "));
        await press(page, "btn_setting");
        await until(page, "the settings dialog", () => Strandix.probe("find dialog").points.length === 1);
        await expectLabel(page, SYMBOLS, "Symbols on dots: Big boards");  // a fresh store's default
        await press(page, "dialog/btn_symbols");
        await expectLabel(page, SYMBOLS, "Symbols on dots: On");
      });
      await step(page, "the new store saves again", async () => {
        await page.evaluate(() => Strandix.saveNow());
        await page.reload({ waitUntil: "load" });
        await waitForStart(page);
        await press(page, "btn_setting");
        await expectLabel(page, SYMBOLS, "Symbols on dots: On");
      });
      noConsoleErrors(page);
    }));
}

test("a second tab waits for the first and starts with its saves", { timeout: 300000 }, () =>
  withBrowser(async (b) => {
    const first = await newGamePage(b, "phone");
    await openGame(first, server.url);
    const second = await newGamePage(b, "phone");
    await step(second, "the second tab waits", async () => {
      await second.goto(server.url, { waitUntil: "load" });
      await until(second, "the notice of the other tab", () =>
        document.getElementById("notice").textContent.includes("open in another tab"));
      assert.equal(await second.evaluate(() => Boolean(window.Strandix?.started)), false);
    });
    await step(first, "the first tab, in front again, changes a setting and closes", async () => {
      await first.bringToFront();
      await toggleSymbols(first, "On");
      await first.close();
    });
    await step(second, "the second tab starts with it", async () => {
      await waitForStart(second);
      await press(second, "btn_setting");
      await expectLabel(second, SYMBOLS, "Symbols on dots: On");
    });
    noConsoleErrors(second);
  }));
