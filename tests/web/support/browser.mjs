// Debian's Chromium driven by puppeteer-core, and the few things every browser test does with
// the machine page: open it with a chosen clock, type real keys, read snapshots and pixels.
import puppeteer from 'puppeteer-core';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { before, after } from 'node:test';
import { chromiumBinary, requireBuilds, siteDir, temporaryFolder } from './paths.mjs';
import { serveFolder } from './server.mjs';

// Long enough for a cold start of the module on a busy two-core machine.
export const pageTimeout = 30_000;

// The browser with a private home, so that nothing of the user's profile, caches or fonts
// settings is read or written. Runs as root, hence --no-sandbox.
export async function launchBrowser() {
  const home = temporaryFolder('browser');
  for (const sub of ['config', 'cache', 'data']) mkdirSync(`${home}/${sub}`);
  const browser = await puppeteer.launch({
    executablePath: chromiumBinary,
    headless: true,
    userDataDir: `${home}/profile`,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: `${home}/config`,
      XDG_CACHE_HOME: `${home}/cache`,
      XDG_DATA_HOME: `${home}/data`,
      TZ: 'UTC',
    },
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(home, { recursive: true, force: true });
  };
  return browser;
}

// The site's folder is served through its parent, so that a request that leaves the site
// (a "../" or an absolute path) reaches the server and shows in its record.
export async function startHarness() {
  const slash = siteDir.lastIndexOf('/');
  const server = await serveFolder(siteDir.slice(0, slash));
  const browser = await launchBrowser();
  return {
    server,
    browser,
    siteUrl: `${server.url}${siteDir.slice(slash + 1)}/`,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// The harness of one test file: started before its tests (once the builds are there), closed
// after them. Its fields (browser, server, siteUrl) are filled in when it has started.
export function fileHarness() {
  const harness = {};
  before(async () => {
    requireBuilds();
    Object.assign(harness, await startHarness());
  });
  after(async () => harness.close?.());
  return harness;
}

// The page's address for a run: args go in the query separated by "+", kept readable.
export function machineUrl(siteUrl, { machine, args = [], clock } = {}) {
  const query = [];
  const encode = (text) => encodeURIComponent(text).replace(/%2F/g, '/').replace(/%3A/g, ':');
  if (machine) query.push(`machine=${encode(machine)}`);
  if (args.length) query.push(`args=${args.map(encode).join('+')}`);
  if (clock) query.push(`clock=${encode(clock)}`);
  return `${siteUrl}machine.html${query.length ? `?${query.join('&')}` : ''}`;
}

// Replaces the page's Date before any script runs: local time starts at `localTime`
// ("YYYY-MM-DDTHH:MM:SS") when the document starts and then stands still (frozen) or
// advances in real time. Date() called as a function and Date.now follow it too.
function installDate(parts, frozen) {
  const RealDate = Date;
  const start = new RealDate(...parts).getTime();
  const realStart = RealDate.now();
  const now = () => (frozen ? start : start + (RealDate.now() - realStart));
  function FakeDate(...args) {
    if (!new.target) return new RealDate(now()).toString();
    return Reflect.construct(RealDate, args.length ? args : [now()], new.target);
  }
  FakeDate.prototype = RealDate.prototype;
  FakeDate.now = now;
  FakeDate.parse = RealDate.parse;
  FakeDate.UTC = RealDate.UTC;
  globalThis.Date = FakeDate;
}

function dateParts(localTime) {
  const match = /^(\d{4})-(\d\d)-(\d\d)[T ](\d\d):(\d\d):(\d\d)$/.exec(localTime);
  if (!match) throw new Error(`not a local time: ${localTime}`);
  const [year, month, day, hour, minute, second] = match.slice(1).map(Number);
  return [year, month - 1, day, hour, minute, second];
}

// A new page whose Date is set as installDate says, that collects what went wrong in it:
// console errors, uncaught exceptions, failed requests and error responses.
export async function newPage(browser, { localTime, frozen = true } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(pageTimeout);
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message ?? error}`));
  page.on('requestfailed', (request) => page.problems.push(`request failed: ${request.url()} ${request.failure()?.errorText ?? ''}`));
  page.on('response', (response) => {
    if (response.status() >= 400) page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  if (localTime) await page.evaluateOnNewDocument(installDate, dateParts(localTime), frozen);
  return page;
}

// Waits for the page's run to show its first screen and wait for a key; a run that cannot
// start fails with the page's own message.
async function awaitRun(page, what) {
  await page.waitForFunction(() => typeof window.vantril?.ready?.then === "function", { timeout: pageTimeout });
  const failure = await page.evaluate(async () => {
    try {
      await window.vantril.ready;
      await window.vantril.idle();
      return null;
    } catch (error) {
      return `${error?.message ?? error}; #message: ${document.querySelector('#message')?.textContent ?? '(none)'}`;
    }
  });
  if (failure) throw new Error(`${what} did not start: ${failure}`);
}

