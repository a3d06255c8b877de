// The page's one replay and player on a lab sort's operations, run by Node's own test runner
// (node --test): the errors a malformed trace gets, line and reason; what good traces read
// into, alone or beside others, how they play forward and back, and how each operation counts;
// the local's cell showing the value each step speaks of. The page's drawing of them is in
// trace_lab_page_test.py.
import assert from "node:assert/strict";
import { test } from "node:test";

import { readTraces } from "../trace/page/trace_reader.js";
import { Player } from "../trace/page/player.js";
import { Replay } from "../trace/page/replay.js";
import { Clock, outcome } from "../trace/page/race.js";
import { TraceError, COMPARE, EXCHANGE, WRITE, SCRATCH, RELEASE, AFTER,
  LAB_COUNTS as COUNTS } from "../trace/page/trace_format.js";
import { readFileSync } from "node:fs";
import { URL } from "node:url";

// A trace kept in tests/traces/: earlier/ as an earlier sortbench-trace wrote it, now/ this one.
const stored = (name) => readFileSync(new URL(`traces/${name}`, import.meta.url), "utf8");

// As sortbench-trace --json writes them: a merge with a scratch row for each run, Lomuto's
// partition with its pivot in a local, and a merge through one buffer, drawn (seed 1).
const TOPDOWN = `{"event":"before","sort":"topdown_merge","array":[2,1]}
{"event":"scratch","row":1,"size":1}
{"event":"scratch","row":2,"size":1}
{"event":"write","to":{"row":1,"index":0},"from":{"row":0,"index":0},"value":2}
{"event":"write","to":{"row":2,"index":0},"from":{"row":0,"index":1},"value":1}
{"event":"compare","a":{"row":1,"index":0,"value":2},"b":{"row":2,"index":0,"value":1},"relation":"<","outcome":false}
{"event":"write","to":{"row":0,"index":0},"from":{"row":2,"index":0},"value":1}
{"event":"write","to":{"row":0,"index":1},"from":{"row":1,"index":0},"value":2}
{"event":"release","row":2}
{"event":"release","row":1}
{"event":"after","array":[1,2]}
{"event":"counts","sort":"topdown_merge","comparisons":1,"exchanges":0,"writes":0,"scratch_in":2,"scratch_out":2,"local_copies":0,"allocations":2,"scratch_peak":2}
`;
const LOMUTO = stored("earlier/lomuto.jsonl");
const ONE_BUFFER = `{"event":"seed","seed":1,"size":3,"values":3}
{"event":"before","sort":"one_buffer_merge","array":[2,1,1]}
{"event":"scratch","row":1,"size":3}
{"event":"write","to":{"row":1,"index":1},"from":{"row":0,"index":1},"value":1}
{"event":"write","to":{"row":1,"index":2},"from":{"row":0,"index":2},"value":1}
{"event":"compare","a":{"row":1,"index":1,"value":1},"b":{"row":1,"index":2,"value":1},"relation":"<","outcome":false}
{"event":"write","to":{"row":0,"index":1},"from":{"row":1,"index":2},"value":1}
{"event":"write","to":{"row":0,"index":2},"from":{"row":1,"index":1},"value":1}
{"event":"write","to":{"row":1,"index":0},"from":{"row":0,"index":0},"value":2}
{"event":"write","to":{"row":1,"index":1},"from":{"row":0,"index":1},"value":1}
{"event":"write","to":{"row":1,"index":2},"from":{"row":0,"index":2},"value":1}
{"event":"compare","a":{"row":1,"index":0,"value":2},"b":{"row":1,"index":1,"value":1},"relation":"<","outcome":false}
{"event":"write","to":{"row":0,"index":0},"from":{"row":1,"index":1},"value":1}
{"event":"compare","a":{"row":1,"index":0,"value":2},"b":{"row":1,"index":2,"value":1},"relation":"<","outcome":false}
{"event":"write","to":{"row":0,"index":1},"from":{"row":1,"index":2},"value":1}
{"event":"write","to":{"row":0,"index":2},"from":{"row":1,"index":0},"value":2}
{"event":"release","row":1}
{"event":"after","array":[1,1,2]}
{"event":"counts","sort":"one_buffer_merge","comparisons":3,"exchanges":0,"writes":0,"scratch_in":5,"scratch_out":5,"local_copies":0,"allocations":1,"scratch_peak":3}
`;
// The library's insertion of Lomuto's array, to set beside it.
const INSERTION = stored("earlier/insertion.jsonl");

const lines = (text) => text.trimEnd().split("\n");

