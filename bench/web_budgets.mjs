// The browser build's budgets, measured in headless Chromium on localhost and reported (no
// test fails on them; docs/web.md and README.md keep the figures):
//   transfer: the .wasm gzipped (goal <= 1.5 MB) and everything the first visit downloads,
//             counted by the server as it sends it gzipped (goal <= 4.5 MB), the service
//             worker's own check of its files at install included;
//   start:    navigation to the home screen's first frame (goal <= 1.5 s), and to the frame
//             that shows its controls;
//   level:    level start, the longest frame from the tap on a level to its board on screen
//             (goal <= 50 ms);
//   drag:     the frames while a finger drags ropes on a 15x15 board at DPR 3, each timed in
//             the page with performance.now() (goal p99 <= 16.7 ms): median / p99 / max.
// Run from the repository after scripts/web-build (the suite's packages installed by
// scripts/web-test):   node bench/web_budgets.mjs [ROUNDS]
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import {
  expectScreen, launch, newGamePage, openGame, press, probe, serve, site, tapText, touchPath, until,
} from "../tests/web/support.mjs";

const rounds = Number(process.argv[2] || 3);
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const ms = (v) => v.toFixed(1) + " ms";
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

function sizes() {
  const gz = {};
  for (const f of readdirSync(site)) gz[f] = gzipSync(readFileSync(join(site, f)), { level: 9 }).length;
  return gz;
}

// Everything the server sent from the navigation until the service worker holds its copy.
async function firstVisit(browser, server) {
  const page = await newGamePage(browser, "phone");
  const before = server.sent().length;
  await page.goto(server.url, { waitUntil: "load" });
  const started = await until(page, "the home screen's first frame", () => Strandix.firstFrameAt || 0);
  const controls = await page.waitForFunction(
    () => (Strandix.probe && Strandix.started && Strandix.probe("find btn_play").points.length ? performance.now() : 0),
    { polling: "raf", timeout: 20000 });
  const withControls = await controls.jsonValue();
  await until(page, "the offline copy", async () => Boolean((await navigator.serviceWorker.ready).active));
  await page.close();
  const sent = server.sent().slice(before);
  return { started, withControls, bytes: sent.reduce((sum, s) => sum + s.bytes, 0), sent };
}

async function levelStart(page) {
  await press(page, "btn_play");
  await expectScreen(page, "menu_world");
  // Summit is the last pack: the list is swiped up until it shows.
  const [w, h] = await page.evaluate(() => [canvas.width, canvas.height]);
  for (let i = 0; i < 6 && !(await probe(page, "text Summit")).points.length; ++i)
    await touchPath(page, [[w / 2, h * 0.7], [w / 2, h * 0.3]], { between: 10 });
  await tapText(page, "Summit");
  await expectScreen(page, "menu_level");
  await page.evaluate(() => (Strandix.frameTimes = []));
  await tapText(page, "1");
  await expectScreen(page, "play");
  return Math.max(...(await page.evaluate(() => Strandix.frameTimes.splice(0))));
}

async function dragFrames(page) {
  const { ropes } = await probe(page, "solution");
  const longest = ropes.reduce((a, b) => (b.length > a.length ? b : a));
  await page.evaluate(() => (Strandix.frameTimes = []));
  // Along the longest rope's solution and back, twice: drawing, shortening, redrawing.
  const there = longest, back = [...longest].reverse();
  await touchPath(page, [...there, ...back.slice(1), ...there.slice(1)], { between: 2 });
  await touchPath(page, [...there, ...back.slice(1)], { between: 2 });
  const times = await page.evaluate(() => {
    const t = Strandix.frameTimes;
    Strandix.frameTimes = null;
    return t;
  });
  return times;
}

const server = await serve();
const gz = sizes();
const results = { start: [], controls: [], level: [], drag: [], transfer: [] };
for (let r = 0; r < rounds; ++r) {
  const browser = await launch();
  try {
    console.error(`round ${r + 1}: first visit`);
    const visit = await firstVisit(browser, server);
    results.start.push(visit.started);
    results.controls.push(visit.withControls);
    results.transfer.push(visit.bytes);
    if (r === 0) results.sent = visit.sent;
    const page = await newGamePage(browser, "phone");
    await openGame(page, server.url);
    console.error(`round ${r + 1}: level start`);
    results.level.push(await levelStart(page));
    console.error(`round ${r + 1}: drag`);
    results.drag.push(...(await dragFrames(page)));
    await page.close();
  } finally {
    await browser.close();
  }
}
server.close();

const sorted = results.drag.sort((a, b) => a - b);
const answers = (status) => results.sent.filter((s) => s.status === status).length;
const range = (values, fmt) => {
  const s = [...values].sort((a, b) => a - b);
  return fmt(s[0]) === fmt(s[s.length - 1]) ? fmt(s[0]) : `${fmt(s[0])}–${fmt(s[s.length - 1])}`;
};
console.log(`rounds: ${rounds} (a fresh browser each)`);
console.log(`wasm gzip: ${mb(gz["strandix.wasm"])} (goal 1.5 MB); data gzip: ${mb(gz["strandix.data"])}; js gzip: ${mb(gz["strandix.js"])}`);
console.log(`first visit, everything the server sent (gzip; ${answers(200)} files, ${answers(304)} checks answered "not modified"): ${range(results.transfer, mb)} (goal 4.5 MB)`);
console.log(`navigation to the first frame: ${range(results.start, ms)}; to the home screen with its controls: ${range(results.controls, ms)} (goal 1.5 s)`);
console.log(`level start (first 15x15 of Summit, longest frame from the tap to the board): ${range(results.level, ms)} (goal 50 ms)`);
console.log(`drag frames on 15x15 at DPR 3 (${sorted.length}): median ${ms(quantile(sorted, 0.5))} / p99 ${ms(quantile(sorted, 0.99))} / max ${ms(sorted[sorted.length - 1])} (goal p99 16.7 ms)`);
