// Replays a trace's events on the array and the scratch rows they start from, checking each
// against them, and keeps every step as what it changes: the places written (the array, a row,
// the local), the counts, the rows made and released, the elements found in their final place
// or coloured by the row they came from, the marks. One replay for every sort: a library sort's
// structure (its calls and its partitions, merges or keys) comes as annotations, which it checks
// too. No page element here: Node loads it too.

import { COMPARE, WRITE, EXCHANGE, SCRATCH, CALL, START, END, AFTER, LOCAL,
  RELATIONS, RELATION_NAMES, LAB_COUNTS, SORTS, EVENTS, STARTS, TraceError, checkFields, show,
  same, brief } from "./trace_format.js";
import { Structure } from "./structure.js";

// The scratch elements the page holds: those of the rows live at once, drawn a cell each,
// and those of every row made, kept to play the trace back (8 bytes each). A sort of the
// 1,000 elements a trace sorts needs far fewer; past them, a line of the file could ask the
// page for gigabytes. And the marks a trace may name.
const MOST_LIVE = 100000;
const MOST_MADE = 10000000;
const MOST_MARKS = 8;

// How each count follows the steps, by its name: from its value before step s to after.
const tally = (test) => (c, s) => c + (test(s) ? 1 : 0);
const written = (to, from) => (s) => s.kind === WRITE && to(s.to.row) && from(s.from.row);
const [ARRAY, SCRATCH_ROW, ANY, NOT_SCRATCH] = [(r) => r === 0, (r) => r > 0, () => true,
  (r) => r <= 0];
const ends = (unit) => (s) => s.kind === END && s.unit.kind === unit;
const RULES = {
  comparisons: tally((s) => s.kind === COMPARE),
  exchanges: tally((s) => s.kind === EXCHANGE),
  writes: tally(written(ARRAY, NOT_SCRATCH)),
  shifts: tally(written(ARRAY, ARRAY)),
  scratch_in: tally(written(SCRATCH_ROW, ANY)),
  copies: tally(written(SCRATCH_ROW, ANY)),
  scratch_out: tally(written(NOT_SCRATCH, SCRATCH_ROW)),
  local_copies: tally(written((r) => r === LOCAL, NOT_SCRATCH)),
  allocations: tally((s) => s.kind === SCRATCH),
  scratch_peak: (c, s) => Math.max(c, s.live),
  partitions: tally(ends("partition")),
  partition_depth: (c, s) => (ends("partition")(s) ? Math.max(c, s.unit.depth) : c),
  stack_depth: (c, s) => (s.kind === CALL ? Math.max(c, s.ev.stack) : c),
  merges: tally(ends("merge")),
};

// A place as the page names it: A[i], L[i], S1[i], local.
function placeName(p, names) {
  return p.row === LOCAL ? "local" : `${names[p.row]}[${p.index}]`;
}

// Lists of what each step changes, one entry per change, with the offset of each step's first.
const changeList = (...fields) => Object.fromEntries([["off", [0]],
  ...fields.map((f) => [f, []])]);

class Replay extends Structure {
  // Starts the replay of the sort named sortName, the library's or a lab sort, on array.
  constructor(sortName, array) {
    super();
    this.sortName = sortName;
    this.sort = Object.hasOwn(SORTS, sortName) ? SORTS[sortName] : null;
    this.countNames = this.sort === null ? LAB_COUNTS : this.sort.counts;
    this.rules = this.countNames.map((name) => RULES[name]);
    this.before = Float64Array.from(array);
    this.n = array.length;
    this.rows = [Float64Array.from(array)]; // each row by its number, null once released
    this.names = ["A"];
    // The values of the locals the last step that touched one spoke of, in its operands'
    // order (a comparison of two locals speaks of two), NaN for none.
    this.locals = [NaN, NaN];
    this.usesLocal = false;
    this.live = 0; // scratch elements live, and of every row made
    this.made = 0;
    this.liveRows = 0;
    this.mostRows = 0; // the most scratch rows live at once, for the picture to keep room
    this.count = new Float64Array(this.countNames.length);
    this.markNames = [];
    this.mark = []; // each mark's index, -1 for none
    this.isFinal = new Uint8Array(this.n);
    this.run = new Uint8Array(this.n); // each element's colour, by the row it came from
    this.source = new Int32Array(this.n); // the row each element was last written from
    this.released = []; // each row's elements as it was released, to make it again going back
    this.steps = { kind: [], ctx: [], aRow: [], aIdx: [], aVal: [], bRow: [], bIdx: [],
      bVal: [], rel: [], code: [], lineOf: [] };
    this.sets = changeList("row", "idx", "old", "now");
    this.changes = changeList("at", "old", "now");
    this.finals = changeList("at");
    this.runs = changeList("at", "old", "now");
    this.marks = changeList("at", "old", "now");
  }

