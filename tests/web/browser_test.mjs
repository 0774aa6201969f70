// The game in its web page, in headless Chromium, played as a new player
// plays it: on a phone's landscape screen by touch, and in a 1024 x 768
// window by mouse. From an empty browser profile each clears level 1 (the
// title, the map, the search, the defusal, the level-complete panel), finds
// the progress saved in the page's storage, reloads and opens level 2 from
// the map. The same moves are first played in defuse-headless, whose trace
// and settings file the page must match: the same screens, saves and
// sounds, the same settings text.
//
// The site is $DEFUSE_SITE, else build-web/site (scripts/web.sh builds it);
// the headless runner $DEFUSE_HEADLESS, else build/defuse-headless.
import assert from 'node:assert/strict';
import {existsSync, mkdtempSync, readFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {launchChromium} from './support/chromium.mjs';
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
test(
    'the moves clear level 1 and open level 2 in defuse-headless', {skip: !kRunner && 'defuse-headless is not built'},
    async () => {
        const folder = HeadlessPlayer.folder();
        try {
            const first = new HeadlessPlayer(kRunner, {seed: kSeed, random: kRandom, store: folder.store});
            await clearLevelOne(first);
            const cleared = await first.finish();
            assertInOrder(cleared, kLevelOneEvents, 'defuse-headless');
            const settings = readFileSync(folder.store, 'utf8');
            assert.deepEqual(progressOf(settings), {level: 1, current: 2});

            const again = new HeadlessPlayer(kRunner, {seed: kSeed, random: kRandom, store: folder.store});
            await openLevelTwo(again);
            const reopened = await again.finish();
            expected = {cleared: pathOf(cleared), settings, reopened: pathOf(reopened)};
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

        await clearLevelOne(game);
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