// text with its line `line` (from 1) changed by edit, which gets the event and may return a
// line of text to put instead (null: the line goes).
function edited(text, line, edit) {
  const all = lines(text);
  const ev = JSON.parse(all[line - 1]);
  const out = edit(ev);
  if (out === null) {
    all.splice(line - 1, 1);
  } else {
    all[line - 1] = typeof out === "string" ? out : JSON.stringify(ev);
  }
  return `${all.join("\n")}\n`;
}

// text with `extra` put before its line `line`.
function inserted(text, line, extra) {
  const all = lines(text);
  all.splice(line - 1, 0, extra);
  return `${all.join("\n")}\n`;
}

// Malformed lab traces: what is wrong, the text, the line named and the reason.
const MALFORMED = [
  ["an index out of the array", edited(LOMUTO, 3, (e) => { e.a.index = 3; }), 3,
    '"compare": "a": index 3 is outside the array of 3 elements'],
  ["an index out of its scratch row", edited(TOPDOWN, 4, (e) => { e.to.index = 1; }), 4,
    '"write": "to": index 1 is outside S1 of 1 elements'],
  ["a write to a released row", inserted(TOPDOWN, 4, '{"event":"release","row":2}'), 6,
    '"write": "to" is in S2, which was released'],
  ["a write to a row never made", edited(TOPDOWN, 4, (e) => { e.to.row = 3; }), 4,
    '"write": "to" is in row 3, which was never made'],
  ["a compared value the replay does not hold", edited(TOPDOWN, 6, (e) => { e.a.value = 7; }),
    6, "S1[0] is 2, not 7"],
  ["an exchanged value the replay does not hold",
    edited(LOMUTO, 5, (e) => { e.b.value = 2; }), 5, "A[1] is 1, not 2"],
  ["a write of a value its source does not hold",
    edited(TOPDOWN, 7, (e) => { e.value = 2; }), 7, "a write of 2 from S2[0], which holds 1"],
  ["an unknown relation", edited(LOMUTO, 3, (e) => { e.relation = "<>"; }), 3,
    '"compare": "relation" is "<>", not "<" or "<=" or ">" or ">=" or "==" or "!="'],
  ["an outcome the relation does not give", edited(TOPDOWN, 6, (e) => { e.outcome = true; }),
    6, "2 < 1 is false, not true"],
  ["a place without a row", edited(LOMUTO, 2, (e) => { delete e.from.row; }), 2,
    '"write": "from" without its "row" field'],
  ["a write without its source", edited(LOMUTO, 2, (e) => { delete e.from; }), 2,
    '"write" without its "from" field'],
  ["a place that is not one", edited(LOMUTO, 2, (e) => { e.to = 3; }), 2,
    '"write": "to" is 3, not a place'],
  ["a local compared without its value", edited(LOMUTO, 3, (e) => { delete e.b.value; }), 3,
    'without its "value" field'],
  ["a scratch row out of order", edited(TOPDOWN, 2, (e) => { e.row = 2; }), 2,
    "scratch row 2 made where the next is 1"],
  ["a release of the array", edited(TOPDOWN, 9, (e) => { e.row = 0; }), 9,
    "a release of row 0, which is not a scratch row live"],
  ["a release twice", edited(TOPDOWN, 10, (e) => { e.row = 2; }), 10,
    "a release of row 2, which is not a scratch row live"],
  ["a row still live at the end", edited(TOPDOWN, 10, () => null), 10,
    '"after" while S1 is still live'],
  ["an after the operations do not leave", edited(LOMUTO, 7, (e) => { e.array = [1, 3, 2]; }),
    7, '"after" is [ 1 , 3 , 2 ], but the steps leave [ 1 , 2 , 3 ]'],
  ["counts the operations do not make",
    edited(ONE_BUFFER, 19, (e) => { e.scratch_peak = 4; }), 19,
    "scratch_peak is 4, but the steps make 3"],
  ["a count missing", edited(LOMUTO, 8, (e) => { delete e.local_copies; }), 8,
    '"counts" without its "local_copies" field'],
  ["an event of the library's", inserted(LOMUTO, 2, INSERTION.split("\n")[1]), 2,
    'a lab sort\'s trace has no "start" event'],
  ["a library trace named by a lab sort's name", edited(LOMUTO, 1, (e) => { e.steps = true; }),
    1, 'unknown sort "lomuto"'],
  ["a lab trace beside one of another array", LOMUTO + TOPDOWN, 9,
    "this trace sorts [ 2 , 1 ], not the array of the trace before it, [ 3 , 1 , 2 ]"],
  ["a lab sort twice", LOMUTO + LOMUTO, 9, "a second trace of lomuto: each sort plays once"],
];