  fail(line, reason) {
    throw new TraceError(line, reason);
  }

  // Replays the event ev of line, checked against what came before it, as one step.
  step(ev, line) {
    const entry = Object.hasOwn(EVENTS, ev.event) ? EVENTS[ev.event] : undefined;
    if (entry === undefined || (entry[0] >= CALL && (this.sort === null ||
        (entry[0] === END && ev.event !== this.sort.unit)))) {
      this.fail(line, `a ${this.sort === null ? "lab sort's" : this.sortName} trace has no ` +
        `"${ev.event}" event`);
    }
    const kind = entry[0];
    checkFields(ev, kind === START ? STARTS[this.sortName] : entry[1], line);
    const s = { kind, ev, line, index: this.steps.kind.length, a: null, b: null, to: null,
      from: null, ctx: this.unit, unit: null, live: this.live };
    this[["compare", "write", "exchange", "scratch", "release", "enter", "leave", "begin",
      "end"][kind]](s);
    if (Object.hasOwn(ev, "marks")) {
      this.setMarks(ev.marks, line);
    }
    s.live = this.live;
    this.keep(s);
  }

  // Keeps step s: its kind, its operands, its counts, and where each list of changes is.
  keep(s) {
    const t = this.steps;
    const a = s.a ?? s.to;
    const b = s.b ?? s.from;
    t.kind.push(s.kind);
    t.ctx.push(s.ctx);
    t.aRow.push(a ? a.row : 0);
    t.aIdx.push(a ? a.index : 0);
    t.aVal.push(a ? a.value : 0);
    t.bRow.push(b ? b.row : 0);
    t.bIdx.push(b ? b.index : 0);
    t.bVal.push(b ? b.value : 0);
    t.rel.push(s.kind === COMPARE ? RELATION_NAMES.indexOf(s.ev.relation) * 2 +
      (s.ev.outcome ? 1 : 0) : 0);
    t.code.push(Number.isSafeInteger(s.ev.line) ? s.ev.line : 0);
    t.lineOf.push(s.line);
    this.countStep(s);
    for (const list of [this.sets, this.changes, this.finals, this.runs, this.marks]) {
      list.off.push(list[Object.keys(list)[1]].length);
    }
  }

  countStep(s) {
    this.rules.forEach((rule, c) => {
      const now = rule(this.count[c], s);
      if (now !== this.count[c]) {
        this.changes.at.push(c);
        this.changes.old.push(this.count[c]);
        this.changes.now.push(now);
        this.count[c] = now;
      }
    });
  }

  // The place that field `name` of ev gives, checked to be one: a live row's index, or a
  // local; with its value when withValue.
  place(s, name, withValue) {
    const { ev, line } = s;
    const p = ev[name];
    if (!Object.hasOwn(ev, name)) {
      this.fail(line, `"${ev.event}" without its "${name}" field`);
    }
    if (typeof p !== "object" || p === null || Array.isArray(p)) {
      this.fail(line, `"${ev.event}": "${name}" is ${brief(p)}, not a place`);
    }
    const what = `${ev.event}": "${name}`;
    if (p.row === "local") {
      this.usesLocal = true;
      if (withValue) {
        checkFields(p, { value: "value" }, line, what);
      }
      return { row: LOCAL, index: 0, value: p.value };
    }
    checkFields(p, withValue ? { row: "index", index: "index", value: "value" } :
      { row: "index", index: "index" }, line, what);
    const row = this.rows[p.row];
    if (row === undefined) {
      this.fail(line, `"${what}" is in row ${p.row}, which was never made`);
    }
    if (row === null) {
      this.fail(line, `"${what}" is in ${this.names[p.row]}, which was released`);
    }
    if (p.index >= row.length) {
      this.fail(line, `"${what}": index ${p.index} is outside ${p.row === 0 ? "the array" :
        this.names[p.row]} of ${row.length} elements`);
    }
    this.inWork(p, line);
    return { row: p.row, index: p.index, value: p.value };
  }

  // Checks that a place of the array is inside the range of the work under way, if any.
  inWork(p, line) {
    const u = this.units[this.unit];
    if (p.row === 0 && u !== undefined && (p.index < u.first || p.index >= u.size)) {
      this.fail(line, `A[${p.index}] is outside the ${u.kind} [${u.first}, ${u.size})`);
    }
  }

