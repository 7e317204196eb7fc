// End-to-end test of the browser build in the three engines phones' browsers use (Chromium,
// Firefox's Gecko, WebKit; see drivers.mjs), at a phone's size: the first picture and the title
// (timed), the way to level 1 by touch or click, the perfect player's moves, the pause at once
// on every hide, the coins kept across a reload, a closed tab and a navigation made at once
// (no wait), the pause button and the back gesture, the saves kept across a reload and a start
// with no network from the service worker. In Chromium also: the page without WebGL at four
// pixel ratios (drawn full size, taps where the buttons are shown), the buzzes, full screen on
// the first tap, the transfer of a first visit, installability and a second tab that waits.
// Any error in a page fails it. The page runs with ?testlog (page.js keeps its console there).
//
//   node e2e.mjs SITE_DIR OUT_DIR [ENGINE...]     (engines: chromium firefox webkit; default all)
//
// Writes OUT_DIR/<engine>-*.png, the level files the game wrote in Chromium (OUT_DIR/levels/),
// OUT_DIR/figures.json and OUT_DIR/page-log.txt.
import fs from 'node:fs';
import path from 'node:path';
import { chromiumBrowser, chromiumDriver, elementCentre, firefoxDriver, freePort, startSite, stopSite, webkitDriver } from './drivers.mjs';
import { decodePng, shareNotColour } from './png.mjs';

const [site, out, ...wanted] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node e2e.mjs SITE_DIR OUT_DIR [chromium|firefox|webkit ...]');
  process.exit(2);
}
const engines = wanted.length ? wanted : ['chromium', 'firefox', 'webkit'];
fs.mkdirSync(out, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const serveScript = process.env.SERVE_PY || path.join(here, '..', '..', 'tools', 'web', 'serve.py');
const PAGE_BACKGROUND = [0x1e, 0x2b, 0x38];

// The site's own server on a port of this machine (a new one each engine: its own origin).
const startServer = (port) => startSite(serveScript, site, port);
const stopServer = stopSite;

let failures = 0, passes = 0;
const pageLog = [];
const figures = {};
let engineName = '';
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + `[${engineName}] ` + what);
  if (ok) passes++;
  else failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const deadline = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(new Error('timed out: ' + what)), ms));

// What a page said: read from its test log (page.js, ?testlog), the same way in every engine.
class PageLog {
  constructor(d) { this.d = d; this.lines = []; this.errors = []; }
  // A new page (a reload, a navigation, a new tab) starts its own log.
  restart() { this.lines = []; }
  async poll() {
    const fresh = await this.d.eval((from) => (window.switchbackTestLog || []).slice(from), this.lines.length).catch(() => []);
    for (const l of fresh) {
      this.lines.push(l);
      pageLog.push(`${this.d.name} ${l.t} ${l.level}: ${l.text}`);
      if (l.level === 'error' || l.level === 'pageerror') this.errors.push(`${l.level}: ${l.text}`);
    }
  }
  find(text, from = 0) {
    const hit = (t) => (text instanceof RegExp ? text.test(t) : t.includes(text));
    for (let i = from; i < this.lines.length; i++) if (hit(this.lines[i].text)) return { ...this.lines[i], index: i };
    return null;
  }
  count(text) { return this.lines.filter((l) => l.text.includes(text)).length; }
  async wait(text, ms, from = 0) {
    const end = Date.now() + ms;
    for (;;) {
      await this.poll();
      const hit = this.find(text, from);
      if (hit) return hit;
      if (this.errors.length) throw new Error(this.errors.join('\n'));
      if (Date.now() > end) throw new Error(`timed out waiting for "${text}"`);
      await sleep(100);
    }
  }
}

// The centre of a named UI element in CSS pixels, where the game says it is (null: none shown).
const elementAt = (d, name) => d.eval(elementCentre, name);
async function tap(d, name) {
  const at = await elementAt(d, name);
  if (!at) throw new Error('no UI element ' + name + ' on screen');
  await d.tap(at.x, at.y);
}
const coins = (d) => d.eval(() => Module._switchback_coins());
const autoplay = (d, on) => d.eval((v) => Module.ccall('switchback_autoplay', null, ['number'], [v]), on ? 1 : 0);
const moves = (d) => d.eval(() => Module.ccall('switchback_autoplay_moves', 'number', [], []));

