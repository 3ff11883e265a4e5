// Every shipped machine in the browser: a tour through the windows it has, typed as real key
// events, shows snapshot for snapshot what the native headless run shows, and the canvas
// draws the main screen with the same pixels as the native picture.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { shippedMachines } from './support/paths.mjs';
import { newPage, openMachine, fileHarness } from './support/browser.mjs';
import { assertTour, nativeTour } from './support/tour.mjs';

const clock = '1993-06-10T09:00:00';

describe('the tour of every shipped machine', () => {
  const harness = fileHarness();

  for (const machine of shippedMachines) {
    it(machine, { timeout: 60_000 }, async () => {
      const tour = nativeTour({ machine, clock });
      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, { machine, clock });
        await assertTour(page, tour, machine);
        assert.deepEqual(page.problems, [], `${machine}: the page reported problems`);
      } finally {
        await page.close();
      }
    });
  }
});
