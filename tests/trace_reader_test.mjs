// The trace page's reader and player, run by Node's own test runner (node --test): the errors
// a malformed trace gets, line and reason; the traces an earlier sortbench-trace wrote, read
// into the one language of events and played to the counts they end with; traces in the
// language, alone or side by side, played forward and back. What needs a browser, the page's
// drawing and controls, is in trace_page_test.py.
import assert from "node:assert/strict";
import { test } from "node:test";

import { readFileSync, readdirSync } from "node:fs";
import { URL } from "node:url";

import { readTraces, refusal } from "../trace/page/trace_reader.js";
import { Player } from "../trace/page/player.js";
import { SORTS, TraceError, COMPARE, WRITE, SCRATCH, RELEASE, RETURN, START, END,
  AFTER as AFTER_STEP, LOCAL } from "../trace/page/trace_format.js";
import { MOST_LIVE, MOST_MADE } from "../trace/page/replay.js";

// A trace kept in tests/traces/: earlier/ as an earlier sortbench-trace wrote it, now/ this one.
const stored = (name) => readFileSync(new URL(`traces/${name}`, import.meta.url), "utf8");

// The worked examples of quicksort and insertion, and a drawn merge (seed 1, 3 elements of 3
// values), as sortbench-trace --json --steps writes them.
const QUICKSORT = stored("earlier/quicksort.jsonl");
// The quicksort of the insertion's array, to set beside it.
const QUICKSORT_312 = `{"event":"before","sort":"quicksort","steps":true,"array":[3,1,2]}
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
`;
const INSERTION = stored("earlier/insertion.jsonl");
const MERGE = `{"event":"seed","seed":1,"size":3,"values":3}
{"event":"before","sort":"merge","steps":true,"array":[-1,0,0]}
{"event":"call","stack":1,"first":0,"size":3}
{"event":"call","stack":2,"first":0,"size":1}
{"event":"return","stack":2,"first":0,"size":1}
{"event":"call","stack":2,"first":1,"size":3}
{"event":"call","stack":3,"first":1,"size":2}
{"event":"return","stack":3,"first":1,"size":2}
{"event":"call","stack":3,"first":2,"size":3}
{"event":"return","stack":3,"first":2,"size":3}
{"event":"start","depth":2,"first":1,"middle":2,"size":3,"left":[0],"right":[0]}
{"event":"take","depth":2,"first":1,"middle":2,"size":3,"side":"R","from":0,"to":1,"value":0}
{"event":"rest","depth":2,"first":1,"middle":2,"size":3,"side":"L","from":0,"to":2,"count":1}
{"event":"merge","depth":2,"first":1,"middle":2,"size":3,"left":[0],"right":[0],"sides":"RL","range":[0,0]}
{"event":"return","stack":2,"first":1,"size":3}
{"event":"start","depth":1,"first":0,"middle":1,"size":3,"left":[-1],"right":[0,0]}
{"event":"take","depth":1,"first":0,"middle":1,"size":3,"side":"L","from":0,"to":0,"value":-1}
{"event":"rest","depth":1,"first":0,"middle":1,"size":3,"side":"R","from":0,"to":1,"count":2}
{"event":"merge","depth":1,"first":0,"middle":1,"size":3,"left":[-1],"right":[0,0],"sides":"LRR","range":[-1,0,0]}
{"event":"return","stack":1,"first":0,"size":3}
{"event":"after","array":[-1,0,0]}
{"event":"counts","sort":"merge","comparisons":2,"merges":2,"allocations":4,"copies":5}
`;

function events(text) {
  return text.trimEnd().split("\n").map((line) => JSON.parse(line));
}

// The line (from 1) of the nth event named name.
function lineOf(text, name, nth = 0) {
  return events(text).flatMap((e, k) => (e.event === name ? [k + 1] : []))[nth];
}

// The trace with line k (from 1) changed by change, given its event: change edits the event,
// or returns the line's new text, or null to leave the line out.
function broken(text, k, change) {
  const lines = text.trimEnd().split("\n");
  const ev = JSON.parse(lines[k - 1]);
  const now = change(ev);
  if (now === null) {
    lines.splice(k - 1, 1);
  } else {
    lines[k - 1] = typeof now === "string" ? now : JSON.stringify(ev);
  }
  return `${lines.join("\n")}\n`;
}

// The trace with line put in before line k (from 1).
function inserted(text, k, line) {
  const lines = text.trimEnd().split("\n");
  lines.splice(k - 1, 0, line);
  return `${lines.join("\n")}\n`;
}

