// The play scene's frame times in headless Chromium at a phone's size (412x915, device pixel
// ratio 2.625, so a 1081x2401 canvas), the perfect player running level 1 and level 100 (the
// first world's last, opened by giving the saved record that progress), without and
// with CPU throttling (DevTools' Emulation.setCPUThrottlingRate at 4 and 6: a mid-range and a
// low-end phone). For each rate: the frame interval as the page sees it (requestAnimationFrame to
// requestAnimationFrame) and the main thread's time inside the game's frame callback, each as a
// median, a 95th percentile and a count of frames over the budget (see stats).
//
//   node frames.mjs SITE_DIR OUT_DIR        (SECONDS_EACH: the seconds measured at each rate, default 4)
//
// CHROMIUM names the browser (default: chromium on PATH). Writes OUT_DIR/frames.json and prints
// a table.
import fs from 'node:fs';
import path from 'node:path';
import { chromiumBrowser, startSite, watchPage } from './drivers.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node frames.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const serveScript = process.env.SERVE_PY || path.join(here, '..', '..', 'tools', 'web', 'serve.py');
const seconds = Number(process.env.SECONDS_EACH || 4);
const RATES = [1, 4, 6];
const BUDGET_MS = 1000 / 60;

// Intervals come in whole refreshes with some jitter (16.68 ms is a frame on time): an interval
// counts as over when it missed its refresh (over 1.25 x 16.7 ms); the frame's own work counts
// as over above 16.7 ms.
function stats(values, limit = BUDGET_MS) {
  if (!values.length) return { frames: 0, median: 0, p95: 0, over: 0 };
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return {
    frames: v.length,
    median: +at(0.5).toFixed(2),
    p95: +at(0.95).toFixed(2),
    over: v.filter((x) => x > limit).length,
  };
}

async function main() {
  const { child: server, url } = await startSite(serveScript, site);
  const browser = await chromiumBrowser();
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
  });
  // Every animation frame's interval, and the time spent in its callbacks (the game's frame).
  await context.addInitScript(() => {
    window.frameLog = { intervals: [], work: [], last: 0 };
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const log = window.frameLog;
      if (log.last) log.intervals.push(t - log.last);
      log.last = t;
      const start = performance.now();
      try { cb(t); } finally { log.work.push(performance.now() - start); }
    });
  });
  const page = await context.newPage();
  const { log, errors, waitLog, tap } = watchPage(page);

  const cdp = await context.newCDPSession(page);
  const result = { secondsEach: seconds, levels: {} };
  // From the title into a level of the first world, the perfect player on, then each rate.
  const measure = async (level) => {
    await waitLog('load scene MainScreen', 60000);
    await page.waitForTimeout(800);
    await tap('Panel_MainTitle/ButtonPlay');
    await tap('Panel_SelectWorld/WorldCell_1');
    const before = Date.now();
    await tap('Panel_SelectMap/LevelCell_' + level);
    await waitLog('load scene MainPlay', 120000, before);
    await page.evaluate(() => Module.ccall('switchback_autoplay', null, ['number'], [1]));
    await page.waitForTimeout(2000);
    result.canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const rates = {};
    for (const rate of RATES) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.waitForTimeout(1000);
      await page.evaluate(() => { window.frameLog.intervals = []; window.frameLog.work = []; });
      await page.waitForTimeout(seconds * 1000);
      const { intervals, work } = await page.evaluate(() => window.frameLog);
      rates[rate] = { interval: stats(intervals, BUDGET_MS * 1.25), work: stats(work) };
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const moves = await page.evaluate(() => Module.ccall('switchback_autoplay_moves', 'number', [], []));
    await page.evaluate(() => Module.ccall('switchback_autoplay', null, ['number'], [0]));
    await page.screenshot({ path: path.join(out, `frames-level-${level}.png`) });
    result.levels[level] = { moves, rates };
  };

  await page.goto(url, { waitUntil: 'load' });
  await measure(1);
  // Level 100 (the first world's last): the saved record is given the progress to open it (and
  // the tutorial as done) and written back to the browser's storage, the game's own later saves
  // (and the page's mirror of them) are kept from reaching it, and the page is loaded again.
  await page.waitForFunction(() => !Module.savesPending(), null, { timeout: 20000 });
  await page.evaluate(() => new Promise((resolve, reject) => {
    const record = JSON.parse(Module.FS.readFile('/data/user.json', { encoding: 'utf8' }));
    const world = record.worldData.find((w) => w.id === 1);
    world.progress = world.levelCount;
    record.completeTutor = true;  // the tutorial is level 1's
    Module.FS.writeFile('/data/user.json', JSON.stringify(record));
    Module.FS.syncfs(false, (e) => {
      if (e) { reject(e); return; }
      Module.FS.syncfs = (a, b) => { const cb = typeof a === 'function' ? a : b; if (cb) cb(null); };
      // The page's mirror of the record would win at the next start (its save counter is ahead of
      // the stored copy's once the game saves as the page goes): it goes, and stays away.
      localStorage.removeItem('switchback-record');
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key !== 'switchback-record') setItem.call(this, key, value);
      };
      resolve();
    });
  }));
  log.length = 0;
  await page.reload({ waitUntil: 'load' });
  await measure(100);
  await browser.close();
  server.kill();

  fs.writeFileSync(path.join(out, 'frames.json'), JSON.stringify(result, null, 2) + '\n');
  console.log(`play scene frames at ${result.canvas.join('x')} (DPR 2.625), ${seconds} s a rate`);
  for (const [level, { moves, rates }] of Object.entries(result.levels)) {
    console.log(`level ${level} (${moves} moves)`);
    console.log('  cpu | interval median   p95 missed | frame work median   p95  >16.7ms');
    for (const rate of RATES) {
      const { interval: i, work: w } = rates[rate];
      console.log(`  ${String(rate).padEnd(2)}x | ${String(i.median).padStart(15)} ${String(i.p95).padStart(5)} ${String(i.over).padStart(4)}/${i.frames}` +
                  ` | ${String(w.median).padStart(17)} ${String(w.p95).padStart(5)} ${String(w.over).padStart(4)}/${w.frames}`);
    }
  }
  if (errors.length) {
    console.error(errors.join('\n'));
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
