// What the web page costs in headless Chromium: the frames a second it holds
// on the title, on level 1's search stage and on its defusal stage, each
// against an empty requestAnimationFrame loop measured in the same run (the
// ratio is the figure: headless Chromium's own frame rate is whatever it is);
// the time from the page's load to its first frame; the site's size, each
// file gzipped. Run by hand (see README.md, "Web benchmark").
//
//   node bench/web/web_bench.mjs [--site DIR] [--seconds S] [--loads N] [--viewport phone|desktop]
import {readdirSync, readFileSync, statSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {launchChromium} from '../../tests/web/support/chromium.mjs';
import {GamePage, kDesktop, kPhone} from '../../tests/web/support/game_page.mjs';
import {findTheBomb, kRandom, kSeed, openLevelOne, playToTheMap, reachTheTitle,} from '../../tests/web/support/level_one_route.mjs';
import {serveSite} from '../../tests/web/support/site_server.mjs';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function options(argv) {
    const o = {site: path.join(kRoot, 'build-web', 'site'), seconds: 5, loads: 5, viewport: 'desktop'};
    for (let i = 0; i < argv.length; i += 2) {
        const [name, value] = [argv[i], argv[i + 1]];
        if (value === undefined) throw new Error(`${name} needs a value`);
        if (name === '--site')
            o.site = path.resolve(value);
        else if (name === '--seconds')
            o.seconds = Number(value);
        else if (name === '--loads')
            o.loads = Number(value);
        else if (name === '--viewport')
            o.viewport = value;
        else
            throw new Error(`unknown option ${name}`);
    }
    if (!(o.seconds > 0 && o.seconds <= 10)) throw new Error('--seconds: 0 to 10 (the stages\' countdowns)');
    if (!(Number.isInteger(o.loads) && o.loads > 0)) throw new Error('--loads: a whole number above 0');
    if (!['phone', 'desktop'].includes(o.viewport)) throw new Error('--viewport: phone or desktop');
    return o;
}

// The baseline: a page that does nothing but ask for the next frame.
const kEmptyLoop = `<!doctype html><meta charset="utf-8"><title>empty loop</title>
<script>
window.loop = { frames: 0, firstFrameAt: null };
requestAnimationFrame(function step() {
    if (!loop.frames++) loop.firstFrameAt = performance.now();
    requestAnimationFrame(step);
});
</script>`;

// Frames counted by the page and the renderer's busy time over seconds.
async function sample(game, counter, seconds) {
    const metric = async () => {
        const {metrics} = await game.cdp.send('Performance.getMetrics');
        return metrics.find(m => m.name === 'TaskDuration').value;
    };
    const read = () => game.page.evaluate(
        c => ({frames: c === 'loop' ? window.loop.frames : window.defuse.frames, at: performance.now()}), counter);
    const [a, busyA] = [await read(), await metric()];
    await game.pause(seconds);
    const [b, busyB] = [await read(), await metric()];
    const frames = b.frames - a.frames;
    const fps = (frames * 1000) / (b.at - a.at);
    return {fps, busyMsPerFrame: frames ? ((busyB - busyA) * 1000) / frames : NaN};
}

function median(values) {
    const s = [...values].sort((x, y) => x - y);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

function siteFiles(dir, base = dir) {
    return readdirSync(dir).flatMap(name => {
        const file = path.join(dir, name);
        return statSync(file).isDirectory() ? siteFiles(file, base) : [path.relative(base, file)];
    });
}

function sizeTable(site) {
    const rows = siteFiles(site).sort().map(file => {
        const body = readFileSync(path.join(site, file));
        return {file, bytes: body.length, gzipped: gzipSync(body, {level: 9}).length};
    });
    const total =
        rows.reduce((t, r) => ({bytes: t.bytes + r.bytes, gzipped: t.gzipped + r.gzipped}), {bytes: 0, gzipped: 0});
    return {rows, total};
}

const pad = (s, n) => String(s).padEnd(n);
const num = (v, d = 1) => (Number.isFinite(v) ? v.toFixed(d) : '-');

async function firstFrames(game, site, loads) {
    const out = {game: [], mark: [], empty: []};
    for (let i = 0; i < loads; ++i) {
        await game.goto(site.url + '__empty_loop.html');
        await game.page.waitForFunction(() => loop.firstFrameAt !== null, {polling: 20});
        out.empty.push(await game.page.evaluate(() => loop.firstFrameAt));
        await game.goto(site.url + 'index.html?mute');
        await game.running(60);
        const at = await game.page.evaluate(
            () =>
                [window.defuse.firstFrameAt,
                 performance.getEntriesByName('defuse-first-frame')[0]?.startTime ?? NaN,
        ]);
        out.game.push(at[0]);
        out.mark.push(at[1]);
    }
    return out;
}

async function main() {
    const o = options(process.argv.slice(2));
    const viewport = o.viewport === 'phone' ? kPhone : kDesktop;
    const input = o.viewport === 'phone' ? 'touch' : 'mouse';
    const sizes = sizeTable(o.site);
    const site = await serveSite(o.site, {'/__empty_loop.html': kEmptyLoop});
    const chromium = await launchChromium();
    try {
        const game = await GamePage.open(chromium.browser, viewport, input);
        await game.cdp.send('Performance.enable');
        const emptyLoop = async () => {
            await game.goto(site.url + '__empty_loop.html');
            await game.pause(1);
            return sample(game, 'loop', o.seconds);
        };

        const loads = await firstFrames(game, site, o.loads);
        const before = await emptyLoop();
        // One play-through of level 1, a stretch of each screen sampled.
        await game.goto(site.url + `index.html?seed=${kSeed}&random=${kRandom.join(',')}&trace&mute`);
        await game.running(60);
        await reachTheTitle(game);
        const title = await sample(game, 'game', o.seconds);
        await playToTheMap(game);
        await openLevelOne(game);
        const search = await sample(game, 'game', o.seconds);
        await findTheBomb(game);
        const defusal = await sample(game, 'game', o.seconds);
        const afterwards = await emptyLoop();
        if (game.errors.length) console.log(`page errors:\n  ${game.errors.join('\n  ')}`);

        const base = {
            fps: (before.fps + afterwards.fps) / 2,
            busyMsPerFrame: (before.busyMsPerFrame + afterwards.busyMsPerFrame) / 2
        };
        console.log(`web_bench: ${o.viewport} ${viewport.width} x ${viewport.height} at scale ${
            viewport.deviceScaleFactor}, ${o.seconds} s a screen, ${await chromium.browser.version()}`);
        console.log('');
        console.log(`${pad('screen', 20)}${pad('fps', 8)}${pad('empty fps', 11)}${
            pad('ratio', 8)}busy ms/frame (empty loop ${num(base.busyMsPerFrame, 2)})`);
        for (const [screen, r] of [['title', title], ['search (level 1)', search], ['defusal (level 1)', defusal]]) {
            console.log(`${pad(screen, 20)}${pad(num(r.fps), 8)}${pad(num(base.fps), 11)}${
                pad(num(r.fps / base.fps, 3), 8)}${num(r.busyMsPerFrame, 2)}`);
        }
        console.log(`(empty loop before the game ${num(before.fps)} fps, after it ${num(afterwards.fps)} fps)`);
        console.log('');
        console.log(
            `load to first frame, median of ${o.loads} loads: ${num(median(loads.game), 0)} ms` +
            ` (the mark: ${num(median(loads.mark), 0)} ms; an empty page's first frame: ${
                num(median(loads.empty), 0)} ms)`);
        console.log(`  each load: ${loads.game.map(v => num(v, 0)).join(', ')} ms`);
        console.log('');
        console.log(`${pad('site file', 40)}${pad('bytes', 12)}gzipped`);
        for (const r of sizes.rows) console.log(`${pad(r.file, 40)}${pad(r.bytes, 12)}${r.gzipped}`);
        console.log(`${pad('total', 40)}${pad(sizes.total.bytes, 12)}${sizes.total.gzipped}`);
    } finally {
        await chromium.close();
        await site.close();
    }
}

main().catch(error => {
    console.error(`web_bench: ${error.message}`);
    process.exit(1);
});
