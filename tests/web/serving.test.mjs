// The site works from a plain static server in a sub-folder: every request the pages make
// stays inside the site's folder, the gallery lists every shipped machine and the sample capture
// with its picture, its links open them, and nothing is logged as an error.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { get } from 'node:http';
import { readFileSync } from 'node:fs';
import { repoRoot, shippedMachines } from './support/paths.mjs';
import { nativeScreens } from './support/native.mjs';
import { newPage, snapshot, fileHarness } from './support/browser.mjs';
import { assertSameText } from './support/screens.mjs';

const clock = '1993-06-10T09:00:00';
const sampleCapture = 'DOSBOX.TXT';

function statusOf(url) {
  return new Promise((resolve, reject) => {
    get(url, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
}

describe('the site on a plain static server', () => {
  const harness = fileHarness();

  it('the gallery and a machine it links to load from inside the site alone', { timeout: 90_000 }, async () => {
    const page = await newPage(harness.browser, { localTime: clock, frozen: true });
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    try {
      await page.goto(`${harness.siteUrl}index.html`, { waitUntil: 'load' });
      const cards = (selector) => page.$$eval(selector, (anchors) => anchors.map((anchor) => ({
        href: anchor.getAttribute('href'),
        url: anchor.href,
        images: Array.from(anchor.querySelectorAll('img'), (image) => image.src),
      })));
      const namesOf = (links) => links.map(({ href }) => /^machine\.html\?machine=([^&]+)$/.exec(href)?.[1] ?? `(not a machine link: ${href})`);
      const links = await cards('a.machine');
      const named = namesOf(links);
      assert.deepEqual([...named].sort(), shippedMachines, 'one a.machine link per shipped machine');
      const captureLinks = await cards('a.capture');
      assert.deepEqual(namesOf(captureLinks), [sampleCapture], 'the a.capture link of the sample capture');
      for (const { href, url, images } of [...links, ...captureLinks]) {
        assert.equal(images.length >= 1, true, `${href} has no picture`);
        for (const target of [url, ...images]) {
          assert.equal(await statusOf(target), 200, `${target} (from ${href})`);
        }
      }

      const [first] = links;
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(`a.machine[href="${first.href}"]`)]);
      await page.waitForFunction(() => typeof window.vantril?.ready?.then === "function");
      await page.evaluate(async () => {
        await window.vantril.ready;
        await window.vantril.idle();
      });
      const machine = decodeURIComponent(named[0]);
      // Without clock= in the address the machine starts at its profile's clock, else at the
      // page's local time.
      const ownClock = /^clock\s*=/m.test(readFileSync(`${repoRoot}/profiles/${machine}.toml`, 'utf8'));
      const native = nativeScreens({ machine, clock: ownClock ? undefined : clock }, '');
      assertSameText(await snapshot(page, 1), native.screens[0], `${machine} opened from the gallery`);

      const outside = requested.filter((url) => /^https?:/.test(url) && !url.startsWith(harness.siteUrl));
      assert.deepEqual(outside, [], 'requests outside the site');
      const sitePath = new URL(harness.siteUrl).pathname;
      // The browser's own favicon look-up at the server's root is not the page's doing.
      const served = harness.server.requests.filter((path) => !path.startsWith(sitePath) && path !== '/favicon.ico');
      assert.deepEqual(served, [], 'paths the server was asked for outside the site');
      assert.deepEqual(page.problems, [], 'errors in the pages');
    } finally {
      await page.close();
    }
  });
});