for (const [what, text, line, reason] of MALFORMED) {
  test(`a lab trace with ${what} is refused at line ${line}`, () => {
    assert.throws(() => readTraces(text), (e) => {
      assert.ok(e instanceof TraceError, e);
      assert.equal(e.line, line);
      assert.ok(e.message.includes(reason), e.message);
      return true;
    });
  });
}

// The events between "before" and "after" of a trace's text.
function operations(text) {
  const events = lines(text).map((l) => JSON.parse(l));
  const names = events.map((e) => e.event);
  return events.slice(names.indexOf("before") + 1, names.indexOf("after"));
}

// What a player shows: the array, the rows live and the local.
function state(p) {
  return JSON.stringify({ rows: p.rows.map((r) => (r === null ? null : Array.from(r))),
    local: p.local, count: Array.from(p.count) });
}

const KINDS = { compare: COMPARE, exchange: EXCHANGE, write: WRITE, scratch: SCRATCH,
  release: RELEASE };
const GOOD = [["topdown_merge", TOPDOWN], ["lomuto", LOMUTO], ["one_buffer_merge", ONE_BUFFER]];

for (const [sort, text] of GOOD) {
  test(`a ${sort} trace reads into a step for each operation, with its counts`, () => {
    const [trace] = readTraces(text);
    const ops = operations(text);
    assert.equal(trace.sort, null);
    assert.equal(trace.sortName, sort);
    // Each operation a step, then the end.
    assert.deepEqual(Array.from(trace.kind), [...ops.map((e) => KINDS[e.event]), AFTER]);
    assert.deepEqual(trace.countNames, COUNTS);
    const final = JSON.parse(lines(text).at(-1));
    assert.equal(trace.counts.comparisons, final.comparisons);
    assert.equal(trace.origin === null, !text.startsWith('{"event":"seed"'));
  });

  test(`a ${sort} trace plays to its end and back through the same states`, () => {
    const [trace] = readTraces(text);
    const p = new Player(trace);
    const seen = [state(p)];
    for (let k = 1; k <= trace.steps; ++k) {
      p.goTo(k);
      seen.push(state(p));
    }
    const final = JSON.parse(lines(text).at(-1));
    const after = JSON.parse(lines(text).at(-2));
    assert.deepEqual(Array.from(p.A), after.array);
    assert.deepEqual(p.rows.slice(1).filter((r) => r !== null), []);
    assert.deepEqual(Array.from(p.count), COUNTS.map((name) => final[name]));
    for (let k = trace.steps; k >= 0; --k) {
      p.goTo(k);
      assert.equal(state(p), seen[k], `step ${k}`);
    }
    // And at once, from either end.
    p.goTo(trace.steps);
    assert.equal(state(p), seen[trace.steps]);
    p.goTo(0);
    assert.equal(state(p), seen[0]);
  });
}

test("a step says what it changed: the places written, the rows, the local, the counts", () => {
  const [trace] = readTraces(TOPDOWN);
  const p = new Player(trace);
  const cases = [
    // [to step, the elements written, the cells written, rows made or released, local,
    // counts changed]
    [1, [], [], true, false, ["allocations", "scratch_peak"]],
    [4, [], [[1, 0], [2, 0]], true, false, ["allocations", "scratch_peak", "scratch_in"]],
    [6, [0], [], false, false, ["comparisons", "scratch_out"]],
    [8, [1], [], true, false, ["scratch_out"]],
    [0, [1, 0], [[2, 0], [1, 0]], true, false,
      ["scratch_out", "comparisons", "scratch_in", "allocations", "scratch_peak"]],
  ];
  for (const [to, elements, cells, rows, local, counts] of cases) {
    const p0 = p.at;
    const changes = p.goTo(to);
    const message = `from ${p0} to ${to}`;
    assert.deepEqual([...changes.elements], elements, message);
    assert.deepEqual(changes.cells, cells, message);
    assert.equal(changes.rows, rows, message);
    assert.equal(changes.local, local, message);
    assert.deepEqual([...changes.counts].map((c) => COUNTS[c]).sort(), counts.sort(), message);
  }
  const [lomuto] = readTraces(LOMUTO);
  const q = new Player(lomuto);
  assert.equal(q.goTo(1).local, true);
  assert.equal(q.local, 2);
  q.goTo(0);
  assert.ok(Number.isNaN(q.local));
});

