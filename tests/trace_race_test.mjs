// What the trace page works out without a page element, under Node's own test runner: the clock
// that steps traces side by side, the speeds offered, what a race's end says, the steps the call
// keys go to, the code line each step lights, and the checks of what is typed for the page's
// own routines. The page itself is in trace_page_test.py and trace_race_page_test.py.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { URL } from "node:url";

import { readTraces } from "../trace/page/trace_reader.js";
import { endOfCall, nextCall } from "../trace/page/player.js";
import { Clock, speeds, outcome } from "../trace/page/race.js";
import { stepKey, lineAt } from "../trace/page/code_lines.js";
import { COMPARE } from "../trace/page/trace_format.js";
import { readValues, readDraw, InputError } from "../trace/page/routines.js";

// sortbench-trace quicksort,merge,insertion --json --steps 3 1 2: 2, 3 and 3 comparisons.
const SIDE_BY_SIDE = `{"event":"before","sort":"quicksort","steps":true,"array":[3,1,2]}
{"event":"call","stack":1,"first":0,"size":3}
{"event":"start","depth":1,"first":0,"size":3,"pivot":2}
{"event":"compare","depth":1,"first":0,"size":3,"i":0,"j":0,"value":3,"pivot":2,"outcome":">"}
{"event":"compare","depth":1,"first":0,"size":3,"i":0,"j":1,"value":1,"pivot":2,"outcome":"<="}
{"event":"exchange","depth":1,"first":0,"size":3,"i":0,"j":1,"self":false,"places_pivot":false}
{"event":"exchange","depth":1,"first":0,"size":3,"i":1,"j":2,"self":false,"places_pivot":true}
{"event":"partition","depth":1,"first":0,"size":3,"pivot":2,"middle":1,"range":[1,2,3]}
{"event":"call","stack":2,"first":2,"size":3}
{"event":"return","stack":2,"first":2,"size":3}
{"event":"return","stack":1,"first":0,"size":3}
{"event":"after","array":[1,2,3]}
{"event":"counts","sort":"quicksort","comparisons":2,"exchanges":2,"partitions":1,"partition_depth":1,"stack_depth":2}
{"event":"before","sort":"merge","steps":true,"array":[3,1,2]}
{"event":"call","stack":1,"first":0,"size":3}
{"event":"call","stack":2,"first":0,"size":1}
{"event":"return","stack":2,"first":0,"size":1}
{"event":"call","stack":2,"first":1,"size":3}
{"event":"call","stack":3,"first":1,"size":2}
{"event":"return","stack":3,"first":1,"size":2}
{"event":"call","stack":3,"first":2,"size":3}
{"event":"return","stack":3,"first":2,"size":3}
{"event":"start","depth":2,"first":1,"middle":2,"size":3,"left":[1],"right":[2]}
{"event":"take","depth":2,"first":1,"middle":2,"size":3,"side":"L","from":0,"to":1,"value":1}
{"event":"rest","depth":2,"first":1,"middle":2,"size":3,"side":"R","from":0,"to":2,"count":1}
{"event":"merge","depth":2,"first":1,"middle":2,"size":3,"left":[1],"right":[2],"sides":"LR","range":[1,2]}
{"event":"return","stack":2,"first":1,"size":3}
{"event":"start","depth":1,"first":0,"middle":1,"size":3,"left":[3],"right":[1,2]}
{"event":"take","depth":1,"first":0,"middle":1,"size":3,"side":"R","from":0,"to":0,"value":1}
{"event":"take","depth":1,"first":0,"middle":1,"size":3,"side":"R","from":1,"to":1,"value":2}
{"event":"rest","depth":1,"first":0,"middle":1,"size":3,"side":"L","from":0,"to":2,"count":1}
{"event":"merge","depth":1,"first":0,"middle":1,"size":3,"left":[3],"right":[1,2],"sides":"RRL","range":[1,2,3]}
{"event":"return","stack":1,"first":0,"size":3}
{"event":"after","array":[1,2,3]}
{"event":"counts","sort":"merge","comparisons":3,"merges":2,"allocations":4,"copies":5}
{"event":"before","sort":"insertion","steps":true,"array":[3,1,2]}
{"event":"start","first":0,"size":2,"key":1,"from":1}
{"event":"compare","first":0,"size":2,"j":0,"value":3,"key":1,"outcome":">"}
{"event":"shift","first":0,"size":2,"from":0,"to":1,"value":3}
{"event":"insertion","first":0,"size":2,"key":1,"from":1,"to":0,"shifted":[3],"range":[1,3]}
{"event":"start","first":0,"size":3,"key":2,"from":2}
{"event":"compare","first":0,"size":3,"j":1,"value":3,"key":2,"outcome":">"}
{"event":"shift","first":0,"size":3,"from":1,"to":2,"value":3}
{"event":"compare","first":0,"size":3,"j":0,"value":1,"key":2,"outcome":"<="}
{"event":"insertion","first":0,"size":3,"key":2,"from":2,"to":1,"shifted":[3],"range":[1,2,3]}
{"event":"after","array":[1,2,3]}
{"event":"counts","sort":"insertion","comparisons":3,"shifts":2}
`;
const [QUICKSORT, MERGE, INSERTION] = readTraces(SIDE_BY_SIDE);
// The insertion of [1, 2], one comparison, beside lab sorts of the same array: one that ends on
// its second comparison, and two that make none.
const [INSERTION_12] = readTraces(`{"event":"before","sort":"insertion","steps":true,"array":[1,2]}
{"event":"start","first":0,"size":2,"key":2,"from":1}
{"event":"compare","first":0,"size":2,"j":0,"value":1,"key":2,"outcome":"<="}
{"event":"insertion","first":0,"size":2,"key":2,"from":1,"to":1,"shifted":[],"range":[1,2]}
{"event":"after","array":[1,2]}
{"event":"counts","sort":"insertion","comparisons":1,"shifts":0}
`);
const labTrace = (name, operations) => readTraces([
  `{"event":"before","sort":"${name}","array":[1,2]}`,
  ...operations.map(([a, b, holds]) => `{"event":"compare","a":{"row":0,"index":${a},` +
    `"value":${a + 1}},"b":{"row":0,"index":${b},"value":${b + 1}},"relation":"<",` +
    `"outcome":${holds}}`),
  '{"event":"after","array":[1,2]}',
  `{"event":"counts","sort":"${name}","comparisons":${operations.length},"exchanges":0,` +
    '"writes":0,"scratch_in":0,"scratch_out":0,"local_copies":0,"allocations":0,"scratch_peak":0}',
].join("\n"))[0];
const CHECKS = labTrace("checks", [[0, 1, true], [1, 0, false]]);
const IDLE = labTrace("idle", []);
const RESTING = labTrace("resting", []);