  valueAt(p) {
    return p.row === LOCAL ? this.locals[0] : this.rows[p.row][p.index];
  }

  // Checks that operand p holds the value the replay has there; a local's is not known.
  holds(p, line) {
    if (p.row !== LOCAL && this.valueAt(p) !== p.value) {
      this.fail(line, `${placeName(p, this.names)} is ${this.valueAt(p)}, not ${p.value}`);
    }
  }

  // Sets place p, an element or a row's cell, to value; an element takes the colour of the
  // scratch row it came from, if any.
  set(p, value, fromRow = 0) {
    this.keepSet(p.row, p.index, this.rows[p.row][p.index], value);
    this.rows[p.row][p.index] = value;
    if (p.row === 0) {
      this.colour(p.index, fromRow);
    }
  }

  keepSet(row, index, old, now) {
    this.sets.row.push(row);
    this.sets.idx.push(index);
    this.sets.old.push(old);
    this.sets.now.push(now);
  }

  // The locals step s spoke of hold values, in its operands' order: a step that touched none
  // leaves them as they were.
  speak(values) {
    if (values.length > 0) {
      [0, 1].forEach((k) => {
        const now = k < values.length ? values[k] : NaN;
        if (!Object.is(now, this.locals[k])) {
          this.keepSet(LOCAL, k, this.locals[k], now);
          this.locals[k] = now;
        }
      });
    }
  }

  // Gives element k the colour of the scratch row it was written from (1 for an odd row, as L
  // is, 2 for an even one), 0 for none.
  colour(k, row) {
    const now = row <= 0 ? 0 : 2 - (row % 2);
    this.source[k] = Math.max(row, 0);
    if (now !== this.run[k]) {
      this.runs.at.push(k);
      this.runs.old.push(this.run[k]);
      this.runs.now.push(now);
      this.run[k] = now;
    }
  }

  markFinal(k) {
    if (!this.isFinal[k]) {
      this.isFinal[k] = 1;
      this.finals.at.push(k);
    }
  }

  compare(s) {
    const { ev, line } = s;
    s.a = this.place(s, "a", true);
    s.b = this.place(s, "b", true);
    this.holds(s.a, line);
    this.holds(s.b, line);
    if (RELATIONS[ev.relation][1](s.a.value, s.b.value) !== ev.outcome) {
      this.fail(line, `${s.a.value} ${ev.relation} ${s.b.value} is ${!ev.outcome}, not ` +
        `${ev.outcome}`);
    }
    this.speak([s.a, s.b].filter((p) => p.row === LOCAL).map((p) => p.value));
  }

  write(s) {
    const { ev, line } = s;
    s.to = this.place(s, "to", false);
    s.from = this.place(s, "from", false);
    if (s.from.row !== LOCAL && this.valueAt(s.from) !== ev.value) {
      this.fail(line, `a write of ${ev.value} from ${placeName(s.from, this.names)}, which ` +
        `holds ${this.valueAt(s.from)}`);
    }
    s.to.value = ev.value;
    s.from.value = ev.value;
    if (s.to.row !== LOCAL) {
      this.set(s.to, ev.value, s.from.row);
    }
    this.speak([s.to, s.from].filter((p) => p.row === LOCAL).map(() => ev.value));
  }

  exchange(s) {
    s.a = this.place(s, "a", true);
    s.b = this.place(s, "b", true);
    this.holds(s.a, s.line);
    this.holds(s.b, s.line);
    const after = [[s.a, s.b.value], [s.b, s.a.value]];
    for (const [p, value] of after) {
      if (p.row !== LOCAL) {
        this.set(p, value);
      }
    }
    this.speak(after.filter(([p]) => p.row === LOCAL).map(([, value]) => value));
  }

  scratch(s) {
    const { ev, line } = s;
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
    const named = typeof ev.name === "string" && /^[A-Za-z][A-Za-z0-9_]{0,11}$/.test(ev.name);
    this.names.push(named ? ev.name : `S${ev.row}`);
    this.made += ev.size;
    this.rows.push(new Float64Array(ev.size)); // its elements start at 0
    this.live += ev.size;
    this.mostRows = Math.max(this.mostRows, ++this.liveRows);
    s.a = { row: ev.row, index: ev.size, value: 0 };
  }

