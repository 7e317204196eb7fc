// The sound and music switches in the page, heard on the audio the page produces: every buffer
// the game's audio hands to the browser is measured per tenth of a second (RMS of 32,768).
//
//   1. A new player (both switches on): the splash and the title are audible.
//   2. Both switches off through the settings pop-up, then a reload: the splash, the title, the
//      way to level 1 and at least 10 s of the perfect player (a few moves) are silent, every
//      tenth below RMS 50.
//
//   node audio.mjs SITE_DIR OUT_DIR
//
// CHROMIUM names the browser (default: chromium on PATH). Writes OUT_DIR/audio.json (the
// tenths of both runs) and OUT_DIR/page-log.txt.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, findChromium, startSite, watchPage } from './drivers.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node audio.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const serveScript = process.env.SERVE_PY || path.join(here, '..', '..', 'tools', 'web', 'serve.py');
const AUDIBLE_RMS = 50;

let failures = 0;
const pageLog = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}
const deadline = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(new Error('timed out: ' + what)), ms));

// In the page, before its scripts: every script processor's output (the way the game's audio
// reaches the browser) is measured after the game has filled it. A reload starts a new meter.
function installMeter() {
  const meter = { rate: 0, processors: 0, frames: 0, sum: 0, inTenth: 0, tenths: [] };
  window.switchbackAudioMeter = meter;
  const setter = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess').set;
  const measure = (buffer) => {
    const per = Math.round(buffer.sampleRate / 10);
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; c++) channels.push(buffer.getChannelData(c));
    for (let i = 0; i < buffer.length; i++) {
      for (const data of channels) {
        const v = data[i] * 32768;
        meter.sum += v * v;
      }
      if (++meter.inTenth === per) {
        meter.tenths.push(Math.sqrt(meter.sum / (per * channels.length)));
        meter.sum = 0;
        meter.inTenth = 0;
      }
    }
    meter.frames += buffer.length;
    meter.rate = buffer.sampleRate;
  };
  for (const Ctx of [window.AudioContext, window.webkitAudioContext]) {
    if (!Ctx || Ctx.prototype.switchbackMetered) continue;
    Ctx.prototype.switchbackMetered = true;
    const create = Ctx.prototype.createScriptProcessor;
    Ctx.prototype.createScriptProcessor = function (...args) {
      const node = create.apply(this, args);
      meter.processors++;
      Object.defineProperty(node, 'onaudioprocess', {
        configurable: true,
        set(fn) {
          setter.call(node, fn && function (e) {
            fn.call(this, e);
            measure(e.outputBuffer);
          });
        },
      });
      return node;
    };
  }
}

const spans = (tenths) => {
  const list = [];
  for (let i = 0; i < tenths.length;) {
    if (tenths[i] < AUDIBLE_RMS) { i++; continue; }
    let j = i;
    while (j < tenths.length && tenths[j] >= AUDIBLE_RMS) j++;
    list.push(`${(i / 10).toFixed(1)}-${(j / 10).toFixed(1)}`);
    i = j;
  }
  return list.length ? list.join(' ') : 'none';
};

async function main() {
  const { child: server, url } = await startSite(serveScript, site);
  const isRoot = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !isRoot,
    // Sound from the first frame, as on a page the player has already touched.
    args: [...CHROMIUM_ARGS, '--autoplay-policy=no-user-gesture-required'],
  });
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(installMeter);
  const page = await context.newPage();
  const { log, errors, waitLog, tap } = watchPage(page, (m) => pageLog.push(m.type() + ': ' + m.text()));
  const meter = () => page.evaluate(() => window.switchbackAudioMeter);
  const record = () => page.evaluate(() => JSON.parse(Module.FS.readFile('/data/user.json', { encoding: 'utf8' })));
  const result = {};

  // 1. A new player: both on, and heard.
  await page.goto(url, { waitUntil: 'load' });
  await waitLog('load scene MainScreen', 30000);
  await page.waitForTimeout(2500);
  const on = await meter();
  result.bothOn = on;
  check(on.processors > 0 && on.frames >= 3 * on.rate,
        `the page's audio runs: ${on.processors} processor(s), ${(on.frames / (on.rate || 1)).toFixed(1)} s at ${on.rate} Hz`);
  const onAudible = on.tenths.filter((r) => r >= AUDIBLE_RMS).length;
  check(onAudible >= 20, `both switches on: ${onAudible} of ${on.tenths.length} tenths audible (${spans(on.tenths)})`);

  // 2. Both off through the settings pop-up, kept in the saved record.
  await tap('Panel_MainTitle/ButtonPlay');
  await tap('settingBtn');
  await tap('PanelSettings/soundToggle');
  await tap('PanelSettings/musicToggle');
  await tap('PanelSettings/closeBtn');
  await page.waitForFunction(() => !Module.savesPending(), null, { timeout: 10000 });
  const saved = await record();
  check(saved.soundActive === false && saved.musicActive === false,
        `the record keeps both switches off (sound ${saved.soundActive}, music ${saved.musicActive})`);

  // 3. A reload with both off: the splash, the title, the way to level 1 and ten seconds of play.
  log.length = 0;
  await page.reload({ waitUntil: 'load' });
  await waitLog('load scene MainScreen', 30000);
  await page.waitForTimeout(1000);
  await tap('Panel_MainTitle/ButtonPlay');
  await tap('Panel_SelectWorld/WorldCell_1');
  const before = Date.now();
  await tap('Panel_SelectMap/LevelCell_1');
  await waitLog('load scene MainPlay', 15000, before);
  // The perfect player through the tutorial's first moves and on: at least ten seconds, and on
  // until it has taken a few moves (each a turn or jump sound, were the sound on).
  await page.evaluate(() => Module.ccall('switchback_autoplay', null, ['number'], [1]));
  const playFrom = Date.now();
  let moves = 0;
  while (Date.now() - playFrom < 60000) {
    await page.waitForTimeout(500);
    moves = await page.evaluate(() => Module.ccall('switchback_autoplay_moves', 'number', [], []));
    if (errors.length || (moves >= 4 && Date.now() - playFrom >= 10000)) break;
  }
  const off = await meter();
  result.bothOff = off;
  check(moves >= 4, `the perfect player played: ${moves} moves`);
  check(off.frames >= 12 * off.rate, `the page's audio ran all along: ${(off.frames / (off.rate || 1)).toFixed(1)} s`);
  const loudest = Math.max(0, ...off.tenths);
  check(off.tenths.every((r) => r < AUDIBLE_RMS),
        `both switches off: every tenth silent over ${off.tenths.length} tenths (loudest RMS ${loudest.toFixed(1)}; audible ${spans(off.tenths)})`);

  check(errors.length === 0, 'no uncaught error in the page' + (errors.length ? ':\n  ' + errors.join('\n  ') : ''));
  fs.writeFileSync(path.join(out, 'audio.json'), JSON.stringify(result) + '\n');
  await browser.close();
  server.kill();
}

try {
  await Promise.race([main(), deadline(240000, 'the audio test')]);
} catch (e) {
  check(false, e.stack || String(e));
}
fs.writeFileSync(path.join(out, 'page-log.txt'), pageLog.join('\n') + '\n');
console.log(failures === 0 ? 'web audio: passed' : 'web audio: failed (the page\'s log: ' + path.join(out, 'page-log.txt') + ')');
process.exit(failures === 0 ? 0 : 1);
