// The library's traces as sortbench-trace wrote them before the one language of events: each
// step an event of its sort's own (a partition's comparisons and exchanges, a merge's takes and
// rests, an insertion's shifts), read and put into the language, so that they play as any trace
// does. A lab sort's trace of then is the language already, without its version. No page
// element here: Node loads it too.

import { TraceError, checkFields, checkRange } from "./trace_format.js";

// Each sort's events of then, and their fields.
const CALL = { stack: "index", first: "index", size: "index" };
const PART = { depth: "index", first: "index", size: "index" };
const RUNS = { ...PART, middle: "index" };
const KEY = { first: "index", size: "index" };
const STEPS = {
  quicksort: {
    call: CALL, return: CALL,
    start: { ...PART, pivot: "value" },
    compare: { ...PART, i: "index", j: "index", value: "value", pivot: "value",
      outcome: ["<=", ">"] },
    exchange: { ...PART, i: "index", j: "index", self: "boolean", places_pivot: "boolean" },
    partition: { ...PART, pivot: "value", middle: "index", range: "values" },
  },
  merge: {
    call: CALL, return: CALL,
    start: { ...RUNS, left: "values", right: "values" },
    take: { ...RUNS, side: ["L", "R"], from: "index", to: "index", value: "value" },
    rest: { ...RUNS, side: ["L", "R"], from: "index", to: "index", count: "index" },
    merge: { ...RUNS, left: "values", right: "values", sides: "string", range: "values" },
  },
  insertion: {
    start: { ...KEY, key: "value", from: "index" },
    compare: { ...KEY, j: "index", value: "value", key: "value", outcome: [">", "<="] },
    shift: { ...KEY, from: "index", to: "index", value: "value" },
    insertion: { ...KEY, key: "value", from: "index", to: "index", shifted: "values",
      range: "values" },
  },
};
const WORK = { quicksort: "partition", merge: "merge", insertion: "key" };

const local = (value) => ({ row: "local", value });
const at = (row, index, value) => ({ row, index, value });

// Puts one sort's events of then into the language, checking each against the work under way
// and the rows it reads (rows(): the replay's rows, the array first).
class Earlier {
  constructor(sortName, rows) {
    this.sortName = sortName;
    this.rows = rows;
    this.unit = null;
    this.made = 0; // scratch rows made
  }

  fail(line, reason) {
    throw new TraceError(line, reason);
  }

  // The events in the language that ev of then makes.
  convert(ev, line) {
    const fields = STEPS[this.sortName][ev.event];
    if (fields === undefined) {
      this.fail(line, `a ${this.sortName} trace has no "${ev.event}" event`);
    }
    checkFields(ev, fields, line);
    if (ev.event === "call" || ev.event === "return") {
      return [ev];
    }
    const method = `${ev.event}_${this.sortName}`;
    return this[method in this ? method : ev.event](ev, line);
  }

  // Checks that ev belongs to the work under way.
  inUnit(ev, line) {
    const u = this.unit;
    if (u === null) {
      this.fail(line, `"${ev.event}" outside any ${WORK[this.sortName]}`);
    }
    for (const name of ["depth", "first", "middle", "size"]) {
      if (name in ev && u[name] !== undefined && ev[name] !== u[name]) {
        this.fail(line, `"${ev.event}" with ${name} ${ev[name]} in the ` +
          `${WORK[this.sortName]} [${u.first}, ${u.size}) of ${name} ${u[name]}`);
      }
    }
    return u;
  }

  inside(k, first, size, what, line) {
    if (k < first || k >= size) {
      this.fail(line, `${what} ${k} is outside [${first}, ${size})`);
    }
  }

  start(ev, line) {
    checkRange(ev, this.rows()[0].length, line);
    this.unit = { ...ev };
    return [ev];
  }

  compare_quicksort(ev, line) {
    const u = this.inUnit(ev, line);
    this.inside(ev.j, u.first, u.size - 1, "j", line);
    this.inside(ev.i, u.first, ev.j + 1, "i", line);
    if (ev.pivot !== u.pivot) {
      this.fail(line, `pivot ${ev.pivot} in a partition of pivot ${u.pivot}`);
    }
    return [{ event: "compare", a: at(0, ev.j, ev.value), b: local(ev.pivot), relation: "<=",
      outcome: ev.outcome === "<=", marks: { i: ev.i, j: ev.j } }];
  }

  exchange(ev, line) {
    const u = this.inUnit(ev, line);
    this.inside(ev.i, u.first, u.size, "i", line);
    this.inside(ev.j, u.first, u.size, "j", line);
    if (ev.self !== (ev.i === ev.j)) {
      this.fail(line, `"self" is ${ev.self} for A[${ev.i}] and A[${ev.j}]`);
    }
    const A = this.rows()[0];
    return [{ event: "exchange", a: at(0, ev.i, A[ev.i]), b: at(0, ev.j, A[ev.j]),
      marks: { i: ev.i, j: ev.j } }];
  }

  partition(ev, line) {
    this.inUnit(ev, line);
    this.unit = null;
    return [{ ...ev, marks: { i: null, j: null } }];
  }

