// What a machine page asks its server for, and how it refuses a name its address gives: the
// tests of hostile and unlisted names log every request and read the page's message.
import assert from 'node:assert/strict';

// The files any machine page loads, before and besides its machine's.
export const pageFiles = ['machine.html', 'style.css', 'vantril.js', 'page.js', 'vantril.wasm', 'firmware/vgabios.bin',
  'machines/index.json'];

// Logs every request the page makes; a request for anything but a file of the site is
// aborted (so that a hostile address never reaches another server) and logged all the same.
export async function logRequests(page, siteUrl) {
  const requested = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    requested.push(url);
    if (url.startsWith(siteUrl) || url.startsWith('data:')) request.continue();
    else request.abort();
  });
  return requested;
}

// The site's files among the requested addresses, as paths in the site; anything else as the
// whole address, marked. Only the page itself is asked for with a query.
export function filesOf(requested, siteUrl) {
  return requested.filter((url) => !url.startsWith('data:')).map((url) => {
    if (!url.startsWith(siteUrl)) return `(outside the site) ${url}`;
    const { pathname, search, hash } = new URL(url);
    const file = decodeURIComponent(pathname.slice(new URL(siteUrl).pathname.length));
    return (search && file !== 'machine.html') || hash ? `(with a query) ${url}` : file;
  });
}

// How the page's first run failed (its error, #message, the instances still live), or null.
export async function failureOf(page) {
  return page.evaluate(async () => {
    try {
      await window.vantril.ready;
      return null;
    } catch (error) {
      return { error: error.message, message: document.querySelector('#message').textContent,
        live: window.vantril.liveInstances() };
    }
  });
}

export function assertRefusedName(failure, what) {
  assert.ok(failure, `${what} ran`);
  assert.match(failure.message, /^There is no machine '.*' on this site \(accepted: default, att_6300_v30, /s, `#message for ${what}`);
  assert.equal(failure.message.length < 2000, true, `#message for ${what} is ${failure.message.length} characters long`);
  assert.doesNotMatch(failure.message, /[\0-\x1f\x7f-\x9f]/, `#message for ${what} holds control characters`);
  assert.equal(failure.live, 0, `live instances after ${what}`);
}

// Opens the page at machine=VALUE for each value, as it stands in the address (encoding
// included): each is refused, asking for none but the page's own files, and the server is
// asked for nothing outside the site. `check` looks further at each refusal.
export async function assertAddressesRefused(harness, page, values, check = () => {}) {
  const served = harness.server.requests.length;
  const requested = await logRequests(page, harness.siteUrl);
  for (const value of values) {
    const what = `machine=${value.slice(0, 60)}`;
    const before = requested.length;
    await page.goto(`${harness.siteUrl}machine.html?machine=${value}`, { waitUntil: 'load' });
    const failure = await failureOf(page);
    assertRefusedName(failure, what);
    check(failure, what);
    const files = filesOf(requested.slice(before), harness.siteUrl);
    assert.deepEqual(files.filter((file) => !pageFiles.includes(file)), [], `requests of ${what}`);
  }
  const sitePath = new URL(harness.siteUrl).pathname;
  const outside = harness.server.requests.slice(served).filter((path) => !path.startsWith(sitePath));
  assert.deepEqual(outside, [], 'paths the server was asked for outside the site');
}
