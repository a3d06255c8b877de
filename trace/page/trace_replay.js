// Replays a trace's steps on the array they start from, checking each against it, and keeps
// every step as what it writes: array elements, elements found in their final place, counts.
// No page element here: Node loads it too.

import { CALL, RETURN, START, COMPARE, EXCHANGE, TAKE, REST, SHIFT, END, SORTS, TraceError, show,
  same } from "./trace_format.js";

// Each sort's handler of a step, by kind: a method of Replay that checks the step, makes its
// writes and keeps it.
const HANDLERS = {
  quicksort: { [CALL]: "enter", [RETURN]: "leave", [START]: "startPartition",
    [COMPARE]: "comparePivot", [EXCHANGE]: "exchange", [END]: "endPartition" },
  merge: { [CALL]: "enter", [RETURN]: "leave", [START]: "startMerge", [TAKE]: "move",
    [REST]: "move", [END]: "endMerge" },
  insertion: { [START]: "startKey", [COMPARE]: "compareKey", [SHIFT]: "shift",
    [END]: "endKey" },
};

// The steps replayed so far, each kept as the writes it makes.
class Replay {
  constructor() {
    this.kind = [];
    this.ctx = []; // per step: the call (frames) or the partition, merge or key (units)
    this.a = [];
    this.b = [];
    this.v = [];
    this.flag = [];
    this.lineOf = [];
    this.frames = [];
    this.units = [];
    this.writes = { off: [0], at: [], old: [], now: [] };
    this.finals = { off: [0], at: [] };
    // The run each element merged so far came from, 1 for L and 2 for R, 0 for none.
    this.runs = { off: [0], at: [], old: [], now: [] };
    this.changes = { off: [0], at: [], old: [], now: [] };
    this.live = [];
    this.unit = null;
  }

  // Starts on array, sorted by the sort named sortName.
  startOn(sortName, array) {
    this.sortName = sortName;
    this.sort = SORTS[sortName];
    this.before = Float64Array.from(array);
    this.A = Float64Array.from(array);
    this.n = this.A.length;
    this.isFinal = new Uint8Array(this.n);
    this.run = new Uint8Array(this.n);
    this.count = new Float64Array(this.sort.counts.length);
  }

  // Checks the step ev of kind, its fields checked, makes its writes and keeps it.
  replay(kind, ev, line) {
    this[HANDLERS[this.sortName][kind]](ev, line, kind);
    this.kind.push(kind);
    this.lineOf.push(line);
    this.writes.off.push(this.writes.at.length);
    this.finals.off.push(this.finals.at.length);
    this.runs.off.push(this.runs.at.length);
    this.changes.off.push(this.changes.at.length);
  }

  // Keeps what the step shows: its call or unit and its operands, as its drawing reads them.
  keep(ctx, a, b, v, flag) {
    this.ctx.push(ctx);
    this.a.push(a);
    this.b.push(b);
    this.v.push(v);
    this.flag.push(flag);
  }

  fail(line, reason) {
    throw new TraceError(line, reason);
  }

  // Checks that [first, size) is a range of the array.
  range(ev, line) {
    if (ev.first > ev.size || ev.size > this.n) {
      this.fail(line, `[${ev.first}, ${ev.size}) is not a range of the ${this.n} elements`);
    }
    if ("middle" in ev && (ev.middle < ev.first || ev.middle > ev.size)) {
      this.fail(line, `middle ${ev.middle} is outside [${ev.first}, ${ev.size})`);
    }
  }

  // Checks that ev belongs to the partition, merge or key under way.
  inUnit(ev, line) {
    const u = this.unit;
    if (u === null) {
      this.fail(line, `"${ev.event}" outside any ${this.unitName()}`);
    }
    for (const name of ["depth", "first", "middle", "size"]) {
      // A partition's middle is its result, not part of its range.
      if (name in ev && u[name] !== undefined && ev[name] !== u[name]) {
        this.fail(line, `"${ev.event}" with ${name} ${ev[name]} in the ${this.unitName()} ` +
          `[${u.first}, ${u.size}) of ${name} ${u[name]}`);
      }
    }
    return u;
  }

