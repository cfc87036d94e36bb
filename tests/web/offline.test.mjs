// The game as an installed web app: the service worker keeps every file of the version, so a
// second visit loads with the network gone; a new version replaces the old one whole; and
// Chromium finds the page installable.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expectScreen, launch, newGamePage, noConsoleErrors, openGame, serve, site, step, until, waitForStart } from "./support.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(() => browser?.close());

// The page is controlled by the service worker once it has cached the version.
async function offlineReady(page) {
  await until(page, "the service worker in control", async () => {
    const reg = await navigator.serviceWorker.ready;
    return Boolean(reg.active && navigator.serviceWorker.controller);
  });
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

test("installable, and the second visit loads with the network gone", { timeout: 300000 }, async () => {
  const server = await serve();
  const page = await newGamePage(browser, "phone");
  try {
    await openGame(page, server.url);
    await step(page, "the first visit leaves an offline copy", () => offlineReady(page));
    await step(page, "Chromium finds the page installable", async () => {
      const cdp = await page.createCDPSession();
      let errors = null;
      for (let i = 0; i < 50; ++i) {
        ({ installabilityErrors: errors } = await cdp.send("Page.getInstallabilityErrors"));
        if (errors.length === 0) break;
        await new Promise((r) => setTimeout(r, 100)); // the browser checks the manifest in its own time
      }
      assert.deepEqual(errors, []);
      await cdp.detach();
    });
    const origin = new URL(server.url).origin;
    server.close();
    await step(page, "the server gone: the game loads again from the offline copy", async () => {
      await page.reload({ waitUntil: "load" });
      // The browser's own error page has a canvas too: the page must be ours.
      assert.equal(await page.evaluate(() => location.origin), origin);
      await waitForStart(page);
      await expectScreen(page, "home");
    });
    noConsoleErrors(page);
  } finally {
    server.close();
    await page.close();
  }
});

test("a new version replaces the old one whole", { timeout: 300000 }, async () => {
  const copy = mkdtempSync(join(tmpdir(), "strandix-site-"));
  cpSync(site, copy, { recursive: true });
  const server = await serve(copy);
  const page = await newGamePage(browser, "phone");
  try {
    await openGame(page, server.url);
    await step(page, "the first version cached", () => offlineReady(page));
    const [first] = await cacheNames(page);
    await step(page, "a new version published: its cache replaces the old", async () => {
      // What a new build changes: a file, and so the version the service worker names.
      writeFileSync(join(copy, "page.js"), readFileSync(join(copy, "page.js"), "utf8") + "\n// the next version\n");
      const worker = readFileSync(join(copy, "sw.js"), "utf8");
      writeFileSync(join(copy, "sw.js"), worker.replace(/const VERSION = "([^"]+)"/, 'const VERSION = "$1-next"'));
      await page.reload({ waitUntil: "load" });
      await until(page, "only the new version's cache", (old) =>
        caches.keys().then((k) => k.length === 1 && k[0] === old + "-next"), [first]);
    });
    await step(page, "the next visit runs the new version", async () => {
      await page.reload({ waitUntil: "load" });
      await waitForStart(page);
      const served = await page.evaluate(() => fetch("page.js").then((r) => r.text()));
      assert.ok(served.includes("// the next version"));
    });
    noConsoleErrors(page);
  } finally {
    server.close();
    await page.close();
    rmSync(copy, { recursive: true, force: true });
  }
});
