// The game in its web page, in headless Chromium, played as a new player
// plays it: on a phone's landscape screen by touch, and in a 1024 x 768
// window by mouse. From an empty browser profile each clears level 1 (the
// title, the map, the search, the defusal, the level-complete panel), finds
// the progress saved in the page's storage, reloads and opens level 2 from
// the map. The same moves are first played in defuse-headless, whose trace
// and settings file the page must match: the same screens, saves and
// sounds, the same settings text.
//
// At two moments of the way (the title, the defusal stage with its wire
// marks) the page's frame must be the desktop window's: the same frame walk
// draws both, on the page's canvas and through SDL.
//
// The site is $DEFUSE_SITE, else build-web/site (scripts/web.sh builds it);
// the headless runner $DEFUSE_HEADLESS, else build/defuse-headless; the
// desktop game $DEFUSE_DESKTOP, else build/defuse.
import assert from 'node:assert/strict';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {launchChromium} from './support/chromium.mjs';
import {compareFrames, desktopFrame, findDesktop, kBlock, kBlockSlack, pageFrame} from './support/frame_compare.mjs';
import {GamePage, kDesktop, kPhone} from './support/game_page.mjs';
import {findHeadlessRunner, HeadlessPlayer} from './support/headless_player.mjs';
import {clearLevelOne, kLevelOneEvents, kRandom, kSeed, missingInOrder, openLevelTwo, pathOf, progressOf,} from './support/level_one_route.mjs';
import {serveSite} from './support/site_server.mjs';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kSite = path.resolve(process.env.DEFUSE_SITE ?? path.join(kRoot, 'build-web', 'site'));
const kQuery = `?seed=${kSeed}&random=${kRandom.join(',')}&trace`;

let site;
// What defuse-headless did with the same moves, when it is built.
let expected = null;

before(async () => {
    assert.ok(
        existsSync(path.join(kSite, 'index.html')),
        `no site in ${kSite}: build it with scripts/web.sh build-web --no-serve (or set DEFUSE_SITE)`);
    site = await serveSite(kSite);
});

after(async () => {
    await site?.close();
});

function assertInOrder(events, wanted, where) {
    const k = missingInOrder(events, wanted);
    assert.equal(k, -1, `${where}: no "${wanted[k]}" in its place; the path was:\n  ${pathOf(events).join('\n  ')}`);
}

const kRunner = findHeadlessRunner();
const kDesktopGame = findDesktop();
// Of a frame's blocks, the most that may differ between the hosts: what
// moved in between (a particle, a countdown's digit) covers a few, a label
// missing or a wrong tint several times this.
const kFrameTolerance = 0.004;

test(
    'the moves clear level 1 and open level 2 in defuse-headless', {skip: !kRunner && 'defuse-headless is not built'},
    async t => {
        if (!kDesktopGame) t.diagnostic('the desktop game is not built: the page\'s frames are compared with nothing');
        const folder = HeadlessPlayer.folder();
        try {
            const first = new HeadlessPlayer(kRunner, {seed: kSeed, random: kRandom, store: folder.store});
            const scripts = {};
            await clearLevelOne(first, async name => {
                scripts[name] = first.script;
            });
            const cleared = await first.finish();
            assertInOrder(cleared, kLevelOneEvents, 'defuse-headless');
            const settings = readFileSync(folder.store, 'utf8');
            assert.deepEqual(progressOf(settings), {level: 1, current: 2});

            const again = new HeadlessPlayer(kRunner, {seed: kSeed, random: kRandom, store: folder.store});
            await openLevelTwo(again);
            const reopened = await again.finish();
            const frames = {};
            if (kDesktopGame) {
                for (const [name, script] of Object.entries(scripts))
                    frames[name] = await desktopFrame(kDesktopGame, script, {seed: kSeed, random: kRandom});
            }
            expected = {cleared: pathOf(cleared), settings, reopened: pathOf(reopened), frames};
        } finally {
            folder.remove();
        }
    });

