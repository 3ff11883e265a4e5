// Every shipped machine in the browser: a tour through the windows it has, typed as real key
// events, shows snapshot for snapshot what the native headless run shows, and the canvas
// draws the main screen with the same pixels as the native picture.
import { describe, it } from 'node:test';
import { shippedMachines } from './support/paths.mjs';
import { machineOptions, nativeScreens, runNativeExpecting } from './support/native.mjs';
import { canvasDifference, freezeBlink, newPage, openMachine, press, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';
import { tourOf } from './support/tour.mjs';
import assert from 'node:assert/strict';

const clock = '1993-06-10T09:00:00';

describe('the tour of every shipped machine', () => {
  const harness = fileHarness();

  for (const machine of shippedMachines) {
    it(machine, { timeout: 60_000 }, async () => {
      const keys = tourOf({ machine, clock });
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
