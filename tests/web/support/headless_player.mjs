// The same moves as GamePage, played in the headless runner (defuse-headless)
// on its virtual clock, so that a route is checked there before it runs in
// the browser: a route must win in both. until() is found by running the
// script so far with a long wait after it and reading when the line comes;
// the script then waits exactly that long. Every run replays the same game,
// since the seed and the random values are fixed.
import {execFile} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const kFrame = 1 / 60;

// $DEFUSE_HEADLESS, else build/defuse-headless of this tree, else null.
export function findHeadlessRunner() {
    const chosen = process.env.DEFUSE_HEADLESS;
    if (chosen) return chosen;
    const built = path.join(kRoot, 'build', 'defuse-headless');
    return existsSync(built) ? built : null;
}

function frames(seconds) { return Math.round(seconds / kFrame); }

function wait(n) { return `wait ${(n * kFrame).toFixed(6)}\n`; }

export class HeadlessPlayer {
    // store: the settings file, shared by the players of one game's runs.
    constructor(runner, {seed, random, store}) {
        this.runner = runner;
        this.args = ['--seed', String(seed), '--store', store];
        if (random.length) this.args.push('--random', random.join(','));
        this.store = store;
        this.script = '';
        this.seen = 0;
        this.lines = [];
    }

    // A fresh folder for one game's settings file; remove() deletes it.
    static folder() {
        const dir = mkdtempSync(path.join(tmpdir(), 'defuse-route-'));
        return {store: path.join(dir, 'settings.txt'), remove: () => rmSync(dir, {recursive: true, force: true})};
    }

    // Runs script on the settings file as it was before this player's first
    // move: every run of one player starts from the same file.
    run(script) {
        if (this.before === undefined) this.before = existsSync(this.store) ? readFileSync(this.store) : null;
        if (this.before === null)
            rmSync(this.store, {force: true});
        else
            writeFileSync(this.store, this.before);
        return new Promise((resolve, reject) => {
            const child = execFile(
                this.runner, [...this.args, '--script', '-'], {maxBuffer: 64 << 20}, (error, stdout, stderr) => {
                    if (error)
                        reject(new Error(`${this.runner} failed (${error.message}): ${stderr}`));
                    else
                        resolve(stdout.split('\n').filter(Boolean));
                });
            child.stdin.end(script);
        });
    }

    async until(pattern, timeoutSeconds = 10) {
        const out = await this.run(`${this.script}dump\n${wait(frames(timeoutSeconds))}quit\n`);
        const parsed = out.map(l => {
            const space = l.indexOf(' ');
            return {time: Number(l.slice(0, space)), event: l.slice(space + 1)};
        });
        const now = parsed.find(l => l.event.startsWith('dump ')).time;
        const trace = parsed.filter(l => !l.event.startsWith('dump '));
        const i = trace.findIndex(
            (l, k) => k >= this.seen && (typeof pattern === 'string' ? l.event === pattern : pattern.test(l.event)));
        if (i < 0) throw new Error(`no trace line "${pattern}" within ${timeoutSeconds} s of game time`);
        this.seen = i + 1;
        const n = frames(trace[i].time) - frames(now);
        if (n > 0) this.script += wait(n);
        return trace[i];
    }

    pause(seconds) { this.script += wait(frames(seconds)); }

    tap(p) { this.script += `tap ${p.x} ${p.y}\n`; }

    drag(from, to, steps) { this.script += `drag ${from.x} ${from.y} ${to.x} ${to.y} ${steps}\n`; }

    // Plays the whole script once more, to its end, and keeps its trace.
    async finish() {
        const out = await this.run(`${this.script}quit\n`);
        this.lines = out;
        return out.map(l => l.slice(l.indexOf(' ') + 1));
    }
}