  release(s) {
    const { ev, line } = s;
    if (ev.row === 0 || ev.row >= this.rows.length || this.rows[ev.row] === null) {
      this.fail(line, `a release of row ${ev.row}, which is not a scratch row live`);
    }
    this.released[ev.row] = this.rows[ev.row];
    this.live -= this.rows[ev.row].length;
    --this.liveRows;
    this.rows[ev.row] = null;
    // Its elements in the array lose its colour.
    this.source.forEach((row, k) => {
      if (row === ev.row) {
        this.colour(k, 0);
      }
    });
    s.a = { row: ev.row, index: this.released[ev.row].length, value: 0 };
  }

  // Sets the marks ev names, each an index of the array (its length for a bound past its
  // end) or null for none.
  setMarks(marks, line) {
    if (typeof marks !== "object" || marks === null || Array.isArray(marks)) {
      this.fail(line, `"marks" is ${brief(marks)}, not an object`);
    }
    for (const [name, index] of Object.entries(marks)) {
      let m = this.markNames.indexOf(name);
      if (m < 0) {
        if (this.markNames.length === MOST_MARKS || !/^[A-Za-z][A-Za-z0-9_]{0,11}$/.test(name)) {
          this.fail(line, `a mark named ${brief(name)}: a trace names at most ${MOST_MARKS}, ` +
            "each a letter and up to 11 letters, digits or _");
        }
        m = this.markNames.push(name) - 1;
        this.mark.push(-1);
      }
      if (index !== null && !(Number.isSafeInteger(index) && index >= 0 && index <= this.n)) {
        this.fail(line, `mark ${name} is ${brief(index)}, not an index of the array or null`);
      }
      const now = index === null ? -1 : index;
      if (now !== this.mark[m]) {
        this.marks.at.push(m);
        this.marks.old.push(this.mark[m]);
        this.marks.now.push(now);
        this.mark[m] = now;
      }
    }
  }

  // Checks "after": the array the steps leave, no call live, every scratch row released. The
  // end is a step of its own: every element in its final place, the marks gone.
  after(ev, line) {
    if (this.unit >= 0 || this.calls.length > 0) {
      this.fail(line, '"after" while a call is still under way');
    }
    const left = this.rows.findIndex((r, k) => k > 0 && r !== null);
    if (left > 0) {
      this.fail(line, `"after" while ${this.names[left]} is still live`);
    }
    if (!same(ev.array, this.rows[0])) {
      this.fail(line, `"after" is ${show(ev.array)}, but the steps leave ${show(this.rows[0])}`);
    }
    for (let k = 0; k < this.n; ++k) {
      this.markFinal(k);
    }
    this.setMarks(Object.fromEntries(this.markNames.map((name) => [name, null])), line);
    this.keep({ kind: AFTER, ev, line, index: this.steps.kind.length, ctx: -1, live: 0 });
  }

  // Checks "counts" against the steps replayed.
  counts(ev, line) {
    this.countNames.forEach((name, c) => {
      checkFields(ev, { [name]: "index" }, line);
      if (ev[name] !== this.count[c]) {
        this.fail(line, `${name} is ${ev[name]}, but the steps make ${this.count[c]}`);
      }
    });
  }

  // The trace replayed, its steps in typed arrays: a million steps stay a few arrays.
  packed(origin, counts) {
    const typed = (list, Type) => Object.fromEntries(Object.entries(list).map(([name, v]) =>
      [name, (name === "old" || name === "now" ? Type : Int32Array).from(v)]));
    const t = this.steps;
    let [low, high] = [0, 0];
    for (const x of this.before) {
      low = Math.min(low, x);
      high = Math.max(high, x);
    }
    return {
      sortName: this.sortName, sort: this.sort, countNames: this.countNames, origin,
      before: this.before, n: this.n, steps: t.kind.length, kind: Uint8Array.from(t.kind),
      ...typed({ ctx: t.ctx, aRow: t.aRow, aIdx: t.aIdx, bRow: t.bRow, bIdx: t.bIdx,
        code: t.code, lineOf: t.lineOf }),
      aVal: Float64Array.from(t.aVal), bVal: Float64Array.from(t.bVal),
      rel: Uint8Array.from(t.rel), sets: typed(this.sets, Float64Array),
      changes: typed(this.changes, Float64Array), finals: typed(this.finals),
      runs: typed(this.runs, Uint8Array), marks: typed(this.marks, Int32Array),
      frames: this.frames, units: this.units, names: this.names, released: this.released,
      markNames: this.markNames, usesLocal: this.usesLocal, mostRows: this.mostRows, counts,
      low, high,
    };
  }
}

export { Replay, RULES, MOST_LIVE, MOST_MADE, MOST_MARKS, placeName };