// A dual-pivot partition's locals, which the trace does not tell apart: the pivots 3 and 5
// copied out, then A[2] = 1 compared with the first.
const TWO_LOCALS = `{"event":"before","sort":"dual","steps":true,"array":[3,4,1,5],"format":2}
{"event":"write","to":{"row":"local"},"from":{"row":0,"index":0},"value":3}
{"event":"write","to":{"row":"local"},"from":{"row":0,"index":3},"value":5}
{"event":"compare","a":{"row":0,"index":2,"value":1},"b":{"row":"local","value":3},"relation":"<","outcome":true}
{"event":"exchange","a":{"row":0,"index":2,"value":1},"b":{"row":"local","value":3}}
{"event":"after","array":[3,4,3,5]}
{"event":"counts","sort":"dual","comparisons":1,"exchanges":1,"writes":0,"scratch_in":0,"scratch_out":0,"local_copies":2,"allocations":0,"scratch_peak":0}
`;

test("a step that speaks of two locals shows both, in its operands' order", () => {
  const text = TWO_LOCALS.replace('{"event":"compare","a":{"row":0,"index":2,"value":1},' +
    '"b":{"row":"local","value":3},"relation":"<","outcome":true}', '{"event":"compare",' +
    '"a":{"row":"local","value":3},"b":{"row":"local","value":5},"relation":"<","outcome":true}');
  const [trace] = readTraces(text);
  const p = new Player(trace);
  const seen = [1, 2, 3, 4, 3, 0].map((k) => (p.goTo(k), p.locals.map(String)));
  assert.deepEqual(seen, [["3", "NaN"], ["5", "NaN"], ["3", "5"], ["1", "NaN"], ["3", "5"],
    ["NaN", "NaN"]]);
});

test("the local shows the value of the local each step speaks of, and back", () => {
  const [trace] = readTraces(TWO_LOCALS);
  const p = new Player(trace);
  // Written 3, written 5, compared as 3, exchanged with A[2] to hold 1; back the same way.
  const seen = [1, 2, 3, 4].map((k) => (p.goTo(k), p.local));
  assert.deepEqual(seen, [3, 5, 3, 1]);
  assert.deepEqual([3, 2, 1].map((k) => (p.goTo(k), p.local)), [3, 5, 3]);
});

test("a lab trace stands beside the library's, each on the race's clock of comparisons", () => {
  const traces = readTraces(INSERTION + LOMUTO);
  assert.deepEqual(traces.map((t) => t.sortName), ["insertion", "lomuto"]);
  const clock = new Clock(traces);
  // Lomuto's: up to its first comparison, its second, then its two exchanges and its end; the
  // insertion's three comparisons, then its last key's landing, end and the trace's.
  assert.equal(clock.ticks, 4);
  assert.deepEqual([0, 1, 2, 3, 4].map((t) => clock.stepAt(1, t)), [0, 2, 3, 6, 6]);
  assert.deepEqual([0, 1, 2, 3, 4].map((t) => clock.stepAt(0, t)), [0, 2, 7, 9, 12]);
  assert.equal(outcome(traces, clock), "Finished: lomuto at step 3, then insertion at step 4. " +
    "Comparisons: lomuto 2, insertion 3 (1.50 times the fewest).");
});

// Which count a copy adds to, as the counted run counts it: into a scratch row from anywhere,
// another row or its own included; else out of one; else into the array or into a local.
// [where to, where from, the count].
const COPIES = [
  ["S1", "S2", "scratch_in"],
  ["S1", "S1", "scratch_in"],
  ["S1", "A", "scratch_in"],
  ["S1", "local", "scratch_in"],
  ["A", "S1", "scratch_out"],
  ["local", "S2", "scratch_out"],
  ["A", "A", "writes"],
  ["A", "local", "writes"],
  ["local", "A", "local_copies"],
  ["local", "local", "local_copies"],
];

test("a copy counts by where it goes and where it comes from", () => {
  // The array [5], and two scratch rows of one element, 0 to start.
  const places = { A: { row: 0, index: 0 }, S1: { row: 1, index: 0 }, S2: { row: 2, index: 0 },
    local: { row: "local" } };
  const held = { A: 5, S1: 0, S2: 0, local: 0 };
  for (const [to, from, count] of COPIES) {
    const replay = new Replay("copies", [5]);
    replay.step({ event: "scratch", row: 1, size: 1 }, 2);
    replay.step({ event: "scratch", row: 2, size: 1 }, 3);
    const before = Array.from(replay.count);
    replay.step({ event: "write", to: places[to], from: places[from], value: held[from] }, 4);
    const added = COUNTS.filter((_, c) => replay.count[c] !== before[c]);
    assert.deepEqual(added, [count], `${from} to ${to}`);
    assert.equal(replay.count[COUNTS.indexOf(count)], before[COUNTS.indexOf(count)] + 1);
  }
});