  unitName() {
    return { quicksort: "partition", merge: "merge", insertion: "key" }[this.sortName];
  }

  inside(k, first, size, what, line) {
    if (k < first || k >= size) {
      this.fail(line, `${what} ${k} is outside [${first}, ${size})`);
    }
  }

  element(k, value, line) {
    if (this.A[k] !== value) {
      this.fail(line, `A[${k}] is ${this.A[k]}, not ${value}`);
    }
  }

  write(k, value) {
    const w = this.writes;
    w.at.push(k);
    w.old.push(this.A[k]);
    w.now.push(value);
    this.A[k] = value;
  }

  // Gives element k the colour of the run it came from (1 for L, 2 for R, 0 for none).
  colour(k, run) {
    const r = this.runs;
    r.at.push(k);
    r.old.push(this.run[k]);
    r.now.push(run);
    this.run[k] = run;
  }

  markFinal(k) {
    if (!this.isFinal[k]) {
      this.isFinal[k] = 1;
      this.finals.at.push(k);
    }
  }

  // Sets the count named name to value.
  setCount(name, value) {
    const c = this.sort.counts.indexOf(name);
    if (value !== this.count[c]) {
      const ch = this.changes;
      ch.at.push(c);
      ch.old.push(this.count[c]);
      ch.now.push(value);
      this.count[c] = value;
    }
  }

  addCount(name, delta) {
    this.setCount(name, this.count[this.sort.counts.indexOf(name)] + delta);
  }

  raiseCount(name, value) {
    this.setCount(name, Math.max(this.count[this.sort.counts.indexOf(name)], value));
  }

  // Checks that a call or return stands between units, not inside one.
  between(ev, line) {
    this.range(ev, line);
    if (this.unit !== null) {
      this.fail(line, `"${ev.event}" inside a ${this.unitName()}`);
    }
  }

  enter(ev, line) {
    this.between(ev, line);
    if (ev.stack !== this.live.length + 1) {
      this.fail(line, `a call at stack depth ${ev.stack} with ${this.live.length} calls live`);
    }
    const ctx = this.frames.length;
    this.frames.push({ first: ev.first, size: ev.size, stack: ev.stack,
      start: this.kind.length });
    this.live.push(ctx);
    if (this.sortName === "quicksort") {
      this.raiseCount("stack_depth", ev.stack);
    }
    this.keep(ctx, 0, 0, 0, 0);
  }

  leave(ev, line) {
    this.between(ev, line);
    const top = this.frames[this.live[this.live.length - 1]];
    if (top === undefined || top.first !== ev.first || top.size !== ev.size ||
        top.stack !== ev.stack) {
      this.fail(line, `a return from [${ev.first}, ${ev.size}), which is not the ` +
        "innermost call");
    }
    const ctx = this.live.pop();
    this.frames[ctx].end = this.kind.length;
    if (this.sortName === "quicksort") {
      // A call that returns has sorted its range, every element in its final place.
      for (let k = ev.first; k < ev.size; ++k) {
        this.markFinal(k);
      }
    }
    this.keep(ctx, 0, 0, 0, 0);
  }

  // The partition, merge or key that ev starts, checked to start outside any other.
  newUnit(ev, line) {
    this.range(ev, line);
    if (this.unit !== null) {
      this.fail(line, `a ${this.unitName()} starts inside another`);
    }
    return { depth: ev.depth, first: ev.first, middle: ev.middle, size: ev.size,
      start: this.kind.length, line };
  }

  // Makes u the unit under way; returns its index.
  open(u) {
    this.units.push(u);
    this.unit = u;
    return this.units.length - 1;
  }

