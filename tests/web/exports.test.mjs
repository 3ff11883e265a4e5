// What the page gives out besides the screen: the text and JSON reports and the explain
// panel are the native program's, byte for byte, for the same machine, arguments and clock.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { machineOptions, runNativeExpecting } from './support/native.mjs';
import { downloadOf, newPage, openMachine, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';
import { assertNativeReports } from './support/reports.mjs';

const clock = '1993-06-10T09:00:00';

const runs = [
  { machine: 'ibm_at_5170', args: ['/S'], explainRows: [11, 24] },
  { machine: 'netware_486_workstation', args: [], explainRows: [0, 17] },
  { args: ['/E'], explainRows: [8, 49] },
];

// The address names a machine as the terminal takes it; a saved file is named after the
// machine as the terminal knows it (the built-in one is `default`, the sample capture is named
// after its file).
const exportNames = [
  { machine: 'IBM_AT_5170', name: 'ibm_at_5170' },
  { machine: 'dosbox.txt', name: 'DOSBOX' },
  { machine: 'Tandy_1000.TOML', name: 'tandy_1000' },
  { machine: 'DEFAULT', name: 'default' },
  { name: 'default' },
];

describe('reports and explanations from the page', () => {
  const harness = fileHarness();

  for (const { machine, args, explainRows } of runs) {
    const run = { machine, args, clock };
    const name = `${machine ?? 'the built-in machine'}${args.length ? ` ${args.join(' ')}` : ''}`;

    it(`${name}: exportText() and exportJson()`, { timeout: 60_000 }, async () => {
      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, run);
        await assertNativeReports(page, run);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });

    it(`${name}: explain(${explainRows.join(', ')})`, { timeout: 60_000 }, async () => {
      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, run);
        for (const row of explainRows) {
          const native = runNativeExpecting([0], ['--headless', '--keys', '', '--explain', String(row), ...machineOptions(run)]).stdout;
          const explained = await page.evaluate((n) => window.vantril.explain(n), row);
          assertSameText(explained, native, `explain(${row}) against --explain ${row}`);
        }
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });
  }

  it('the buttons save MACHINE.png, MACHINE.txt and MACHINE.json', { timeout: 90_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      for (const { machine, name } of exportNames) {
        await openMachine(page, harness.siteUrl, { machine, clock });
        for (const [button, extension] of [['#export-png', 'png'], ['#export-text', 'txt'], ['#export-json', 'json']]) {
          const saved = await downloadOf(page, () => page.click(button));
          assert.equal(saved.name, `${name}.${extension}`, `${button} of machine=${machine ?? '(none)'}`);
        }
      }
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });
});
