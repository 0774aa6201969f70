// The game's page in a browser tab, driven as a player drives it: touches or
// the mouse at design points of the canvas, and the page's trace read off the
// console to know what the game did (a screen change, a sound, a save)
// instead of sleeping blindly.
import {setTimeout as sleep} from 'node:timers/promises';

// A trace line: the game time in seconds with three decimals, then the event.
const kTraceLine = /^(\d+\.\d{3}) (.*)$/;

export const kPhone = {
    width: 844,
    height: 390,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    isLandscape: true
};
export const kDesktop = {
    width: 1024,
    height: 768,
    deviceScaleFactor: 1,
    isMobile: false,
    hasTouch: false
};

function consoleText(args) {
    return args.map(a => (a.value !== undefined ? String(a.value) : (a.description ?? a.type))).join(' ');
}

function matches(pattern, event) { return typeof pattern === 'string' ? event === pattern : pattern.test(event); }

export class GamePage {
    // input: 'touch' (CDP touch events, each touch with an id of its own) or
    // 'mouse' (the left button).
    constructor(page, cdp, input) {
        this.page = page;
        this.cdp = cdp;
        this.input = input;
        this.trace = [];           // { time, event } of every trace line since the page was opened
        this.seen = 0;             // trace lines before this one were matched by an earlier until()
        this.console = [];         // { type, text } of every console call
        this.errors = [];          // console.error calls and uncaught exceptions
        this.failedRequests = [];  // not errors of the page: missing art and sounds are normal
        this.waiters = [];
        this.nextTouchId = 1;
    }

    static async open(browser, viewport, input) {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        const cdp = await page.createCDPSession();
        const game = new GamePage(page, cdp, input);
        cdp.on('Runtime.consoleAPICalled', e => game.onConsole(e.type, consoleText(e.args)));
        cdp.on('Runtime.exceptionThrown', e => {
            const d = e.exceptionDetails;
            game.errors.push(`uncaught: ${d.exception?.description ?? d.text}`);
        });
        await cdp.send('Runtime.enable');
        page.on('response', r => {
            if (r.status() >= 400) game.failedRequests.push(`${r.status()} ${r.url()}`);
        });
        page.on('requestfailed', r => game.failedRequests.push(`${r.failure()?.errorText} ${r.url()}`));
        return game;
    }

    onConsole(type, text) {
        this.console.push({type, text});
        if (type === 'error') this.errors.push(`console.error: ${text}`);
        const m = type === 'log' && kTraceLine.exec(text);
        if (!m) return;
        this.trace.push({time: Number(m[1]), event: m[2]});
        this.waiters = this.waiters.filter(w => !w.check());
    }

    async goto(url) {
        this.resetTrace();
        await this.page.goto(url, {waitUntil: 'load'});
    }

    async reload() {
        this.resetTrace();
        await this.page.reload({waitUntil: 'load'});
    }

    resetTrace() {
        this.trace = [];
        this.seen = 0;
    }

    // Waits for the page to say the game runs: its first frame is drawn.
    async running(timeoutSeconds = 30) {
        const state = () => this.page.evaluate(() => document.documentElement.dataset.state);
        await this.page
            .waitForFunction(() => document.documentElement.dataset.state !== 'loading', {
                timeout: timeoutSeconds * 1000,
                polling: 100,
            })
            .catch(() => {});
        const now = await state();
        if (now === 'running') return;
        const status = await this.page.evaluate(() => document.getElementById('status')?.textContent);
        const last = this.console.slice(-5).map(c => `${c.type}: ${c.text}`);
        throw new Error(`the page is "${now}", not "running", after ${timeoutSeconds} s; its status: "${
            status}"; the console's last lines:\n  ${last.join('\n  ')}`);
    }

    // The first trace line after those already matched whose event is
    // pattern (a string: the whole event; or a RegExp); it and the lines
    // before it count as matched. Fails after timeoutSeconds of real time.
    until(pattern, timeoutSeconds = 10) {
        return new Promise((resolve, reject) => {
            const waiter = {
                check: () => {
                    const i = this.trace.findIndex((l, k) => k >= this.seen && matches(pattern, l.event));
                    if (i < 0) return false;
                    this.seen = i + 1;
                    clearTimeout(waiter.timer);
                    resolve(this.trace[i]);
                    return true;
                },
            };
            if (waiter.check()) return;
            waiter.timer = setTimeout(() => {
                this.waiters = this.waiters.filter(w => w !== waiter);
                const last = this.trace.slice(-5).map(l => `${l.time.toFixed(3)} ${l.event}`);
                reject(new Error(
                    `no trace line "${pattern}" within ${timeoutSeconds} s; the last lines:\n  ${last.join('\n  ')}`));
            }, timeoutSeconds * 1000);
            this.waiters.push(waiter);
        });
    }

    // Real seconds; the page steps the game by the real time that passes.
    pause(seconds) { return sleep(seconds * 1000); }

    frame() { return this.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve()))); }

    designToClient(p) { return this.page.evaluate(([x, y]) => window.defuse.designToClient(x, y), [p.x, p.y]); }

    async press(p) {
        const at = await this.designToClient(p);
        if (this.input === 'mouse') {
            await this.page.mouse.move(at.x, at.y);
            await this.page.mouse.down({button: 'left'});
        } else {
            this.touchId = this.nextTouchId++;
            await this.touch('touchStart', at);
        }
    }

    async moveTo(p) {
        const at = await this.designToClient(p);
        if (this.input === 'mouse')
            await this.page.mouse.move(at.x, at.y);
        else
            await this.touch('touchMove', at);
    }

    async release() {
        if (this.input === 'mouse')
            await this.page.mouse.up({button: 'left'});
        else
            await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    }

    touch(type, at) {
        return this.cdp.send('Input.dispatchTouchEvent', {
            type,
            touchPoints: [{x: at.x, y: at.y, id: this.touchId, radiusX: 4, radiusY: 4, force: 1}],
        });
    }

    // A finger down and up again a frame later, as a quick tap is.
    async tap(p) {
        await this.press(p);
        await this.frame();
        await this.release();
    }

    // Down at from, steps moves a frame apart ending at to, up there.
    async drag(from, to, steps) {
        await this.press(from);
        for (let i = 1; i <= steps; ++i) {
            await this.frame();
            await this.moveTo({x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps});
        }
        await this.frame();
        await this.release();
    }

    settingsText() { return this.page.evaluate(() => localStorage.getItem('defuse-settings')); }

    events() { return this.trace.map(l => l.event); }
}