  // Checks the range that ev, the end of the unit under way, leaves, and ends the unit.
  close(ev, line) {
    const A = this.A;
    if (!same(ev.range, A.subarray(ev.first, ev.size))) {
      this.fail(line, `the range ${show(ev.range)} is not A[${ev.first}, ${ev.size}) = ` +
        show(A.subarray(ev.first, ev.size)));
    }
    this.unit.end = this.kind.length;
    this.unit = null;
  }

  startPartition(ev, line) {
    const u = this.newUnit(ev, line);
    if (ev.first >= ev.size) {
      this.fail(line, `partition of the empty range [${ev.first}, ${ev.size})`);
    }
    this.element(ev.size - 1, ev.pivot, line);
    u.pivot = ev.pivot;
    this.keep(this.open(u), 0, 0, 0, 0);
  }

  comparePivot(ev, line) {
    const u = this.inUnit(ev, line);
    this.element(ev.j, ev.value, line);
    this.inside(ev.j, u.first, u.size - 1, "j", line);
    this.inside(ev.i, u.first, ev.j + 1, "i", line);
    if (ev.pivot !== u.pivot) {
      this.fail(line, `pivot ${ev.pivot} in a partition of pivot ${u.pivot}`);
    }
    const flag = ev.value <= ev.pivot ? 1 : 0;
    if (ev.outcome !== (flag ? "<=" : ">")) {
      this.fail(line, `${ev.value} ${ev.outcome} ${ev.pivot} is false`);
    }
    this.addCount("comparisons", 1);
    this.keep(this.units.length - 1, ev.i, ev.j, ev.value, flag);
  }

  exchange(ev, line) {
    const u = this.inUnit(ev, line);
    this.inside(ev.i, u.first, u.size, "i", line);
    this.inside(ev.j, u.first, u.size, "j", line);
    if (ev.self !== (ev.i === ev.j)) {
      this.fail(line, `"self" is ${ev.self} for A[${ev.i}] and A[${ev.j}]`);
    }
    const x = this.A[ev.i];
    const y = this.A[ev.j];
    this.write(ev.i, y);
    this.write(ev.j, x);
    this.addCount("exchanges", 1);
    this.keep(this.units.length - 1, ev.i, ev.j, 0, ev.places_pivot ? 1 : 0);
  }

  endPartition(ev, line) {
    this.inUnit(ev, line);
    this.inside(ev.middle, ev.first, ev.size, "middle", line);
    this.element(ev.middle, ev.pivot, line);
    this.markFinal(ev.middle);
    this.addCount("partitions", 1);
    this.raiseCount("partition_depth", ev.depth);
    this.close(ev, line);
    this.keep(this.units.length - 1, ev.middle, 0, 0, 0);
  }

  startMerge(ev, line) {
    const u = this.newUnit(ev, line);
    const A = this.A;
    if (!same(ev.left, A.subarray(ev.first, ev.middle)) ||
        !same(ev.right, A.subarray(ev.middle, ev.size))) {
      this.fail(line, `the runs ${show(ev.left)} and ${show(ev.right)} are not ` +
        `A[${ev.first}, ${ev.middle}) and A[${ev.middle}, ${ev.size})`);
    }
    u.L = Float64Array.from(ev.left);
    u.R = Float64Array.from(ev.right);
    u.heads = [0, 0];
    u.out = ev.first;
    u.sides = "";
    this.addCount("allocations", 2);
    this.addCount("copies", ev.size - ev.first);
    this.keep(this.open(u), 0, 0, 0, 0);
  }

  // A take (one element, its heads compared first) or a rest (what is left of one run).
  move(ev, line, kind) {
    const u = this.inUnit(ev, line);
    const side = ev.side === "L" ? 0 : 1;
    const run = side === 0 ? u.L : u.R;
    if (ev.from !== u.heads[side] || ev.to !== u.out) {
      this.fail(line, `${ev.event} of ${ev.side}[${ev.from}] to ${ev.to}, but the head of ` +
        `${ev.side} is ${ev.side}[${u.heads[side]}] and the next place ${u.out}`);
    }
    const count = kind === TAKE ? 1 : ev.count;
    if (ev.from + count > run.length) {
      this.fail(line, `${ev.side} has ${run.length - ev.from} elements left, not ${count}`);
    }
    if (kind === TAKE) {
      this.take(ev, line, u, side);
    }
    for (let k = 0; k < count; ++k) {
      this.write(ev.to + k, run[ev.from + k]);
      this.colour(ev.to + k, side + 1);
    }
    u.sides += ev.side.repeat(count);
    u.heads[side] += count;
    u.out += count;
    this.keep(this.units.length - 1, ev.from, ev.to, kind === TAKE ? ev.value : ev.count, side);
  }

