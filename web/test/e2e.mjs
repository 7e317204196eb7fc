// End-to-end test of the browser build in headless Chromium, at a phone's size with touch: the
// title, the way to level 1 by touch, the tutorial and a few moves, a screenshot, the progress
// kept across a reload, and a start with no network from the service worker. Any uncaught error
// in the page fails it.
//
//   node e2e.mjs SITE_DIR OUT_DIR
//
// CHROMIUM names the browser (default: chromium on PATH). Writes OUT_DIR/phone-*.png, the level
// files the game wrote (OUT_DIR/levels/) and OUT_DIR/figures.json.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node e2e.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const serveScript = process.env.SERVE_PY || path.join(here, '..', '..', 'tools', 'web', 'serve.py');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The site's own server on a free port of this machine.
function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [serveScript, site, '--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.once('error', reject);
    child.stdout.setEncoding('utf8');
    child.stdout.once('data', (line) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
      if (!m) reject(new Error('server said: ' + line));
      else resolve({ child, url: m[0] });
    });
  });
}

let failures = 0;
const pageLog = []; // everything the page said, written to OUT_DIR/page-log.txt
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}

const deadline = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(new Error('timed out: ' + what)), ms));

async function main() {
  const { child: server, url } = await startServer();
  const isRoot = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !isRoot, // the sandbox cannot run as root
    args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
    serviceWorkers: 'allow',
  });
  // The page's vibrate calls, counted (a desktop browser's own call does nothing).
  await context.addInitScript(() => {
    window.switchbackBuzzes = [];
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => { window.switchbackBuzzes.push(pattern); return true; },
    });
  });
  const page = await context.newPage();
  const errors = [];
  let log = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
    log.push({ at: Date.now(), text: m.text() });
    pageLog.push(m.type() + ': ' + m.text());
  });
  page.on('crash', () => { errors.push('the page crashed'); pageLog.push('-- the page crashed'); });
  page.on('close', () => pageLog.push('-- the page closed'));
  browser.on('disconnected', () => pageLog.push('-- the browser went away'));

  const waitLog = async (text, ms, after = 0) => {
    const end = Date.now() + ms;
    for (;;) {
      const hit = log.find((l) => l.text.includes(text) && l.at >= after);
      if (hit) return hit;
      if (errors.length) throw new Error(errors.join('\n'));
      if (Date.now() > end) throw new Error('timed out waiting for "' + text + '"');
      await page.waitForTimeout(50);
    }
  };
  // A touch on the centre of a named UI element, where the game says it is.
  const tap = async (name) => {
    const at = await page.evaluate((n) => {
      const t = Module.ccall('switchback_element', 'string', ['string'], [n]);
      if (!t) return null;
      const [x, y] = t.split(' ').map(Number);
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { x: r.left + x * r.width / c.width, y: r.top + y * r.height / c.height };
    }, name);
    if (!at) throw new Error('no UI element ' + name + ' on screen');
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForTimeout(600);
  };
  const figures = {};

  // 1. The first visit: the page, the title, the way to level 1.
  // Bytes over the wire as the browser counts them (bodies as sent, and headers), the page's own
  // requests only (the service worker's copies come from the browser's cache).
  let wire = 0, requests = 0;
  page.on('requestfinished', async (r) => {
    const s = await r.sizes().catch(() => null);
    if (s) { wire += s.responseBodySize + s.responseHeadersSize; requests++; }
  });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const shown = await waitLog('load scene Splash', 20000);
  figures.firstPictureMs = shown.at - t0;
  const title = await waitLog('load scene MainScreen', 30000);
  figures.titleMs = title.at - t0;
  check(true, `title after ${figures.titleMs} ms (first picture after ${figures.firstPictureMs} ms)`);
  const canvasPx = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(canvasPx[0] === Math.floor(412 * 2.625) && canvasPx[1] === Math.floor(915 * 2.625),
        `the canvas is at the device pixel ratio: ${canvasPx.join('x')}`);
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(out, 'phone-title.png') });
  // What the first visit took over the wire (gzipped where the server had a gzipped copy).
  await page.waitForTimeout(500);
  figures.firstVisitBytes = wire;
  figures.firstVisitRequests = requests;
  check(figures.firstVisitBytes > 0 && figures.firstVisitBytes <= 3 * 1024 * 1024,
        `first visit transferred ${(figures.firstVisitBytes / 1048576).toFixed(2)} MiB (at most 3)`);
  await tap('Panel_MainTitle/ButtonPlay');
  await tap('Panel_SelectWorld/WorldCell_1');
  const before = Date.now();
  await tap('Panel_SelectMap/LevelCell_1');
  await waitLog('load scene MainPlay', 15000, before);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(out, 'phone-play.png') });

  // 2. The tutorial and a few moves: the perfect player plays (its taps go in at the exact
  // frame), on through level 1 until the game has made new level files (it does once the first
  // level is won).
  await page.evaluate(() => Module.ccall('switchback_autoplay', null, ['number'], [1]));
  const levelFiles = () => page.evaluate(() => {
    try {
      return Module.FS.readdir('/data/Kits/Levels/world_1/json').filter((n) => /^level_\d+\.json$/.test(n)).length;
    } catch { return 0; }
  });
  const playBy = Date.now() + 180000;
  let moves = 0, shotTaken = false;
  for (;;) {
    await page.waitForTimeout(500);
    moves = await page.evaluate(() => Module.ccall('switchback_autoplay_moves', 'number', [], []));
    if (moves >= 6 && !shotTaken) {
      await page.screenshot({ path: path.join(out, 'phone-moves.png') });
      shotTaken = true;
    }
    if (errors.length || Date.now() > playBy || (shotTaken && await levelFiles() > 0)) break;
  }
  check(moves >= 6, `moves played: ${moves}`);
  const buzzes = await page.evaluate(() => window.switchbackBuzzes.length);
  check(buzzes >= moves, `the phone buzzed on each move: ${buzzes} buzzes for ${moves} moves`);
  check(await levelFiles() > 0, 'the game made level files after the first level');
  await page.evaluate(() => Module.ccall('switchback_autoplay', null, ['number'], [0]));
  await page.waitForTimeout(2000); // the generator finishes its batch

  // Going to another tab pauses and saves.
  const hideAt = Date.now();
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitLog('application paused', 5000, hideAt);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitLog('application resumed', 5000, hideAt);
  await page.waitForFunction(() => !Module.savesPending(), null, { timeout: 10000 });

  // What the game keeps, as it stands before the reload.
  const readData = () => page.evaluate(() => {
    const files = {};
    const walk = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
        else files[p.slice('/data/'.length)] = Module.FS.readFile(p, { encoding: 'utf8' });
      }
    };
    walk('/data');
    return files;
  });
  const saved = await readData();
  check('user.json' in saved, 'the record is saved: ' + Object.keys(saved).sort().join(', '));

  // 3. A reload keeps it all.
  log = [];
  await page.reload({ waitUntil: 'load' });
  await waitLog('load scene MainScreen', 30000);
  const reloaded = await readData();
  check(reloaded['user.json'] === saved['user.json'], 'the record survived the reload');
  const keptAll = Object.keys(saved).every((k) => k in reloaded);
  check(keptAll, 'every saved file survived the reload');

  // The level files the game wrote, for the desktop build's read-back check.
  const levels = path.join(out, 'levels');
  fs.rmSync(levels, { recursive: true, force: true });
  let levelCount = 0;
  for (const [name, text] of Object.entries(reloaded)) {
    if (!/level_\d+\.json$/.test(name)) continue;
    fs.mkdirSync(path.join(levels, path.dirname(name)), { recursive: true });
    fs.writeFileSync(path.join(levels, name), text);
    levelCount++;
  }
  figures.levelFiles = levelCount;

  // 4. No network: the service worker starts the game from its cache.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 15000 })
    .catch(() => {});
  const controlled = await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller));
  check(controlled, 'the service worker controls the page');
  // What the browser would say against adding it to the home screen (manifest, icons, worker).
  const cdp = await context.newCDPSession(page);
  // (A test browser's profile is a private one, which Chromium never installs from: not the
  // page's doing.)
  const installabilityErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
    .filter((e) => e.errorId !== 'in-incognito');
  check(installabilityErrors.length === 0, 'installable' + (installabilityErrors.length
    ? ': ' + installabilityErrors.map((e) => e.errorId).join(', ') : ''));
  await cdp.detach();
  await context.setOffline(true);
  log = [];
  await page.reload({ waitUntil: 'load' });
  await waitLog('load scene MainScreen', 30000);
  const offline = await readData();
  check(offline['user.json'] === saved['user.json'], 'offline: the game started from the cache with the saves');
  await context.setOffline(false);

  // 5. Back (Escape) twice on the title, then the title's Quit: a page cannot close itself, so
  // each goes back to the title, and the game goes on.
  await page.waitForTimeout(1000);
  let at = Date.now();
  await page.keyboard.press('Escape');
  await page.waitForTimeout(150);
  await page.keyboard.press('Escape');
  await waitLog('quit: back to the title', 5000, at);
  await waitLog('load scene MainScreen', 10000, at);
  await page.waitForTimeout(1000);
  at = Date.now();
  await tap('Panel_MainTitle/ButtonQuit');
  await waitLog('quit: back to the title', 5000, at);
  await waitLog('load scene MainScreen', 10000, at);
  await page.waitForTimeout(800);
  await tap('Panel_MainTitle/ButtonPlay');
  await waitLog('world list shown', 5000, at);
  check(true, 'back twice and Quit go back to the title, and the game goes on');

  // 6. A second tab waits for the first instead of playing (and saving) beside it, and starts
  // once the first is closed.
  const second = await context.newPage();
  const secondLog = [];
  second.on('console', (m) => secondLog.push(m.text()));
  second.on('pageerror', (e) => errors.push('second tab: page error: ' + e.message));
  await second.goto(url, { waitUntil: 'load' });
  await second.waitForTimeout(2000);
  const waitingText = await second.textContent('#status');
  check(/already open/.test(waitingText) && !secondLog.some((t) => t.includes('load scene')),
        'a second tab waits: "' + waitingText + '"');
  await page.close();
  const startBy = Date.now() + 30000;
  while (!secondLog.some((t) => t.includes('load scene MainScreen')) && Date.now() < startBy) await second.waitForTimeout(200);
  check(secondLog.some((t) => t.includes('load scene MainScreen')), 'the second tab starts once the first is closed');

  check(errors.length === 0, 'no uncaught error in the page' + (errors.length ? ':\n  ' + errors.join('\n  ') : ''));
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  await browser.close();
  server.kill();
}

try {
  await Promise.race([main(), deadline(420000, 'the whole test')]);
} catch (e) {
  check(false, e.stack || String(e));
}
fs.writeFileSync(path.join(out, 'page-log.txt'), pageLog.join('\n') + '\n');
console.log(`${failures === 0 ? 'web e2e: passed' : 'web e2e: failed (the page\'s log: ' + path.join(out, 'page-log.txt') + ')'}`);
process.exit(failures === 0 ? 0 : 1);