// The steps each trace has played after each tick: through its next comparison, then, its
// comparisons done, to its end, a step of its own.
const CLOCKS = [
  ["quicksort alone", [QUICKSORT], [[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]]],
  ["quicksort and merge", [QUICKSORT, MERGE],
    [[0, 3, 4, 11, 11], [0, 14, 27, 29, 36]]],
  ["merge, insertion and quicksort", [MERGE, INSERTION, QUICKSORT],
    [[0, 14, 27, 29, 36], [0, 2, 7, 9, 12], [0, 3, 4, 11, 11]]],
  ["a lab sort whose last operation is a comparison, and insertion", [CHECKS, INSERTION_12],
    [[0, 1, 2, 3], [0, 2, 5, 5]]],
  ["a lab sort of no operation, and insertion", [IDLE, INSERTION_12],
    [[0, 1, 1], [0, 2, 5]]],
];

for (const [what, traces, stops] of CLOCKS) {
  test(`the clock of ${what} plays each trace to its next comparison at each tick`, () => {
    const clock = new Clock(traces);
    assert.equal(clock.ticks, stops[0].length - 1);
    traces.forEach((t, p) => {
      const played = stops[0].map((_, tick) => clock.stepAt(p, tick));
      assert.deepEqual(played, stops[p]);
      assert.equal(clock.stepAt(p, -1), 0);
      assert.equal(clock.stepAt(p, Infinity), t.steps);
      // The first tick that plays a step, for every step: what the call keys go by.
      for (let step = 0; step <= t.steps; ++step) {
        const tick = clock.tickOf(p, step);
        assert.ok(clock.stepAt(p, tick) >= step, `${t.sortName} step ${step}`);
        assert.ok(tick === 0 || clock.stepAt(p, tick - 1) < step, `${t.sortName} step ${step}`);
      }
    });
  });
}

test("the clock counts the comparisons, nothing else", () => {
  const clock = new Clock([MERGE, QUICKSORT]);
  for (let tick = 1; tick <= 3; ++tick) {
    const merge = MERGE.kind[clock.stepAt(0, tick) - 1];
    const quicksort = QUICKSORT.kind[clock.stepAt(1, tick) - 1];
    assert.deepEqual([merge, quicksort].map((k) => k === COMPARE), [true, tick < 3]);
  }
});