const q = (k, change) => broken(QUICKSORT, k, change);
const m = (k, change) => broken(MERGE, k, change);
const ins = (k, change) => broken(INSERTION, k, change);
const QLINES = QUICKSORT.trimEnd().split("\n");
const QLAST = QLINES.length;
// The quicksort's first comparison (A[0] = 5 > 3), its second (A[1] = 3 <= 3, i = 0) and
// its first exchange (A[0] and A[1]).
const C0 = lineOf(QUICKSORT, "compare");
const C1 = lineOf(QUICKSORT, "compare", 1);
const X0 = lineOf(QUICKSORT, "exchange");
const P0 = lineOf(QUICKSORT, "partition");
const AFTER = lineOf(QUICKSORT, "after");
// The merge of [1, 2) with [2, 3): its start, its take of R[0] and the rest of L.
const MSTART = lineOf(MERGE, "start");
const MTAKE = lineOf(MERGE, "take");
const MREST = lineOf(MERGE, "rest");
const MEND = lineOf(MERGE, "merge");
// The insertion and the quicksort of [3, 1, 2], one after the other, to play side by side.
const BOTH = INSERTION + QUICKSORT_312;
// A lab sort's trace of the same array, which may stand beside them.
const LOMUTO_312 = stored("earlier/lomuto.jsonl");
const ILAST = INSERTION.trimEnd().split("\n").length;
const Q312LAST = QUICKSORT_312.trimEnd().split("\n").length;

