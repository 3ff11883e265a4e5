// A capture given to the page (through its file chooser, dropped on it, or to
// vantril.importCapture) gives the profile `vantril --import` prints, and runs it; a damaged
// capture gives the same error text, shown in #message, and changes nothing. A file whose
// name no file system can hold, or larger than any capture, is refused with a message before
// any run starts (a large one unread), and leaves no module instance behind.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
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

// Names a user's file may have that the importer must see unchanged: its messages name the
// file as `vantril --import` names it (a line end escaped, a backslash kept).
const oddNames = ['-x.TXT', 'A B.TXT', 'LINE\nEND.TXT', 'BACK\\SLASH.TXT', `${'é'.repeat(100)}.TXT`];

// Names no file system can hold.
const unusableNames = ['.', '..', '', 'A\0B.TXT', '\0', 'DIR/CAP.TXT', 'x'.repeat(256)];

const MiB = 1024 * 1024;

// The native import of bytes saved under `name`, run in the folder so that its messages name
// the file as the page names a chosen file: by its name alone.
function nativeImport(folder, name, bytes) {
  writeFileSync(`${folder}/${name}`, bytes);
  return runNativeExpecting([0, 65], [`--import=${name}`], { cwd: folder });
}

// A message as words: the page's own messages are wrapped by the browser, the program's at
// 80 columns.
function words(text) {
  return text.replace(/\s+/g, ' ').trim();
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

// Drops a file of these bytes and this name on the page (the message is cleared first, so
// that the drop's own message is the one read).
function dropFile(page, name, bytes) {
  return page.evaluate((base64, fileName) => {
    document.querySelector('#message').textContent = '';
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], fileName));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes.toString('base64'), name);
}

// The page's message once it is an error (an import in progress says so first).
async function errorMessage(page) {
  await page.waitForFunction(() => document.querySelector('#message.error')?.textContent, { timeout: 20_000 });
  return page.$eval('#message', (element) => element.textContent);
}

// Records every read of a file's (or any blob's) bytes the page makes, as "how: size".
function recordFileReads() {
  window.fileReads = [];
  const watch = (prototype, names) => {
    for (const name of names) {
      const original = prototype[name];
      prototype[name] = function watched(...args) {
        window.fileReads.push(`${name}: ${(args[0] instanceof Blob ? args[0] : this).size}`);
        return original.apply(this, args);
      };
    }
  };
  watch(Blob.prototype, ['arrayBuffer', 'text', 'stream', 'slice']);
  watch(FileReader.prototype, ['readAsArrayBuffer', 'readAsBinaryString', 'readAsDataURL', 'readAsText']);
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
      assert.equal(saved.bytes.toString('utf8'), native.stdout, '#save-profile saves the imported profile');
      // Every file of the imported machine is named after it, as its saved profile is.
      assert.equal(saved.name, 'dosbox.toml', 'the name of the saved profile');
      for (const [button, name] of [['#export-text', 'dosbox.txt'], ['#export-png', 'dosbox.png']]) {
        assert.equal((await downloadOf(page, () => page.click(button))).name, name, `the name of the file ${button} saves`);
      }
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

        // The same file dropped on the page.
        await dropFile(page, name, bytes);
        await page.waitForFunction((want) => document.querySelector('#message')?.textContent === want, { timeout: 20_000 }, error)
          .catch(() => {});
        assert.equal(await page.$eval('#message', (element) => element.textContent), error, '#message after a drop');
        assert.equal(await snapshot(page, 1), before, 'a refused drop leaves the running machine as it was');
      } finally {
        await page.close();
      }
    });
  }

  it('a file name the importer can take reaches it unchanged, chosen or dropped', { timeout: 90_000 }, async () => {
    const [{ bytes }] = damaged;
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, { clock });
      for (const name of oddNames) {
        const native = nativeImport(folder, name, bytes);
        assert.equal(native.status, 65, `the native import accepted ${JSON.stringify(name)}`);
        const error = native.stderr.replace(/\n$/, '');
        await page.evaluate(() => { document.querySelector('#message').textContent = ''; });
        await chooseFile(page, `${folder}/${name}`);
        assert.equal(await errorMessage(page), error, `#message for ${JSON.stringify(name)}, chosen`);
        await dropFile(page, name, bytes);
        assert.equal(await errorMessage(page), error, `#message for ${JSON.stringify(name)}, dropped`);
      }
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  it('a file name no file system can hold is refused with a message, and no instance is left', { timeout: 60_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await openMachine(page, harness.siteUrl, { clock });
      const before = await snapshot(page, 1);
      for (const name of unusableNames) {
        const shown = JSON.stringify(name).slice(0, 40);
        const { error } = await importInPage(page, name, capture);
        assert.match(error ?? '', /^The file name '.*' .*: rename the file and open it again\.$/s, `importCapture(${shown})`);
        await dropFile(page, name, capture);
        assert.equal(await errorMessage(page), error, `#message after dropping ${shown}`);
        assert.equal(await page.evaluate(() => window.vantril.liveInstances()), 1, `live instances after ${shown}`);
      }
      assert.equal(await snapshot(page, 1), before, 'the running machine is as it was');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  for (const size of [4 * MiB, 4 * MiB + 1, 1024 * MiB]) {
    const read = size <= 4 * MiB;
    it(`a chosen file of ${size} bytes is ${read ? 'given to the importer' : 'refused by its size, unread'}`, { timeout: 60_000 }, async () => {
      // A sparse file: as large as it says, on no disk space.
      const name = 'LARGE.TXT';
      writeFileSync(`${folder}/${name}`, '');
      truncateSync(`${folder}/${name}`, size);
      const native = runNativeExpecting([65, 66], [`--import=${name}`], { cwd: folder });

      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        await page.evaluateOnNewDocument(recordFileReads);
        await openMachine(page, harness.siteUrl, { clock });
        await chooseFile(page, `${folder}/${name}`);
        assert.equal(words(await errorMessage(page)), words(native.stderr), '#message against vantril --import');
        assert.deepEqual(await page.evaluate(() => window.fileReads), read ? [`arrayBuffer: ${size}`] : [], 'reads of the file');
        assert.equal(await page.evaluate(() => window.vantril.liveInstances()), 1, 'live instances');
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
        rmSync(`${folder}/${name}`);
      }
    });
  }
});
