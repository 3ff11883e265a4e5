// The keys of a tour through the windows F1 to F5 of a machine, with paging, that the native
// program shows screen for screen.
import { nativeScreens } from './native.mjs';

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
