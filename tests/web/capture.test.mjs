// A capture given to the page (through its file chooser, dropped on it, or to
// vantril.importCapture) gives the profile `vantril --import` prints, and runs it; a damaged
// capture gives the same error text, shown in #message, and changes nothing.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { repoRoot, requireBuilds, temporaryFolder } from './support/paths.mjs';
import { nativeScreens, runNativeExpecting } from './support/native.mjs';
import { downloadOf, newPage, openMachine, snapshot, startHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';

const clock = '1993-06-10T09:00:00';
const capture = readFileSync(`${repoRoot}/tests/fixtures/captures/DOSBOX.TXT`);

// Damaged copies that the importer must refuse, each named as a user's file would be, since
// the error text names the file.
const damaged = [
  { name: 'GARBLED.TXT', bytes: Buffer.from(capture.toString('latin1').replace('shl_ff_by_32=FF', 'shl_ff_by_32=ZZ'), 'latin1') },
  { name: 'CUT.TXT', bytes: capture.subarray(0, 3000) },
];

// The native import of bytes saved under `name`, run in the folder so that its messages name
// the file as the page names a chosen file: by its name alone.
function nativeImport(folder, name, bytes) {
  writeFileSync(`${folder}/${name}`, bytes);
  return runNativeExpecting([0, 65], ['--import', name], { cwd: folder });
}

function importInPage(page, name, bytes) {
  return page.evaluate(
    (base64, fileName) => window.vantril.importCapture(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)), fileName),
    bytes.toString('base64'), name);
}

async function chooseFile(page, path) {
  const input = await page.$('input#capture-file');
  assert.ok(input, 'the page has no input#capture-file');
  await input.uploadFile(path);
}

describe('importing a capture in the page', () => {
  let harness;
  let folder;
  before(async () => {
    requireBuilds();
    folder = temporaryFolder('capture');
    harness = await startHarness();
  });
  after(async () => {
    await harness?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it('a good capture gives the profile of vantril --import, runs it and saves it', { timeout: 60_000 }, async () => {
    const native = nativeImport(folder, 'DOSBOX.TXT', capture);
    assert.equal(native.status, 0, native.stderr);
    writeFileSync(`${folder}/captured.toml`, native.stdoutBytes);
    const firstScreen = nativeScreens({ machine: `${folder}/captured.toml` }, '').screens[0];

    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, { clock });
      assert.deepEqual(await importInPage(page, 'DOSBOX.TXT', capture), { profile: native.stdout });

      await chooseFile(page, `${folder}/DOSBOX.TXT`);
      // The imported machine runs with the clock its capture recorded, as the native run of
      // the imported profile does.
      await page.waitForFunction((want) => window.vantril.snapshot(1) === want, { timeout: 20_000 }, firstScreen)
        .catch(async () => assertSameText(await snapshot(page, 1), firstScreen, 'the screen after choosing the capture'));
      await page.evaluate(() => window.vantril.idle());
      assertSameText(await snapshot(page, 1), firstScreen, 'the imported machine\'s first screen');

      const saved = await downloadOf(page, () => page.click('#save-profile'));
      assert.equal(saved.toString('utf8'), native.stdout, '#save-profile saves the imported profile');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  for (const { name, bytes } of damaged) {
    it(`a damaged capture (${name}) gives the error text of vantril --import`, { timeout: 60_000 }, async () => {
      const native = nativeImport(folder, name, bytes);
      assert.equal(native.status, 65, `the native import accepted ${name}`);
      const error = native.stderr.replace(/\n$/, '');

      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await openMachine(page, harness.siteUrl, { clock });
        const before = await snapshot(page, 1);
        assert.deepEqual(await importInPage(page, name, bytes), { error });

        await chooseFile(page, `${folder}/${name}`);
        // The page may say what it is doing before the error replaces it.
        await page.waitForFunction((want) => document.querySelector('#message')?.textContent === want, { timeout: 20_000 }, error)
          .catch(() => {});
        assert.equal(await page.$eval('#message', (element) => element.textContent), error, '#message');
        assert.equal(await snapshot(page, 1), before, 'a refused capture leaves the running machine as it was');

        // The same file dropped on the page (the message is cleared first, so that the drop's
        // own message is the one read).
        await page.evaluate((base64, fileName) => {
          document.querySelector('#message').textContent = '';
          const transfer = new DataTransfer();
          transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], fileName));
          document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, bytes.toString('base64'), name);
        await page.waitForFunction((want) => document.querySelector('#message')?.textContent === want, { timeout: 20_000 }, error)
          .catch(() => {});
        assert.equal(await page.$eval('#message', (element) => element.textContent), error, '#message after a drop');
        assert.equal(await snapshot(page, 1), before, 'a refused drop leaves the running machine as it was');
      } finally {
        await page.close();
      }
    });
  }
});