// Opens the machine page for a run ({machine, args, clock}) and waits until it is ready.
export async function openMachine(page, siteUrl, run = {}) {
  const url = machineUrl(siteUrl, run);
  await page.goto(url, { waitUntil: 'load' });
  await awaitRun(page, url);
}

// Replaces the page's run by another through vantril.open and waits until it is ready.
export async function reopenMachine(page, run) {
  await page.evaluate((options) => window.vantril.open(options), run);
  await page.evaluate(() => window.vantril.idle());
}

// The headless runner's key tokens as the browser's key names.
const browserKeys = { Esc: 'Escape', PgDn: 'PageDown', PgUp: 'PageUp', Enter: 'Enter' };

// Types one key as a real key event and waits until the program waits for the next one.
export async function press(page, token) {
  await page.keyboard.press(browserKeys[token] ?? token);
  await page.evaluate(() => window.vantril.idle());
}

export function snapshot(page, number) {
  return page.evaluate((n) => window.vantril.snapshot(n), number);
}

// Compares canvas#screen's drawing buffer with a PNG (bytes), decoded by the browser itself.
// Resolves to null when every pixel is equal, else to a sentence naming the first difference.
export async function canvasDifference(page, png) {
  const result = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const image = new Image();
    image.src = url;
    await image.decode();
    URL.revokeObjectURL(url);
    const pixels = (source, width, height) => {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(source, 0, 0);
      return context.getImageData(0, 0, width, height).data;
    };
    const screen = document.querySelector('canvas#screen');
    if (!screen) return { missing: true };
    const size = { width: screen.width, height: screen.height, wantWidth: image.naturalWidth, wantHeight: image.naturalHeight };
    if (size.width !== size.wantWidth || size.height !== size.wantHeight) return size;
    const got = pixels(screen, size.width, size.height);
    const want = pixels(image, size.width, size.height);
    let differing = 0;
    let first = null;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2] && got[i + 3] === want[i + 3]) continue;
      differing += 1;
      if (!first) {
        const pixel = i / 4;
        first = { x: pixel % size.width, y: Math.floor(pixel / size.width),
          got: Array.from(got.slice(i, i + 4)), want: Array.from(want.slice(i, i + 4)) };
      }
    }
    return { ...size, differing, first };
  }, Buffer.from(png).toString('base64'));
  if (result.missing) return 'the page has no canvas#screen';
  if (result.width !== result.wantWidth || result.height !== result.wantHeight) {
    return `canvas#screen is ${result.width}x${result.height}, the native picture ${result.wantWidth}x${result.wantHeight}`;
  }
  if (!result.differing) return null;
  const { x, y, got, want } = result.first;
  return `${result.differing} pixels differ; the first at x=${x} y=${y} (cell column ${Math.floor(x / 8)}, row ${Math.floor(y / 16)}): canvas rgba(${got}), native rgba(${want})`;
}

// Freezes blinking in its visible phase and waits for the repaint.
export async function freezeBlink(page) {
  await page.evaluate(async () => {
    window.vantril.freezeBlink(true);
    await window.vantril.idle();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
}

// The file that `action` makes the page download: the name the page gives it and its bytes.
export async function downloadOf(page, action) {
  const folder = temporaryFolder('download');
  const client = await page.createCDPSession();
  try {
    await client.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    const names = new Map();  // download guid -> the name the page gave the file
    client.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
    const finished = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('nothing was downloaded within 10 s')), 10_000);
      client.on('Browser.downloadProgress', (event) => {
        if (event.state === 'completed') {
          clearTimeout(timer);
          resolve(event.guid);
        } else if (event.state === 'canceled') {
          clearTimeout(timer);
          reject(new Error('the download was cancelled'));
        }
      });
    });
    await action();
    const guid = await finished;
    return { name: names.get(guid), bytes: readFileSync(`${folder}/${guid}`) };
  } finally {
    await client.detach().catch(() => {});
    rmSync(folder, { recursive: true, force: true });
  }
}
