// The page's frame against the desktop window's at the same moment of the
// same game: the desktop plays a headless-runner script in a hidden window
// and writes its last frame (defuse --screenshot), the page's canvas is read
// as it stands, and the two are compared pixel by pixel at the game's size
// in a tab of their own. The hosts share one frame walk, so they must draw
// the same shapes and colours in the same places; what may differ is the
// glyphs of text (the browser's own text drawing against FreeType's), the
// edges of a frame scaled to a phone's pixels and back, and whatever moved
// in the moment between the two (a particle, a countdown's digit).
import {execFile} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The frames are held to each other in blocks of kBlock x kBlock pixels of
// the game's size: a block differs when its average colour does, by more
// than kBlockSlack in a channel. Glyphs drawn by another rasteriser, or an
// edge scaled to a phone's pixels and back, average out within a block; a
// label missing, a colour or a tint wrong, a shape out of place do not.
export const kBlock = 8;
export const kBlockSlack = 12;

// $DEFUSE_DESKTOP, else build/defuse of this tree, else null.
export function findDesktop() {
    const chosen = process.env.DEFUSE_DESKTOP;
    if (chosen) return chosen;
    const built = path.join(kRoot, 'build', 'defuse');
    return existsSync(built) ? built : null;
}

// The desktop's last frame after the script, as PNG bytes, from a fresh
// settings file.
export function desktopFrame(desktop, script, {seed, random}) {
    const dir = mkdtempSync(path.join(tmpdir(), 'defuse-frame-'));
    const scriptFile = path.join(dir, 'moves.txt');
    const shot = path.join(dir, 'frame.png');
    writeFileSync(scriptFile, script);
    const args = [
        '--seed', String(seed), '--store', path.join(dir, 'settings.txt'), '--script', scriptFile, '--screenshot', shot
    ];
    if (random.length) args.push('--random', random.join(','));
    const env = {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'};
    return new Promise((resolve, reject) => {
        execFile(desktop, args, {env}, (error, stdout, stderr) => {
            try {
                if (error) throw new Error(`${desktop} failed (${error.message}): ${stderr}`);
                resolve(readFileSync(shot));
            } catch (e) {
                reject(e);
            } finally {
                rmSync(dir, {recursive: true, force: true});
            }
        });
    });
}

// The page's canvas as PNG bytes: the last frame it drew, at its backing
// store's size.
export async function pageFrame(page) {
    const url = await page.evaluate(() => document.getElementById('game').toDataURL('image/png'));
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

// Both frames at width x height: the share of blocks that differ, and a
// PNG of the differences pixel by pixel (brighter where they differ more).
export async function compareFrames(browser, first, second, {width = 1024, height = 768} = {}) {
    const tab = await browser.newPage();
    try {
        const result = await tab.evaluate(async (a, b, width, height, block, slack) => {
            const load = bytes => new Promise((resolve, reject) => {
                const image = new Image();
                image.onload = () => resolve(image);
                image.onerror = () => reject(new Error('not a PNG'));
                image.src = 'data:image/png;base64,' + bytes;
            });
            const pixels = image => {
                const canvas = document.createElement('canvas');
                canvas.width = width;
                canvas.height = height;
                const c = canvas.getContext('2d');
                c.imageSmoothingQuality = 'high';
                c.drawImage(image, 0, 0, width, height);
                return c.getImageData(0, 0, width, height).data;
            };
            const p = pixels(await load(a)), q = pixels(await load(b));
            const across = Math.floor(width / block), down = Math.floor(height / block);
            let differing = 0;
            for (let by = 0; by < down; ++by) {
                for (let bx = 0; bx < across; ++bx) {
                    const sums = [0, 0, 0];
                    for (let y = by * block; y < (by + 1) * block; ++y) {
                        for (let x = bx * block; x < (bx + 1) * block; ++x) {
                            const i = (y * width + x) * 4;
                            for (let ch = 0; ch < 3; ++ch) sums[ch] += p[i + ch] - q[i + ch];
                        }
                    }
                    if (sums.some(s => Math.abs(s) / (block * block) > slack)) ++differing;
                }
            }
            const canvas = document.createElement('canvas');
            canvas.width = width;
            canvas.height = height;
            const c = canvas.getContext('2d');
            const diff = c.createImageData(width, height);
            for (let i = 0; i < p.length; i += 4) {
                const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
                diff.data[i] = diff.data[i + 1] = diff.data[i + 2] = Math.min(255, d * 4);
                diff.data[i + 3] = 255;
            }
            c.putImageData(diff, 0, 0);
            const url = canvas.toDataURL('image/png');
            return {blockShare: differing / (across * down), diff: url.slice(url.indexOf(',') + 1)};
        }, first.toString('base64'), second.toString('base64'), width, height, kBlock, kBlockSlack);
        return {blockShare: result.blockShare, diff: Buffer.from(result.diff, 'base64')};
    } finally {
        await tab.close();
    }
}
