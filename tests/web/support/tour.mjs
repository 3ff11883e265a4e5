// A tour through the windows F1 to F5 of a machine, with paging, that the native program
// shows screen for screen, and the page shown the same keys.
import assert from 'node:assert/strict';
import { machineOptions, nativeScreens, runNativeExpecting } from './native.mjs';
import { canvasDifference, freezeBlink, press, snapshot } from './browser.mjs';
import { assertSameText } from './screens.mjs';

const candidates = ['F1', 'Esc', 'F2', 'Esc', 'F3', 'PgDn', 'Esc', 'F4', 'Esc', 'F5', 'PgDn', 'Esc'];

// A key that would end the report is left out: a window the machine lacks (F2 without an XMS
// driver) shows nothing, and a PgDn in a list of one page closes the window, so the Esc after
// either would be the "any key" that ends the report. Each key is kept only when the native
// run of the tour so far still waits for a key after it.
export function tourOf(run) {
  const keys = [];
  for (const key of candidates) {
    if (nativeScreens(run, [...keys, key].join(' ')).status === 124) keys.push(key);
  }
  return keys;
}

// The native program's tour of a run: its keys, the snapshot before the first and after each,
// and the main screen's picture (--report png).
export function nativeTour(run) {
  const keys = tourOf(run);
  const native = nativeScreens(run, ['snap', ...keys.map((key) => `${key} snap`)].join(' '));
  assert.equal(native.status, 124, `the native tour ended the program: ${keys.join(' ')}`);
  const picture = runNativeExpecting([0], ['--report', 'png', '--report-screens', 'main', ...machineOptions(run)]).stdoutBytes;
  return { keys, screens: native.screens, picture };
}

// Types the tour into a page that shows the run's first screen, as real key events: every
// snapshot is the native one, and the canvas draws the main screen with the native pixels.
export async function assertTour(page, tour, what) {
  assertSameText(await snapshot(page, 1), tour.screens[0], `${what}, first screen`);
  await freezeBlink(page);
  const difference = await canvasDifference(page, tour.picture);
  assert.equal(difference, null, `${what}, canvas against --report png: ${difference}`);
  for (const [i, key] of tour.keys.entries()) {
    await press(page, key);
    assertSameText(await snapshot(page, i + 2), tour.screens[i + 1], `${what}, snapshot ${i + 2} after ${tour.keys.slice(0, i + 1).join(' ')}`);
  }
}
