// Runs the native program as the reference the page is compared with, in a private home so
// that the user's own machines and settings never take part.
import { spawnSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { nativeBinary, repoRoot, temporaryFolder } from './paths.mjs';

const privateHome = temporaryFolder('home');
mkdirSync(`${privateHome}/data`);
mkdirSync(`${privateHome}/config`);
process.on('exit', () => rmSync(privateHome, { recursive: true, force: true }));

function privateEnvironment() {
  const env = {};
  for (const [name, value] of Object.entries(process.env)) {
    if (!name.startsWith('XDG_') && !name.startsWith('VANTRIL_')) env[name] = value;
  }
  return { ...env, HOME: privateHome, XDG_DATA_HOME: `${privateHome}/data`, XDG_CONFIG_HOME: `${privateHome}/config` };
}

// The program's result: exit status, standard output as bytes and as text, standard error.
export function runNative(args, { cwd } = {}) {
  const run = spawnSync(nativeBinary, args, {
    cwd,
    env: privateEnvironment(),
    maxBuffer: 64 * 1024 * 1024,
    timeout: 60_000,
  });
  if (run.error) throw new Error(`${nativeBinary} ${args.join(' ')}: ${run.error.message}`);
  return {
    status: run.status,
    stdoutBytes: run.stdout,
    stdout: run.stdout.toString('utf8'),
    stderr: run.stderr.toString('utf8'),
  };
}

// Like runNative, but the run must end with one of the given statuses.
export function runNativeExpecting(statuses, args, options) {
  const run = runNative(args, options);
  if (!statuses.includes(run.status)) {
    throw new Error(`vantril ${args.join(' ')} exited ${run.status}, expected ${statuses.join(' or ')}:\n${run.stderr}`);
  }
  return run;
}

// The built-in machine as a page runs it: the page gives the drive the built-in machine backs
// with a host folder fixed figures, which this profile gives the native program too.
export const builtinInAPage = `${repoRoot}/tests/web/fixtures/builtin_in_a_page.toml`;

// The host options that pick a machine (the built-in one as a page runs it when none is
// named), its clock and its DOS arguments.
export function machineOptions({ machine, clock, args = [] }) {
  const options = ['--machine', machine || builtinInAPage];
  if (clock) options.push('--clock', clock.replace('T', ' '));
  return [...options, '--', ...args];
}

// A headless run's snapshots, each exactly as printed: its header line and one line per row,
// every line ending in a line end. The program's own output between them is left out.
export function splitScreens(stdout) {
  const lines = stdout.split('\n');
  const screens = [];
  for (let i = 0; i < lines.length; i += 1) {
    const header = /^@screen \d+ rows=(\d+) /.exec(lines[i]);
    if (!header) continue;
    const rows = Number(header[1]);
    screens.push(lines.slice(i, i + 1 + rows).map((line) => `${line}\n`).join(''));
    i += rows;
  }
  return screens;
}

// The snapshots of a headless run of the given keys, in the cells format.
export function nativeScreens(run, keys) {
  const result = runNativeExpecting([0, 124], [
    '--headless', '--screen-format', 'cells', '--keys', keys, ...machineOptions(run),
  ]);
  return { status: result.status, screens: splitScreens(result.stdout) };
}
