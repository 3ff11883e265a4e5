// Every shipped machine in the browser: a tour through the windows it has, typed as real key
// events, shows snapshot for snapshot what the native headless run shows, and the canvas
// draws the main screen with the same pixels as the native picture.
import { describe, it, before, after } from 'node:test';
import { requireBuilds, shippedMachines } from './support/paths.mjs';
import { machineOptions, nativeScreens, runNativeExpecting } from './support/native.mjs';
import { canvasDifference, freezeBlink, newPage, openMachine, press, snapshot, startHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';
import assert from 'node:assert/strict';

const clock = '1993-06-10T09:00:00';

// The keys of a tour through the windows F1 to F5, with paging. A key that would end the
// report is left out: a window the machine lacks (F2 without an XMS driver) shows nothing,
// and a PgDn in a list of one page closes the window, so the Esc after either would be the
// "any key" that ends the report. Each key is kept only when the native run of the tour so
// far still waits for a key after it.
const candidates = ['F1', 'Esc', 'F2', 'Esc', 'F3', 'PgDn', 'Esc', 'F4', 'Esc', 'F5', 'PgDn', 'Esc'];

function tourOf(machine) {
  const keys = [];
  for (const key of candidates) {
    if (nativeScreens({ machine, clock }, [...keys, key].join(' ')).status === 124) keys.push(key);
  }
  return keys;
}

describe('the tour of every shipped machine', () => {
  let harness;
  before(async () => {
    requireBuilds();
    harness = await startHarness();
  });
  after(async () => harness?.close());

  for (const machine of shippedMachines) {
    it(machine, { timeout: 60_000 }, async () => {
      const keys = tourOf(machine);
      const native = nativeScreens({ machine, clock }, ['snap', ...keys.map((key) => `${key} snap`)].join(' '));
      assert.equal(native.status, 124, `the native tour of ${machine} ended the program: ${keys.join(' ')}`);
      const picture = runNativeExpecting([0], ['--report', 'png', '--report-screens', 'main', ...machineOptions({ machine, clock })]).stdoutBytes;

      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, { machine, clock });
        assertSameText(await snapshot(page, 1), native.screens[0], `${machine}, first screen`);
        await freezeBlink(page);
        const difference = await canvasDifference(page, picture);
        assert.equal(difference, null, `${machine}, canvas against --report png: ${difference}`);
        for (const [i, key] of keys.entries()) {
          await press(page, key);
          assertSameText(await snapshot(page, i + 2), native.screens[i + 1], `${machine}, snapshot ${i + 2} after ${keys.slice(0, i + 1).join(' ')}`);
        }
        assert.deepEqual(page.problems, [], `${machine}: the page reported problems`);
      } finally {
        await page.close();
      }
    });
  }
});
