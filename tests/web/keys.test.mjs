// The page's own keys beside the program's: Alt-1..Alt-0 stand for F1..F10 as in the terminal
// (for browsers that keep an F-key), and the explain keys open the panel without reaching the
// program.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { nativeScreens } from './support/native.mjs';
import { newPage, openMachine, press, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';

const clock = '1993-06-10T09:00:00';
const run = { machine: 'ibm_at_5170', clock };

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
  await page.evaluate(() => window.vantril.idle());
}

describe('the page\'s keys', () => {
  const harness = fileHarness();

  it('Alt-1 and Alt-5 open the windows F1 and F5 open', { timeout: 60_000 }, async () => {
    const native = nativeScreens(run, 'snap F1 snap Esc snap F5 snap');
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, run);
      await chord(page, 'Alt', 'Digit1');
      assertSameText(await snapshot(page, 2), native.screens[1], 'after Alt-1');
      await press(page, 'Esc');
      await chord(page, 'Alt', 'Digit5');
      assertSameText(await snapshot(page, 4), native.screens[3], 'after Alt-5');
    } finally {
      await page.close();
    }
  });

  it('F11 opens the explain panel with the row\'s explanation and leaves the screen alone', { timeout: 60_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, run);
      const before = await snapshot(page, 1);
      await page.keyboard.press('F11');
      await page.keyboard.press('ArrowDown');
      const shown = await page.$eval('#explain', (panel) => ({ hidden: panel.hidden, text: panel.querySelector('pre').textContent }));
      assert.equal(shown.hidden, false, 'the panel is open');
      assert.equal(shown.text, await page.evaluate(() => window.vantril.explain(1)), 'the panel shows row 1');
      assert.equal(await snapshot(page, 1), before, 'the explain keys did not reach the program');
      await page.keyboard.press('Escape');
      assert.equal(await page.$eval('#explain', (panel) => panel.hidden), true, 'Esc closes the panel');
      assert.equal(await snapshot(page, 1), before, 'nor did the Esc that closed it');
    } finally {
      await page.close();
    }
  });
});
