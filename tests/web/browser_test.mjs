// The web build in headless Chromium: serves build/web/ on the loopback address, opens the page
// and checks that the menu's first frame appears and looks like the reference, that taps on the
// settings screen choose Russian, that a tap on New game starts the prologue (trace lines on the
// console), that a reload finds what the first run stored and speaks Russian, and that the
// console shows no error. It leaves its screenshots in build/web-test-*.png.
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

const consoleLines = [], errors = [];
function waitFor(test, what, seconds) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const timer = setInterval(() => {
      const found = test();
      if (found) { clearInterval(timer); resolve(found); }
      else if (Date.now() - started > seconds * 1000) {
        clearInterval(timer);
        reject(new Error(`no ${what} within ${seconds} s; console:\n` + consoleLines.slice(-30).join('\n')));
      }
    }, 50);
  });
}

let exitCode = 1;
try {
  const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
  const page = (method, params) => send(method, params, sessionId);
  listeners.push(m => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map(a => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
      consoleLines.push(text);
      if (m.params.type === 'error' || m.params.type === 'assert') errors.push('console: ' + text);
    } else if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      errors.push('exception: ' + ((d.exception && d.exception.description) || d.text));
    } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
      const line = m.params.entry.source + ': ' + m.params.entry.text + (m.params.entry.url ? ' (' + m.params.entry.url + ')' : '');
      // The browser's notes on how it handled input (a synthetic touch it would not let the page
      // cancel, on a busy software-drawn page) are about the browser, not the game.
      if (m.params.entry.source === 'intervention') consoleLines.push(line);
      else errors.push('log: ' + line);
    }
  });
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: false});
  await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});

  const traces = () => consoleLines.filter(l => l.startsWith('{"kind"')).map(l => JSON.parse(l));
  const evaluate = async expression =>
    (await page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true})).result.value;
  // Some time and some of the page's frames: the game steps by the time that passed, however
  // slowly the software renderer draws.
  const settle = (ms, frames) => evaluate(`new Promise(done => {
      const until = performance.now() + ${ms};
      let n = 0;
      const tick = () => (++n >= ${frames} && performance.now() >= until) ? done(n) : requestAnimationFrame(tick);
      requestAnimationFrame(tick);
    })`);
  const screenshot = async name => {
    const shot = Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64');
    fs.writeFileSync(path.join(root, '..', `web-test-${name}.png`), shot);
    return shot;
  };
  // A finger down and up on a point of a centred panel, in the UI's 1920 x 1080 reference
  // pixels from the panel's top-left corner; each on a frame of its own.
  const scale = Math.min(width / 1920, height / 1080);
  const tap = async (panel, at) => {
    const point = {x: width / 2 + scale * (at[0] - panel[0] / 2), y: height / 2 + scale * (at[1] - panel[1] / 2)};
    await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
    await settle(100, 2);
    await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await settle(300, 3);
  };
  const menuPanel = [420, 300], settingsPanel = [1560, 1000];
  const languageLine = () => traces().find(t => t.kind === 'log' && t.text.startsWith('language: '));

  // 1. The menu's first frame.
  await page('Page.navigate', {url: `${origin}/index.html?trace=1`});
  await waitFor(() => consoleLines.some(l => l.startsWith('duskroom: first frame')), 'first frame', 180);
  const firstFrameMs = await evaluate('window.duskroomFirstFrameMs');
  if (!traces().some(t => t.kind === 'levelLoad' && t.text === 'MainMenu')) fail('the trace has no load of MainMenu');
  if (!/^language: English/.test((languageLine() || {}).text)) fail('the first run does not speak English');
  // The panel fades in over its first second; the picture is compared once it stands.
  await settle(2500, 10);
  const shot = await screenshot('menu');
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
  await tap(menuPanel, [210, 235]);
  await tap(settingsPanel, [600, 772]);
  await tap(settingsPanel, [600, 772]);
  await screenshot('settings');
  await tap(settingsPanel, [1560 - 60 - 160, 1000 - 40 - 35]);

  // 3. A tap on New game starts the prologue.
  const before = traces().length;
  await tap(menuPanel, [210, 145]);
  const prologue = await waitFor(
      () => traces().slice(before).find(t => t.kind === 'sound' && /Prolog/i.test(t.text)), 'prologue sound', 90);
  console.log('web test: the prologue started: ' + prologue.text);

  // 4. A reload finds what the first run stored in IndexedDB (its settings, analytics queue and
  // device) and speaks the language chosen.
  const stored = await evaluate('Module.FS.readdir("/user").filter(n => n[0] !== ".").sort().join(",")');
  if (!stored) fail('the first run stored nothing in its user folder');
  await new Promise(r => setTimeout(r, 1500));  // the last copy into IndexedDB
  consoleLines.length = 0;
  await page('Page.reload', {ignoreCache: true});
  await waitFor(() => consoleLines.some(l => l.startsWith('duskroom: first frame')), 'first frame after reload', 180);
  const restored = await evaluate('Module.duskroomRestored');
  console.log(`web test: stored ${stored}; restored ${restored}`);
  if (restored !== stored) fail(`the reload found "${restored}" in IndexedDB, not "${stored}"`);
  const language = (languageLine() || {}).text;
  if (language !== 'language: Russian, from the settings')
    fail(`after the reload the trace says "${language}", not that the settings chose Russian`);
  await settle(2500, 10);
  await screenshot('menu-after-reload');

  // 5. No error anywhere.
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
