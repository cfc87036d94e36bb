import { after, before } from "node:test";
// What the browser suite shares: the built site served on localhost, Debian's Chromium driven
// headless through puppeteer-core, the devices it emulates, and a player's touches sent as
// DevTools touch events. Every wait polls a condition with a time limit (the game runs at its
// own pace); a failed step names itself and leaves a screenshot.
//
//   STRANDIX_WEB_SITE     the site to test (default: build-web/site of the repository)
//   STRANDIX_WEB_OUT      where screenshots of failures go (default: build-web/test-shots)
//   STRANDIX_CHROMIUM     the browser (default: chromium, or chromium-browser, on the PATH)
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const repo = resolve(here, "..", "..");
export const site = resolve(process.env.STRANDIX_WEB_SITE || join(repo, "build-web", "site"));
export const shotsDir = resolve(process.env.STRANDIX_WEB_OUT || join(repo, "build-web", "test-shots"));

export const DEVICES = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  "small-phone": { width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};
const MOBILE_AGENT =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36";

function findChromium() {
  if (process.env.STRANDIX_CHROMIUM) return process.env.STRANDIX_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on the PATH (set STRANDIX_CHROMIUM)");
}

/// Serves `root` on a free port of 127.0.0.1 with the project's own server; resolves to
/// { url, close, sent }, where sent() lists what the server answered so far: { status, bytes,
/// path } each.
export function serve(root = site) {
  return new Promise((resolveServe, reject) => {
    const child = spawn(process.execPath, [join(repo, "hosts", "web", "serve.mjs"), root, "--port", "0", "--log"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    let out = "";
    let listening = false;
    const sent = [];
    child.stdout.on("data", (d) => {
      out += d;
      const lines = out.split("\n");
      out = lines.pop();
      for (const line of lines) {
        const s = line.match(/^sent (\d+) (\d+) (.*)$/);
        if (s) sent.push({ status: Number(s[1]), bytes: Number(s[2]), path: s[3] });
        const m = line.match(/^serving (http:\/\/\S+)/);
        if (m && !listening) {
          listening = true;
          resolveServe({ url: m[1], close: () => child.kill(), sent: () => [...sent] });
        }
      }
    });
    child.on("exit", (code) => reject(new Error(`the server ended (${code}) before it listened`)));
  });
}

/// A fresh headless Chromium with a profile of its own (removed on close).
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "strandix-chromium-"));
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-first-run",
  ];
  // Chromium refuses to start as root with its sandbox on; our users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// Runs `fn` as the named step; when it fails, a screenshot of `page` is saved under the step's
/// name and the error says which step it was.
export async function step(page, name, fn) {
  try {
    return await fn();
  } catch (err) {
    mkdirSync(shotsDir, { recursive: true });
    const file = join(shotsDir, name.replace(/[^a-z0-9]+/gi, "-") + ".png");
    let saved = "";
    try {
      await page.screenshot({ path: file });
      saved = ` (screenshot: ${file})`;
    } catch {
      saved = " (no screenshot: the page is gone)";
    }
    err.message = `step "${name}" failed${saved}: ${err.message}`;
    throw err;
  }
}

/// Polls `fn(...args)` in the page until it returns something truthy; fails after `timeout`
/// ms with `what`.
export async function until(page, what, fn, args = [], timeout = 15000) {
  try {
    const handle = await page.waitForFunction(fn, { timeout, polling: 50 }, ...args);
    return await handle.jsonValue();
  } catch (err) {
    throw new Error(`waited ${timeout} ms for ${what}: ${err.message.split("\n")[0]}`);
  }
}

/// A page of the game, emulating `device`, with its console watched: `errors` collects every
/// console error and uncaught exception of the page.
export async function newGamePage(browser, device) {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  await page.emulate({ viewport: DEVICES[device], userAgent: MOBILE_AGENT });
  page.errors = errors;
  return page;
}

/// Opens (or reloads) the game and waits until it draws frames; `query` is added to the address.
export async function openGame(page, url, query = "") {
  await page.goto(url + query, { waitUntil: "load" });
  await waitForStart(page);
}

export async function waitForStart(page) {
  await until(page, "the game to start and draw", () => window.Strandix && Strandix.started && Strandix.frames > 3, [], 20000);
}

export const probe = (page, query) => page.evaluate((q) => Strandix.probe(q), query);

/// Waits for `n` more frames of the game.
export async function frames(page, n = 2) {
  const start = await page.evaluate(() => Strandix.frames);
  await until(page, `${n} frames`, (s, k) => Strandix.frames >= s + k, [start, n]);
}

export async function expectScreen(page, name) {
  await until(page, `the screen "${name}"`, (n) => Strandix.probe("screen").screen === n, [name]);
}

/// Canvas pixels → CSS pixels of the page ({x, y} each).
export async function toCss(page, points) {
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: c.width / r.width };
  });
  return points.map(([x, y]) => ({ x: box.left + x / box.scale, y: box.top + y / box.scale }));
}

