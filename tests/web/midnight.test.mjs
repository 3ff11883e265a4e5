// The page's clock comes from the browser's local time and keeps ticking while the program
// waits for a key: started two seconds before midnight, the clock line turns to the next
// day within a few seconds, in the very form the native run shows.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { nativeScreens } from './support/native.mjs';
import { newPage, openMachine, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText, renumber, rowsOf } from './support/screens.mjs';

const beforeMidnight = '1993-06-10T23:59:58';

describe('the clock across midnight', () => {
  const harness = fileHarness();

  it('the built-in machine\'s clock line shows the next day at 00:00:0x', { timeout: 60_000 }, async () => {
    // The native screens at 00:00:00 to 00:00:07 of the next day.
    const native = nativeScreens({ clock: beforeMidnight }, 'snap +2s snap +1s snap +1s snap +1s snap +1s snap +1s snap +1s snap +1s snap');
    const [lastBefore, ...afterMidnight] = native.screens.slice(0, 9).map((screen) => renumber(screen, 1));
    const clockRow = rowsOf(lastBefore).findIndex((row, i) => row !== rowsOf(afterMidnight[0])[i]);
    assert.ok(clockRow >= 0, 'the native clock line did not change at midnight');
    const clockLine = (screen) => rowsOf(screen)[clockRow]?.split('\t')[0];
    assert.match(clockLine(afterMidnight[1]), /June 11, 1993 at 00:00:01/, 'the native clock line');

    const page = await newPage(harness.browser, { localTime: beforeMidnight, frozen: false });
    try {
      await openMachine(page, harness.siteUrl, {});
      let shown = await snapshot(page, 1);
      const deadline = Date.now() + 10_000;
      while (!afterMidnight.includes(shown) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        shown = await snapshot(page, 1);
      }
      // A clock line of the next day on a screen that differs elsewhere: show where.
      const sameClock = afterMidnight.find((screen) => clockLine(screen) === clockLine(shown));
      if (sameClock) assertSameText(shown, sameClock, 'the screen of the next day');
      assert.ok(afterMidnight.includes(shown),
        `within 10 s of 23:59:58 the page's clock line (row ${clockRow}) never showed a native screen of 00:00:00 to 00:00:07;\n` +
        `   last shown: ${JSON.stringify(clockLine(shown))}\n  native form: ${JSON.stringify(clockLine(afterMidnight[1]))}`);
    } finally {
      await page.close();
    }
  });
});