// A start of the page: the title, with the splash skipped by a tap unless `timed` (then the
// first picture and the title are timed from the navigation, and the splash plays out).
async function start(d, log, url, { timed = false, navigate = true } = {}) {
  log.restart();
  if (navigate) await d.goto(url);
  const splash = await log.wait('load scene Splash', 30000).catch(async (e) => {
    const status = await d.eval(() => document.getElementById('status').textContent).catch(() => '?');
    throw new Error(e.message + ' (the page says: "' + status + '")');
  });
  if (!timed) {
    const c = await d.eval(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
    await d.tap(c.x, c.y);
  }
  const title = await log.wait('load scene MainScreen', 30000);
  await sleep(700); // the title's own entrance
  return { splash, title };
}

// Title -> world list -> level 1 of world 1.
async function toLevel1(d, log) {
  const from = log.lines.length;
  await tap(d, 'Panel_MainTitle/ButtonPlay');
  await log.wait('world list shown', 10000, from);
  await sleep(600);
  await tap(d, 'Panel_SelectWorld/WorldCell_1');
  await sleep(900);
  await tap(d, 'Panel_SelectMap/LevelCell_1');
  await log.wait('load scene MainPlay', 15000, from);
  await sleep(1200);
}

// The page hidden (as by another tab), dispatched by the test: the pause must be logged inside
// the dispatch, with a save pending right after it.
const hide = (d) => d.eval(() => {
  const log = window.switchbackTestLog, from = log.length;
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  Object.defineProperty(document, 'hidden', { value: true, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
  return {
    paused: log.slice(from).some((l) => l.text === 'application paused'),
    pending: Module.savesPending(),
    alreadyPaused: log.slice(0, from).filter((l) => l.text === 'application paused').length >
                   log.slice(0, from).filter((l) => l.text === 'application resumed').length,
  };
});
const show = (d) => d.eval(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  Object.defineProperty(document, 'hidden', { value: false, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
async function hideAndShow(d, log, what) {
  const r = await hide(d);
  check(r.paused && r.pending, `${what}: the pause is logged within the visibilitychange dispatch (${r.paused}) and a save is pending right after (${r.pending})`);
  const from = log.lines.length;
  await show(d);
  await log.wait('application resumed', 10000, from);
}

// Every file of the data folder.
const readData = (d) => d.eval(() => {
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

// Coins taken in level 1, then the page left at once by `leave`; the next start shows the coins
// the counter showed as the page went (the page's test log keeps that record in localStorage).
async function coinsKept(d, log, url, how, leave) {
  const before = await coins(d);
  await toLevel1(d, log);
  await autoplay(d, true);
  const by = Date.now() + 120000;
  while ((await coins(d)) <= before && Date.now() < by) await sleep(200);
  const taken = (await coins(d)) - before;
  await leave(); // no wait: the perfect player is still playing
  await start(d, log, url, { navigate: how !== 'reload' && how !== 'close' });
  const left = await d.eval(() => JSON.parse(localStorage.getItem('switchback-test-unload') || 'null'));
  const now = await coins(d);
  check(taken > 0 && left && left.paused && now === left.coins && now >= before + taken,
        `${how} at once: ${taken} coins taken; the counter showed ${left && left.coins} as the page went, the next start shows ${now}`);
}

// While a run goes on: the pause button and the back gesture pause; back again resumes, and the
// page stays.
async function pauseChecks(d, log) {
  // (The button shows once the run is going: after the tutorial's steps.)
  let pauseAt = null;
  for (const end = Date.now() + 90000; !pauseAt && Date.now() < end; await sleep(200)) {
    pauseAt = await elementAt(d, 'PanelRunningGame/ButtonPause');
  }
  let from = log.lines.length;
  if (check(!!pauseAt, 'the running panel has a pause button')) {
    await d.tap(pauseAt.x, pauseAt.y);
    await log.wait(/^pause$/, 5000, from);
    await sleep(700); // the pause panel's fade
    fs.writeFileSync(path.join(out, `${d.name}-paused.png`), await d.screenshot());
    from = log.lines.length;
    await d.eval(() => history.back());
    await log.wait(/^resume$/, 5000, from);
    check(true, 'the pause button pauses, and back resumes');
  }
  await d.eval(() => { window.switchbackStayed = true; });
  from = log.lines.length;
  await d.eval(() => history.back());
  await log.wait(/^pause$/, 5000, from);
  const stayed = await d.eval(() => window.switchbackStayed === true && history.state && history.state.switchback === true);
  check(stayed, 'the back gesture pauses the game and the page stays');
  from = log.lines.length;
  await d.eval(() => history.back());
  await log.wait(/^resume$/, 5000, from);
}

async function play(d, url, { main, afterTitle }) {
  const t0 = Date.now();
  const log = new PageLog(d);
  const fig = (figures[d.name] = {});
  try {
    // 1. The first start, timed.
    const { splash, title } = await start(d, log, url + '?testlog', { timed: true });
    await log.poll();
    const lastSplash = [...log.lines].reverse().find((l) => l.text.startsWith('splash over'));
    fig.firstPictureMs = splash.t;
    fig.titleMs = title.t;
    fig.titleAfterSplashMs = lastSplash ? title.t - lastSplash.t : null;
    const renderers = log.lines.filter((l) => l.text.startsWith('renderer: '));
    fig.renderer = renderers.length ? renderers[0].text.slice('renderer: '.length) : null;
    check(renderers.length === 1, `the renderer is logged once at start: ${fig.renderer}`);
    check(true, `first picture ${fig.firstPictureMs} ms, title ${fig.titleMs} ms after the navigation, ` +
                `${fig.titleAfterSplashMs} ms after the splash's last frame`);
    const canvas = await d.eval(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: window.devicePixelRatio, innerW: innerWidth, innerH: innerHeight };
    });
    fig.canvas = canvas;
    const software = fig.renderer === 'software';
    const scale = software ? 1 : canvas.dpr;
    check(Math.abs(canvas.w - Math.floor(canvas.cssW * scale)) <= 1 && Math.abs(canvas.h - Math.floor(canvas.cssH * scale)) <= 1,
          `the canvas is ${canvas.w}x${canvas.h} for ${canvas.cssW}x${canvas.cssH} CSS pixels at a pixel ratio of ${canvas.dpr}` +
          (software ? ' (no WebGL: CSS pixels)' : ''));
    const shot = await d.screenshot();
    fs.writeFileSync(path.join(out, `${d.name}-title.png`), shot);
    const png = decodePng(shot);
    const right = shareNotColour(png, PAGE_BACKGROUND, { x0: 0.5, y0: 0, x1: 1, y1: 1 });
    check(right > 0.5, `the title fills the screen: ${(right * 100).toFixed(0)}% of the right half is not the page's background`);
    if (afterTitle) await afterTitle();
    if (!main) {
      // The no-WebGL pass: the visible Play opens the world list.
      const from = log.lines.length;
      await tap(d, 'Panel_MainTitle/ButtonPlay');
      await log.wait('world list shown', 10000, from);
      check(true, 'a tap on the visible Play opens the world list');
      return;
    }

    // 2. The first and second hide after start, on the title.
    await hideAndShow(d, log, 'the first hide after start');
    await hideAndShow(d, log, 'the second hide');

    // 3. Level 1 by touch (Chromium: full screen on the first tap) and the perfect player.
    await toLevel1(d, log);
    if (d.touch) {
      await log.poll();
      check(!!log.find('page: full screen'), 'full screen granted on the first tap');
    }
    await hideAndShow(d, log, 'the first hide after entering a level');
    fs.writeFileSync(path.join(out, `${d.name}-play.png`), await d.screenshot());

    await autoplay(d, true);
    const levelFiles = () => d.eval(() => {
      try {
        return Module.FS.readdir('/data/Kits/Levels/world_1/json').filter((n) => /^level_\d+\.json$/.test(n)).length;
      } catch { return 0; }
    });
    const playBy = Date.now() + 180000;
    let n = 0, shot3 = false;
    for (;;) {
      await sleep(500);
      await log.poll();
      if (log.errors.length) throw new Error(log.errors.join('\n'));
      n = await moves(d);
      if (n >= 6 && !shot3) {
        fs.writeFileSync(path.join(out, `${d.name}-moves.png`), await d.screenshot());
        shot3 = true;
        await pauseChecks(d, log);
      }
      // Chromium plays through level 1, until the game has made level files.
      if (Date.now() > playBy || (shot3 && (d.name !== 'chromium' || await levelFiles() > 0))) break;
    }
    check(n >= 6, `moves played: ${n}`);
    if (d.name === 'chromium') {
      const buzzes = await d.eval(() => window.switchbackBuzzes.length);
      check(buzzes >= n, `the phone buzzed on each move: ${buzzes} buzzes for ${n} moves`);
      check(await levelFiles() > 0, 'the game made level files after the first level');
    }

    // 4. Coins taken, then at once a reload, a closed tab, a navigation away.
    const c0 = await coins(d);
    const by = Date.now() + 60000;
    while ((await coins(d)) <= c0 && Date.now() < by) await sleep(200);
    const c1 = await coins(d);
    await d.reload(); // at once, the perfect player still playing
    await start(d, log, url, { navigate: false });
    {
      const left = await d.eval(() => JSON.parse(localStorage.getItem('switchback-test-unload') || 'null'));
      const now = await coins(d);
      check(c1 > c0 && left && left.paused && now === left.coins && now >= c1,
            `reload at once: the counter showed ${left && left.coins} as the page went (${c1} a moment before), the next start shows ${now}`);
    }
    await coinsKept(d, log, url + '?testlog', 'close', () => d.reopen(url + '?testlog'));
    await coinsKept(d, log, url + '?testlog', 'navigation away', () => d.goto('about:blank'));

    // 5. The saves across a reload, read with the game held still (on the title, where nothing
    // is saved) on both sides, so no save can come between: what the game last saved is what
    // the next start reads.
    await sleep(1500);
    await log.poll();
    const scenes = log.lines.filter((l) => l.text.startsWith('load scene '));
    check(scenes.length > 0 && scenes[scenes.length - 1].text === 'load scene MainScreen',
          'the game is held still (on the title) before its saves are read');
    await d.eval(() => new Promise((r) => { const t = () => (Module.savesPending() ? setTimeout(t, 50) : r()); t(); }));
    const savesBefore = await d.eval(() => Module.savesMirrored || 0);
    const saved = await readData(d);
    check('user.json' in saved, 'the record is saved: ' + Object.keys(saved).sort().join(', '));
    await d.reload();
    await start(d, log, url, { navigate: false });
    const reloaded = await readData(d);
    const savedAgain = (await d.eval(() => Module.savesMirrored || 0)) > savesBefore;
    check(reloaded['user.json'] === saved['user.json'],
          'the record survived the reload' + (savedAgain ? ' (the start saved it again, unchanged)' : ''));
    // (A start may save the same record again: its backup and the save counter move on.)
    const moving = new Set(['.saves-count', 'user.json.bak']);
    const lost = Object.keys(saved).filter((k) => !(k in reloaded) || (!moving.has(k) && reloaded[k] !== saved[k]));
    check(lost.length === 0, 'every saved file survived the reload' + (lost.length ? ': not ' + lost.join(', ') : ''));
    if (d.name === 'chromium') {
      const levels = path.join(out, 'levels');
      fs.rmSync(levels, { recursive: true, force: true });
      let count = 0;
      for (const [name, text] of Object.entries(reloaded)) {
        if (!/level_\d+\.json$/.test(name)) continue;
        fs.mkdirSync(path.join(levels, path.dirname(name)), { recursive: true });
        fs.writeFileSync(path.join(levels, name), text);
        count++;
      }
      fig.levelFiles = count;
    }
    await main(d, log, reloaded);
  } finally {
    await log.poll().catch(() => {});
    fig.runSeconds = Math.round((Date.now() - t0) / 100) / 10;
    check(log.errors.length === 0, 'no error in the page' + (log.errors.length ? ':\n  ' + log.errors.join('\n  ') : ''));
  }
}

// The start with no network: the server goes away, the service worker starts the game.
async function offline(d, log, url, server, saved) {
  const controlled = await d.eval(() => new Promise((r) => {
    const end = Date.now() + 15000;
    const t = () => (navigator.serviceWorker && navigator.serviceWorker.controller ? r(true) : Date.now() > end ? r(false) : setTimeout(t, 100));
    t();
  }));
  check(controlled, 'the service worker controls the page');
  await stopServer(server.child);
  await d.reload();
  await start(d, log, url, { navigate: false });
  const files = await readData(d);
  check(files['user.json'] === saved['user.json'], 'offline: the game started from the cache with the saves');
}

async function runEngine(name) {
  engineName = name;
  const t0 = Date.now();
  let server = await startServer(await freePort());
  const url = server.url;
  try {
    if (name === 'chromium') {
      const browser = await chromiumBrowser();
      try {
        const errors = [];
        const d = await chromiumDriver(browser, {
          onPage: (p) => {
            p.on('pageerror', (e) => errors.push('page error: ' + e.message));
            p.on('crash', () => errors.push('the page crashed'));
          },
        });
        await play(d, url, {
          // What the first visit took over the wire (gzipped where the server had a gzipped
          // copy, headers included), as the server counts it: the page's requests and the
          // service worker's together.
          afterTitle: async () => {
            await sleep(1500);
            const bytes = server.sent, requests = server.answers;
            figures.chromium.firstVisitBytes = bytes;
            figures.chromium.firstVisitRequests = requests;
            check(bytes > 1024 * 1024 && bytes <= 3 * 1024 * 1024,
                  `first visit transferred ${(bytes / 1048576).toFixed(2)} MiB in ${requests} requests (more than 1, at most 3)`);
          },
          main: async (dd, log, saved) => {
            const cdp = await d.context.newCDPSession(d.page);
            // (A test browser's profile is a private one, which Chromium never installs from.)
            const installability = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
              .filter((e) => e.errorId !== 'in-incognito');
            check(installability.length === 0, 'installable' + (installability.length ? ': ' + installability.map((e) => e.errorId).join(', ') : ''));
            await cdp.detach();
            // A phone held sideways: the page asks for it upright over the paused game.
            let from = log.lines.length;
            await d.page.setViewportSize({ width: 915, height: 412 });
            await log.wait('application paused', 5000, from);
            const asked = await d.page.evaluate(() => !document.getElementById('upright').hidden);
            fs.writeFileSync(path.join(out, 'chromium-landscape.png'), await d.page.screenshot());
            from = log.lines.length;
            await d.page.setViewportSize({ width: 412, height: 915 });
            await log.wait('application resumed', 5000, from);
            const gone = await d.page.evaluate(() => document.getElementById('upright').hidden);
            check(asked && gone, 'a phone held sideways is asked to turn upright over the paused game, and goes on upright');
            await offline(dd, log, url, server, saved);
            // A second tab waits for the first instead of playing (and saving) beside it.
            const second = await d.context.newPage();
            await second.goto(url + '?testlog', { waitUntil: 'load' });
            await second.waitForTimeout(2000);
            const waiting = await second.textContent('#status');
            const started = () => second.evaluate(() => (window.switchbackTestLog || []).some((l) => l.text.includes('load scene MainScreen')));
            check(/already open/.test(waiting) && !(await started()), 'a second tab waits: "' + waiting + '"');
            await d.page.close();
            const startBy = Date.now() + 30000;
            while (!(await started()) && Date.now() < startBy) await second.waitForTimeout(200);
            check(await started(), 'the second tab starts once the first is closed');
          },
        });
        check(errors.length === 0, 'no uncaught error in the page' + (errors.length ? ': ' + errors.join('; ') : ''));
        await d.close();
        // Without WebGL (SDL's 2D canvas) at four pixel ratios: drawn full size, taps land.
        // (The offline start stopped the server: a new one, on a new origin.)
        server = await startServer(await freePort());
        for (const dpr of [1, 2, 2.625, 3]) {
          const n = await chromiumDriver(browser, { dpr, noWebGL: true });
          engineName = n.name;
          await play(n, server.url, { main: null });
          await n.close();
        }
        engineName = name;
      } finally {
        await browser.close();
      }
    } else {
      const d = name === 'firefox' ? await firefoxDriver() : await webkitDriver();
      try {
        await play(d, url, { main: (dd, log, saved) => offline(dd, log, url, server, saved) });
      } finally {
        await d.close();
      }
    }
  } catch (e) {
    check(false, e.stack || String(e));
  } finally {
    await stopServer(server.child);
  }
  figures[name] = figures[name] || {};
  figures[name].engineSeconds = Math.round((Date.now() - t0) / 100) / 10;
  console.log(`[${name}] ran in ${figures[name].engineSeconds} s`);
}

try {
  await Promise.race([(async () => { for (const e of engines) await runEngine(e); })(), deadline(1500000, 'the whole test')]);
} catch (e) {
  check(false, e.stack || String(e));
}
fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
fs.writeFileSync(path.join(out, 'page-log.txt'), pageLog.join('\n') + '\n');
console.log(`browser: ${passes} passed, ${failures} failed`);
console.log(failures === 0 ? 'web e2e: passed' : `web e2e: failed (the pages' log: ${path.join(out, 'page-log.txt')})`);
process.exit(failures === 0 ? 0 : 1);
