// VANTRIL's machine page: runs the program of vantril.wasm on the machine the address names,
// draws its screen on the canvas, types the page's keys into it and offers the report's exports.
// Each run is a module instance of its own (the program keeps its state for a whole process);
// a run that is replaced is stopped first, so that no key or clock tick ever wakes it again.
'use strict';

(() => {
  const blinkHalfPeriod = 267;  // ms: the VGA blinks at about 1.9 Hz
  const screenDefault = { width: 640, height: 400 };
  const builtinName = 'default';  // the built-in machine's name, as --machine takes it
  const maxCaptureBytes = 4 * 1024 * 1024;  // the importer's limit: no capture is larger
  const site = {
    index: fetch('machines/index.json').then((r) => checked(r, 'machines/index.json').json()),
    wasm: WebAssembly.compileStreaming(fetch('vantril.wasm').then((r) => checked(r, 'vantril.wasm'))),
    files: new Map(),  // site path -> Promise of its bytes
  };
  // The font is needed by every run: fetched at once, beside the module.
  const fontImage = siteBytes('firmware/vgabios.bin');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const programOutput = document.getElementById('program-output');
  const explainPanel = document.getElementById('explain');
  const explainText = document.getElementById('explain-text');
  const rowMark = document.getElementById('row-mark');

  function checked(response, name) {
    if (!response.ok) throw new Error(`${name} could not be loaded (${response.status} ${response.statusText})`);
    return response;
  }

  // The address of one of the site's own files, a path inside its folder: every part encoded,
  // so that no name can climb out of the folder, reach another server or add a query.
  function siteAddress(path) {
    const parts = path.split('/');
    if (parts.some((part) => part === '' || part === '.' || part === '..')) throw new Error(`${shown(path)}: not a file of this site`);
    return parts.map(encodeURIComponent).join('/');
  }

  function siteBytes(path) {
    if (!site.files.has(path)) {
      site.files.set(path, fetch(siteAddress(path)).then((r) => checked(r, path).arrayBuffer()).then((b) => new Uint8Array(b)));
    }
    return site.files.get(path);
  }

  function say(text, kind = 'info') {
    message.textContent = text;
    message.className = kind;
    message.hidden = text === '';
  }

  // Text from outside (an address, a file's name) as a message shows it: control characters
  // as the terminal's messages escape them (\xNN for each byte), and a long text cut short.
  function shown(text, longest = 80) {
    const cut = text.length > longest ? `${text.slice(0, longest)}…` : text;
    return cut.replace(/[\0-\x1f\x7f-\x9f]/g, (character) => Array.from(new TextEncoder().encode(character),
      (byte) => `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`).join(''));
  }

  // --- Module instances --------------------------------------------------------------------

  // Every instance not yet ended or stopped: a page holds one live run, and briefly the runs
  // that make its exports.
  const instances = new Set();

  // One instance of the module, running one command line to its end. `files` are put into its
  // memory file system first ({path: bytes or text}).
  class Instance {
    constructor(args, files, hooks = {}, folder = '/') {
      this.args = args;
      this.folder = folder;  // the run's working folder
      this.files = files;
      this.hooks = hooks;
      this.keys = [];
      this.output = [];  // standard output's bytes
      this.stderr = [];
      this.stopped = false;
      this.waiter = null;
      this.timer = 0;
      this.module = null;
      this.suspended = false;  // the program waits in the page for a key, a tick or a drive's run
      this.exited = new Promise((resolve) => { this.resolveExit = resolve; });
      this.exitCode = null;
    }

    async start() {
      instances.add(this);
      this.exited.then(() => instances.delete(this));
      const compiled = await site.wasm;
      const instance = this;
      const ready = createVantril({
        arguments: this.args,
        printErr: (line) => instance.stderr.push(line),
        instantiateWasm(imports, receive) {
          // The module's start (its files, then main) runs inside receive: a start that fails
          // ends the instance instead of leaving it waiting for good.
          WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled))
            .catch((error) => { if (error?.name !== 'ExitStatus') instance.fail(error); });
          return {};
        },
        preRun: [(module) => {
          // Standard output byte for byte (a profile, a report); standard error as its lines.
          module.FS.init(null, (byte) => { if (byte !== null) instance.output.push(byte); }, null);
          for (const [path, content] of Object.entries(instance.files)) {
            try {
              module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
              module.FS.writeFile(path, content);
            } catch {
              throw new Error(`${shown(path)}: the run's file system cannot hold this file`);
            }
          }
          module.FS.chdir(instance.folder);
        }],
        // Called when the program ends, and also when its first wait unwinds the module's
        // stack back to the page (which is not an end: the run resumes from the wait).
        quit(code, thrown) {
          if (!instance.suspended) instance.finish(code);
          throw thrown;
        },
        vantrilPage: this.pageSide(),
      });
      // A module that failed to start never becomes ready: its end is what comes first.
      this.module = await Promise.race([ready, this.exited.then(() => null)]);
      return this;
    }

    // What the module's host calls (src/host/web/page_bridge.cpp).
    pageSide() {
      return {
        wait: (milliseconds) => new Promise((resolve) => {
          this.suspended = true;
          if (this.stopped) return;  // never resumed: the run is over for the page
          this.waiter = resolve;
          const pending = this.keys.length > 0;
          if (pending) milliseconds = 10;  // the BIOS buffer was full: try again soon
          if (milliseconds >= 0) this.timer = setTimeout(() => this.wake(), milliseconds);
          if (!pending && this.hooks.waiting) this.hooks.waiting();
        }),
        peekKey: () => (this.keys.length > 0 ? this.keys[0] : -1),
        dropKey: () => { this.keys.shift(); },
        now: () => Date.now(),
        present: (pixels, width, height, blinks) => {
          if (!this.stopped && this.hooks.present) this.hooks.present(pixels, width, height, blinks);
        },
        speaker: (on, divisor) => { if (!this.stopped) speaker(on, divisor); },
        ended: (code, output, snapshot) => { if (this.hooks.ended) this.hooks.ended(code, output, snapshot); },
        measureDrive: async (letter) => {
          this.suspended = true;
          const answer = await measureDrive(this.args, this.files, letter);
          this.suspended = false;
          return answer;
        },
      };
    }

    wake() {
      clearTimeout(this.timer);
      const resume = this.waiter;
      this.waiter = null;
      if (resume && !this.stopped) {
        this.suspended = false;
        resume();
      }
    }

    type(keystroke) {
      this.keys.push(keystroke);
      this.wake();
    }

    finish(code) {
      if (this.exitCode !== null) return;
      this.exitCode = code;
      this.waiter = null;
      clearTimeout(this.timer);
      this.resolveExit(code);
    }

    stop() {
      this.stopped = true;
      this.finish(this.exitCode ?? -1);
    }

    fail(error) {
      this.stderr.push(error.message ?? String(error));
      this.stop();
    }

    get running() { return !this.stopped && this.exitCode === null; }

    // Calls one of the module's own functions. Not through ccall: while the program waits,
    // ccall takes every call for one that waits too and answers with a promise.
    call(name, ...values) { return this.module[`_${name}`](...values); }

    callWithText(name, text) {
      const size = this.module.lengthBytesUTF8(text) + 1;
      const copy = this.module._malloc(size);
      this.module.stringToUTF8(text, copy, size);
      try {
        return this.call(name, copy);
      } finally {
        this.module._free(copy);
      }
    }

    readFile(path) {
      try { return this.module.FS.readFile(path); } catch { return null; }
    }
  }

  // The program's end is an exception that unwinds the module's stack: it is not an error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  // Runs a command line to its end in an instance of its own: a report, an import, a drive.
  async function runToEnd(args, files, output, folder = '/') {
    const instance = new Instance(args, files, {}, folder);
    await instance.start();
    const code = await instance.exited;
    const written = output === '-' ? Uint8Array.from(instance.output) : instance.readFile(output);
    return { code, output: written, stderr: instance.stderr.join('\n') };
  }

  // A JSON report measures each drive in a run of its own, as the terminal program does in a
  // child process; its answer is the same text the child's pipe carries.
  async function measureDrive(args, files, letter) {
    const answer = '/drive-probe-answer';
    const result = await runToEnd([`--page-drive-probe=${String.fromCharCode(letter)}`, ...args], files, answer);
    return result.code === 0 && result.output ? new TextDecoder().decode(result.output) : null;
  }

  // --- The machine --------------------------------------------------------------------------

  // ASCII letters in either case are the same letter in a machine's name, as the terminal
  // compares names (and no other character: a Kelvin sign is not a K).
  function folded(name) {
    return name.replace(/[A-Z]/g, (letter) => letter.toLowerCase());
  }

  // The site's machine or capture `name` picks as `vantril --machine NAME` picks it: a machine
  // in any case, with or without .toml; a capture by its file name, in any case (as DOS names
  // a file); null for the built-in machine (`default`). A name that is not in the site's list
  // is refused before anything is fetched for it: an address never makes the page ask its
  // server for a file of its choosing.
  async function siteMachine(name) {
    const lower = folded(name);
    if (lower === builtinName) return null;
    const wanted = lower.length > '.toml'.length && lower.endsWith('.toml') ? lower.slice(0, -'.toml'.length) : lower;
    const { machines, captures = [] } = await site.index;
    const machine = machines.find((entry) => folded(entry.name) === wanted);
    if (machine) return { ...machine, profile: `${machine.name}.toml` };
    const capture = captures.find((entry) => folded(entry.name) === lower);
    if (capture) return { ...capture, capture: true };
    const names = [builtinName, ...machines.map((entry) => entry.name), ...captures.map((entry) => entry.name)].join(', ');
    throw new Error(`There is no machine '${shown(name)}' on this site (accepted: ${names}).`);
  }

  // A run of `choice`: the files it needs (its profile or capture and the firmware images it
  // reads, and the VGA BIOS whose font the canvas draws), the options that pick its machine,
  // and the machine's name (for the names of exported files) and title. A capture runs from
  // its file, as `vantril --machine CAPTURE` runs it: no profile is written.
  async function machineRun(choice) {
    const files = { '/firmware/vgabios.bin': await fontImage };
    if (choice.profileText !== undefined) {
      files[`/imported/${choice.name}.toml`] = choice.profileText;
      return { files, machineArgs: ['--machine', `/imported/${choice.name}.toml`], name: choice.name, title: choice.title };
    }
    const entry = choice.machine ? await siteMachine(choice.machine) : null;
    if (!entry) return { files, machineArgs: [], name: builtinName, title: 'the built-in machine' };
    const file = entry.capture ? entry.name : entry.profile;
    const wanted = [[`/machines/${file}`, `machines/${file}`], ...Object.entries(entry.files)];
    const contents = await Promise.all(wanted.map(([, sitePath]) => siteBytes(sitePath)));
    wanted.forEach(([path], index) => { files[path] = contents[index]; });
    if (entry.capture) {
      // Named as the terminal names a capture it runs: after its file, without the extension.
      return { files, machineArgs: ['--machine', `/machines/${file}`], name: file.replace(/\.[^.]*$/, ''), title: entry.name };
    }
    return { files, machineArgs: ['--machine', entry.name], name: entry.name, title: entry.name };
  }

  function clockArgs(clock) {
    return clock ? ['--clock', clock.replace('T', ' ')] : [];
  }

  // --- The live run -----------------------------------------------------------------------

  const view = {
    run: null,         // the Instance of the live run
    choice: null,      // {machine, args, clock} or an imported profile
    name: '',          // the name of the live run's machine, as exported files are named
    snapshot: '',
    blinks: false,
    blinkVisible: true,
    blinkFrozen: false,
    blinkTimer: 0,
    idleWaiters: [],
    keyTimes: [],
    keyLatencies: [],
    firstPaint: false,
    explaining: false,
    explainRow: 0,
    scale: 1,
  };

  function present(pixels, width, height, blinks) {
    if (width === 0 || height === 0) {
      ({ width, height } = screenDefault);
      pixels = new Uint8Array(width * height * 4);
      for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitScreen();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    view.blinks = blinks;
    scheduleBlink();
    const now = performance.now();
    while (view.keyTimes.length > 0) view.keyLatencies.push(now - view.keyTimes.shift());
    if (!view.firstPaint) {
      view.firstPaint = true;
      performance.mark('vantril-first-paint');
      document.body.classList.add('running');
    }
    if (view.explaining) showExplanation();
  }

  function scheduleBlink() {
    clearTimeout(view.blinkTimer);
    if (!view.blinks || view.blinkFrozen || !view.run || !view.run.running) return;
    view.blinkTimer = setTimeout(() => {
      view.blinkVisible = !view.blinkVisible;
      if (view.run && view.run.running) view.run.call('vantril_repaint', view.blinkVisible ? 1 : 0);
    }, blinkHalfPeriod);
  }

  function resolveIdle() {
    const waiters = view.idleWaiters;
    view.idleWaiters = [];
    for (const resolve of waiters) resolve();
  }

  function ended(code, output, snapshot) {
    clearTimeout(view.blinkTimer);
    view.snapshot = snapshot;
    programOutput.textContent = output;
    programOutput.hidden = output === '';
    say(`The program ended with exit status ${code}. Press Enter or choose Run again to start it again.`);
    document.getElementById('run-again').hidden = false;
    resolveIdle();
  }

  async function open(choice) {
    if (view.run) view.run.stop();
    view.run = null;
    view.choice = choice;
    view.firstPaint = false;
    view.snapshot = '';
    view.blinkVisible = true;
    programOutput.hidden = true;
    document.getElementById('run-again').hidden = true;
    document.body.classList.remove('running', 'failed');
    say('Starting the machine…');
    try {
      const { files, machineArgs, name, title } = await machineRun(choice);
      const args = [...machineArgs, ...clockArgs(choice.clock), '--', ...(choice.args || [])];
      const run = new Instance(args, files, {
        present: (...shown) => { if (view.run === run) present(...shown); },
        waiting: () => { if (view.run === run) resolveIdle(); },
        ended: (...end) => { if (view.run === run) ended(...end); },
      });
      view.run = run;
      view.name = name;
      document.getElementById('machine-name').textContent = title;
      const first = new Promise((resolve, reject) => {
        run.exited.then((code) => {
          if (!view.firstPaint) reject(new Error(run.stderr.join('\n') || `The program ended with exit status ${code}.`));
        });
        const poll = () => (view.firstPaint || view.run !== run ? resolve() : requestAnimationFrame(poll));
        poll();
      });
      await run.start();
      await first;
      if (view.run === run && run.running) say('');
    } catch (error) {
      say(error.message, 'error');
      document.body.classList.add('failed');
      throw error;
    }
  }

  // --- Keys -------------------------------------------------------------------------------

  // The page's keys by the names key scripts give them; a printable character is itself.
  const keyNames = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End',
    PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del', Escape: 'Esc', Enter: 'Enter',
    Tab: 'Tab', Backspace: 'Backspace', ' ': 'Space',
  };
  for (let n = 1; n <= 10; n += 1) keyNames[`F${n}`] = `F${n}`;

  function keyName(event) {
    if (event.ctrlKey && (event.key === 'Pause' || event.key === 'Cancel')) return 'Ctrl-Break';
    if (event.key === 'Tab' && event.shiftKey) return 'Shift-Tab';
    if (event.ctrlKey && !event.altKey && /^Key[A-Z]$/.test(event.code)) return `Ctrl-${event.code.slice(3)}`;
    // As in the terminal, Alt-1..Alt-9 and Alt-0 stand for F1..F10 where the browser keeps an F-key.
    if (event.altKey && !event.ctrlKey && /^Digit[0-9]$/.test(event.code)) return `F${Number(event.code.slice(5)) || 10}`;
    if (event.altKey || event.metaKey || event.ctrlKey) return null;
    if (keyNames[event.key]) return keyNames[event.key];
    return event.key.length === 1 && event.key >= ' ' && event.key <= '~' ? event.key : null;
  }

  function typeKey(name, timeStamp = performance.now()) {
    // Sound is set up after the key's answer is drawn: making an audio context takes a while.
    setTimeout(startSound, 0);
    const run = view.run;
    if (!run) return;
    if (!run.running) {
      if (name === 'Enter' && run.exitCode !== null && !run.stopped) open(view.choice);
      return;
    }
    const keystroke = run.callWithText('vantril_keystroke', name);
    if (keystroke < 0) return;
    view.keyTimes.push(timeStamp);
    run.type(keystroke);
  }

  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement) return;
    if (event.key === 'F11' || (event.altKey && event.code === 'KeyE')) {
      event.preventDefault();
      toggleExplain();
      return;
    }
    if (view.explaining && ['ArrowUp', 'ArrowDown', 'Escape'].includes(event.key)) {
      event.preventDefault();
      if (event.key === 'Escape') toggleExplain();
      else pickRow(view.explainRow + (event.key === 'ArrowUp' ? -1 : 1));
      return;
    }
    const name = keyName(event);
    if (name === null) return;
    event.preventDefault();
    typeKey(name, event.timeStamp);
  });

  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.addEventListener('click', () => typeKey(button.dataset.key));
  }

  // --- Sound ------------------------------------------------------------------------------

  // Browsers let a page sound only after a person has used it: the speaker stays mute until
  // the first key or click.
  const sound = { context: null, oscillator: null };

  function startSound() {
    if (sound.context || !window.AudioContext) return;
    sound.context = new AudioContext();
  }

  function speaker(on, divisor) {
    if (!sound.context) return;
    if (sound.oscillator) {
      sound.oscillator.stop();
      sound.oscillator = null;
    }
    if (!on) return;
    const oscillator = sound.context.createOscillator();
    const gain = sound.context.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 1193182 / (divisor || 65536);
    gain.gain.value = 0.05;
    oscillator.connect(gain).connect(sound.context.destination);
    oscillator.start();
    sound.oscillator = oscillator;
  }

  // --- Size -------------------------------------------------------------------------------

  // The screen is shown at a whole multiple of its pixels where the window has room, so every
  // glyph stays crisp; a window smaller than the screen itself shrinks it to fit.
  function fitScreen() {
    const stage = document.getElementById('stage');
    const besideScreen = getComputedStyle(stage).flexDirection === 'row';
    const panel = view.explaining && besideScreen ? explainPanel.getBoundingClientRect().width : 0;
    const roomWidth = Math.max(stage.clientWidth - panel - 16, 160);
    const roomHeight = Math.max(window.innerHeight - stage.getBoundingClientRect().top -
                                document.getElementById('keys').offsetHeight - 24, 120);
    const fit = Math.min(roomWidth / canvas.width, roomHeight / canvas.height);
    view.scale = fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = `${canvas.width * view.scale}px`;
    canvas.style.height = `${canvas.height * view.scale}px`;
    placeRowMark();
  }
  window.addEventListener('resize', fitScreen);

  // --- Explain ----------------------------------------------------------------------------

  function rows() { return canvas.height / 16; }

  function placeRowMark() {
    rowMark.hidden = !view.explaining;
    rowMark.style.top = `${view.explainRow * 16 * view.scale}px`;
    rowMark.style.height = `${16 * view.scale}px`;
    rowMark.style.width = canvas.style.width;
  }

  function explanation(row) {
    const run = view.run;
    if (!run || !run.running) return '';
    const pointer = run.call('vantril_explain', row);
    if (!pointer) return '';
    const text = run.module.UTF8ToString(pointer);
    run.module._free(pointer);
    return text;
  }

  function showExplanation() {
    const text = explanation(view.explainRow);
    explainText.textContent = text || (view.run && view.run.running
      ? 'Nothing to explain on this row.' : 'The program has ended: there is nothing to explain.');
    placeRowMark();
  }

  function pickRow(row) {
    view.explainRow = Math.min(Math.max(row, 0), rows() - 1);
    showExplanation();
  }

  function toggleExplain(on = !view.explaining) {
    view.explaining = on;
    explainPanel.hidden = !on;
    document.body.classList.toggle('explaining', on);
    fitScreen();
    if (on) showExplanation();
    else placeRowMark();
  }

  canvas.addEventListener('click', (event) => {
    const bounds = canvas.getBoundingClientRect();
    const row = Math.floor(((event.clientY - bounds.top) / bounds.height) * rows());
    if (!view.explaining) toggleExplain(true);
    pickRow(row);
  });
  document.getElementById('explain-button').addEventListener('click', () => toggleExplain());
  document.getElementById('explain-close').addEventListener('click', () => toggleExplain(false));

  // --- Exports ----------------------------------------------------------------------------

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The report of the same machine, arguments and clock, made in a run of its own.
  async function exportReport(format) {
    const choice = view.choice;
    const { files, machineArgs } = await machineRun(choice);
    const args = [...machineArgs, ...clockArgs(choice.clock), '--report', format, '-o', '/report', '--',
                  ...(choice.args || [])];
    const result = await runToEnd(args, files, '/report');
    if (result.code !== 0 || !result.output) throw new Error(result.stderr || `The ${format} report failed.`);
    return new TextDecoder().decode(result.output);
  }

  async function saveReport(format, type, extension) {
    try {
      say(`Writing the ${format} report…`);
      download(new Blob([await exportReport(format)], { type }), `${view.name}.${extension}`);
      say('');
    } catch (error) {
      say(error.message, 'error');
    }
  }

  document.getElementById('export-png').addEventListener('click', () => {
    canvas.toBlob((blob) => download(blob, `${view.name}.png`), 'image/png');
  });
  document.getElementById('export-text').addEventListener('click', () => saveReport('text', 'text/plain', 'txt'));
  document.getElementById('export-json').addEventListener('click', () => saveReport('json', 'application/json', 'json'));
  document.getElementById('run-again').addEventListener('click', () => open(view.choice));

  // --- Captures ---------------------------------------------------------------------------

  // Why the run's file system cannot hold a file of this name (as no Linux one can), or ''.
  function fileNameRefusal(name) {
    const problem = name === '' || name === '.' || name === '..' ? 'is not a name a file can have'
      : name.includes('/') || name.includes('\0') ? 'holds a / or a NUL, which no file name can'
        : new TextEncoder().encode(name).length > 255 ? 'is longer than a file name can be (255 bytes)' : '';
    return problem && `The file name '${shown(name)}' ${problem}: rename the file and open it again.`;
  }

  // A capture file becomes a profile through the importer, as `vantril --import` makes it.
  // The capture keeps its file name (a plain name in the instance's working folder), so that
  // a message about it names the file as `vantril --import NAME` does; a name that cannot be
  // one is refused before any run starts.
  async function importCapture(bytes, fileName = 'capture') {
    const refused = fileNameRefusal(fileName);
    if (refused) return { error: refused };
    const result = await runToEnd([`--import=${fileName}`], { [`/capture/${fileName}`]: bytes }, '-', '/capture');
    if (result.code !== 0 || !result.output) return { error: result.stderr };
    return { profile: new TextDecoder().decode(result.output) };
  }

  const imported = { profile: null, name: 'imported' };

  // The imported machine's name, for its saved profile and its exports: the capture's file
  // name without its extension, in the letters, digits, - and _ a machine's name is made of.
  function importedName(fileName) {
    return folded(fileName.replace(/\.[^.]*$/, '')).replace(/[^a-z0-9_-]+/g, '_') || 'imported';
  }

  // A file larger than any capture is refused by its size alone, never read (in the words of
  // `vantril --import`).
  async function importFile(file) {
    const refused = fileNameRefusal(file.name) || (file.size > maxCaptureBytes &&
      `vantril: ${shown(file.name)}: holds ${file.size} bytes (accepted: a readable regular file of at most ${maxCaptureBytes} bytes written by VCAPTURE, or - for a capture piped in)`);
    if (refused) return { error: refused };
    return importCapture(new Uint8Array(await file.arrayBuffer()), file.name);
  }

  async function openCapture(file) {
    startSound();
    say(`Importing ${shown(file.name)}…`);
    try {
      const result = await importFile(file);
      if (result.error !== undefined) {
        say(result.error, 'error');
        return;
      }
      imported.profile = result.profile;
      imported.name = importedName(file.name);
      document.getElementById('save-profile').hidden = false;
      await open({ profileText: result.profile, name: imported.name, title: `${shown(file.name)} (imported)` });
    } catch (error) {
      say(error.message ?? String(error), 'error');
    }
  }

  const chooser = document.getElementById('capture-file');
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) openCapture(chooser.files[0]);
    chooser.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer.files.length > 0) openCapture(event.dataTransfer.files[0]);
  });
  document.getElementById('save-profile').addEventListener('click', () => {
    if (imported.profile !== null) download(new Blob([imported.profile], { type: 'application/toml' }), `${imported.name}.toml`);
  });

  // --- The address ------------------------------------------------------------------------

  function choiceFromAddress() {
    const params = new URLSearchParams(location.search);
    const args = (params.get('args') || '').split(' ').filter((a) => a !== '');
    return { machine: params.get('machine') || '', args, clock: params.get('clock') || '' };
  }

  function showInAddress(choice) {
    if (choice.profileText !== undefined) return;
    const params = new URLSearchParams();
    if (choice.machine) params.set('machine', choice.machine);
    if (choice.args && choice.args.length > 0) params.set('args', choice.args.join(' '));
    if (choice.clock) params.set('clock', choice.clock);
    const query = params.toString();
    history.replaceState(null, '', query ? `?${query}` : location.pathname);
  }

  // --- What tests and the benchmark use ---------------------------------------------------

  window.vantril = {
    ready: open(choiceFromAddress()),
    idle() {
      const run = view.run;
      if (!run || !run.running || (run.waiter && run.keys.length === 0 && view.firstPaint)) return Promise.resolve();
      return new Promise((resolve) => view.idleWaiters.push(resolve));
    },
    // The screen shown, made by the run when asked; after the run, the one it ended with.
    snapshot(number) {
      const run = view.run;
      if (run && run.running && run.module) {
        const pointer = run.call('vantril_snapshot', number);
        const text = run.module.UTF8ToString(pointer);
        run.module._free(pointer);
        return text;
      }
      return view.snapshot.replace(/^@screen 1 /, `@screen ${number} `);
    },
    freezeBlink(visible) {
      view.blinkFrozen = true;
      clearTimeout(view.blinkTimer);
      view.blinkVisible = visible;
      if (view.run && view.run.running) view.run.call('vantril_repaint', visible ? 1 : 0);
    },
    open(choice) {
      showInAddress(choice);
      return open({ machine: choice.machine || '', args: choice.args || [], clock: choice.clock || '' });
    },
    liveInstances() { return [...instances].filter((i) => i.running).length; },
    importCapture,
    explain: explanation,
    exportText: () => exportReport('text'),
    exportJson: () => exportReport('json'),
    keyLatencies: view.keyLatencies,
  };
  window.vantril.ready.catch(() => {});
})();
