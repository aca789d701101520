// The web build in headless Chromium: serves build/web/ on the loopback address, opens the page
// and checks that the menu's first frame appears and looks like the reference, that taps on the
// settings screen choose Russian, that a tap on New game starts the prologue (trace lines on the
// console) and reaches the first level, that a reload finds what the first run stored, speaks
// Russian and continues at that level, that on a landscape phone (emulated: 844 x 390 at three
// device pixels each, touch) the page fills the screen, neither scrolls nor zooms and plays from
// the menu by touch, and that the console shows no error. It leaves its screenshots in
// build/web-test-*.png.
//
//   node tests/web/browser_test.mjs [build/web] [--update-reference]
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const update = args.includes('--update-reference');
const root = path.resolve(args.find(a => !a.startsWith('--')) || path.join(here, '../../build/web'));
const referenceFile = path.join(here, 'menu-reference.png');
const width = 1280, height = 720;

function fail(message) {
  console.error('web test: FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// --- the static server: the game's threads need cross-origin isolation ---------------------------
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
let served = 0;
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  const body = fs.readFileSync(file);
  served += body.length;
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
                      'Cache-Control': 'no-store'});
  res.end(body);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- the browser, driven through its DevTools pipe -----------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'duskroom-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
               `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-pipe',
               '--autoplay-policy=no-user-gesture-required', 'about:blank'];
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
const browser = spawn(process.env.CHROMIUM || 'chromium', flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
let browserLog = '';
browser.stderr.on('data', d => { browserLog += d; });
const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];
let nextId = 1, pending = new Map(), listeners = [], buffer = '';
fromBrowser.on('data', chunk => {
  buffer += chunk;
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && pending.has(message.id)) {
      const {resolve, reject} = pending.get(message.id);
      pending.delete(message.id);
      message.error ? reject(new Error(JSON.stringify(message.error))) : resolve(message.result);
    } else {
      for (const l of listeners) l(message);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  toBrowser.write(JSON.stringify({id, method, params, sessionId}) + '\0');
  return new Promise((resolve, reject) => pending.set(id, {resolve, reject}));
}

// Resolves with what `test` finds, or fails after `seconds` with the last of `lines`.
async function waitFor(test, what, seconds, lines) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = await test();
    if (found) return found;
    if (Date.now() > until) throw new Error(`no ${what} within ${seconds} s; console:\n` + lines.slice(-30).join('\n'));
    await new Promise(r => setTimeout(r, 100));
  }
}

// A tab in its own browser context (its own storage), seen at `view`: CSS pixels, device scale,
// and whether the browser plays a phone. Its console lines and errors are collected.
async function OpenTab(view) {
  const {browserContextId} = await send('Target.createBrowserContext', {disposeOnDetach: true});
  const {targetId} = await send('Target.createTarget', {url: 'about:blank', browserContextId});
  const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
  const page = (method, params) => send(method, params, sessionId);
  const tab = {page, lines: [], errors: []};
  listeners.push(m => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map(a => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
      tab.lines.push(text);
      if (m.params.type === 'error' || m.params.type === 'assert') tab.errors.push('console: ' + text);
    } else if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      tab.errors.push('exception: ' + ((d.exception && d.exception.description) || d.text));
    } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
      const line = m.params.entry.source + ': ' + m.params.entry.text + (m.params.entry.url ? ' (' + m.params.entry.url + ')' : '');
      // The browser's notes on how it handled input (a synthetic touch it would not let the page
      // cancel, on a busy software-drawn page) are about the browser, not the game.
      if (m.params.entry.source === 'intervention') tab.lines.push(line);
      else tab.errors.push('log: ' + line);
    }
  });
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride',
             {width: view.width, height: view.height, deviceScaleFactor: view.scale, mobile: view.mobile,
              screenOrientation: view.width > view.height ? {type: 'landscapePrimary', angle: 90}
                                                          : {type: 'portraitPrimary', angle: 0}});
  await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: view.mobile ? 5 : 1});

  tab.traces = () => tab.lines.filter(l => l.startsWith('{"kind"')).map(l => JSON.parse(l));
  tab.waitFor = (test, what, seconds) => waitFor(test, what, seconds, tab.lines);
  tab.waitForTrace = (from, test, what, seconds) => tab.waitFor(() => tab.traces().slice(from).find(test), what, seconds);
  tab.evaluate = async expression =>
    (await page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true})).result.value;
  // Some time and some of the page's frames: the game steps by the time that passed, however
  // slowly the software renderer draws.
  tab.settle = (ms, frames) => tab.evaluate(`new Promise(done => {
      const until = performance.now() + ${ms};
      let n = 0;
      const tick = () => (++n >= ${frames} && performance.now() >= until) ? done(n) : requestAnimationFrame(tick);
      requestAnimationFrame(tick);
    })`);
  tab.screenshot = async name => {
    const shot = Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64');
    fs.writeFileSync(path.join(root, '..', `web-test-${name}.png`), shot);
    return shot;
  };
  // A finger down and up on a point of a centred panel, in the UI's 1920 x 1080 reference
  // pixels from the panel's top-left corner; each on a frame of its own.
  const scale = Math.min(view.width / 1920, view.height / 1080);
  tab.tap = async (panel, at) => {
    const point = {x: view.width / 2 + scale * (at[0] - panel[0] / 2), y: view.height / 2 + scale * (at[1] - panel[1] / 2)};
    await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
    await tab.settle(100, 2);
    await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await tab.settle(300, 3);
  };
  tab.open = async () => {
    tab.lines.length = 0;
    await page('Page.navigate', {url: `${origin}/index.html?trace=1`});
    await tab.waitFor(() => tab.lines.some(l => l.startsWith('duskroom: first frame')), 'first frame', 180);
  };
  return tab;
}

const menuPanel = [420, 300], settingsPanel = [1560, 1000];
const isPrologue = t => t.kind === 'sound' && /Prolog/i.test(t.text);
const loads = level => t => t.kind === 'levelLoad' && t.text === level;

let exitCode = 1;
const tabs = [];
try {
  const desk = await OpenTab({width, height, scale: 1, mobile: false});
  tabs.push(desk);
  const languageLine = () => desk.traces().find(t => t.kind === 'log' && t.text.startsWith('language: '));

  // 1. The menu's first frame.
  await desk.open();
  const firstFrameMs = await desk.evaluate('window.duskroomFirstFrameMs');
  if (!desk.traces().some(loads('MainMenu'))) fail('the trace has no load of MainMenu');
  if (!/^language: English/.test((languageLine() || {}).text)) fail('the first run does not speak English');
  // The panel fades in over its first second; the picture is compared once it stands.
  await desk.settle(2500, 10);
  const shot = await desk.screenshot('menu');
  // The reference is kept at a quarter of the size: the comparison looks at block means only.
  const small = Shrink(DecodePng(shot), 4);
  if (update) {
    fs.writeFileSync(referenceFile, EncodePng(small));
  } else {
    const difference = CompareImages(small, DecodePng(fs.readFileSync(referenceFile)));
    console.log(`web test: menu differs from the reference by ${difference.mean.toFixed(2)} on average, ` +
                `${difference.worst.toFixed(1)} in the worst block (of 255)`);
    if (difference.mean > 6 || difference.worst > 40) fail('the menu does not look like tests/web/menu-reference.png (see build/web-test-menu.png)');
  }

  // 2. Settings (under New game) and Language, twice: from the system's language to English,
  // then Russian; then Back.
  await desk.tap(menuPanel, [210, 235]);
  await desk.tap(settingsPanel, [600, 842]);
  await desk.tap(settingsPanel, [600, 842]);
  await desk.screenshot('settings');
  await desk.tap(settingsPanel, [1560 - 60 - 160, 1000 - 40 - 35]);

  // 3. A tap on New game starts the prologue, which ends in the first level, saved as the one reached.
  let from = desk.traces().length;
  await desk.tap(menuPanel, [210, 145]);
  const prologue = await desk.waitForTrace(from, isPrologue, 'prologue sound', 90);
  console.log('web test: the prologue started: ' + prologue.text);
  await desk.waitForTrace(from, loads('StartRoom'), 'load of StartRoom after the prologue', 150);

  // 4. A reload finds what the first run stored in IndexedDB (its settings, saved level, analytics
  // queue and device), speaks the language chosen and continues at the level reached.
  // The settings file as the page's IndexedDB holds it, once its copy there has the level.
  const savedSettings = () => desk.evaluate(`new Promise(done => {
      const open = indexedDB.open('/user');
      open.onerror = () => done('');
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/user/settings.json');
        get.onerror = () => done('');
        get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : '');
      };
    })`);
  await desk.waitFor(async () => /"SaveProgress": *"StartRoom"/.test(await savedSettings()),
                     'StartRoom saved in IndexedDB', 60);
  // A database's journal lives only while a write is under way.
  const lasting = names => names.split(',').filter(n => n && !n.endsWith('-journal')).join(',');
  const stored = lasting(await desk.evaluate('Module.FS.readdir("/user").filter(n => n[0] !== ".").sort().join(",")'));
  if (!stored) fail('the first run stored nothing in its user folder');
  desk.lines.length = 0;
  await desk.page('Page.reload', {ignoreCache: true});
  await desk.waitFor(() => desk.lines.some(l => l.startsWith('duskroom: first frame')), 'first frame after reload', 180);
  const restored = lasting(await desk.evaluate('Module.duskroomRestored'));
  console.log(`web test: stored ${stored}; restored ${restored}`);
  if (restored !== stored) fail(`the reload found "${restored}" in IndexedDB, not "${stored}"`);
  const language = (languageLine() || {}).text;
  if (language !== 'language: Russian, from the settings')
    fail(`after the reload the trace says "${language}", not that the settings chose Russian`);
  await desk.settle(2500, 10);
  await desk.screenshot('menu-after-reload');
  // Continue takes the place Settings had, which moves down under it.
  from = desk.traces().length;
  await desk.tap(menuPanel, [210, 235]);
  await desk.waitForTrace(from, loads('StartRoom'), 'load of StartRoom from Continue after the reload', 60);
  if (desk.traces().slice(from).some(isPrologue)) fail('Continue after the reload started a new game (the prologue played)');

  // 5. A landscape phone: the page fills its screen at the device's pixels, neither scrolls nor
  // zooms, and the game is played by touch from its menu.
  const phoneView = {width: 844, height: 390, scale: 3, mobile: true};
  const phone = await OpenTab(phoneView);
  tabs.push(phone);
  await phone.open();
  await phone.settle(2500, 10);
  const layout = () => phone.evaluate(`(() => {
      const c = document.getElementById('canvas').getBoundingClientRect(), e = document.documentElement;
      return {x: c.left, y: c.top, w: c.width, h: c.height, pixels: [Module.canvas.width, Module.canvas.height],
              scroll: [e.scrollWidth, e.scrollHeight, scrollX, scrollY], view: [innerWidth, innerHeight],
              zoom: visualViewport.scale, coarse: matchMedia('(pointer: coarse)').matches,
              covered: [...document.querySelectorAll('.panel')].filter(p => getComputedStyle(p).display !== 'none').map(p => p.id)};
    })()`);
  const fits = (l, when) => {
    const problems = [];
    if (l.x !== 0 || l.y !== 0 || l.w !== phoneView.width || l.h !== phoneView.height)
      problems.push(`the canvas covers ${l.w}x${l.h} at ${l.x},${l.y}`);
    if (l.pixels[0] !== phoneView.width * phoneView.scale || l.pixels[1] !== phoneView.height * phoneView.scale)
      problems.push(`it draws ${l.pixels.join('x')} pixels`);
    if (l.scroll[0] > l.view[0] || l.scroll[1] > l.view[1] || l.scroll[2] || l.scroll[3])
      problems.push(`the page scrolls (${l.scroll.join(', ')} in ${l.view.join('x')})`);
    if (l.zoom !== 1) problems.push(`it is zoomed ${l.zoom}x`);
    if (l.covered.length) problems.push(`${l.covered.join(', ')} covers the game`);
    if (problems.length) fail(`on the phone ${when}: ` + problems.join('; '));
  };
  const before = await layout();
  if (!before.coarse) fail('the emulated phone has no touch screen');
  fits(before, 'at the menu');
  await phone.screenshot('phone-menu');
  // A swipe and a pinch, which would scroll or zoom a page that let them.
  const page = phone.page;
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 420, y: 300}]});
  for (const y of [250, 200, 150, 100]) await page('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: 420, y}]});
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page('Input.synthesizePinchGesture', {x: 420, y: 195, scaleFactor: 2, gestureSourceType: 'touch'});
  await phone.settle(500, 3);
  fits(await layout(), 'after a swipe and a pinch');
  from = phone.traces().length;
  await phone.tap(menuPanel, [210, 145]);
  await phone.waitForTrace(from, isPrologue, 'prologue sound on the phone', 90);
  await phone.waitForTrace(from, loads('StartRoom'), 'load of StartRoom on the phone', 150);
  await phone.settle(3000, 10);
  fits(await layout(), 'in the first level');
  await phone.screenshot('phone-level');

  // 6. No error anywhere.
  const errors = tabs.flatMap(t => t.errors);
  if (errors.length) fail('the console has errors:\n' + errors.join('\n'));
  const wasm = fs.statSync(path.join(root, 'duskroom.wasm')).size, data = fs.statSync(path.join(root, 'duskroom.data')).size;
  const gz = f => zlib.gzipSync(fs.readFileSync(path.join(root, f)), {level: 9}).length;
  console.log(`web test: first frame ${Math.round(firstFrameMs)} ms after page start; download wasm ${wasm} B ` +
              `(${gz('duskroom.wasm')} B gzip), data ${data} B (${gz('duskroom.data')} B gzip)`);
  console.log('web test: PASS');
  exitCode = 0;
} catch (e) {
  if (!process.exitCode) console.error('web test: FAIL: ' + e.message);
  if (browserLog) console.error('browser stderr (last lines):\n' + browserLog.split('\n').slice(-15).join('\n'));
} finally {
  // The profile is removed once the browser and its helper processes have stopped writing to it.
  const stopped = new Promise(r => browser.once('exit', r));
  const timeout = ms => new Promise(r => setTimeout(r, ms));
  await Promise.race([send('Browser.close').catch(() => {}), timeout(3000)]);
  if (await Promise.race([stopped.then(() => true), timeout(5000)]) !== true) browser.kill();
  server.close();
  try {
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
  } catch (e) {
    console.error(`web test: the browser profile ${profile} is left behind: ${e.message}`);
  }
  process.exit(exitCode);
}

// --- pictures ------------------------------------------------------------------------------------
// RGBA rows from an 8-bit RGB or RGBA PNG without interlacing (what Chromium writes).
function DecodePng(png) {
  let pos = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos), type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0); h = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unsupported PNG');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * channels;
  const out = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a; else if (filter === 2) p = b; else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
                               p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < w; ++x)
      for (let k = 0; k < 4; ++k) out[(y * w + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return {w, h, rgba: out};
}

// Each `factor` x `factor` square of pixels as one, their mean.
function Shrink(image, factor) {
  const w = Math.floor(image.w / factor), h = Math.floor(image.h / factor), rgba = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x)
      for (let k = 0; k < 4; ++k) {
        let sum = 0;
        for (let dy = 0; dy < factor; ++dy)
          for (let dx = 0; dx < factor; ++dx) sum += image.rgba[((y * factor + dy) * image.w + x * factor + dx) * 4 + k];
        rgba[(y * w + x) * 4 + k] = Math.round(sum / (factor * factor));
      }
  return {w, h, rgba};
}

// An 8-bit RGB PNG, rows unfiltered.
function EncodePng(image) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.w, 0);
  header.writeUInt32BE(image.h, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const raw = Buffer.alloc(image.h * (image.w * 3 + 1));
  for (let y = 0; y < image.h; ++y)
    for (let x = 0; x < image.w; ++x)
      for (let k = 0; k < 3; ++k) raw[y * (image.w * 3 + 1) + 1 + x * 3 + k] = image.rgba[(y * image.w + x) * 4 + k];
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

// Block means on a 32 x 18 grid: film grain and dithering average out, a missing or misplaced
// element does not.
function CompareImages(a, b) {
  if (a.w !== b.w || a.h !== b.h) fail(`the menu is ${a.w}x${a.h}, the reference ${b.w}x${b.h}`);
  const gx = 32, gy = 18;
  let sum = 0, worst = 0;
  for (let by = 0; by < gy; ++by)
    for (let bx = 0; bx < gx; ++bx) {
      const m = [0, 0, 0, 0, 0, 0];
      let n = 0;
      for (let y = Math.floor(by * a.h / gy); y < Math.floor((by + 1) * a.h / gy); ++y)
        for (let x = Math.floor(bx * a.w / gx); x < Math.floor((bx + 1) * a.w / gx); ++x, ++n)
          for (let k = 0; k < 3; ++k) { m[k] += a.rgba[(y * a.w + x) * 4 + k]; m[k + 3] += b.rgba[(y * a.w + x) * 4 + k]; }
      const d = (Math.abs(m[0] - m[3]) + Math.abs(m[1] - m[4]) + Math.abs(m[2] - m[5])) / (3 * n);
      sum += d;
      worst = Math.max(worst, d);
    }
  return {mean: sum / (gx * gy), worst};
}
