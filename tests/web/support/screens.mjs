// Comparing the page's snapshots with the native program's, with a message that points at
// the first row that differs instead of dumping two whole screens.
import assert from 'node:assert/strict';

// Where two row lines of the cells format part: a character, or the attribute of a column.
function whereInRow(got, want) {
  if (got === undefined || want === undefined) return '';
  let at = 0;
  while (at < got.length && got[at] === want[at]) at += 1;
  const tab = want.indexOf('\t');
  if (tab < 0 || at < tab) return `, at character ${at + 1}`;
  return `, in the attribute of column ${Math.floor((at - tab - 1) / 2) + 1}`;
}

export function firstDifference(got, want) {
  if (got === want) return null;
  if (typeof got !== 'string') return `got ${typeof got} ${JSON.stringify(got)?.slice(0, 200)}, expected text`;
  const gotLines = got.split('\n');
  const wantLines = want.split('\n');
  for (let i = 0; i < Math.max(gotLines.length, wantLines.length); i += 1) {
    if (gotLines[i] !== wantLines[i]) {
      const show = (line) => (line === undefined ? '(no such line)' : JSON.stringify(line));
      return `line ${i + 1} of ${wantLines.length} differs (line 1 is the header)${whereInRow(gotLines[i], wantLines[i])}\n` +
        `   got: ${show(gotLines[i])}\n  want: ${show(wantLines[i])}`;
    }
  }
  return 'the texts differ';
}

export function assertSameText(got, want, what) {
  const difference = firstDifference(got, want);
  if (difference) assert.fail(`${what}: ${difference}`);
}

// A snapshot's header with another number, to compare snapshots taken at different counts.
export function renumber(screen, number) {
  return screen.replace(/^@screen \d+ /, `@screen ${number} `);
}

// The row lines of a snapshot (the header left out), each without its line end.
export function rowsOf(screen) {
  return screen.split('\n').slice(1, -1);
}
