// Reads a lab sort's trace: every operation of its counted run, each comparison with the places
// it compares, each write with its place and value, each exchange, each scratch row made and
// released. The operations are replayed on the array and the rows, each checked against what
// the replay holds, and kept as steps to play. No page element here: Node loads it too.

import { COMPARE, EXCHANGE, TraceError, checkFields, show, same, brief } from "./trace_format.js";

// The steps a lab trace adds to those of trace_format.js: a comparison and an exchange are
// theirs, so that the clock of race.js counts a lab sort's comparisons as the library's.
const WRITE = 9;
const SCRATCH = 10;
const RELEASE = 11;

// The row of a local, a value held in a variable of the sort: the trace does not say which.
const LOCAL = -1;

// The scratch elements the page holds: those of the rows live at once, drawn a cell each,
// and those of every row made, kept to play the trace back (8 bytes each). A sort of the
// 1,000 elements a trace sorts at most needs far fewer; past them, a line of the file could
// ask the page for gigabytes.
const MOST_LIVE = 100000;
const MOST_MADE = 10000000;

// The counts, as sortbench-counts names them; which count a copy adds to goes by its places.
const COUNTS = ["comparisons", "exchanges", "writes", "scratch_in", "scratch_out",
  "local_copies", "allocations", "scratch_peak"];
const [COMPARISONS, EXCHANGES, WRITES, SCRATCH_IN, SCRATCH_OUT, LOCAL_COPIES, ALLOCATIONS,
  PEAK] = COUNTS.keys();

// Each relation, what it says in words, and what it gives.
const RELATIONS = {
  "<": ["less than", (a, b) => a < b],
  "<=": ["less than or equal to", (a, b) => a <= b],
  ">": ["greater than", (a, b) => a > b],
  ">=": ["greater than or equal to", (a, b) => a >= b],
  "==": ["equal to", (a, b) => a === b],
  "!=": ["not equal to", (a, b) => a !== b],
};

// Each event's fields but its places, which LabReplay.place reads.
const PLACE = { row: "index", index: "index" };
const OPERAND = { row: "index", index: "index", value: "value" };
const EVENTS = {
  compare: { relation: Object.keys(RELATIONS), outcome: "boolean" },
  write: { value: "value" },
  exchange: {},
  scratch: { row: "index", size: "index" },
  release: { row: "index" },
};

// A lab sort's name: lower case letters, digits and _, from a letter.
function isLabName(name) {
  return typeof name === "string" && /^[a-z][a-z0-9_]*$/.test(name);
}

// A place as the page names it: A[i], S1[i], local.
function placeName(p) {
  if (p.row === LOCAL) {
    return "local";
  }
  return `${p.row === 0 ? "A" : `S${p.row}`}[${p.index}]`;
}

// The rows replayed so far, and each operation kept as a step that says what it changed.
class LabReplay {
  // Starts the replay of the lab sort named name on array.
  constructor(name, array) {
    this.sortName = name;
    this.before = Float64Array.from(array);
    this.rows = [Float64Array.from(array)]; // null once released
    this.local = null; // the value a local last held, as far as the trace shows
    this.live = 0; // scratch elements live
    this.made = 0; // scratch elements of every row made
    this.liveRows = 0;
    this.mostRows = 0; // the most scratch rows live at once, for the picture to keep room
    this.usesLocal = false; // whether any operation has a local place
    this.count = new Float64Array(COUNTS.length);
    this.ops = [];
    this.kind = [];
  }

  fail(line, reason) {
    throw new TraceError(line, reason);
  }

  // The place that field p of ev gives, checked to be one: a live row's index, or a local.
  place(ev, name, line, withValue) {
    const p = ev[name];
    if (!(name in ev)) {
      this.fail(line, `"${ev.event}" without its "${name}" field`);
    }
    if (typeof p !== "object" || p === null || Array.isArray(p)) {
      this.fail(line, `"${ev.event}": "${name}" is ${brief(p)}, not a place`);
    }
    const where = `"${ev.event}": "${name}"`;
    if (p.row === "local") {
      this.usesLocal = true;
      if (withValue) {
        checkFields({ event: `${ev.event}": "${name}`, ...p }, { value: "value" }, line);
      }
      return { row: LOCAL, index: 0, value: p.value };
    }
    checkFields({ event: `${ev.event}": "${name}`, ...p }, withValue ? OPERAND : PLACE, line);
    if (p.row >= this.rows.length) {
      this.fail(line, `${where} is in row ${p.row}, which was never made`);
    }
    const row = this.rows[p.row];
    if (row === null) {
      this.fail(line, `${where} is in S${p.row}, which was released`);
    }
    if (p.index >= row.length) {
      this.fail(line, `${where}: index ${p.index} is outside ${p.row === 0 ? "the array" :
        `S${p.row}`} of ${row.length} elements`);
    }
    return { row: p.row, index: p.index, value: p.value };
  }

  valueAt(p) {
    return p.row === LOCAL ? this.local : this.rows[p.row][p.index];
  }

  // Checks that operand p holds the value the replay has there; a local's is not known.
  holds(p, line) {
    if (p.row !== LOCAL && this.valueAt(p) !== p.value) {
      this.fail(line, `${placeName(p)} is ${this.valueAt(p)}, not ${p.value}`);
    }
  }

  // Sets place p to value, keeping the old one in op to take it back.
  set(op, p, value) {
    op.sets.push([p.row, p.index, p.row === LOCAL ? this.local : this.valueAt(p), value]);
    if (p.row === LOCAL) {
      this.local = value;
    } else {
      this.rows[p.row][p.index] = value;
    }
  }

