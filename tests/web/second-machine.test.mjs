// vantril.open replaces the page's run: the old module instance stops (it neither takes keys
// nor wakes on the clock), and the page shows and types to the new machine only.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { machineOptions, nativeScreens, runNativeExpecting } from './support/native.mjs';
import { canvasDifference, freezeBlink, newPage, openMachine, press, reopenMachine, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';

const clock = '1993-06-10T09:00:00';

// Pairs of machines that differ on screen; the second has the 50-line mode of /E, so a
// leftover of the first run's canvas size would show too.
const cases = [
  { first: {}, second: { machine: 'ibm_at_5170' } },
  { first: { machine: 'tandy_1000' }, second: { machine: 'qemu_pc_seabios', args: ['/E'] } },
];

describe('a second machine in the same page', () => {
  const harness = fileHarness();

  for (const { first, second } of cases) {
    it(`${first.machine ?? 'the built-in machine'}, then ${second.machine} ${(second.args ?? []).join(' ')}`, { timeout: 60_000 }, async () => {
      const run = { ...second, clock };
      const native = nativeScreens(run, 'snap F1 snap Esc snap');
      const picture = runNativeExpecting([0], ['--report', 'png', '--report-screens', 'main', ...machineOptions(run)]).stdoutBytes;

      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, { ...first, clock });
        await reopenMachine(page, run);
        assert.equal(await page.evaluate(() => window.vantril.liveInstances()), 1, 'live instances after the second open');
        assertSameText(await snapshot(page, 1), native.screens[0], 'the second machine\'s first screen');
        await press(page, 'F1');
        assertSameText(await snapshot(page, 2), native.screens[1], 'after F1');
        await press(page, 'Esc');
        assertSameText(await snapshot(page, 3), native.screens[2], 'after F1 Esc');
        // Were the first instance still there, the keys or a clock tick in the meantime would
        // have drawn its screen on the canvas.
        await new Promise((resolve) => setTimeout(resolve, 1500));
        await freezeBlink(page);
        const difference = await canvasDifference(page, picture);
        assert.equal(difference, null, `canvas against the second machine's --report png: ${difference}`);
        assert.equal(await page.evaluate(() => window.vantril.liveInstances()), 1, 'live instances at the end');
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
