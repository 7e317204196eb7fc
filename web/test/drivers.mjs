// The three browser engines a phone's browser is built on, each behind the same few calls, so
// one script plays the game in all of them:
//   chromium  headless Chromium through playwright-core (touch, at a phone's pixel ratio)
//   firefox   Firefox ESR through puppeteer-core over WebDriver BiDi (headless: no WebGL there)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver (WebDriver
//             classic; it has no headless mode: run under Xvfb)
// Every driver has: eval(fn, arg) (fn runs in the page, its result comes back), goto(url),
// reload(), tap(x, y) in CSS pixels, screenshot() (a PNG buffer), reopen(url) (a new tab at url
// once the old one is closed), close(), and the names touch and dpr.
import { spawn, execFileSync } from 'node:child_process';
import net from 'node:net';

const code = (fn, arg) => `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;

function which(names, envName) {
  if (envName && process.env[envName]) return process.env[envName];
  for (const name of names) {
    try {
      const found = execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch { /* next */ }
  }
  for (const name of names) if (name.startsWith('/')) return name;
  throw new Error(`none of ${names.join(', ')} found${envName ? ' (set ' + envName + ')' : ''}`);
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/// Chromium's own path: $CHROMIUM, or chromium on PATH.
export const findChromium = () => which(['chromium', 'chromium-browser'], 'CHROMIUM');
/// The switches every Chromium run here takes: no traffic of its own, SwiftShader's WebGL.
export const CHROMIUM_ARGS = ['--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

/// The site served by tools/web/serve.py on `port` (0: one the server picks). Resolves to
/// {child, url, sent, answers}: the last two count the bytes sent and the answers given so far.
export function startSite(serveScript, site, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [serveScript, site, '--port', String(port), '--quiet', '--bytes'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    child.once('error', reject);
    child.stdout.setEncoding('utf8');
    const server = { child, url: null, sent: 0, answers: 0 };
    let rest = '';
    child.stdout.on('data', (text) => {
      const lines = (rest + text).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const sent = /^sent (\d+)$/.exec(line);
        if (sent) { server.sent += Number(sent[1]); server.answers++; continue; }
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
        if (m && !server.url) { server.url = m[0]; resolve(server); } else if (!server.url) reject(new Error('server said: ' + line));
      }
    });
  });
}

/// Stops a server of startSite (resolves once it has gone).
export const stopSite = (child) => new Promise((r) => {
  if (child.exitCode !== null || child.signalCode !== null) return r();
  child.once('exit', r);
  child.kill();
});

/// In the page: the centre of the named UI element in CSS pixels, where the game says it is
/// (null when none is shown).
export function elementCentre(name) {
  const t = Module.ccall('switchback_element', 'string', ['string'], [name]);
  if (!t) return null;
  const [x, y] = t.split(' ').map(Number);
  const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
  return { x: r.left + x * r.width / c.width, y: r.top + y * r.height / c.height };
}

/// Watches a Playwright page's console: `log` holds its lines ({at, text}; empty it with
/// `log.length = 0`), `errors` its uncaught and console errors; `waitLog` waits for a line that
/// holds `text` (logged at or after `after`) and gives it, failing on a page error or after `ms`;
/// `tap` touches a named UI element and lets the game take it. `each` also sees every message.
export function watchPage(page, each = () => {}) {
  const log = [], errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
    log.push({ at: Date.now(), text: m.text() });
    each(m);
  });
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
  const tap = async (name) => {
    const at = await page.evaluate(elementCentre, name);
    if (!at) throw new Error('no UI element ' + name + ' on screen');
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForTimeout(600);
  };
  return { log, errors, waitLog, tap };
}

// ---- Chromium (playwright-core) ----
export async function chromiumBrowser() {
  const { chromium } = await import('playwright-core');
  const isRoot = process.getuid && process.getuid() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !isRoot, // the sandbox cannot run as root
    args: [...CHROMIUM_ARGS, '--autoplay-policy=user-gesture-required'],
  });
}

/// A new context of `browser` (its own storage): 412x915 at `dpr`, touch; `noWebGL` takes WebGL
/// away from the page as a blocklisted GPU would.
export async function chromiumDriver(browser, { dpr = 2.625, noWebGL = false, onPage } = {}) {
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true,
    serviceWorkers: 'allow',
  });
  await context.addInitScript(() => {
    // The page's vibrate calls, counted (a desktop browser's own call does nothing).
    window.switchbackBuzzes = [];
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => { window.switchbackBuzzes.push(pattern); return true; },
    });
  });
  if (noWebGL) {
    await context.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        if (/webgl/.test(kind)) return null;
        return original.call(this, kind, ...rest);
      };
    });
  }
  let page = await context.newPage();
  if (onPage) onPage(page);
  const d = {
    name: noWebGL ? `chromium-nowebgl-${dpr}` : 'chromium', touch: true, dpr, context,
    get page() { return page; },
    eval: (fn, arg) => page.evaluate(code(fn, arg)),
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reload: () => page.reload({ waitUntil: 'load' }),
    tap: (x, y) => page.touchscreen.tap(x, y),
    screenshot: () => page.screenshot(),
    reopen: async (url) => {
      await page.close({ runBeforeUnload: true });
      await new Promise((r) => setTimeout(r, 200)); // the close is over before the new tab asks for the lock
      page = await context.newPage();
      if (onPage) onPage(page);
      await page.goto(url, { waitUntil: 'load' });
    },
    close: () => context.close(),
  };
  return d;
}

// ---- Firefox ESR (puppeteer-core over WebDriver BiDi) ----
export async function firefoxDriver({ dpr = 2.625 } = {}) {
  const puppeteer = (await import('puppeteer-core')).default;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: which(['firefox-esr', 'firefox'], 'FIREFOX'),
    headless: true,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'dom.serviceWorkers.testing.enabled': true, 'media.autoplay.default': 0 },
  });
  let page = (await browser.pages())[0] || await browser.newPage();
  const fit = (p) => p.setViewport({ width: 412, height: 915, deviceScaleFactor: dpr });
  await fit(page);
  return {
    name: 'firefox', touch: false, dpr, browser,
    eval: (fn, arg) => page.evaluate(code(fn, arg)),
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reload: () => page.reload({ waitUntil: 'load' }),
    tap: (x, y) => page.mouse.click(x, y),
    screenshot: () => page.screenshot(),
    reopen: async (url) => {
      const next = await browser.newPage();
      await page.close();
      page = next;
      await fit(page);
      await page.goto(url, { waitUntil: 'load' });
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK (WebKitWebDriver + selenium-webdriver) ----
export async function webkitDriver({ scale = 2 } = {}) {
  const { Builder } = await import('selenium-webdriver');
  const port = await freePort();
  const driverBin = which(['WebKitWebDriver'], 'WEBKIT_WEBDRIVER');
  const mini = which(['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'],
                     'MINIBROWSER');
  // GDK_SCALE is the device pixel ratio (whole numbers only).
  const server = spawn(driverBin, ['--port=' + port], {
    stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1' },
  });
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', () => {});
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((r) => {
      const s = net.connect(port, '127.0.0.1', () => { s.end(); r(true); });
      s.on('error', () => r(false));
    });
    if (up) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: mini, args: ['--automation', '--geometry=447x915'] },
  }).build();
  // MiniBrowser goes no narrower than 447 CSS pixels.
  await driver.manage().window().setRect({ width: 447, height: 915 });
  const d = {
    name: 'webkit', touch: false, dpr: scale, driver,
    eval: (fn, arg) => driver.executeScript(`return ${code(fn, arg)};`),
    goto: (url) => driver.get(url),
    reload: () => driver.navigate().refresh(),
    tap: (x, y) => driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
      .press().release().perform(),
    screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
    reopen: async (url) => {
      const old = await driver.getWindowHandle();
      await driver.switchTo().newWindow('tab');
      const fresh = await driver.getWindowHandle();
      await driver.switchTo().window(old);
      await driver.close();
      await driver.switchTo().window(fresh);
      await driver.get(url);
    },
    close: async () => {
      try { await driver.quit(); } finally { server.kill(); }
    },
  };
  return d;
}