  add(op, c, delta) {
    op.counts.push([c, this.count[c], this.count[c] + delta]);
    this.count[c] += delta;
  }

  // Checks the operation ev, its event one of EVENTS, replays it and keeps it.
  step(ev, line) {
    const fields = EVENTS[ev.event];
    if (fields === undefined) {
      this.fail(line, `a lab sort's trace has no "${ev.event}" event`);
    }
    checkFields(ev, fields, line);
    const op = { line, sets: [], counts: [] };
    const kind = this[ev.event](ev, line, op);
    this.ops.push(op);
    this.kind.push(kind);
  }

  compare(ev, line, op) {
    const a = this.place(ev, "a", line, true);
    const b = this.place(ev, "b", line, true);
    this.holds(a, line);
    this.holds(b, line);
    const [words, holds] = RELATIONS[ev.relation];
    if (holds(a.value, b.value) !== ev.outcome) {
      this.fail(line, `${a.value} ${ev.relation} ${b.value} is ${!ev.outcome}, not ` +
        `${ev.outcome}`);
    }
    Object.assign(op, { a, b, relation: ev.relation, words, outcome: ev.outcome });
    this.add(op, COMPARISONS, 1);
    return COMPARE;
  }

  write(ev, line, op) {
    const to = this.place(ev, "to", line, false);
    const from = this.place(ev, "from", line, false);
    if (from.row !== LOCAL && this.valueAt(from) !== ev.value) {
      this.fail(line, `a write of ${ev.value} from ${placeName(from)}, which holds ` +
        this.valueAt(from));
    }
    Object.assign(op, { a: to, b: from, value: ev.value });
    this.set(op, to, ev.value);
    // As the counted run counts it: into scratch, else out of it, else by where it goes.
    const c = to.row > 0 ? SCRATCH_IN : from.row > 0 ? SCRATCH_OUT :
      to.row === 0 ? WRITES : LOCAL_COPIES;
    this.add(op, c, 1);
    return WRITE;
  }

  exchange(ev, line, op) {
    const a = this.place(ev, "a", line, true);
    const b = this.place(ev, "b", line, true);
    this.holds(a, line);
    this.holds(b, line);
    Object.assign(op, { a, b });
    this.set(op, a, b.value);
    this.set(op, b, a.value);
    this.add(op, EXCHANGES, 1);
    return EXCHANGE;
  }

  scratch(ev, line, op) {
    if (ev.row !== this.rows.length) {
      this.fail(line, `scratch row ${ev.row} made where the next is ${this.rows.length}`);
    }
    const row = `scratch row ${ev.row} of ${ev.size} elements`;
    if (ev.size > MOST_LIVE - this.live) {
      this.fail(line, `${row}: with it ${this.live + ev.size} would be live at once, and the ` +
        `page draws at most ${MOST_LIVE}`);
    }
    if (ev.size > MOST_MADE - this.made) {
      this.fail(line, `${row}: with it the rows made would hold ${this.made + ev.size}, and ` +
        `the page keeps at most ${MOST_MADE} to play back`);
    }
    this.made += ev.size;
    // A row's elements start at 0.
    this.rows.push(new Float64Array(ev.size));
    this.live += ev.size;
    this.mostRows = Math.max(this.mostRows, ++this.liveRows);
    Object.assign(op, { row: ev.row, size: ev.size });
    this.add(op, ALLOCATIONS, 1);
    if (this.live > this.count[PEAK]) {
      this.add(op, PEAK, this.live - this.count[PEAK]);
    }
    return SCRATCH;
  }

  release(ev, line, op) {
    if (ev.row === 0 || ev.row >= this.rows.length || this.rows[ev.row] === null) {
      this.fail(line, `a release of row ${ev.row}, which is not a scratch row live`);
    }
    // Kept, to be drawn again on the way back.
    Object.assign(op, { row: ev.row, size: this.rows[ev.row].length,
      values: this.rows[ev.row] });
    this.live -= this.rows[ev.row].length;
    --this.liveRows;
    this.rows[ev.row] = null;
    return RELEASE;
  }

  // Checks "after": the array the operations leave, every scratch row released.
  after(ev, line) {
    if (!same(ev.array, this.rows[0])) {
      this.fail(line, `"after" is ${show(ev.array)}, but the operations leave ` +
        show(this.rows[0]));
    }
    const left = this.rows.findIndex((r, k) => k > 0 && r !== null);
    if (left > 0) {
      this.fail(line, `"after" while S${left} is still live`);
    }
  }

  // Checks "counts" against the operations replayed.
  counts(ev, line) {
    COUNTS.forEach((name, c) => {
      checkFields(ev, { [name]: "index" }, line);
      if (ev[name] !== this.count[c]) {
        this.fail(line, `${name} is ${ev[name]}, but the operations make ${this.count[c]}`);
      }
    });
  }

  // The trace read, as the page plays it.
  packed(origin, finalCounts) {
    let low = 0;
    let high = 0;
    for (const x of this.before) {
      low = Math.min(low, x);
      high = Math.max(high, x);
    }
    return { lab: true, sortName: this.sortName, sort: { counts: COUNTS }, origin,
      before: this.before, n: this.before.length, steps: this.ops.length,
      kind: Uint8Array.from(this.kind), ops: this.ops, frames: [], units: [],
      counts: finalCounts, low, high, mostRows: this.mostRows, usesLocal: this.usesLocal };
  }
}

// The events of a lab sort's operations, by name.
const LAB_EVENTS = new Set(Object.keys(EVENTS));

export { LabReplay, WRITE, SCRATCH, RELEASE, LOCAL, COUNTS, RELATIONS, MOST_LIVE, MOST_MADE,
  LAB_EVENTS, isLabName, placeName };