  // A merge: its runs copied to the buffers L and R, two scratch rows, before it merges.
  start_merge(ev, line) {
    this.start(ev, line);
    const A = this.rows()[0];
    const runs = [A.subarray(ev.first, ev.middle), A.subarray(ev.middle, ev.size)];
    if (!runs.every((run, s) => run.every((x, k) => x === [ev.left, ev.right][s][k]))) {
      this.fail(line, `the runs [ ${ev.left.join(" , ")} ] and [ ${ev.right.join(" , ")} ] are ` +
        `not A[${ev.first}, ${ev.middle}) and A[${ev.middle}, ${ev.size})`);
    }
    const u = Object.assign(this.unit, { L: ++this.made, R: ++this.made, heads: [0, 0],
      out: ev.first, sides: "" });
    const out = [ev, { event: "scratch", row: u.L, size: runs[0].length, name: "L" },
      { event: "scratch", row: u.R, size: runs[1].length, name: "R" }];
    runs.forEach((run, s) => run.forEach((x, k) => out.push({ event: "write",
      to: { row: s === 0 ? u.L : u.R, index: k }, from: { row: 0, index: ev.first +
        s * runs[0].length + k }, value: x })));
    return out;
  }

  // The heads of a take or a rest, checked to be the runs' heads and the next place.
  moved(ev, line, count) {
    const u = this.inUnit(ev, line);
    const side = ev.side === "L" ? 0 : 1;
    if (ev.from !== u.heads[side] || ev.to !== u.out) {
      this.fail(line, `${ev.event} of ${ev.side}[${ev.from}] to ${ev.to}, but the head of ` +
        `${ev.side} is ${ev.side}[${u.heads[side]}] and the next place ${u.out}`);
    }
    const row = this.rows()[side === 0 ? u.L : u.R];
    if (ev.from + count > row.length) {
      this.fail(line, `${ev.side} has ${row.length - ev.from} elements left, not ${count}`);
    }
    const out = Array.from({ length: count }, (_, k) => ({ event: "write",
      to: { row: 0, index: ev.to + k }, from: { row: side === 0 ? u.L : u.R,
        index: ev.from + k }, value: row[ev.from + k] }));
    u.heads[side] += count;
    u.out += count;
    u.sides += ev.side.repeat(count);
    return [side, out];
  }

  take(ev, line) {
    const u = this.inUnit(ev, line);
    const rows = this.rows();
    const [L, R] = [rows[u.L], rows[u.R]];
    if (u.heads[ev.side === "L" ? 1 : 0] >= (ev.side === "L" ? R : L).length) {
      this.fail(line, `a take from ${ev.side} once the other run is used up`);
    }
    const [hl, hr] = u.heads;
    const [, out] = this.moved(ev, line, 1);
    out[0].value = ev.value;
    return [{ event: "compare", a: at(u.L, hl, L[hl]), b: at(u.R, hr, R[hr]), relation: "<",
      outcome: ev.side === "L" }, ...out];
  }

  rest(ev, line) {
    return this.moved(ev, line, ev.count)[1];
  }

  merge(ev, line) {
    const u = this.inUnit(ev, line);
    if (u.out !== ev.size) {
      this.fail(line, `the merge ends with ${ev.size - u.out} elements not written`);
    }
    if (ev.sides !== u.sides) {
      this.fail(line, `"sides" is "${ev.sides}", but the steps took "${u.sides}"`);
    }
    this.unit = null;
    return [ev, { event: "release", row: u.L }, { event: "release", row: u.R }];
  }

  // A key: lifted out into the local cle, the hole where it was marked j, as the code names it.
  start_insertion(ev, line) {
    if (ev.first !== 0 || ev.size !== ev.from + 1 || ev.from >= this.rows()[0].length) {
      this.fail(line, `a key from ${ev.from} with the range [${ev.first}, ${ev.size})`);
    }
    this.start(ev, line);
    this.unit.hole = ev.from;
    return [{ ...ev, marks: { j: ev.from } }];
  }

  compare_insertion(ev, line) {
    const u = this.inUnit(ev, line);
    if (ev.j + 1 !== u.hole || ev.key !== u.key) {
      this.fail(line, `a comparison with A[${ev.j}] while the hole is at ${u.hole}`);
    }
    return [{ event: "compare", a: local(ev.key), b: at(0, ev.j, ev.value), relation: "<",
      outcome: ev.outcome === ">" }];
  }

  shift(ev, line) {
    const u = this.inUnit(ev, line);
    if (ev.to !== u.hole || ev.from + 1 !== ev.to) {
      this.fail(line, `a shift of A[${ev.from}] to ${ev.to} while the hole is at ${u.hole}`);
    }
    u.hole = ev.from;
    return [{ event: "write", to: { row: 0, index: ev.to }, from: { row: 0, index: ev.from },
      value: ev.value, marks: { j: ev.from } }];
  }

  insertion(ev, line) {
    const u = this.inUnit(ev, line);
    if (ev.to !== u.hole || ev.from !== u.from || ev.key !== u.key) {
      this.fail(line, `the key ${ev.key} from ${ev.from} lands at ${ev.to}, but the ` +
        `hole is at ${u.hole}`);
    }
    this.unit = null;
    return [{ event: "write", to: { row: 0, index: ev.to }, from: { row: "local" },
      value: ev.key }, { ...ev, marks: { j: null } }];
  }
}

export { Earlier };
