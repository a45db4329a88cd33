// The page in Debian's chromium, headless with its software WebGL: node browser_test.js SITE OUT.
// Loads the page from a local server, picks a map in the lobby (saved in IndexedDB), starts
// the game, checks a screenshot for sky and ground, walks with the joystick while a second
// thumb drags the view, reloads and checks the saved map came back; then the bad-input
// pages: no WebGL 2, a failed data download, no IndexedDB.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../web/serve.js');
const { decodePng, bandStats } = require('./png.js');

const CHROMIUM = '/usr/bin/chromium';
// A small portrait phone: cheap for the software renderer.
const VIEW = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const WAIT_MS = 90000;

// The HUD lays out on a 960 x 1704 screen fitted into the window (engine/ui/screen.h); the
// lobby on a 720-unit-wide design scaled to the screen's width (lobby/menu.cpp).
const SCREEN = { w: 960, h: 1704 };
function toWindow(x, y) {
  const s = Math.min(VIEW.width / SCREEN.w, VIEW.height / SCREEN.h);
  return { x: (VIEW.width - SCREEN.w * s) / 2 + x * s, y: (VIEW.height - SCREEN.h * s) / 2 + y * s };
}
const lobby = (x, y) => toWindow((x * SCREEN.w) / 720, (y * SCREEN.w) / 720);
const PLAINS_CARD = lobby(12 + 6 + 2 * 228 + 107, 660 + 42 + 98);  // the third map card
const START_BUTTON = lobby(360, 1206);
const JOYSTICK = toWindow(50 + 100, SCREEN.h - 500 + 100);
const LOOK_AREA = toWindow(700, 900);

let passed = 0, failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (ok) ++passed;
  else ++failures;
}

// Console lines of a page, with waits for a line that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => this.add('PAGEERROR ' + e.message));
  }
  add(text) {
    this.lines.push(text);
    if (process.env.JZ_WEB_VERBOSE) console.log('  | ' + text);
    const broken = /^(PAGEERROR|WEB (error|abort|start_failed))/.test(text);
    this.waiters = this.waiters.filter((w) => {
      if (w.re.test(text)) return w.resolve(text), false;
      if (broken) return w.reject(new Error('waiting for ' + w.re + ': ' + text)), false;
      return true;
    });
  }
  since(from, re) { return this.lines.slice(from).find((l) => re.test(l)); }
  wait(re, from = 0, ms = WAIT_MS) {
    const seen = this.since(from, re);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { re, resolve, reject };
      this.waiters.push(w);
      setTimeout(() => reject(new Error('no console line ' + re + ' in ' + ms + ' ms; last: ' +
                                        this.lines.slice(-5).join(' | '))), ms);
    });
  }
}

// The text of an element the page shows ('' when hidden); runs in the page.
const shownText = (e) => (getComputedStyle(e).display !== 'none' ? e.textContent : '');

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
}

async function tap(cdp, at) {
  await touch(cdp, 'touchStart', [at]);
  await touch(cdp, 'touchEnd', []);
}

function lastPos(con, from) {
  const line = con.lines.slice(from).reverse().find((l) => /^FPS .* pos=/.test(l));
  const m = line && line.match(/pos=\(?\s*(-?[\d.]+)[ ,]+(-?[\d.]+)[ ,]+(-?[\d.]+)/);
  return m ? { x: +m[1], y: +m[2], z: +m[3], line } : null;
}

async function openPage(browser, url, before) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  const con = new Console(page);
  if (before) await before(page);
  await page.goto(url);
  return { page, con, cdp: await page.createCDPSession() };
}

