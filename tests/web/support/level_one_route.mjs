// Level 1 played from a fresh start, as a new player plays it: through the
// loading screen and the title to the level map, past its intro, into level
// 1, the bomb found under its cover and the hinted wire cut with the cutter,
// to the level-complete panel and back to the map; and after a reload, level
// 2 opened from the map. A player is a GamePage (the browser) or a
// HeadlessPlayer (defuse-headless): the same moves win in both.
//
// Points are design points of the 1024 x 768 canvas, origin bottom left.

// The seed and the first draws: level 1's search stage draws the bomb's
// hiding place (1: under the first object), its defusal stage the hinted
// wire (1: green).
export const kSeed = 5;
export const kRandom = [1, 1];

export const kPlay = {
    x: 512,
    y: 275
};  // the title's play button
export const kSkipIntro = {
    x: 736,
    y: 293
};                                                                       // the intro's skip button
export const kLevelButton = [null, {x: 756, y: 284}, {x: 618, y: 351}];  // on the map
export const kFirstObject = {
    x: 85,
    y: 164
};  // level 1's first object, the bomb's cover
export const kCutter = {
    x: 739,
    y: 123
};  // where level 1's cutter rests
const kGreenHitBox = {
    x: 800,
    y: 399
};  // of level 1's green wire
// The cutter cuts 100 points left of the finger.
export const kCutTarget = {
    x: kGreenHitBox.x + 100,
    y: kGreenHitBox.y
};
// At most 8 points a move: well under the wire's hit box.
export const kDragSteps = Math.ceil(Math.hypot(kCutTarget.x - kCutter.x, kCutTarget.y - kCutter.y) / 8);

// Real seconds a browser may take over what the game needs: the page steps
// the game by the real time that passes, capped per frame, so a slow frame
// can hold the game back a little.
const kSlack = 0.4;

// From the page's start through the loading screen to the title, its fade
// over. Touches do nothing during a fade, so each tap waits for the fade
// before it to end.
export async function reachTheTitle(player) {
    await player.until('scene Home_Screen fade 1.0', 40);  // after the loading screen's 10.1 s
    await player.pause(1.0 + kSlack);
}

// The title's play button, then the level map's intro skipped.
export async function playToTheMap(player) {
    await player.tap(kPlay);
    await player.until('scene Level_Screen');
    await player.pause(0.5);
    await player.tap(kSkipIntro);
    // The intro's panel flies off over 2 s; the level buttons are clear of
    // it well before that.
    await player.pause(1.0 + kSlack);
}

export async function toTheMap(player) {
    await reachTheTitle(player);
    await playToTheMap(player);
}

// From the map into level 1's search stage.
export async function openLevelOne(player) {
    await player.tap(kLevelButton[1]);
    await player.until('scene View_1');
}

// The bomb found under its cover; on into the defusal stage once its fade
// is over.
export async function findTheBomb(player) {
    await player.pause(0.3);
    await player.tap(kFirstObject);
    await player.until('scene View_1_1 fade 3.0');
    await player.pause(3.0 + kSlack);
}

// The hinted wire cut; the panel comes 1.0 s after the cut and saves the
// progress, the map 1.5 s later behind a 0.5 s fade.
export async function cutTheWire(player) {
    await player.drag(kCutter, kCutTarget, kDragSteps);
    await player.until('store set Get_Current_Level 2', 5);
    await player.until('scene Level_Screen fade 0.5', 5);
}

// seen(name) is called at the moments whose frames the hosts must draw
// alike: "title", the title at rest; "defusal", level 1's wires with their
// marks and the cutter where it rests.
export async function clearLevelOne(player, seen = async () => {}) {
    await reachTheTitle(player);
    await seen('title');
    await playToTheMap(player);
    await openLevelOne(player);
    await findTheBomb(player);
    await seen('defusal');
    await cutTheWire(player);
}

export async function openLevelTwo(player) {
    await toTheMap(player);
    await player.tap(kLevelButton[2]);
    await player.until('scene View2');
}

// What the trace of clearLevelOne must hold, in this order.
export const kLevelOneEvents = [
    'scene Home_Screen fade 1.0',
    'scene Level_Screen',
    'scene View_1',
    'scene View_1_1 fade 3.0',
    'store set Get_Level 1',
    'store set Get_Current_Level 2',
    'store flush',
    'scene Level_Screen fade 0.5',
];

// The events that tell where the game went, what it saved and what it
// played, the same in every host whatever the timing: screens, the settings
// store, music and every sound but the countdown's beep, whose count hangs
// on how long each move took.
export function pathOf(events) {
    return events.filter(e => /^(scene|store|music) /.test(e) || (e.startsWith('sound ') && e !== 'sound beep-21.mp3'));
}

// Index of the first event of expected that events lacks, in order, or -1.
export function missingInOrder(events, expected) {
    let at = 0;
    for (let k = 0; k < expected.length; ++k) {
        const i = events.indexOf(expected[k], at);
        if (i < 0) return k;
        at = i + 1;
    }
    return -1;
}

// Get_Level and Get_Current_Level of a settings file's text.
export function progressOf(text) {
    const value = key => {
        const m = new RegExp(`^${key} int (-?\\d+)$`, 'm').exec(text ?? '');
        return m ? Number(m[1]) : null;
    };
    return {level: value('Get_Level'), current: value('Get_Current_Level')};
}