// Where the page puts the canvas: the largest 4:3 box in the viewport,
// centred, its backing store the box times the device's pixel ratio.
async function assertLayout(game, viewport) {
    const page = await game.page.evaluate(() => {
        const canvas = document.getElementById('game');
        const box = canvas.getBoundingClientRect();
        return {
            title: document.title,
            status: document.getElementById('status')?.checkVisibility() ?? 'missing',
            canvases: document.querySelectorAll('canvas').length,
            viewport: {width: innerWidth, height: innerHeight, ratio: devicePixelRatio},
            box: {x: box.x, y: box.y, width: box.width, height: box.height},
            backing: {width: canvas.width, height: canvas.height},
        };
    });
    assert.equal(page.title, 'defuse');
    assert.equal(page.status, false, 'the status element is hidden while the game runs');
    assert.equal(page.canvases, 1);
    assert.deepEqual(
        page.viewport, {width: viewport.width, height: viewport.height, ratio: viewport.deviceScaleFactor});
    const width = Math.min(viewport.width, (viewport.height * 4) / 3);
    const height = (width * 3) / 4;
    const want = {x: (viewport.width - width) / 2, y: (viewport.height - height) / 2, width, height};
    for (const side of ['x', 'y', 'width', 'height']) {
        assert.ok(
            Math.abs(page.box[side] - want[side]) <= 1,
            `canvas box ${JSON.stringify(page.box)}, not ${JSON.stringify(want)}`);
    }
    for (const [side, css] of [['width', page.box.width], ['height', page.box.height]]) {
        const pixels = css * viewport.deviceScaleFactor;
        assert.ok(
            Math.abs(page.backing[side] - pixels) <= viewport.deviceScaleFactor,
            `backing store ${JSON.stringify(page.backing)} for a box of ${css} css pixels`);
    }
}

// The page's frame and the desktop's, at the game's size; on a failure
// both and their differences are kept in files the message names.
async function assertSameFrame(browser, name, page, desktop) {
    const {blockShare, diff} = await compareFrames(browser, page, desktop);
    if (blockShare <= kFrameTolerance) return;
    const dir = mkdtempSync(path.join(tmpdir(), 'defuse-frames-'));
    for (const [file, bytes] of [['page', page], ['desktop', desktop], ['differences', diff]])
        writeFileSync(path.join(dir, `${name}-${file}.png`), bytes);
    const share = (blockShare * 100).toFixed(2);
    assert.fail(`${name}: ${share}% of the ${kBlock} x ${kBlock} blocks differ from the desktop's frame, by more than ${
        kBlockSlack} in a channel on average (at most ${kFrameTolerance * 100}% may); the frames: ${dir}`);
}

async function playInBrowser(name, viewport, input) {
    const chromium = await launchChromium();
    let game;
    try {
        game = await GamePage.open(chromium.browser, viewport, input);
        await game.goto(site.url + 'index.html' + kQuery);
        await game.running();
        await assertLayout(game, viewport);
        assert.ok(
            game.console.some(c => c.type !== 'error' && c.text === `defuse: seed ${kSeed}`),
            'the console says "defuse: seed 5" at start');

        const frames = {};
        await clearLevelOne(game, async name => {
            frames[name] = await pageFrame(game.page);
        });
        const cleared = game.events();
        assertInOrder(cleared, kLevelOneEvents, 'the page');
        const settings = await game.settingsText();
        assert.deepEqual(progressOf(settings), {level: 1, current: 2}, `stored settings:\n${settings}`);
        if (expected) {
            assert.deepEqual(pathOf(cleared), expected.cleared, 'the same screens, saves and sounds as defuse-headless');
            assert.equal(settings, expected.settings, 'the same settings text as the settings file of defuse-headless');
        }

        await game.reload();
        await game.running();
        await openLevelTwo(game);
        if (expected) assert.deepEqual(pathOf(game.events()), expected.reopened);
        assert.deepEqual(game.errors, [], 'no console error and no uncaught exception');
        for (const [moment, desktop] of Object.entries(expected?.frames ?? {}))
            await assertSameFrame(chromium.browser, `${name}-${moment}`, frames[moment], desktop);
    } catch (error) {
        if (game) {
            const shot = path.join(mkdtempSync(path.join(tmpdir(), 'defuse-browser-test-')), `${name}.png`);
            await game.page.screenshot({path: shot}).catch(() => {});
            console.log(`${name}: the page at the failure: ${shot}`);
            if (game.errors.length) console.log(`${name}: page errors:\n  ${game.errors.join('\n  ')}`);
            if (game.failedRequests.length)
                console.log(`${name}: failed requests:\n  ${game.failedRequests.join('\n  ')}`);
        }
        throw error;
    } finally {
        await chromium.close();
    }
}