// Malformed traces: [what is wrong, the trace, the line named, the reason given].
const MALFORMED = [
  // Lines that are not events.
  ["not JSON", q(3, () => '{"event": "start", "depth": '), 3, /^not JSON \(.+\)$/],
  ["not an object", q(2, () => "[1]"), 2, "not a JSON object"],
  ["no event", q(2, (e) => { delete e.event; }), 2, 'no "event" field'],
  ["an unknown event", q(4, (e) => { e.event = "swap"; }), 4, 'unknown event "swap"'],
  // Fields missing or of the wrong type.
  ["a field missing", q(C1, (e) => { delete e.j; }), C1, '"compare" without its "j" field'],
  ["a negative index", q(C1, (e) => { e.j = -1; }), C1, '"compare": "j" is -1, not an index'],
  ["an index not whole", q(C1, (e) => { e.i = 0.5; }), C1,
    '"compare": "i" is 0.5, not an index'],
  ["a value past 2^53", q(C1, (e) => { e.value = 2 ** 53 + 2; }), C1,
    '"compare": "value" is 9007199254740994, not an integer of at most 2^53'],
  ["an outcome of neither kind", q(C1, (e) => { e.outcome = "<"; }), C1,
    '"compare": "outcome" is "<", not "<=" or ">"'],
  ["a flag not a boolean", q(X0, (e) => { e.self = 0; }), X0,
    '"exchange": "self" is 0, not true or false'],
  ["a range not of integers", q(P0, (e) => { e.range[0] = "3"; }), P0,
    '"partition": "range" is ["3",3,1,3,8,5], not an array of integers of at most 2^53'],
  ["a sort not named", q(1, (e) => { e.sort = 1; }), 1, '"before": "sort" is 1, not a string'],
  // The events out of their order.
  ["a seed after before", inserted(QUICKSORT, 2, '{"event":"seed","seed":1,"size":6,"values":3}'),
    2, '"seed" comes first, once'],
  ["a step before before", inserted(QUICKSORT, 1, QLINES[1]), 1,
    '"call" before the "before" event'],
  ["a second before", inserted(QUICKSORT, 2, QLINES[0]), 2, 'a second "before" event'],
  ["an unknown sort", q(1, (e) => { e.sort = "heap"; }), 1,
    'unknown sort "heap" (quicksort, merge or insertion)'],
  ["no steps", q(1, (e) => { e.steps = false; }), 1,
    "this trace has no steps: write it with --json --steps"],
  ["another sort's event", q(4, (e) => { e.event = "take"; }), 4,
    'a quicksort trace has no "take" event'],
  ["a second after", inserted(QUICKSORT, QLAST, QLINES[AFTER - 1]), QLAST,
    'a second "after" event'],
  ["a step after after", inserted(QUICKSORT, QLAST, QLINES[AFTER - 2]), QLAST,
    '"return" after the "after" event'],
  ["counts before after", q(AFTER, () => null), AFTER, '"counts" before the "after" event'],
  ["an event after the counts", inserted(QUICKSORT, QLAST + 1, QLINES[AFTER - 1]), QLAST + 1,
    '"after" after the "counts" event: a trace that follows starts with "seed" or "before"'],
  // Traces side by side: each whole, of the same array, at most one of each sort.
  ["a second trace of another array", INSERTION + QUICKSORT, ILAST + 1,
    "this trace sorts [ 5 , 3 , 8 , 3 , 1 , 3 ], not the array of the trace before it, " +
    "[ 3 , 1 , 2 ]"],
  ["a fourth trace", BOTH + LOMUTO_312 + INSERTION, ILAST + Q312LAST + 9,
    "a trace after 3: at most 3 play side by side"],
  ["a second trace of one sort", INSERTION + INSERTION, ILAST + 1,
    "a second trace of insertion: each sort plays once"],
  ["a second trace that ends early", BOTH.trimEnd().split("\n").slice(0, -1).join("\n"),
    ILAST + Q312LAST, 'the trace ends without its "counts" event'],
  ["a second trace with a bad step", broken(BOTH, ILAST + 4, (e) => { e.value = 7; }),
    ILAST + 4, "A[0] is 3, not 7"],
  ["no events", "", 1, 'the trace ends without its "before" event'],
  ["no after", `${QLINES.slice(0, AFTER - 1).join("\n")}\n`, AFTER,
    'the trace ends without its "after" event'],
  ["no counts", `${QLINES.slice(0, AFTER).join("\n")}\n`, AFTER + 1,
    'the trace ends without its "counts" event'],
  // Calls and partitions that do not fit the array or each other.
  ["a call past the array", q(2, (e) => { e.size = 7; }), 2,
    "[0, 7) is not a range of the 6 elements"],
  ["a call at the wrong depth", q(2, (e) => { e.stack = 2; }), 2,
    "a call at stack depth 2 with 0 calls live"],
  ["a return from another call", q(lineOf(QUICKSORT, "return"), (e) => { e.size = 5; }),
    lineOf(QUICKSORT, "return"), "a return from [4, 5), which is not the innermost call"],
  ["a call inside a partition", inserted(QUICKSORT, 4, QLINES[1]), 4,
    '"call" inside a partition'],
  ["a step outside any partition", q(3, () => null), 3, '"compare" outside any partition'],
  ["a partition inside another", inserted(QUICKSORT, 4, QLINES[2]), 4,
    "a partition starts inside another"],
  ["an empty partition", q(3, (e) => { e.first = 6; }), 3,
    "partition of the empty range [6, 6)"],
  ["a step of another partition", q(C1, (e) => { e.first = 1; }), C1,
    '"compare" with first 1 in the partition [0, 6) of first 0'],
  ["a pivot not the last element", q(3, (e) => { e.pivot = 4; }), 3, "A[5] is 3, not 4"],
  // Steps that do not match the array.
  ["a compared value not the element", q(C1, (e) => { e.value += 1; }), C1,
    "A[1] is 3, not 4"],
  ["a comparison with the pivot itself", q(C0, (e) => { e.j = 5; e.value = 3; }), C0,
    "j 5 is outside [0, 5)"],
  ["i past j", q(C1, (e) => { e.i = 2; }), C1, "i 2 is outside [0, 2)"],
  ["another pivot", q(C1, (e) => { e.pivot = 4; }), C1, "pivot 4 in a partition of pivot 3"],
  ["an outcome that is false", q(C0, (e) => { e.outcome = "<="; }), C0,
    "5 <= 3 is false, not true"],
  ["an exchange past the range", q(X0, (e) => { e.j = 6; }), X0, "j 6 is outside [0, 6)"],
  ["self for two elements", q(X0, (e) => { e.self = true; }), X0,
    '"self" is true for A[0] and A[1]'],
  // An exchange of other elements is seen at the next comparison that reads one.
  ["an exchange of other elements", q(X0, (e) => { e.j += 1; }), X0 + 1,
    "A[2] is 5, not 8"],
  ["a middle past the range", q(P0, (e) => { e.middle = 6; }), P0, "middle 6 is outside [0, 6)"],
  ["a middle not the pivot", q(P0, (e) => { e.middle = 2; }), P0, "A[2] is 1, not 3"],
  ["a range not the array's", q(P0, (e) => { e.range.reverse(); }), P0,
    "the range [ 5 , 8 , 3 , 1 , 3 , 3 ] is not A[0, 6) = [ 3 , 3 , 1 , 3 , 8 , 5 ]"],
  ["an after not the steps'", q(AFTER, (e) => { e.array = [1, 3, 3, 3, 8, 5]; }), AFTER,
    '"after" is [ 1 , 3 , 3 , 3 , 8 , 5 ], but the steps leave [ 1 , 3 , 3 , 3 , 5 , 8 ]'],
  ["an after while a call is live", q(AFTER - 1, () => null), AFTER - 1,
    '"after" while a call is still under way'],
  ["counts not the steps'", q(QLAST, (e) => { e.comparisons = 10; }), QLAST,
    "comparisons is 10, but the steps make 9"],
  ["a count missing", q(QLAST, (e) => { delete e.stack_depth; }), QLAST,
    '"counts" without its "stack_depth" field'],
  ["counts of another sort", q(QLAST, (e) => { e.sort = "merge"; }), QLAST,
    '"counts" of merge in a quicksort trace'],
  // The merge.
  ["a middle outside the merge", m(MSTART, (e) => { e.middle = 0; }), MSTART,
    "middle 0 is outside [1, 3)"],
  ["runs not the array's", m(MSTART, (e) => { e.left = [1]; }), MSTART,
    "the runs [ 1 ] and [ 0 ] are not A[1, 2) and A[2, 3)"],
  ["a take past the head", m(MTAKE, (e) => { e.from = 1; }), MTAKE,
    "take of R[1] to 1, but the head of R is R[0] and the next place 1"],
  ["a take of another value", m(MTAKE, (e) => { e.value = 1; }), MTAKE,
    "a write of 1 from R[0], which holds 0"],
  ["a rest longer than its run", m(MREST, (e) => { e.count = 2; }), MREST,
    "L has 1 elements left, not 2"],
  ["a take once the other run is used up",
    m(MREST, (e) => { e.event = "take"; delete e.count; e.value = 0; }), MREST,
    "a take from L once the other run is used up"],
  ["a merge that ends short", m(MREST, () => null), MREST,
    "the merge ends with 1 elements not written"],
  ["sides not the takes made", m(MEND, (e) => { e.sides = "LR"; }), MEND,
    '"sides" is "LR", but the steps took "RL"'],
  // The insertion: the key 1 from A[1], then the key 2 from A[2].
  ["a key with another range", ins(2, (e) => { e.size = 3; }), 2,
    "a key from 1 with the range [0, 3)"],
  ["a comparison away from the hole", ins(7, (e) => { e.j = 0; e.value = 1; }), 7,
    "a comparison with A[0] while the hole is at 2"],
  ["a key's outcome that is false", ins(9, (e) => { e.outcome = ">"; }), 9,
    "2 < 1 is false, not true"],
  ["a shift not into the hole", ins(8, (e) => { e.from = 0; e.to = 1; }), 8,
    "a shift of A[0] to 1 while the hole is at 2"],
  ["a key landing away from the hole", ins(5, (e) => { e.to = 1; }), 5,
    "the key 1 from 1 lands at 1, but the hole is at 0"],
];