/// A finger (DevTools touch events) through `points` (canvas pixels): down at the first, moved
/// through the rest with `between` moves on each leg, a frame of the game after each, lifted at
/// the last.
export async function touchPath(page, points, { between = 3, id = 1 } = {}) {
  const css = await toCss(page, points);
  const cdp = await page.createCDPSession();
  const send = (type, p) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }],
    });
  await send("touchStart", css[0]);
  await frames(page, 1);
  for (let i = 1; i < css.length; ++i) {
    for (let k = 1; k <= between; ++k) {
      const t = k / between;
      await send("touchMove", { x: css[i - 1].x + (css[i].x - css[i - 1].x) * t, y: css[i - 1].y + (css[i].y - css[i - 1].y) * t });
      await frames(page, 1);
    }
  }
  await send("touchEnd", css[css.length - 1]);
  await frames(page, 2);
  await cdp.detach();
}

export const tap = (page, point) => touchPath(page, [point]);

/// Taps the one visible node `path` names (a scene path of the game, e.g. "btn_play").
export async function press(page, path) {
  const found = await until(page, `"${path}" on screen`, (p) => {
    const r = Strandix.probe("find " + p).points;
    return r.length === 1 ? r[0] : null;
  }, [path]);
  await tap(page, found);
}

/// Taps the visible label showing `text`.
export async function tapText(page, text) {
  const found = await until(page, `a label "${text}" on screen`, (t) => {
    const r = Strandix.probe("text " + t).points;
    return r.length >= 1 ? r[0] : null;
  }, [text]);
  await tap(page, found);
}

export async function label(page, path) {
  return (await probe(page, "label " + path)).text;
}

export async function expectLabel(page, path, text) {
  await until(page, `"${path}" to read "${text}"`, (p, t) => Strandix.probe("label " + p).text === t, [path, text]);
}

/// Drags every rope of the board on screen along its stored solution (`only`: that colour).
export async function solve(page, only = -1) {
  const { ropes } = await probe(page, "solution");
  if (!ropes.length) throw new Error("no board on screen to solve");
  for (let colour = 0; colour < ropes.length; ++colour) {
    if (only >= 0 && colour !== only) continue;
    const { solved } = await probe(page, "solution");
    if (solved[colour]) continue;
    await touchPath(page, ropes[colour], { between: 2 });
  }
}

/// Home → the world selection: Play goes on where a return visit left off (a level, or a
/// pack's levels), from where the back button leads to the packs.
export async function openWorlds(page) {
  await expectScreen(page, "home");
  await press(page, "btn_play");
  const shown = await until(page, "a screen after Play", () => {
    const s = Strandix.probe("screen").screen;
    return ["menu_world", "menu_level", "play"].includes(s) ? s : null;
  });
  if (shown === "play") {
    await press(page, "btn_back");
    await expectScreen(page, "menu_level");
  }
  if (shown !== "menu_world") await press(page, "btn_back");
  await expectScreen(page, "menu_world");
}

/// Home → the world selection → `pack` → its level 1, waiting for each screen.
export async function openFirstLevel(page, pack = "Meadow") {
  await openWorlds(page);
  await tapText(page, pack);
  await expectScreen(page, "menu_level");
  await tapText(page, "1");
  await expectScreen(page, "play");
}

/// Crashes the page's renderer, as a phone ends a tab without warning: no pagehide, no
/// unload, only what was already written survives. (The DevTools call never answers, and a
/// crashed page cannot be closed: the browser closes it when it ends.)
export async function crash(page) {
  const crashed = new Promise((resolveCrash) => page.once("error", resolveCrash));
  const cdp = await page.createCDPSession();
  cdp.send("Page.crash").catch(() => {});
  const timer = new Promise((_, reject) => setTimeout(() => reject(new Error("the page did not crash")), 10000));
  await Promise.race([crashed, timer]);
}

/// The one check every test ends with: nothing went wrong in the page.
export function noConsoleErrors(page) {
  if (page.errors.length) throw new Error("errors in the page's console:\n  " + page.errors.join("\n  "));
}

/// Two fingers (DevTools touch events, ids 1 and 2): each step of `moves` is a pair of points
/// (canvas pixels); down at the first pair, moved through the rest with a frame of the game
/// after each, both lifted at the last.
export async function twoFingers(page, moves) {
  const cdp = await page.createCDPSession();
  const send = twoFingerSender(cdp, await Promise.all(moves.map((pair) => toCss(page, pair))));
  await send("touchStart", 0);
  await frames(page, 1);
  for (let i = 1; i < moves.length; ++i) {
    await send("touchMove", i);
    await frames(page, 1);
  }
  await send("touchEnd", moves.length - 1);
  await frames(page, 1);
  await cdp.detach();
}

/// Two short two-finger taps at `pair` (canvas pixels), one frame apart: each tap's fingers go
/// down and up at once, so that a slow machine does not stretch a tap into a hold.
export async function twoFingerDoubleTap(page, pair) {
  const cdp = await page.createCDPSession();
  const send = twoFingerSender(cdp, [await toCss(page, pair)]);
  for (let tap = 0; tap < 2; ++tap) {
    await send("touchStart", 0);
    await send("touchEnd", 0);
    await frames(page, 1);
  }
  await cdp.detach();
}

function twoFingerSender(cdp, cssPairs) {
  return (type, i) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints:
        type === "touchEnd" ? [] : cssPairs[i].map((p, k) => ({ x: p.x, y: p.y, id: k + 1, radiusX: 4, radiusY: 4, force: 1 })),
    });
}

/// One static server and one browser for the tests of a file: started before them, closed after
/// them. The fields are set once the file's tests run.
export function sharedBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}
