// The program's own arguments given in the page's address (args=/E+/S) reach it as the DOS
// command line: the first screen and its pixels are those of the native run with the same
// arguments, in 50-line mode too.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { machineOptions, nativeScreens, runNativeExpecting } from './support/native.mjs';
import { canvasDifference, freezeBlink, newPage, openMachine, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';

const clock = '1993-06-10T09:00:00';

const cases = [
  { what: '/E /S: 50 lines, environment sorted', args: ['/E', '/S'] },
  { what: '/S alone', args: ['/S'] },
  { what: 'A: on a machine with a diskette in A:', machine: 'ibm_pc_5150', args: ['A:'] },
  { what: 'A: on a machine whose A: is not ready', machine: 'ibm_at_5170', args: ['A:'] },
  { what: 'a lower-case drive letter and a switch', machine: 'tandy_2000', args: ['/s', 'a:'] },
];

describe('the program\'s arguments in the address', () => {
  const harness = fileHarness();

  for (const { what, machine, args } of cases) {
    it(`${machine ?? 'the built-in machine'}, ${what}`, { timeout: 60_000 }, async () => {
      const run = { machine, args, clock };
      const native = nativeScreens(run, '');
      const picture = runNativeExpecting([0], ['--report', 'png', '--report-screens', 'main', ...machineOptions(run)]).stdoutBytes;

      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, run);
        assertSameText(await snapshot(page, 1), native.screens[0], 'the first screen');
        await freezeBlink(page);
        const difference = await canvasDifference(page, picture);
        assert.equal(difference, null, `canvas against --report png: ${difference}`);
      } finally {
        await page.close();
      }
    });
  }
});
