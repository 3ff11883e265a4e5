#!/usr/bin/env node
// Figures of the web build, printed next to their aims: the size of the module and its script
// (raw and gzip), the first paint of each machine page against an empty module of the same
// build (the floor), and the time from a keydown to the end of the repaint it caused.
//
//   node bench/web_bench.mjs [--loads N] [--machines NAME,NAME...]
//
// Needs the site (scripts/build.sh web), the native program (scripts/build.sh release vantril)
// and tests/web's npm packages (scripts/web-tests.sh installs them). Times are taken in
// Debian's headless Chromium on this machine, served from the loopback address, with the
// browser's cache warm after the first load of each page (the median hides that first one).
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { shippedMachines, siteDir, requireBuilds } from '../tests/web/support/paths.mjs';
import { newPage, openMachine, press, startHarness } from '../tests/web/support/browser.mjs';
import { tourOf } from '../tests/web/support/tour.mjs';

const aims = { firstPaintRatio: 1.5, keyToRepaintMs: 16, moduleGzipKB: 300 };
const clock = '1993-06-10T09:00:00';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}
const loads = Number(option('--loads', '5'));
const machines = option('--machines', ['default', ...shippedMachines].join(',')).split(',');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);
const ms = (value) => value.toFixed(1);
const verdict = (ok) => (ok ? 'ok' : 'OVER');
const pad = (text, width) => String(text).padEnd(width);
const padLeft = (text, width) => String(text).padStart(width);

function filesUnder(folder, prefix = '') {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? filesUnder(`${folder}/${entry.name}`, `${prefix}${entry.name}/`)
    : [`${prefix}${entry.name}`]));
}

function printSizes() {
  console.log(`Size (${siteDir})`);
  console.log(`  ${pad('file', 40)}${padLeft('raw KB', 10)}${padLeft('gzip KB', 10)}`);
  let moduleRaw = 0;
  let moduleGzip = 0;
  let dataRaw = 0;
  let dataGzip = 0;
  for (const name of filesUnder(siteDir).sort()) {
    const bytes = readFileSync(`${siteDir}/${name}`);
    const gzip = gzipSync(bytes, { level: 9 }).length;
    // What a machine page loads to run: the module and the scripts; the floor's own empty
    // module is counted with the rest.
    const isModule = /\.(wasm|m?js)$/.test(name) && !name.startsWith('empty.');
    if (isModule) {
      moduleRaw += bytes.length;
      moduleGzip += gzip;
    } else {
      dataRaw += bytes.length;
      dataGzip += gzip;
    }
    console.log(`  ${pad(name, 40)}${padLeft(kb(bytes.length), 10)}${padLeft(kb(gzip), 10)}${isModule ? '  module/script' : ''}`);
  }
  console.log(`  ${pad('module + scripts (.wasm, .js)', 40)}${padLeft(kb(moduleRaw), 10)}${padLeft(kb(moduleGzip), 10)}` +
    `  aim <= ${aims.moduleGzipKB} KB gzip: ${verdict(moduleGzip / 1024 <= aims.moduleGzipKB)}`);
  console.log(`  ${pad('the rest (pages, machines, pictures)', 40)}${padLeft(kb(dataRaw), 10)}${padLeft(kb(dataGzip), 10)}`);
}

// Milliseconds from navigation start to the page's 'vantril-first-paint' mark.
async function firstPaint(browser, url) {
  const page = await newPage(browser, { localTime: clock, frozen: true });
  try {
    await page.goto(url, { waitUntil: 'load' });
    const handle = await page.waitForFunction(
      () => performance.getEntriesByName('vantril-first-paint')[0]?.startTime, { timeout: 30_000 });
    return await handle.jsonValue();
  } finally {
    await page.close();
  }
}

async function main() {
  requireBuilds();
  printSizes();
  const harness = await startHarness();
  try {
    const floorTimes = [];
    for (let i = 0; i < loads; i += 1) floorTimes.push(await firstPaint(harness.browser, `${harness.siteUrl}empty.html`));
    const floor = median(floorTimes);
    console.log(`\nFirst paint from navigation start, median of ${loads} loads; floor empty.html ${ms(floor)} ms` +
      `; aim <= ${aims.firstPaintRatio}x the floor`);
    console.log(`  ${pad('machine', 26)}${padLeft('ms', 8)}${padLeft('x floor', 9)}`);
    const keyRows = [];
    for (const machine of machines) {
      const query = machine === 'default' ? '' : `?machine=${encodeURIComponent(machine)}`;
      const times = [];
      for (let i = 0; i < loads; i += 1) times.push(await firstPaint(harness.browser, `${harness.siteUrl}machine.html${query}`));
      const ratio = median(times) / floor;
      console.log(`  ${pad(machine, 26)}${padLeft(ms(median(times)), 8)}${padLeft(ratio.toFixed(2), 9)}  ${verdict(ratio <= aims.firstPaintRatio)}`);

      const run = { machine: machine === 'default' ? undefined : machine, clock };
      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, run);
        for (const key of tourOf(run)) await press(page, key);
        keyRows.push([machine, await page.evaluate(() => [...window.vantril.keyLatencies])]);
      } finally {
        await page.close();
      }
    }
    console.log(`\nKeydown to the end of its repaint over a tour of F1..F5 with paging; aim <= ${aims.keyToRepaintMs} ms`);
    console.log(`  ${pad('machine', 26)}${padLeft('keys', 6)}${padLeft('median', 9)}${padLeft('max', 8)}`);
    const all = [];
    for (const [machine, latencies] of keyRows) {
      all.push(...latencies);
      const worst = latencies.length ? Math.max(...latencies) : NaN;
      console.log(`  ${pad(machine, 26)}${padLeft(latencies.length, 6)}${padLeft(ms(median(latencies)), 9)}${padLeft(ms(worst), 8)}  ${verdict(worst <= aims.keyToRepaintMs)}`);
    }
    if (all.length) {
      const worst = Math.max(...all);
      console.log(`  ${pad('all machines', 26)}${padLeft(all.length, 6)}${padLeft(ms(median(all)), 9)}${padLeft(ms(worst), 8)}  ${verdict(worst <= aims.keyToRepaintMs)}`);
    }
  } finally {
    await harness.close();
  }
}

await main();
