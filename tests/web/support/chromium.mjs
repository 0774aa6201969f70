// Starts the machine's own Chromium, headless, for the browser test and the
// benchmark. puppeteer-core downloads no browser: the one used is
// $DEFUSE_CHROMIUM, else the first of chromium or chromium-browser on PATH.
import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function executable(file) {
    try {
        accessSync(file, constants.X_OK);
        return true;
    } catch {
        return false;
    }
}

export function findChromium() {
    const chosen = process.env.DEFUSE_CHROMIUM;
    if (chosen) {
        if (!executable(chosen)) throw new Error(`DEFUSE_CHROMIUM=${chosen} is not an executable file`);
        return chosen;
    }
    for (const dir of (process.env.PATH ?? '').split(path.delimiter).filter(Boolean)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const file = path.join(dir, name);
            if (executable(file)) return file;
        }
    }
    throw new Error('no chromium on PATH: install it (Debian package chromium) or set DEFUSE_CHROMIUM');
}

// Only the flags a quiet, offline, throw-away browser needs: this machine
// refuses Chromium's background connections, so none are made. The sandbox
// is dropped only where Chromium will not start with it, as root.
export function chromiumFlags(userDataDir) {
    const flags = [
        '--headless',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        `--user-data-dir=${userDataDir}`,
    ];
    if (process.getuid?.() === 0) flags.push('--no-sandbox');
    return flags;
}

// A browser with a new, empty profile, removed again on close(); or with
// the profile folder given, which stays, so that another browser can be
// started on it after this one closed.
export async function launchChromium({profile} = {}) {
    const userDataDir = profile ?? mkdtempSync(path.join(tmpdir(), 'defuse-chromium-'));
    const remove = () => {
        if (!profile) rmSync(userDataDir, {recursive: true, force: true});
    };
    let browser;
    try {
        browser = await puppeteer.launch({
            executablePath: findChromium(),
            ignoreDefaultArgs: true,
            args: [...chromiumFlags(userDataDir), 'about:blank'],
            pipe: true,
            defaultViewport: null,
        });
    } catch (error) {
        remove();
        throw error;
    }
    return {
        browser,
        close: async () => {
            await browser.close().catch(() => {});
            remove();
        },
    };
}