async function playAndSave(browser, url, out) {
  const t0 = Date.now();
  const { page, con, cdp } = await openPage(browser, url);
  const first = await con.wait(/^WEB first_frame/);
  console.log('  ' + first);
  await con.wait(/^LOBBY built/);
  await con.wait(/^SAVE (loaded|no_indexeddb)/);
  check(!con.since(0, /^SAVE no_indexeddb/), 'IndexedDB save folder mounted');

  let mark = con.lines.length;
  await tap(cdp, PLAINS_CARD);
  await con.wait(/^LOBBY map=plains/, mark);
  await con.wait(/^SAVE synced/, mark);
  check(true, 'the picked map is written through to IndexedDB');

  mark = con.lines.length;
  await tap(cdp, START_BUTTON);
  await con.wait(/^LOBBY start map=plains/, mark);
  await con.wait(/^STAGE hud_after/, mark);
  await con.wait(/^FPS .* frame=20 /, mark);
  const shot = await page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(out, 'web_game.png'), shot);
  const img = decodePng(shot);
  const sky = bandStats(img, 0.02, 0.12), ground = bandStats(img, 0.55, 0.7);
  console.log('  sky ' + sky.mean.map(Math.round) + ' ground ' + ground.mean.map(Math.round) +
              ' spread ' + Math.round(ground.spread));
  check(sky.mean[2] > sky.mean[0] + 10 && sky.mean[2] > 120, 'the top of the screenshot is sky');
  const diff = sky.mean.reduce((d, v, i) => d + Math.abs(v - ground.mean[i]), 0);
  check(diff > 60 && ground.spread > 4, 'the lower screen is ground, not sky');

  // Walk: the left thumb pushes the stick up while the right thumb drags the view.
  const before = lastPos(con, mark);
  mark = con.lines.length;
  const stick = { x: JOYSTICK.x, y: JOYSTICK.y, id: 1 }, look = { x: LOOK_AREA.x, y: LOOK_AREA.y, id: 2 };
  await touch(cdp, 'touchStart', [stick]);
  await touch(cdp, 'touchStart', [stick, look]);
  for (let i = 1; i <= 10; ++i) {
    await touch(cdp, 'touchMove', [{ ...stick, y: stick.y - 4 * i }, { ...look, x: look.x + 3 * i }]);
  }
  // Hold both thumbs until a frame-rate line shows the player a metre from where it stood.
  let after = null;
  for (let n = 0; n < 6; ++n) {
    await con.wait(/^FPS .* pos=/, con.lines.length);
    after = lastPos(con, mark);
    if (before && after && Math.hypot(after.x - before.x, after.z - before.z) > 1.0) break;
  }
  await touch(cdp, 'touchEnd', []);
  const moved = before && after ? Math.hypot(after.x - before.x, after.z - before.z) : 0;
  console.log('  moved ' + moved.toFixed(2) + ' m: ' + (before && before.line) + ' -> ' + (after && after.line));
  check(moved > 1.0, 'two thumbs on the page: the joystick moves the player');
  const fps = con.lines.filter((l) => /^FPS /.test(l)).map((l) => +l.split(' ')[1]).filter((v) => v > 0);
  if (fps.length) console.log('  WEB fps median ' + fps.sort((a, b) => a - b)[fps.length >> 1]);

  // Reload: the lobby reads the saved map back from IndexedDB.
  mark = con.lines.length;
  await page.reload();
  await con.wait(/^LOBBY built/, mark);
  await tap(cdp, START_BUTTON);
  const back = await con.wait(/^LOBBY start map=/, mark);
  check(back === 'LOBBY start map=plains', 'after a reload the saved map came back (' + back + ')');
  await page.close();
  console.log('  play and save: ' + ((Date.now() - t0) / 1000).toFixed(1) + ' s');
}

async function badInput(browser, url, out) {
  // No WebGL 2: a message, and the game is not started.
  let p = await openPage(browser, url, (page) => page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  }));
  await p.con.wait(/^WEB no_webgl2/);
  check(/WebGL 2/.test(await p.page.$eval('#message', shownText)),
        'no WebGL 2: the page says so');
  await p.page.close();

  // The data file does not arrive.
  p = await openPage(browser, url, async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (r) => (r.url().endsWith('/jazira.data') ? r.respond({ status: 404, body: 'gone' })
                                                                 : r.continue()));
  });
  await p.con.wait(/^WEB data_failed/);
  check(/could not be downloaded/.test(await p.page.$eval('#message', shownText)),
        'failed data download: the page says so');
  await p.page.screenshot({ path: path.join(out, 'web_no_data.png') });
  await p.page.close();

  // No IndexedDB (a private window): a notice, and the lobby runs without saving.
  p = await openPage(browser, url, (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
  }));
  await p.con.wait(/^SAVE no_indexeddb/);
  await p.con.wait(/^LOBBY built/);
  check(/Saving is off/.test(await p.page.$eval('#notice', shownText)),
        'no IndexedDB: the page says saving is off and the lobby runs');
  await p.page.close();
}

async function main() {
  const [site, out = os.tmpdir()] = process.argv.slice(2);
  if (!site || !fs.existsSync(path.join(site, 'jazira.wasm'))) {
    console.error('browser_test: no built page in ' + site + ' (scripts/build-web)');
    process.exit(2);
  }
  if (!fs.existsSync(CHROMIUM)) {
    console.error('browser_test: ' + CHROMIUM + ' is missing (scripts/install-deps --web installs it)');
    process.exit(2);
  }
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site, 0, '127.0.0.1');
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'jz-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--mute-audio',
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir: profile });
  try {
    await playAndSave(browser, url, out);
    await badInput(browser, url, out);
  } catch (e) {
    check(false, e.message);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(passed + ' passed, ' + failures + ' failed');
  process.exit(failures ? 1 : 0);
}

main();
