// The web build in headless Chromium: serves build/web/ on the loopback address, opens the page
// and checks that the menu's first frame appears and looks like the reference, that a tap on
// New game starts the prologue (trace lines on the console), that a reload finds what the first
// run stored, and that the console shows no error.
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
      errors.push('log: ' + m.params.entry.text + (m.params.entry.url ? ' (' + m.params.entry.url + ')' : ''));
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

  // 1. The menu's first frame.
  await page('Page.navigate', {url: `${origin}/index.html?trace=1`});
  await waitFor(() => consoleLines.some(l => l.startsWith('duskroom: first frame')), 'first frame', 180);
  const firstFrameMs = await evaluate('window.duskroomFirstFrameMs');
  if (!traces().some(t => t.kind === 'levelLoad' && t.text === 'MainMenu')) fail('the trace has no load of MainMenu');
  // The panel fades in over its first second; the picture is compared once it stands.
  await waitFor(() => traces().some(t => t.time >= 2.0), 'two seconds of game time', 60);
  const shot = Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64');
  fs.writeFileSync(path.join(root, '..', 'web-test-menu.png'), shot);
  if (update) {
    fs.writeFileSync(referenceFile, shot);
  } else {
    const difference = CompareImages(DecodePng(shot), DecodePng(fs.readFileSync(referenceFile)));
    console.log(`web test: menu differs from the reference by ${difference.mean.toFixed(2)} on average, ` +
                `${difference.worst.toFixed(1)} in the worst block (of 255)`);
    if (difference.mean > 6 || difference.worst > 40) fail('the menu does not look like tests/web/menu-reference.png (see build/web-test-menu.png)');
  }

  // 2. A tap on New game: the panel is centred, the button 60 px right of and 110 px below its
  // centre, in reference pixels at the page's 96 dpi.
  const x = width / 2 + 60, y = height / 2 + 110;
  const before = traces().length;
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const prologue = await waitFor(
      () => traces().slice(before).find(t => t.kind === 'sound' && /Prolog/i.test(t.text)), 'prologue sound', 90);
  console.log('web test: the prologue started: ' + prologue.text);

  // 3. A reload finds what the first run stored (its analytics queue and device) in IndexedDB.
  const stored = await evaluate('Module.FS.readdir("/user").filter(n => n[0] !== ".").sort().join(",")');
  if (!stored) fail('the first run stored nothing in its user folder');
  await new Promise(r => setTimeout(r, 1500));  // the last copy into IndexedDB
  consoleLines.length = 0;
  await page('Page.reload', {ignoreCache: true});
  await waitFor(() => consoleLines.some(l => l.startsWith('duskroom: first frame')), 'first frame after reload', 180);
  const restored = await evaluate('Module.duskroomRestored');
  console.log(`web test: stored ${stored}; restored ${restored}`);
  if (restored !== stored) fail(`the reload found "${restored}" in IndexedDB, not "${stored}"`);

  // 4. No error anywhere.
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
  browser.kill();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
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