// What the end of a race says: [the traces, the line].
const OUTCOMES = [
  [[QUICKSORT, MERGE, INSERTION], "Finished: quicksort at step 3, then merge at step 4, then " +
    "insertion at step 4. Comparisons: quicksort 2, merge 3 (1.50 times the fewest), insertion " +
    "3 (1.50 times the fewest)."],
  // Against none, a ratio is no number: the line says so, once.
  [[INSERTION_12, IDLE, CHECKS], "Finished: idle at step 1, then insertion at step 2, then " +
    "checks at step 3. Comparisons: idle 0, insertion 1, checks 2 (no ratio: the fewest made " +
    "none)."],
  [[IDLE, RESTING], "Finished: idle at step 1, then resting at step 1. Comparisons: idle 0, " +
    "resting 0."],
];

test("the end of a race names the order finished and the ratio of the comparisons", () => {
  for (const [traces, line] of OUTCOMES) {
    assert.equal(outcome(traces, new Clock(traces)), line);
  }
});

test("the speeds offered hold one that plays all in about a minute, the default", () => {
  for (const [ticks, minute] of [[10, 1], [35, 1], [19690, 328], [1003997, 16733]]) {
    const { rates, standard } = speeds(ticks);
    assert.equal(rates[standard], minute);
    assert.ok(Math.abs(ticks / minute - 60) <= 30 || minute === 1, `${ticks}`);
    assert.deepEqual(rates, [...new Set(rates)].sort((a, b) => a - b));
    assert.equal(rates[0], 1);
  }
});

// The steps the call keys go to from each state of a trace: [trace, at, end of call, next call].
const CALL_KEYS = [
  // Inside the call over [0, 3): its return, before the end's step; the next call is [2, 3)'s.
  [QUICKSORT, 3, 10, 8],
  // Just called, [2, 3) is the call to end; once it returns, its caller. With no call to
  // come, the last step.
  [QUICKSORT, 8, 9, 11],
  [QUICKSORT, 9, 10, 11],
  // Before the first step, the call to come.
  [QUICKSORT, 0, 10, 1],
  // [0, 1) has returned: the call over the whole array is the innermost.
  [MERGE, 3, 35, 4],
  [MERGE, 10, 20, 36],
  // The insertion's keys stand for its calls; between two, the next.
  [INSERTION, 0, 5, 1],
  [INSERTION, 2, 5, 6],
  [INSERTION, 4, 5, 6],
  [INSERTION, 9, 11, 12],
];

test("the call keys go to the end of the current call and to the next call", () => {
  for (const [trace, at, end, next] of CALL_KEYS) {
    assert.deepEqual([endOfCall(trace, at), nextCall(trace, at)], [end, next],
      `${trace.sortName} at ${at}`);
  }
});

// The code's line of each kind of step: merges of two single elements, of runs shorter than
// the library's bound (2 here, to try both with 3 elements), and longer; the end lights none.
const KEYS = [
  [QUICKSORT, ["call", "start", "compare", "compare", "exchange", "exchange-pivot", "end", "call",
    "return", "return", undefined]],
  [MERGE, ["call", "call", "return-short", "call", "call", "return-short", "call", "return-short",
    "start", "scratch-L", "scratch-R", "copy-L", "copy-R", "compare-singles", "take-singles",
    "rest-singles", "end", "release-L", "release-R", "return", "start", "scratch-L", "scratch-R",
    "copy-L", "copy-R", "copy-R", "compare-long", "take-long-R", "compare-long", "take-long-R",
    "rest-L", "end", "release-L", "release-R", "return", undefined]],
  [INSERTION, ["start", "compare", "shift", "land", "end", "start", "compare", "shift",
    "compare", "land", "end", undefined]],
];

test("each step lights the line of its operation, or of the hook that reports it", () => {
  for (const [trace, keys] of KEYS) {
    assert.deepEqual(keys.map((_, k) => stepKey(trace, k, 2)), keys, trace.sortName);
  }
  assert.deepEqual([26, 27].map((k) => stepKey(MERGE, k, 512)), ["compare-short", "take-short"]);
  // A merge of exactly the bound's elements is a long one, as in the library (size - first <
  // kBranchlessMergeMax); one fewer, a short one.
  assert.deepEqual([3, 4].map((bound) => stepKey(MERGE, 27, bound)),
    ["take-long-R", "take-short"]);
  const code = { at: { call: 7, "take-short": 40 } };
  assert.deepEqual([0, 1, 28, 36].map((at) => lineAt(code, MERGE, at, 512)), [-1, 7, 40, -1]);
  assert.equal(lineAt(null, MERGE, 1, 512), -1);
});