// The two run side by side, each in a browser of its own: the game needs
// its real seconds, and together they take no longer than one.
describe('level 1 cleared and level 2 opened in Chromium', {concurrency: true}, () => {
    // About 40 s of the game's own time each, with room for a slow machine.
    const limit = {timeout: 120_000};
    test('by touch on a phone, 844 x 390 at scale 3', limit, () => playInBrowser('phone', kPhone, 'touch'));
    test('by mouse in a 1024 x 768 window', limit, () => playInBrowser('desktop', kDesktop, 'mouse'));
});

// Storage the page cannot use as it would: the same clear line on the
// console as a bad settings file gets (as the desktop prints it on standard
// error), the game on its defaults, no console error, and whatever the
// storage held still there. inject runs in the page before its own scripts.
const kProgress = '# defuse settings 1\nGet_Current_Level int 4\nGet_Level int 3\nisRunMoreThanOnce bool true\n';
const kDamaged = 'not a settings file, é and all\n';
const kOlderDamage = 'an older damaged text\n';
const kDenied = 'Access is denied for this document.';
const kStorageCases = [
    {
        name: 'full: every setItem refused for its quota',
        inject: () => {
            Storage.prototype.setItem = () => {
                throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };
        },
        stored: {},
        lines: [
            'engine: settings: defuse-settings not saved: the storage is full; the game plays on with the values in memory'
        ],
        after: {'defuse-settings': null},
    },
    {
        // As a browser whose site data is blocked: the storage itself throws.
        name: 'disabled: the storage refused to the page',
        inject: message => {
            Object.defineProperty(window, 'localStorage', {
                configurable: true,
                get: () => {
                    throw new DOMException(message, 'SecurityError');
                },
            });
        },
        stored: {'defuse-settings': kProgress},
        lines: [`engine: settings: cannot read defuse-settings: SecurityError: ${
            kDenied}; playing on the defaults, and nothing is saved there this run`],
        after: {'defuse-settings': kProgress},
    },
    {
        name: 'damaged: a text that is not a settings file',
        stored: {'defuse-settings': kDamaged, 'defuse-settings.corrupt': kOlderDamage},
        lines: [
            'engine: settings: defuse-settings is not a settings file; starting empty',
            'engine: settings: moved defuse-settings aside to defuse-settings.corrupt.1',
        ],
        after: {'defuse-settings.corrupt': kOlderDamage, 'defuse-settings.corrupt.1': kDamaged},
        fresh: true,
    },
];

// The site's storage in a tab of its own on a file of the site, not the
// game's page, so that no game reads or writes it meanwhile.
async function withSiteStorage(browser, use) {
    const tab = await browser.newPage();
    try {
        await tab.goto(site.url + 'assets/index.txt');
        return await use(tab);
    } finally {
        await tab.close();
    }
}

function setItems(browser, items) {
    return withSiteStorage(browser, tab => tab.evaluate(items => {
        for (const [key, text] of Object.entries(items)) localStorage.setItem(key, text);
    }, items));
}

function getItems(browser, keys) {
    return withSiteStorage(
        browser, tab => tab.evaluate(keys => Object.fromEntries(keys.map(k => [k, localStorage.getItem(k)])), keys));
}

