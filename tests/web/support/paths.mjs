// Where the things under test are: the web site, the native program and the shipped machines.
// Only the modules the tests may rely on in every supported Node version are used, so paths
// are plain strings built from this file's URL.
import { existsSync, readdirSync, mkdtempSync, mkdirSync } from 'node:fs';

export const repoRoot = decodeURIComponent(new URL('../../../', import.meta.url).pathname).replace(/\/$/, '');

function fromEnv(name, fallback) {
  const value = process.env[name];
  if (!value) return fallback;
  return value.startsWith('/') ? value.replace(/\/+$/, '') : `${process.cwd()}/${value}`.replace(/\/+$/, '');
}

export const siteDir = fromEnv('VANTRIL_WEB_SITE', `${repoRoot}/build/web/site`);
export const nativeBinary = fromEnv('VANTRIL_BINARY', `${repoRoot}/build/release/vantril`);
export const chromiumBinary = process.env.VANTRIL_CHROMIUM || '/usr/bin/chromium';

// The shipped machines: the profile file names without .toml, in a stable order.
export const shippedMachines = readdirSync(`${repoRoot}/profiles`)
  .filter((name) => name.endsWith('.toml'))
  .map((name) => name.slice(0, -'.toml'.length))
  .sort();

// Fails early, naming what to build, instead of letting every test time out in the browser.
export function requireBuilds() {
  const missing = [];
  if (!existsSync(`${siteDir}/machine.html`)) {
    missing.push(`the web site (${siteDir}/machine.html): run scripts/build.sh web`);
  }
  if (!existsSync(nativeBinary)) {
    missing.push(`the native program (${nativeBinary}): run scripts/build.sh release vantril`);
  }
  if (missing.length) throw new Error(`missing ${missing.join('; ')}`);
}

// A fresh folder under the system's temporary folder, for private homes and test files.
export function temporaryFolder(label) {
  const base = process.env.TMPDIR || '/tmp';
  mkdirSync(base, { recursive: true });
  return mkdtempSync(`${base}/vantril-web-${label}-`);
}
