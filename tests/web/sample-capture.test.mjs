// The sample capture the site carries (the one the native install puts beside the machines)
// opens by its name in the page's address, as `vantril --machine DOSBOX.TXT` runs it: the
// page fetches the capture from the site's list and runs it through the module's own importer,
// and shows, screen for screen and pixel for pixel, what the native program shows. A capture
// name the site does not list is refused before anything is asked for it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { repoRoot, siteDir } from './support/paths.mjs';
import { nativeScreens, runNativeExpecting } from './support/native.mjs';
import { fileHarness, newPage, openMachine, snapshot } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';
import { assertNativeReports } from './support/reports.mjs';
import { assertAddressesRefused, filesOf, logRequests, pageFiles } from './support/requests.mjs';
import { assertTour, nativeTour } from './support/tour.mjs';

const clock = '1993-06-10T09:00:00';
const sample = 'DOSBOX.TXT';
const fixture = `${repoRoot}/tests/fixtures/captures/${sample}`;

// Names near the sample's that the site does not list, as they stand in the address: other
// captures, the name cut or lengthened, the name as a path (in and out of the site's folder,
// plain and percent-encoded), with a NUL, a space or a query behind it.
const unlisted = [
  'MACHINE.TXT',
  'DOSBOX1.TXT',
  'DOSBOX',
  'DOSBOX.TX',
  'DOSBOX.TXT.toml',
  'DOSBOX.toml',
  'DOSBOX.TXT%00',
  'DOSBOX.TXT%20',
  'DOSBOX.TXT%3Fx=1',
  'DOSBOX.TXT/',
  'machines/DOSBOX.TXT',
  'machines%2FDOSBOX.TXT',
  '/machines/DOSBOX.TXT',
  './DOSBOX.TXT',
  '../site/machines/DOSBOX.TXT',
  '..%2F..%2Ftests%2Ffixtures%2Fcaptures%2FDOSBOX.TXT',
  'captures/DOSBOX.TXT',
];

function siteIndex() {
  return JSON.parse(readFileSync(`${siteDir}/machines/index.json`, 'utf8'));
}

describe('the sample capture opened by its address', () => {
  const harness = fileHarness();

  it('the site lists the sample capture and carries it unchanged beside the machines', () => {
    const entry = (siteIndex().captures ?? []).find((capture) => capture.name === sample);
    assert.ok(entry, `machines/index.json lists no capture ${sample}`);
    assert.deepEqual(readFileSync(`${siteDir}/machines/${sample}`), readFileSync(fixture), `machines/${sample} against the source's`);
    const profile = runNativeExpecting([0], ['--import', fixture]).stdout;
    assert.equal(`description = ${JSON.stringify(entry.description)}`, /^description = .*$/m.exec(profile)?.[0],
      'the listed description against the imported profile\'s');
  });

  it(`machine=${sample}: the tour and the canvas of vantril --machine ${sample}, from the capture alone`, { timeout: 120_000 }, async () => {
    const tour = nativeTour({ machine: fixture, clock });
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      const requested = await logRequests(page, harness.siteUrl);
      await openMachine(page, harness.siteUrl, { machine: sample, clock });
      assert.equal(await page.$eval('#machine-name', (element) => element.textContent), sample);
      await assertTour(page, tour, sample);
      const files = [...new Set(filesOf(requested, harness.siteUrl))].sort();
      assert.deepEqual(files, [...pageFiles, `machines/${sample}`].sort(), 'the files requested');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  it('machine=dosbox.txt (any case) runs the same capture, and its reports are the native ones', { timeout: 60_000 }, async () => {
    const run = { machine: fixture, clock };
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, { machine: sample.toLowerCase(), clock });
      assertSameText(await snapshot(page, 1), nativeScreens(run, '').screens[0], 'the first screen');
      await assertNativeReports(page, run);
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  it('a capture name the site does not list is refused, and nothing is asked for it', { timeout: 120_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await assertAddressesRefused(harness, page, unlisted, (failure, what) => {
        assert.match(failure.message, new RegExp(`, ${sample.replace('.', '\\.')}\\)\\.$`), `#message for ${what} names the sample capture`);
      });
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });
});