async function startWithStorage(storageCase) {
    const chromium = await launchChromium();
    let game;
    try {
        await setItems(chromium.browser, storageCase.stored);
        game = await GamePage.open(chromium.browser, kPhone, 'touch');
        if (storageCase.inject) await game.page.evaluateOnNewDocument(storageCase.inject, kDenied);
        await game.goto(site.url + 'index.html' + kQuery);
        await game.running();
        // The first run's defaults, set before the first frame (and saved
        // where the storage takes them).
        await game.until('store set Get_Current_Level 1');
        for (let i = 0; i < 10; ++i) await game.frame();

        const warnings = game.console.filter(c => c.type === 'warning').map(c => c.text);
        for (const line of storageCase.lines)
            assert.ok(warnings.includes(line), `no console line "${line}"; the warnings:\n  ${warnings.join('\n  ')}`);
        assert.deepEqual(game.errors, [], 'no console error and no uncaught exception');

        const keys = [...new Set([...Object.keys(storageCase.stored), ...Object.keys(storageCase.after)])];
        if (storageCase.fresh) keys.push('defuse-settings');
        const items = await getItems(chromium.browser, keys);
        for (const [key, text] of Object.entries(storageCase.after)) assert.equal(items[key], text, `stored ${key}`);
        if (storageCase.fresh) {
            assert.deepEqual(
                progressOf(items['defuse-settings']), {level: 0, current: 1},
                `a fresh start stored:\n${items['defuse-settings']}`);
        }
    } catch (error) {
        if (game && game.errors.length) console.log(`${storageCase.name}: page errors:\n  ${game.errors.join('\n  ')}`);
        throw error;
    } finally {
        await chromium.close();
    }
}

describe('storage that is full, disabled or damaged', {concurrency: true}, () => {
    for (const storageCase of kStorageCases)
        test(storageCase.name, {timeout: 60_000}, () => startWithStorage(storageCase));
});

// A browser that cannot run the game's WebAssembly: the page says so in
// words, on the page and in one console error line, and nothing else
// reports the same failure as an uncaught exception.
const kBrokenWasm = [
    {name: 'not WebAssembly', response: {status: 200, contentType: 'application/wasm', body: 'not wasm at all'}},
    {name: 'not there', response: {status: 404, contentType: 'text/plain', body: 'not found\n'}},
];

describe('WebAssembly that will not run', {concurrency: true}, () => {
    for (const broken of kBrokenWasm) {
        test(broken.name, {timeout: 60_000}, async () => {
            const chromium = await launchChromium();
            try {
                const game = await GamePage.open(chromium.browser, kPhone, 'touch');
                await game.page.setRequestInterception(true);
                game.page.on('request', request => {
                    if (new URL(request.url()).pathname.endsWith('/defuse.wasm'))
                        request.respond(broken.response);
                    else
                        request.continue();
                });
                await game.goto(site.url + 'index.html' + kQuery);
                await game.page.waitForFunction(() => document.documentElement.dataset.state === 'failed');
                // What the runtime reports after the page has said it comes
                // a little later.
                await new Promise(resolve => setTimeout(resolve, 500));
                const status = await game.page.evaluate(() => {
                    const element = document.getElementById('status');
                    return {text: element.textContent, shown: element.checkVisibility()};
                });
                assert.match(
                    status.text, /^This browser could not start the game: its WebAssembly would not run \(.+\)\.$/);
                assert.equal(status.shown, true, 'the words are on the page');
                assert.deepEqual(game.errors, [`console.error: defuse: ${status.text}`]);
            } finally {
                await chromium.close();
            }
        });
    }
});

test('the stored progress outlives a closed browser', {timeout: 60_000}, async () => {
    const profile = mkdtempSync(path.join(tmpdir(), 'defuse-profile-'));
    try {
        const first = await launchChromium({profile});
        let saved;
        try {
            const game = await GamePage.open(first.browser, kPhone, 'touch');
            await game.goto(site.url + 'index.html' + kQuery);
            await game.running();
            await game.until('store flush');
            saved = await game.settingsText();
            assert.deepEqual(progressOf(saved), {level: 0, current: 1}, `the first run stored:\n${saved}`);
        } finally {
            await first.close();
        }
        const again = await launchChromium({profile});
        try {
            const items = await getItems(again.browser, ['defuse-settings']);
            assert.equal(items['defuse-settings'], saved);
        } finally {
            await again.close();
        }
    } finally {
        rmSync(profile, {recursive: true, force: true});
    }
});
