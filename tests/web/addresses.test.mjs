// The machine page's address names a machine as `vantril --machine` takes a name, and is
// never a path: whatever `machine=` holds, every request the page makes is for one of the
// site's own files, and a name that is not a machine of the site gets a message saying so.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { siteDir } from './support/paths.mjs';
import { nativeScreens, runNative } from './support/native.mjs';
import { newPage, openMachine, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';
import { assertAddressesRefused, assertRefusedName, failureOf, filesOf, logRequests, pageFiles } from './support/requests.mjs';

const clock = '1993-06-10T09:00:00';

// What `machine=` may hold in a hostile link, as it stands in the address (percent-encoding
// included): paths out of the site's folder, a query or a fragment for the server, other
// servers and schemes, control characters, names of the script's own objects, a huge name.
const hostileValues = [
  '../../OUTSIDE',
  '../../../../etc/passwd',
  '../../../admin/delete%3Fid=7%26x=',
  '%2e%2e/%2e%2e/OUTSIDE',
  '%2E%2E%2F%2E%2E%2FOUTSIDE',
  '.',
  '..',
  '..%5C..%5COUTSIDE',
  '..\\..\\OUTSIDE',
  'ibm_at_5170/../../../OUTSIDE',
  'ibm_at_5170%2F..%2F..%2F..%2FOUTSIDE',
  '//evil.invalid/x',
  'http://evil.invalid/',
  'https:%2F%2Fevil.invalid%2Fx',
  'javascript:alert(1)',
  'data:text/plain,x',
  'ibm_at_5170%00',
  '%00../../OUTSIDE',
  'ibm_at_5170%0A',
  'ibm_at_5170%3Fx=1',
  'ibm_at_5170%23x',
  'index',
  'index.json%23',
  '__proto__',
  'constructor',
  'toString',
  '%FF',
  'x'.repeat(8000),  // as long as a plain server takes an address (16 KB of headers)
];

// Names in the forms the terminal takes or refuses, with what `vantril --machine NAME` runs
// (null: it refuses the name). The page must do the same.
const names = [
  { machine: 'IBM_AT_5170', runs: 'ibm_at_5170' },
  { machine: 'Ibm_At_5170.TOML', runs: 'ibm_at_5170' },
  { machine: 'QEMU_PC_SEABIOS', runs: 'qemu_pc_seabios' },
  { machine: 'DEFAULT', runs: 'default' },
  { machine: 'default', runs: 'default' },
  { machine: 'default.toml', runs: null },
  { machine: 'ibm_at_5170.toml.toml', runs: null },
  { machine: 'compaq_des\u212Apro_386', runs: null },  // a Kelvin sign is not a K
];

// The site's files a run of `name` needs besides the page's own: its profile and the firmware
// images it reads.
function machineFiles(name) {
  const index = JSON.parse(readFileSync(`${siteDir}/machines/index.json`, 'utf8'));
  const entry = index.machines.find((machine) => machine.name === name);
  return entry ? [`machines/${name}.toml`, ...Object.values(entry.files)] : [];
}

describe('the machine page\'s address', () => {
  const harness = fileHarness();

  it('a hostile machine= makes no request but for the page\'s own files, and is refused', { timeout: 180_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    try {
      await assertAddressesRefused(harness, page, hostileValues);
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  for (const { machine, runs } of names) {
    it(`machine=${machine} ${runs ? `runs ${runs}` : 'is refused'}, as vantril --machine ${machine} does`, { timeout: 60_000 }, async () => {
      const native = runNative(['--machine', machine, '--report', 'text']);
      assert.equal(native.status, runs ? 0 : 64, `vantril --machine ${machine}: ${native.stderr}`);
      const page = await newPage(harness.browser, { localTime: clock, frozen: true });
      try {
        const requested = await logRequests(page, harness.siteUrl);
        if (!runs) {
          await page.goto(`${harness.siteUrl}machine.html?machine=${encodeURIComponent(machine)}`, { waitUntil: 'load' });
          assertRefusedName(await failureOf(page), machine);
        } else {
          await openMachine(page, harness.siteUrl, { machine, clock });
          const shipped = runs === 'default' ? undefined : runs;
          assertSameText(await snapshot(page, 1), nativeScreens({ machine: shipped, clock }, '').screens[0], 'the first screen');
          assert.equal(await page.$eval('#machine-name', (element) => element.textContent), shipped ?? 'the built-in machine');
        }
        const files = filesOf(requested, harness.siteUrl);
        assert.deepEqual([...new Set(files)].sort(), [...pageFiles, ...machineFiles(runs)].sort(), 'the files requested');
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