test("a lab sort's step lights the line its trace gives, where it gives one", () => {
  const [trace] = readTraces(`{"event":"before","sort":"lined","steps":true,"array":[2,1],"format":2}
{"event":"compare","a":{"row":0,"index":0,"value":2},"b":{"row":0,"index":1,"value":1},"relation":"<","outcome":false,"line":12}
{"event":"exchange","a":{"row":0,"index":0,"value":2},"b":{"row":0,"index":1,"value":1},"line":14}
{"event":"exchange","a":{"row":0,"index":0,"value":1},"b":{"row":0,"index":1,"value":2}}
{"event":"after","array":[2,1]}
{"event":"counts","sort":"lined","comparisons":1,"exchanges":2,"writes":0,"scratch_in":0,"scratch_out":0,"local_copies":0,"allocations":0,"scratch_peak":0}
`);
  const code = { index: new Map([[12, 3], [14, 5]]) };
  assert.deepEqual([0, 1, 2, 3, 4].map((at) => lineAt(code, trace, at, 0)), [-1, 3, 5, -1, -1]);
});

// What may be typed for the page's routines: [text, values, or the one line refusing it].
const TYPED = [
  ["5 3 8", [5, 3, 8]],
  [" -2147483648,2147483647 , 0\n-0 007 ", [-2147483648, 2147483647, 0, -0, 7]],
  ["", "type the values to sort, or draw them"],
  ["1 x", "value 'x' is not an integer (-2147483648 to 2147483647)"],
  ["1.5", "value '1.5' is not an integer (-2147483648 to 2147483647)"],
  ["+4", "value '+4' is not an integer (-2147483648 to 2147483647)"],
  ["2147483648", "value 2147483648 is out of range (-2147483648 to 2147483647)"],
  ["-2147483649", "value -2147483649 is out of range (-2147483648 to 2147483647)"],
  [Array(1001).fill("1").join(" "), "more than 1000 values to sort: the trace is for reading"],
];

// The one rule the form and the command line read values by (tests/typed_values.json, which
// trace_program_test.py reads too): integers apart by blanks or commas.
const RULE = JSON.parse(readFileSync(new URL("typed_values.json", import.meta.url), "utf8"));

test("typed values are read by the command line's rule: apart by blanks or commas", () => {
  for (const [text, want] of RULE) {
    if (Array.isArray(want)) {
      assert.deepEqual(readValues(text), want, text);
    } else {
      assert.throws(() => readValues(text), (e) => e instanceof InputError &&
        e.message.startsWith(`value ${want} is not an integer`), text);
    }
  }
});

test("typed values are whole numbers a 32-bit long holds, 1 to 1000 of them", () => {
  assert.equal(readValues(Array(1000).fill("-1").join(",")).length, 1000);
  for (const [text, want] of TYPED) {
    if (Array.isArray(want)) {
      assert.deepEqual(readValues(text), want);
    } else {
      assert.throws(() => readValues(text), (e) => e instanceof InputError && e.message === want,
        text.slice(0, 20));
    }
  }
});

test("a draw takes a size up to 1000, values up to 2^31 - 1 and a seed, or one of its own", () => {
  const any = () => 99;
  assert.deepEqual(readDraw(" 12", "10 ", "", any),
    { size: 12, values: 10, seed: 99, shape: "random" });
  assert.deepEqual(readDraw("1000", "2147483647", "4294967295", any, " sawtooth:3 "),
    { size: 1000, values: 2147483647, seed: 4294967295, shape: "sawtooth:3" });
  for (const [size, values, seed, want] of [
    ["1001", "1", "", "size 1001 is out of range (0 to 1000)"],
    ["1", "0", "", "values 0 is out of range (1 to 2147483647)"],
    ["1", "2147483648", "", "values 2147483648 is out of range (1 to 2147483647)"],
    ["1", "1", "-1", "seed -1 is out of range (0 to 4294967295)"],
    ["", "1", "", "size '' is not an integer (0 to 1000)"],
  ]) {
    assert.throws(() => readDraw(size, values, seed, any), (e) => e instanceof InputError &&
      e.message === want, want);
  }
});