for (const [what, text, line, reason] of MALFORMED) {
  test(`a trace with ${what} is refused at line ${line}`, () => {
    assert.throws(() => readTraces(text), (e) => {
      assert.ok(e instanceof TraceError, e);
      assert.equal(e.line, line);
      if (reason instanceof RegExp) {
        assert.match(e.message.replace(`line ${line}: `, ""), reason);
      } else {
        assert.equal(e.message, `line ${line}: ${reason}`);
      }
      return true;
    });
  });
}

// Hostile traces, which must each get a TraceError of one short line: the names of an
// object's own properties, rows too large to hold, values nested past any use, numbers that a
// double does not hold. [what, the trace, the line named, what the reason holds].
const PROPERTIES = ["toString", "__proto__", "constructor", "valueOf", "hasOwnProperty"];
const lab = (k, line) => inserted(LOMUTO_312, k, line);
const scratch = (row, size) => `{"event":"scratch","row":${row},"size":${size}}`;
const DEEP = `${"[".repeat(200000)}${"]".repeat(200000)}`;
// The quicksort's line k with the text from written as to; its second comparison with its
// value written as text.
const spelled = (k, from, to) => q(k, () => QLINES[k - 1].replace(from, to));
const valued = (text) => spelled(C1, '"value":3', `"value":${text}`);
const named = (sort) => broken(LOMUTO_312, 1, (e) => { e.sort = sort; });
const HOSTILE = [
  ...PROPERTIES.flatMap((name) => [
    [`a sort named ${name}`, q(1, (e) => { e.sort = name; }), 1,
      `unknown sort "${name}" (quicksort, merge or insertion)`],
    [`an event named ${name}`, q(C1, (e) => { e.event = name; }), C1,
      `unknown event "${name}"`],
  ]),
  // "constructor" is a lab sort's name, "valueOf" is not.
  ["a lab trace of a sort named valueOf", named("valueOf"), 1, 'unknown sort "valueOf"'],
  ["a scratch row of 2^53 - 1 elements", lab(2, scratch(1, 2 ** 53 - 1)), 2,
    `scratch row 1 of ${2 ** 53 - 1} elements: with it ${2 ** 53 - 1} would be live at once, ` +
    `and the page draws at most ${MOST_LIVE}`],
  ["a scratch row of 2e9 elements", lab(2, scratch(1, 2e9)), 2,
    `with it 2000000000 would be live at once, and the page draws at most ${MOST_LIVE}`],
  ["rows live at once past the bound", lab(2, `${scratch(1, MOST_LIVE - 10)}\n${scratch(2, 11)}`),
    3, `scratch row 2 of 11 elements: with it ${MOST_LIVE + 1} would be live at once`],
  ["rows made past the bound, each released",
    lab(2, Array.from({ length: MOST_MADE / MOST_LIVE + 1 }, (_, k) =>
      `${scratch(k + 1, MOST_LIVE)}\n{"event":"release","row":${k + 1}}`).join("\n")),
    2 + 2 * (MOST_MADE / MOST_LIVE), `with it the rows made would hold ${MOST_MADE + MOST_LIVE}, ` +
    `and the page keeps at most ${MOST_MADE} to play back`],
  ["a value nested 200,000 deep", valued(DEEP), C1,
    /^"compare": "value" is \[{60}…, not an integer of at most 2\^53$/],
  ["an event name of 400,000 characters", q(2, (e) => { e.event = "x".repeat(400000); }), 2,
    /^unknown event "x{59}…$/],
  ["a lab sort's name of 400,000 letters", named("a".repeat(400000)), 8,
    /^"counts" of lomuto in a a+…$/],
  ["a value past a double's range", valued("1e400"), C1,
    "the number 1e400 is past a double's range: the page's numbers are doubles, exact up to 2^53"],
  ["a range holding a number past it", spelled(P0, "[3,3,", "[-1E+400,3,"), P0,
    "the number -1E+400 is past a double's range"],
  ["2^53 + 1, read as 2^53", valued("9007199254740993"), C1,
    "the number 9007199254740993 is read as 9007199254740992: the page's numbers are doubles"],
  ["-(2^53 + 1)", valued("-9007199254740993"), C1,
    "the number -9007199254740993 is read as -9007199254740992"],
  ["2^53 and a half", valued("9007199254740992.5"), C1,
    "the number 9007199254740992.5 is read as 9007199254740992"],
  ["an index that rounds to a whole one", spelled(C1, '"j":1', '"j":1.0000000000000001'), C1,
    "the number 1.0000000000000001 is read as 1"],
  ["a number too small to hold", spelled(C1, '"i":0', '"i":1e-400'), C1,
    "the number 1e-400 is read as 0"],
  ["a number of 400,000 digits", valued("9".repeat(400000)), C1,
    /^the number 9{60}… is past a double's range/],
];

for (const [what, text, line, reason] of HOSTILE) {
  test(`a trace with ${what} is refused at line ${line} in one short line`, () => {
    assert.throws(() => readTraces(text), (e) => {
      assert.ok(e instanceof TraceError, e);
      assert.equal(e.line, line);
      const said = e.message.replace(`line ${line}: `, "");
      if (reason instanceof RegExp) {
        assert.match(said, reason);
      } else {
        assert.ok(said.includes(reason), said);
      }
      assert.ok(e.message.length <= 700, `${e.message.length} characters`);
      return true;
    });
  });
}

test("numbers a double holds exactly read as they are, however written", () => {
  const values = ["9007199254740992", "-9007199254740992", "3.0", "30e-1", "0.3e1", "1e0",
    "0e999"];
  for (const v of values) {
    assert.equal(readTraces(spelled(C1, '"pivot":3', `"pivot":3,"x":${v}`)).length, 1, v);
  }
});

test("a lab sort may be named as an object's own property is", () => {
  const text = LOMUTO_312.replaceAll('"sort":"lomuto"', '"sort":"constructor"');
  assert.deepEqual(readTraces(text).map((t) => [t.sort, t.sortName]), [[null, "constructor"]]);
});

test("what cannot be played is said in one line, whatever reading it threw", () => {
  const bad = new TraceError(3, "not JSON");
  assert.equal(refusal(bad, "a.jsonl"),
    "a.jsonl is not a trace this page can play: line 3: not JSON; the trace shown stays.");
  assert.equal(refusal(bad, null), "The trace in this page cannot be played: line 3: not JSON");
  assert.equal(refusal(new RangeError("Array buffer allocation failed"), "a.jsonl"),
    "a.jsonl is not a trace this page can play: the page failed reading it (RangeError: Array " +
    "buffer allocation failed); the trace shown stays.");
});

// The traces an earlier sortbench-trace wrote, and the same commands' traces of now, kept in
// tests/traces.
const EARLIER = new URL("traces/earlier/", import.meta.url);
const NOW = new URL("traces/now/", import.meta.url);
const STORED = readdirSync(EARLIER).filter((name) => name.endsWith(".jsonl")).sort();

// The one trace that text holds.
function readTrace(text) {
  const traces = readTraces(text);
  assert.equal(traces.length, 1);
  return traces[0];
}

// What a player shows, as plain values.
function snapshot(p) {
  return { at: p.at, rows: p.rows.map((r) => (r ? Array.from(r) : r)), local: p.local,
    count: Array.from(p.count), mark: Array.from(p.mark), isFinal: Array.from(p.isFinal),
    run: Array.from(p.run), live: [...p.live], unit: p.unit };
}

// Checks that a move from the state was to the state now names everything that differs.
function assertNamed(changes, was, now) {
  was.rows[0].forEach((x, k) => assert.ok(x === now.rows[0][k] || changes.elements.has(k),
    `A[${k}]`));
  was.isFinal.forEach((x, k) => assert.ok(x === now.isFinal[k] || changes.finals.has(k),
    `final ${k}`));
  was.run.forEach((x, k) => assert.ok(x === now.run[k] || changes.runs.has(k), `run ${k}`));
  was.count.forEach((x, c) => assert.ok(x === now.count[c] || changes.counts.has(c),
    `count ${c}`));
  assert.ok(Object.is(was.local, now.local) || changes.local, "the local");
  assert.ok(was.mark.join() === now.mark.join() || changes.marks, "the marks");
  assert.ok(JSON.stringify(was.rows.map((r) => r?.length)) ===
    JSON.stringify(now.rows.map((r) => r?.length)) || changes.rows, "the rows");
  if (was.unit !== now.unit || was.live.join() !== now.live.join()) {
    assert.ok(changes.stack, "the stack");
  }
}

// Plays trace to its end and back one step at a time, then in leaps; returns the states seen.
function playedThrough(trace) {
  const p = new Player(trace);
  const seen = [snapshot(p)];
  for (let k = 1; k <= trace.steps; ++k) {
    const changes = p.goTo(k);
    seen.push(snapshot(p));
    assertNamed(changes, seen[k - 1], seen[k]);
  }
  for (let k = trace.steps - 1; k >= 0; --k) {
    const changes = p.goTo(k);
    assertNamed(changes, seen[k + 1], snapshot(p));
    assert.deepEqual(snapshot(p), seen[k], `back to step ${k}`);
  }
  // Many steps at once, either way, land where one at a time does.
  const middle = Math.floor(trace.steps / 2);
  for (const [from, to] of [[0, trace.steps], [trace.steps, 0], [0, middle],
    [trace.steps, middle], [middle, -5], [middle, Infinity]]) {
    p.goTo(from);
    const was = snapshot(p);
    assertNamed(p.goTo(to), was, snapshot(p));
    assert.deepEqual(snapshot(p), seen[Math.max(0, Math.min(trace.steps, to))],
      `from ${from} to ${to}`);
  }
  return seen;
}

for (const name of STORED) {
  test(`${name}, written before the one language, plays to the counts it ends with`, () => {
    const text = readFileSync(new URL(name, EARLIER), "utf8");
    const all = events(text);
    const traces = readTraces(text);
    const ends = all.filter((e) => e.event === "counts");
    assert.deepEqual(traces.map((t) => t.sortName), ends.map((e) => e.sort));
    traces.forEach((t, k) => {
      const seen = playedThrough(t);
      const end = seen[t.steps];
      assert.deepEqual(end.count, t.countNames.map((c) => ends[k][c]), t.sortName);
      // The array sorted, every scratch row released.
      assert.deepEqual(end.rows.filter((r) => r !== null),
        [all.filter((e) => e.event === "after")[k].array]);
      assert.deepEqual(end.isFinal, end.rows[0].map(() => 1));
      assert.deepEqual([end.live, end.unit, end.mark.every((mark) => mark === -1)], [[], -1, true]);
      assert.deepEqual(seen[0].rows, [all.filter((e) => e.event === "before")[k].array]);
    });
  });
}

// The steps of a trace read, in the language: each step's kind and its operands, as
// [row, index, value] (a local's row -1).
function stepsRead(t) {
  return Array.from(t.kind, (kind, k) => [kind, [t.aRow[k], t.aIdx[k], t.aVal[k]],
    [t.bRow[k], t.bIdx[k], t.bVal[k]]]);
}

test("an earlier insertion's events become operations on the array and its key, cle", () => {
  // The key 1 compared with A[0] = 3, which shifts right; 1 lands at A[0]. The key 2 compared
  // with 3, which shifts, then with 1; 2 lands at A[1]. Then the end.
  const t = readTrace(INSERTION);
  const none = [0, 0, 0];
  assert.deepEqual(stepsRead(t), [
    [START, none, none], [COMPARE, [LOCAL, 0, 1], [0, 0, 3]], [WRITE, [0, 1, 3], [0, 0, 3]],
    [WRITE, [0, 0, 1], [LOCAL, 0, 1]], [END, none, none],
    [START, none, none], [COMPARE, [LOCAL, 0, 2], [0, 1, 3]], [WRITE, [0, 2, 3], [0, 1, 3]],
    [COMPARE, [LOCAL, 0, 2], [0, 0, 1]], [WRITE, [0, 1, 2], [LOCAL, 0, 2]], [END, none, none],
    [AFTER_STEP, none, none]]);
  assert.deepEqual(t.markNames, ["j"]);
  // Each step is of the line of the event it came from.
  assert.deepEqual(Array.from(t.lineOf), [2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 11]);
});

test("an earlier merge's runs go to the buffers L and R, two scratch rows, and back", () => {
  const t = readTrace(MERGE);
  const kinds = Array.from(t.kind);
  assert.deepEqual(t.names, ["A", "L", "R", "L", "R"]);
  // The merge of [1, 2) with [2, 3): L and R made, A[1] and A[2] copied to them, their heads
  // compared, R's taken, the rest of L, the end, L and R released.
  const first = kinds.indexOf(START);
  assert.deepEqual(kinds.slice(first, first + 10), [START, SCRATCH, SCRATCH, WRITE, WRITE,
    COMPARE, WRITE, WRITE, END, RELEASE]);
  assert.deepEqual(stepsRead(t).slice(first + 5, first + 8), [
    [COMPARE, [1, 0, 0], [2, 0, 0]], [WRITE, [0, 1, 0], [2, 0, 0]], [WRITE, [0, 2, 0], [1, 0, 0]]]);
});

// The insertion of [3, 1, 2] as a trace in the one language writes it.
const INSERTION_NOW = stored("now/insertion.jsonl");

test("a trace in the one language plays as the earlier one of the same sort and array", () => {
  const now = readTrace(INSERTION_NOW);
  const then = readTrace(INSERTION);
  assert.deepEqual(stepsRead(now), stepsRead(then));
  for (const list of ["sets", "changes", "finals", "runs", "marks"]) {
    assert.deepEqual(now[list], then[list], list);
  }
  assert.deepEqual(playedThrough(now), playedThrough(then));
});

for (const name of STORED) {
  test(`${name}, written before the one language, plays as the same command's trace of now`, () => {
    const then = readTraces(readFileSync(new URL(name, EARLIER), "utf8"));
    const now = readTraces(readFileSync(new URL(name, NOW), "utf8"));
    assert.equal(then.length, now.length);
    then.forEach((t, k) => {
      assert.deepEqual(stepsRead(t), stepsRead(now[k]), t.sortName);
      // A lab sort that names its positions now named none then.
      const marks = t.sort === null ? [] : ["marks"];
      for (const list of ["sets", "changes", "finals", "runs", ...marks]) {
        for (const [field, values] of Object.entries(t[list])) {
          assert.deepEqual(Array.from(values), Array.from(now[k][list][field]),
            `${t.sortName} ${list}.${field}`);
        }
      }
      for (const field of ["names", ...marks.map(() => "markNames"), "frames", "units",
        "counts", "origin"]) {
        assert.deepEqual(t[field], now[k][field], `${t.sortName} ${field}`);
      }
    });
  });
}

test("traces one after another read each as it reads alone, its lines counted from the first", () => {
  const both = readTraces(BOTH);
  const alone = [readTrace(INSERTION), readTrace(QUICKSORT_312)];
  assert.equal(both.length, 2);
  both.forEach((t, k) => {
    for (const field of ["sortName", "origin", "counts"]) {
      assert.deepEqual(t[field], alone[k][field], field);
    }
    assert.deepEqual(stepsRead(t), stepsRead(alone[k]));
    assert.deepEqual(Array.from(t.lineOf), Array.from(alone[k].lineOf, (line) =>
      line + (k === 0 ? 0 : ILAST)));
  });
});

test("a merged element keeps its run's colour while its buffer lives", () => {
  const t = readTrace(MERGE);
  const p = new Player(t);
  const run = [0, 0, 0];
  for (let k = 0; k < t.steps; ++k) {
    if (t.kind[k] === WRITE && t.aRow[k] === 0) {
      run[t.aIdx[k]] = t.names[t.bRow[k]] === "L" ? 1 : 2;
    } else if (t.kind[k] === RELEASE) {
      run.forEach((r, e) => {
        run[e] = r === (t.names[t.aRow[k]] === "L" ? 1 : 2) ? 0 : r;
      });
    }
    p.goTo(k + 1);
    assert.deepEqual(Array.from(p.run), run, `after step ${k + 1}`);
  }
});

// The counts after the steps of each line of an earlier trace, by the rule each of its
// events counts by.
function runningCounts(sort, steps) {
  const counts = Object.fromEntries(SORTS[sort].counts.map((name) => [name, 0]));
  return steps.map((e) => {
    if (e.event === "compare" || e.event === "take") {
      ++counts.comparisons;
    } else if (e.event === "exchange" || e.event === "shift") {
      ++counts[`${e.event}s`];
    } else if (e.event === "call" && sort === "quicksort") {
      counts.stack_depth = Math.max(counts.stack_depth, e.stack);
    } else if (e.event === "partition") {
      ++counts.partitions;
      counts.partition_depth = Math.max(counts.partition_depth, e.depth);
    } else if (e.event === "start" && sort === "merge") {
      counts.allocations += 2;
      counts.copies += e.size - e.first;
    } else if (e.event === "merge") {
      ++counts.merges;
    }
    return { ...counts };
  });
}

for (const [sort, text] of [["quicksort", QUICKSORT], ["merge", MERGE],
  ["insertion", INSERTION]]) {
  test(`an earlier ${sort} trace's counts rise as its events count`, () => {
    const all = events(text);
    const first = all.findIndex((e) => e.event === "before") + 2;
    const steps = all.slice(first - 1, all.findIndex((e) => e.event === "after"));
    const t = readTrace(text);
    const p = new Player(t);
    const want = runningCounts(sort, steps);
    steps.forEach((_, k) => {
      // Past the last step of line first + k.
      p.goTo(t.lineOf.lastIndexOf(first + k) + 1);
      assert.deepEqual(Object.fromEntries(t.countNames.map((name, c) => [name, p.count[c]])),
        want[k], `after line ${first + k}`);
    });
  });
}

test("a quicksort finds each pivot in its final place, and each call's range as it returns", () => {
  const t = readTrace(QUICKSORT);
  const finals = Array.from(t.kind, (_, k) => Array.from(t.finals.at.slice(t.finals.off[k],
    t.finals.off[k + 1])));
  const found = Array.from(t.kind, (kind, k) => {
    if (kind === END) {
      return [t.units[t.ctx[k]].middle];
    }
    return kind === RETURN ? "range" : [];
  });
  finals.forEach((f, k) => {
    if (found[k] === "range") {
      const frame = t.frames[t.ctx[k]];
      assert.ok(f.every((e) => e >= frame.first && e < frame.size), `step ${k}`);
    } else if (t.kind[k] !== AFTER_STEP) {
      assert.deepEqual(f, found[k], `step ${k}`);
    }
  });
  assert.equal(finals.flat().length, t.n);
});

// A lab sort's trace in the one language with its marks: each an index of the array, or its
// length for a bound past its end, or null once it goes.
const MARKED = `{"event":"before","sort":"bounds","steps":true,"array":[2,1],"format":2}
{"event":"compare","a":{"row":0,"index":0,"value":2},"b":{"row":0,"index":1,"value":1},"relation":">","outcome":true,"marks":{"lo":0,"hi":2}}
{"event":"exchange","a":{"row":0,"index":0,"value":2},"b":{"row":0,"index":1,"value":1},"marks":{"lo":1}}
{"event":"after","array":[1,2]}
{"event":"counts","sort":"bounds","comparisons":1,"exchanges":1,"writes":0,"scratch_in":0,"scratch_out":0,"local_copies":0,"allocations":0,"scratch_peak":0}
`;

test("a lab sort's marks play forward and back, and go at the end", () => {
  const t = readTrace(MARKED);
  assert.deepEqual(t.markNames, ["lo", "hi"]);
  const seen = playedThrough(t).map((s) => s.mark);
  assert.deepEqual(seen, [[-1, -1], [0, 2], [1, 2], [-1, -1]]);
});

for (const [what, change, reason] of [
  ["past the array's end", (e) => { e.marks.hi = 3; }, "mark hi is 3, not an index of the array"],
  ["not an object", (e) => { e.marks = [1]; }, '"marks" is [1], not an object'],
  ["of a name that is not one", (e) => { e.marks = { "1x": 0 }; }, 'a mark named "1x"'],
  ["past the most a trace names", (e) => {
    e.marks = Object.fromEntries(Array.from({ length: 9 }, (_, k) => [`m${k}`, 0]));
  }, "a trace names at most 8"],
]) {
  test(`a mark ${what} is refused`, () => {
    assert.throws(() => readTraces(broken(MARKED, 2, change)), (e) => e instanceof TraceError &&
      e.line === 2 && e.message.includes(reason), reason);
  });
}