  // Checks that a take's value is its run's head and that the other run had one to compare.
  take(ev, line, u, side) {
    const run = side === 0 ? u.L : u.R;
    if (run[ev.from] !== ev.value) {
      this.fail(line, `${ev.side}[${ev.from}] is ${run[ev.from]}, not ${ev.value}`);
    }
    if (u.heads[1 - side] >= (side === 0 ? u.R : u.L).length) {
      this.fail(line, `a take from ${ev.side} once the other run is used up`);
    }
    this.addCount("comparisons", 1);
  }

  endMerge(ev, line) {
    const u = this.inUnit(ev, line);
    if (u.out !== ev.size) {
      this.fail(line, `the merge ends with ${ev.size - u.out} elements not written`);
    }
    if (ev.sides !== u.sides) {
      this.fail(line, `"sides" is "${ev.sides}", but the steps took "${u.sides}"`);
    }
    // Merged, the range is one run: its elements lose their runs' colours.
    for (let k = ev.first; k < ev.size; ++k) {
      this.colour(k, 0);
    }
    this.addCount("merges", 1);
    this.close(ev, line);
    this.keep(this.units.length - 1, 0, 0, 0, 0);
  }

  startKey(ev, line) {
    const u = this.newUnit(ev, line);
    if (ev.first !== 0 || ev.size !== ev.from + 1 || ev.from >= this.n) {
      this.fail(line, `a key from ${ev.from} with the range [${ev.first}, ${ev.size})`);
    }
    this.element(ev.from, ev.key, line);
    u.key = ev.key;
    u.from = ev.from;
    u.hole = ev.from;
    this.keep(this.open(u), ev.from, 0, 0, 0);
  }

  compareKey(ev, line) {
    const u = this.inUnit(ev, line);
    this.element(ev.j, ev.value, line);
    if (ev.j + 1 !== u.hole || ev.key !== u.key) {
      this.fail(line, `a comparison with A[${ev.j}] while the hole is at ${u.hole}`);
    }
    const flag = ev.value > ev.key ? 1 : 0;
    if (ev.outcome !== (flag ? ">" : "<=")) {
      this.fail(line, `${ev.value} ${ev.outcome} ${ev.key} is false`);
    }
    this.addCount("comparisons", 1);
    this.keep(this.units.length - 1, ev.j, ev.j, ev.value, flag);
  }

  shift(ev, line) {
    const u = this.inUnit(ev, line);
    if (ev.to !== u.hole || ev.from + 1 !== ev.to) {
      this.fail(line, `a shift of A[${ev.from}] to ${ev.to} while the hole is at ${u.hole}`);
    }
    this.element(ev.from, ev.value, line);
    this.write(ev.to, ev.value);
    u.hole = ev.from;
    this.addCount("shifts", 1);
    this.keep(this.units.length - 1, ev.from, ev.to, ev.value, 0);
  }

  endKey(ev, line) {
    const u = this.inUnit(ev, line);
    if (ev.to !== u.hole || ev.from !== u.from || ev.key !== u.key) {
      this.fail(line, `the key ${ev.key} from ${ev.from} lands at ${ev.to}, but the ` +
        `hole is at ${u.hole}`);
    }
    this.write(ev.to, ev.key);
    this.close(ev, line);
    this.keep(this.units.length - 1, ev.from, ev.to, ev.key, 0);
  }
}

export { Replay };
