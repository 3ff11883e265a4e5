// The page's text and JSON reports against the native program's for the same run.
import { machineOptions, runNativeExpecting } from './native.mjs';
import { assertSameText } from './screens.mjs';

export async function assertNativeReports(page, run) {
  for (const [format, call] of [['text', 'exportText'], ['json', 'exportJson']]) {
    const native = runNativeExpecting([0], ['--report', format, ...machineOptions(run)]).stdout;
    const exported = await page.evaluate((method) => window.vantril[method](), call);
    assertSameText(exported, native, `${call}() against --report ${format}`);
  }
}
