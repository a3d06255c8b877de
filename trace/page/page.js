// sortbench-trace's page: plays the JSON Lines of `sortbench-trace --json --steps`, one event a
// step. It reads a trace (the one the page holds, or a file opened or dropped on it), checks
// every step against the array the trace starts from, and keeps each step as the writes it
// makes, so that a step forward or back touches only what that step changed. Nothing of the
// sorts is worked out here: every comparison, move and call comes from an event.
"use strict";

(function () {
  // ---- What a trace holds ----

  // The steps, by kind.
  const CALL = 0;
  const RETURN = 1;
  const START = 2;
  const COMPARE = 3;
  const EXCHANGE = 4;
  const TAKE = 5;
  const REST = 6;
  const SHIFT = 7;
  const END = 8;

  const CALL_FIELDS = { stack: "index", first: "index", size: "index" };

  // Each sort's events and their fields, its counts as sortbench-counts names them, and the
  // routine whose calls the call events report.
  const SORTS = {
    quicksort: {
      routine: "sousTriRapide",
      counts: ["comparisons", "exchanges", "partitions", "partition_depth", "stack_depth"],
      events: {
        call: [CALL, CALL_FIELDS],
        return: [RETURN, CALL_FIELDS],
        start: [START, { depth: "index", first: "index", size: "index", pivot: "value" }],
        compare: [COMPARE, { depth: "index", first: "index", size: "index", i: "index",
          j: "index", value: "value", pivot: "value", outcome: ["<=", ">"] }],
        exchange: [EXCHANGE, { depth: "index", first: "index", size: "index", i: "index",
          j: "index", self: "boolean", places_pivot: "boolean" }],
        partition: [END, { depth: "index", first: "index", size: "index", pivot: "value",
          middle: "index", range: "values" }],
      },
    },
    merge: {
      routine: "sousTriFusion",
      counts: ["comparisons", "merges", "allocations", "copies"],
      events: {
        call: [CALL, CALL_FIELDS],
        return: [RETURN, CALL_FIELDS],
        start: [START, { depth: "index", first: "index", middle: "index", size: "index",
          left: "values", right: "values" }],
        take: [TAKE, { depth: "index", first: "index", middle: "index", size: "index",
          side: ["L", "R"], from: "index", to: "index", value: "value" }],
        rest: [REST, { depth: "index", first: "index", middle: "index", size: "index",
          side: ["L", "R"], from: "index", to: "index", count: "index" }],
        merge: [END, { depth: "index", first: "index", middle: "index", size: "index",
          left: "values", right: "values", sides: "string", range: "values" }],
      },
    },
    insertion: {
      routine: "triInsertion",
      counts: ["comparisons", "shifts"],
      events: {
        start: [START, { first: "index", size: "index", key: "value", from: "index" }],
        compare: [COMPARE, { first: "index", size: "index", j: "index", value: "value",
          key: "value", outcome: [">", "<="] }],
        shift: [SHIFT, { first: "index", size: "index", from: "index", to: "index",
          value: "value" }],
        insertion: [END, { first: "index", size: "index", key: "value", from: "index",
          to: "index", shifted: "values", range: "values" }],
      },
    },
  };
  const OTHER_EVENTS = {
    seed: { seed: "index", size: "index", values: "index" },
    before: { sort: "string", steps: "boolean", array: "values" },
    after: { array: "values" },
    counts: { sort: "string" },
  };
  const ALL_EVENTS = new Set(Object.keys(OTHER_EVENTS));
  for (const sort of Object.values(SORTS)) {
    for (const name of Object.keys(sort.events)) {
      ALL_EVENTS.add(name);
    }
  }

  // A trace that cannot be played: the line (from 1) and the reason.
  class TraceError extends Error {
    constructor(line, reason) {
      super(`line ${line}: ${reason}`);
      this.line = line;
    }
  }

  function isValue(v) {
    return Number.isSafeInteger(v) || (Number.isInteger(v) && Math.abs(v) === 2 ** 53);
  }

  // Checks that ev has each field of fields, of its type.
  function checkFields(ev, fields, line) {
    for (const [name, type] of Object.entries(fields)) {
      if (!(name in ev)) {
        throw new TraceError(line, `"${ev.event}" without its "${name}" field`);
      }
      const v = ev[name];
      let ok;
      let what;
      if (Array.isArray(type)) {
        ok = type.includes(v);
        what = type.map((t) => `"${t}"`).join(" or ");
      } else if (type === "index") {
        ok = Number.isSafeInteger(v) && v >= 0;
        what = "an index";
      } else if (type === "value") {
        ok = isValue(v);
        what = "an integer of at most 2^53";
      } else if (type === "values") {
        ok = Array.isArray(v) && v.every(isValue);
        what = "an array of integers of at most 2^53";
      } else if (type === "boolean") {
        ok = v === true || v === false;
        what = "true or false";
      } else {
        ok = typeof v === "string";
        what = "a string";
      }
      if (!ok) {
        throw new TraceError(line, `"${ev.event}": "${name}" is ${JSON.stringify(v)}, not ${what}`);
      }
    }
  }

  function show(values) {
    return `[ ${Array.from(values).join(" , ")} ]`;
  }

  function same(a, b) {
    if (a.length !== b.length) {
      return false;
    }
    for (let k = 0; k < a.length; ++k) {
      if (a[k] !== b[k]) {
        return false;
      }
    }
    return true;
  }

  // Reads the JSON Lines text into a trace to play; throws TraceError at the first line that
  // is not one.
  function readTrace(text) {
    const lines = text.split("\n");
    if (lines.length > 0 && lines[lines.length - 1] === "") {
      lines.pop();
    }
    const builder = new Builder();
    for (let k = 0; k < lines.length; ++k) {
      const line = k + 1;
      const source = lines[k].replace(/\r$/, "");
      let ev;
      try {
        ev = JSON.parse(source);
      } catch (e) {
        throw new TraceError(line, `not JSON (${e.message})`);
      }
      if (typeof ev !== "object" || ev === null || Array.isArray(ev)) {
        throw new TraceError(line, "not a JSON object");
      }
      if (typeof ev.event !== "string") {
        throw new TraceError(line, 'no "event" field');
      }
      if (!ALL_EVENTS.has(ev.event)) {
        throw new TraceError(line, `unknown event "${ev.event}"`);
      }
      builder.add(ev, line);
    }
    return builder.finish(lines.length);
  }

  // Replays the events on the array they start from, checking each, and keeps every step as
  // what it writes: array elements, elements found in their final place, counts.
  class Builder {
    constructor() {
      this.phase = "start"; // then "steps", "after", "done"
      this.origin = null;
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
      this.changes = { off: [0], at: [], old: [], now: [] };
      this.live = [];
      this.unit = null;
    }

    add(ev, line) {
      if (this.phase === "done") {
        throw new TraceError(line, 'nothing may follow the "counts" event');
      }
      if (ev.event === "seed") {
        if (this.phase !== "start" || this.origin !== null) {
          throw new TraceError(line, '"seed" comes first, once');
        }
        checkFields(ev, OTHER_EVENTS.seed, line);
        this.origin = ev;
        return;
      }
      if (this.phase === "start") {
        this.begin(ev, line);
        return;
      }
      if (ev.event === "before") {
        throw new TraceError(line, 'a second "before" event');
      }
      if (ev.event === "after") {
        this.after(ev, line);
        return;
      }
      if (ev.event === "counts") {
        this.counts(ev, line);
        return;
      }
      if (this.phase !== "steps") {
        throw new TraceError(line, `"${ev.event}" after the "after" event`);
      }
      const entry = this.sort.events[ev.event];
      if (entry === undefined) {
        throw new TraceError(line, `a ${this.sortName} trace has no "${ev.event}" event`);
      }
      checkFields(ev, entry[1], line);
      this.step(entry[0], ev, line);
    }

    begin(ev, line) {
      if (ev.event !== "before") {
        throw new TraceError(line, `"${ev.event}" before the "before" event`);
      }
      checkFields(ev, OTHER_EVENTS.before, line);
      if (!(ev.sort in SORTS)) {
        throw new TraceError(line, `unknown sort "${ev.sort}" (quicksort, merge or insertion)`);
      }
      if (!ev.steps) {
        throw new TraceError(line, "this trace has no steps: write it with --json --steps");
      }
      this.sortName = ev.sort;
      this.sort = SORTS[ev.sort];
      this.before = Float64Array.from(ev.array);
      this.A = Float64Array.from(ev.array);
      this.n = this.A.length;
      this.isFinal = new Uint8Array(this.n);
      this.count = new Float64Array(this.sort.counts.length);
      this.phase = "steps";
    }

    after(ev, line) {
      if (this.phase !== "steps") {
        throw new TraceError(line, 'a second "after" event');
      }
      checkFields(ev, OTHER_EVENTS.after, line);
      if (this.unit !== null || this.live.length > 0) {
        throw new TraceError(line, '"after" while a call is still under way');
      }
      if (!same(ev.array, this.A)) {
        throw new TraceError(line, `"after" is ${show(ev.array)}, but the steps leave ` +
          show(this.A));
      }
      this.phase = "after";
    }

    counts(ev, line) {
      if (this.phase !== "after") {
        throw new TraceError(line, '"counts" before the "after" event');
      }
      checkFields(ev, OTHER_EVENTS.counts, line);
      if (ev.sort !== this.sortName) {
        throw new TraceError(line, `"counts" of ${ev.sort} in a ${this.sortName} trace`);
      }
      this.sort.counts.forEach((name, c) => {
        checkFields(ev, { [name]: "index" }, line);
        if (ev[name] !== this.count[c]) {
          throw new TraceError(line, `${name} is ${ev[name]}, but the steps make ` +
            this.count[c]);
        }
      });
      this.finalCounts = ev;
      this.phase = "done";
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

    step(kind, ev, line) {
      let ctx = -1;
      let a = 0;
      let b = 0;
      let v = 0;
      let flag = 0;
      const A = this.A;
      if (kind === CALL || kind === RETURN) {
        this.range(ev, line);
        if (this.unit !== null) {
          this.fail(line, `"${ev.event}" inside a ${this.unitName()}`);
        }
        if (kind === CALL) {
          if (ev.stack !== this.live.length + 1) {
            this.fail(line, `a call at stack depth ${ev.stack} with ${this.live.length} ` +
              "calls live");
          }
          ctx = this.frames.length;
          this.frames.push({ first: ev.first, size: ev.size, stack: ev.stack });
          this.live.push(ctx);
          if (this.sortName === "quicksort") {
            this.raiseCount("stack_depth", ev.stack);
          }
        } else {
          const top = this.frames[this.live[this.live.length - 1]];
          if (top === undefined || top.first !== ev.first || top.size !== ev.size ||
              top.stack !== ev.stack) {
            this.fail(line, `a return from [${ev.first}, ${ev.size}), which is not the ` +
              "innermost call");
          }
          ctx = this.live.pop();
          if (this.sortName === "quicksort") {
            // A call that returns has sorted its range, every element in its final place.
            for (let k = ev.first; k < ev.size; ++k) {
              this.markFinal(k);
            }
          }
        }
      } else if (kind === START) {
        this.range(ev, line);
        if (this.unit !== null) {
          this.fail(line, `a ${this.unitName()} starts inside another`);
        }
        const u = { depth: ev.depth, first: ev.first, middle: ev.middle, size: ev.size,
          start: this.kind.length, line };
        if (this.sortName === "quicksort") {
          if (ev.first >= ev.size) {
            this.fail(line, `partition of the empty range [${ev.first}, ${ev.size})`);
          }
          this.element(ev.size - 1, ev.pivot, line);
          u.pivot = ev.pivot;
        } else if (this.sortName === "merge") {
          if (!same(ev.left, A.subarray(ev.first, ev.middle)) ||
              !same(ev.right, A.subarray(ev.middle, ev.size))) {
            this.fail(line, `the runs ${show(ev.left)} and ${show(ev.right)} are not ` +
              `A[${ev.first}, ${ev.middle}) and A[${ev.middle}, ${ev.size})`);
          }
          u.L = Float64Array.from(ev.left);
          u.R = Float64Array.from(ev.right);
          u.heads = [0, 0];
          u.out = ev.first;
          this.addCount("allocations", 2);
          this.addCount("copies", ev.size - ev.first);
        } else {
          if (ev.first !== 0 || ev.size !== ev.from + 1 || ev.from >= this.n) {
            this.fail(line, `a key from ${ev.from} with the range [${ev.first}, ${ev.size})`);
          }
          this.element(ev.from, ev.key, line);
          u.key = ev.key;
          u.from = ev.from;
          u.hole = ev.from;
        }
        ctx = this.units.length;
        this.units.push(u);
        this.unit = u;
        a = ev.from === undefined ? 0 : ev.from;
      } else if (kind === END) {
        const u = this.inUnit(ev, line);
        ctx = this.units.length - 1;
        if (this.sortName === "quicksort") {
          this.inside(ev.middle, ev.first, ev.size, "middle", line);
          this.element(ev.middle, ev.pivot, line);
          this.markFinal(ev.middle);
          a = ev.middle;
          this.addCount("partitions", 1);
          this.raiseCount("partition_depth", ev.depth);
        } else if (this.sortName === "merge") {
          if (u.out !== ev.size) {
            this.fail(line, `the merge ends with ${ev.size - u.out} elements not written`);
          }
          this.addCount("merges", 1);
        } else {
          if (ev.to !== u.hole || ev.from !== u.from || ev.key !== u.key) {
            this.fail(line, `the key ${ev.key} from ${ev.from} lands at ${ev.to}, but the ` +
              `hole is at ${u.hole}`);
          }
          this.write(ev.to, ev.key);
          a = ev.from;
          b = ev.to;
          v = ev.key;
        }
        if (!same(ev.range, A.subarray(ev.first, ev.size))) {
          this.fail(line, `the range ${show(ev.range)} is not A[${ev.first}, ${ev.size}) = ` +
            show(A.subarray(ev.first, ev.size)));
        }
        u.end = this.kind.length;
        this.unit = null;
      } else if (kind === COMPARE) {
        const u = this.inUnit(ev, line);
        ctx = this.units.length - 1;
        this.element(ev.j, ev.value, line);
        if (this.sortName === "quicksort") {
          this.inside(ev.j, u.first, u.size - 1, "j", line);
          this.inside(ev.i, u.first, ev.j + 1, "i", line);
          if (ev.pivot !== u.pivot) {
            this.fail(line, `pivot ${ev.pivot} in a partition of pivot ${u.pivot}`);
          }
          flag = ev.value <= ev.pivot ? 1 : 0;
          if (ev.outcome !== (flag ? "<=" : ">")) {
            this.fail(line, `${ev.value} ${ev.outcome} ${ev.pivot} is false`);
          }
        } else {
          if (ev.j + 1 !== u.hole || ev.key !== u.key) {
            this.fail(line, `a comparison with A[${ev.j}] while the hole is at ${u.hole}`);
          }
          flag = ev.value > ev.key ? 1 : 0;
          if (ev.outcome !== (flag ? ">" : "<=")) {
            this.fail(line, `${ev.value} ${ev.outcome} ${ev.key} is false`);
          }
        }
        a = ev.i === undefined ? ev.j : ev.i;
        b = ev.j;
        v = ev.value;
        this.addCount("comparisons", 1);
      } else if (kind === EXCHANGE) {
        const u = this.inUnit(ev, line);
        ctx = this.units.length - 1;
        this.inside(ev.i, u.first, u.size, "i", line);
        this.inside(ev.j, u.first, u.size, "j", line);
        if (ev.self !== (ev.i === ev.j)) {
          this.fail(line, `"self" is ${ev.self} for A[${ev.i}] and A[${ev.j}]`);
        }
        const x = A[ev.i];
        const y = A[ev.j];
        this.write(ev.i, y);
        this.write(ev.j, x);
        a = ev.i;
        b = ev.j;
        flag = ev.places_pivot ? 1 : 0;
        this.addCount("exchanges", 1);
      } else if (kind === TAKE || kind === REST) {
        const u = this.inUnit(ev, line);
        ctx = this.units.length - 1;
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
          if (run[ev.from] !== ev.value) {
            this.fail(line, `${ev.side}[${ev.from}] is ${run[ev.from]}, not ${ev.value}`);
          }
          if (u.heads[1 - side] >= (side === 0 ? u.R : u.L).length) {
            this.fail(line, `a take from ${ev.side} once the other run is used up`);
          }
          this.addCount("comparisons", 1);
        }
        for (let k = 0; k < count; ++k) {
          this.write(ev.to + k, run[ev.from + k]);
        }
        u.heads[side] += count;
        u.out += count;
        a = ev.from;
        b = ev.to;
        v = kind === TAKE ? ev.value : ev.count;
        flag = side;
      } else if (kind === SHIFT) {
        const u = this.inUnit(ev, line);
        ctx = this.units.length - 1;
        if (ev.to !== u.hole || ev.from + 1 !== ev.to) {
          this.fail(line, `a shift of A[${ev.from}] to ${ev.to} while the hole is at ${u.hole}`);
        }
        this.element(ev.from, ev.value, line);
        this.write(ev.to, ev.value);
        u.hole = ev.from;
        a = ev.from;
        b = ev.to;
        v = ev.value;
        this.addCount("shifts", 1);
      }
      this.kind.push(kind);
      this.ctx.push(ctx);
      this.a.push(a);
      this.b.push(b);
      this.v.push(v);
      this.flag.push(flag);
      this.lineOf.push(line);
      this.writes.off.push(this.writes.at.length);
      this.finals.off.push(this.finals.at.length);
      this.changes.off.push(this.changes.at.length);
    }

    finish(lines) {
      if (this.phase !== "done") {
        const missing = this.phase === "start" ? "before" : this.phase === "steps" ? "after" :
          "counts";
        throw new TraceError(lines + 1, `the trace ends without its "${missing}" event`);
      }
      const int32 = (list) => Int32Array.from(list);
      const f64 = (list) => Float64Array.from(list);
      let low = 0;
      let high = 0;
      for (const x of this.before) {
        low = Math.min(low, x);
        high = Math.max(high, x);
      }
      return {
        sortName: this.sortName,
        sort: this.sort,
        origin: this.origin,
        before: this.before,
        n: this.n,
        steps: this.kind.length,
        kind: Uint8Array.from(this.kind),
        ctx: int32(this.ctx),
        a: int32(this.a),
        b: int32(this.b),
        v: f64(this.v),
        flag: Uint8Array.from(this.flag),
        lineOf: int32(this.lineOf),
        frames: this.frames,
        units: this.units,
        writes: { off: int32(this.writes.off), at: int32(this.writes.at),
          old: f64(this.writes.old), now: f64(this.writes.now) },
        finals: { off: int32(this.finals.off), at: int32(this.finals.at) },
        changes: { off: int32(this.changes.off), at: int32(this.changes.at),
          old: f64(this.changes.old), now: f64(this.changes.now) },
        counts: this.finalCounts,
        low,
        high,
      };
    }
  }

  // ---- The picture ----

  const $ = (id) => document.getElementById(id);
  const ui = {
    title: $("title"),
    origin: $("origin"),
    message: $("message"),
    player: $("player"),
    picture: $("picture"),
    array: $("array"),
    zero: $("zero"),
    parts: $("parts"),
    marks: $("marks"),
    buffers: $("buffers"),
    bufferL: $("buffer-L"),
    bufferR: $("buffer-R"),
    text: $("step-text"),
    toStart: $("to-start"),
    back: $("back"),
    play: $("play"),
    forward: $("forward"),
    toEnd: $("to-end"),
    speed: $("speed"),
    speedText: $("speed-text"),
    slider: $("slider"),
    position: $("position"),
    counts: $("counts"),
    calls: $("calls"),
    stack: $("stack"),
    underWay: $("under-way"),
    legend: $("legend"),
    file: $("file"),
  };

  // Steps a second at each notch of the speed control.
  const RATES = [1, 2, 4, 8, 15, 30, 60, 120, 250, 500, 1000];
  // Up to this many elements each bar carries its value; past it, its title shows on hover.
  const LABELLED = 64;

  // Each sort's legend: the swatch's class (or a mark's letter, after "mark "), and what it
  // stands for.
  const LEGENDS = {
    quicksort: [
      ["range", "the range being partitioned"],
      ["pivot", "the pivot, the range's last element until it is placed"],
      ["mark i", "the place of the next element <= pivot"],
      ["compared", "j: the element compared with the pivot"],
      ["low", "the part <= pivot"],
      ["high", "the part > pivot"],
      ["final", "in its final place"],
    ],
    merge: [
      ["range", "the range being merged"],
      ["from-L", "L: the left run's buffer, and each element taken from it"],
      ["from-R", "R: the right run's buffer, and each element taken from it (ties too)"],
      ["head", "the head of each run"],
      ["used", "taken from a buffer"],
      ["merged", "merged so far"],
    ],
    insertion: [
      ["key", "the key, lifted out, and where it lands"],
      ["hole", "the hole the key leaves, moving left"],
      ["compared", "the element compared with the key"],
      ["shifted", "an element shifted one place right"],
      ["sorted", "the part sorted before this key"],
    ],
  };

  let trace = null; // the trace shown
  let at = 0; // the steps applied: 0 shows the array before the sort
  let A = null; // the array as shown
  let count = null; // the counts as shown
  let live = []; // the frames live, innermost last
  let unit = -1; // the partition, merge or key under way
  let heads = [0, 0]; // the merge's heads
  let bars = [];
  let countCells = [];
  let decorated = []; // [element, class] set for the step shown
  let bands = {};
  let markEls = {};
  let playing = false;
  let playFrom = 0;
  let playAt = 0;

  function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) {
      e.className = className;
    }
    if (text !== undefined) {
      e.textContent = text;
    }
    return e;
  }

  // Vertical placement: the zero line, and each value's bar from it, in percent of a row. A
  // fill is as tall as its row, moved and scaled into place: a transform needs no layout.
  function placeFill(fill, value) {
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * 100;
    // A zero still shows, as a line.
    const h = Math.max((Math.abs(value) / span) * 100, 0.5);
    fill.style.transform = `translateY(${value >= 0 ? zero - h : zero}%) scaleY(${h / 100})`;
  }

  function placeLabel(label, value) {
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * 100;
    const h = (Math.abs(value) / span) * 100;
    if (value >= 0) {
      label.style.top = "";
      label.style.bottom = `${100 - zero + h}%`;
    } else {
      label.style.bottom = "";
      label.style.top = `${zero + h}%`;
    }
  }

  function makeBar(k, n) {
    const bar = el("div", "bar");
    bar.style.left = `${(k / n) * 100}%`;
    bar.style.width = `${100 / n}%`;
    const fill = el("div", "fill");
    bar.appendChild(fill);
    const label = n <= LABELLED ? el("span", "value") : null;
    if (label) {
      bar.appendChild(label);
    }
    return { bar, fill, label };
  }

  function drawValue(b, name, value) {
    placeFill(b.fill, value);
    b.bar.title = `${name} = ${value}`;
    b.bar.dataset.value = value;
    if (b.label) {
      b.label.textContent = value;
      placeLabel(b.label, value);
    }
  }

  function drawElement(k) {
    drawValue(bars[k], `A[${k}]`, A[k]);
  }

  // A band is drawn twice: behind the bars, and in the strip under them, which no bar covers.
  function makeBand(name) {
    const band = [el("div", `band ${name}`), el("div", `band ${name}`)];
    ui.array.appendChild(band[0]);
    ui.parts.appendChild(band[1]);
    return band;
  }

  function placeBand(band, first, size) {
    for (const e of band) {
      if (first >= size) {
        e.style.display = "none";
      } else {
        e.style.display = "block";
        e.style.left = `${(first / trace.n) * 100}%`;
        e.style.width = `${((size - first) / trace.n) * 100}%`;
      }
    }
  }

  function placeMark(mark, k, text) {
    if (k < 0) {
      mark.style.display = "none";
      return;
    }
    mark.style.display = "block";
    mark.style.left = `${((k + 0.5) / trace.n) * 100}%`;
    if (text !== undefined) {
      mark.textContent = text;
    }
  }

  function build() {
    const n = trace.n;
    ui.array.replaceChildren(ui.zero);
    ui.parts.replaceChildren();
    ui.marks.replaceChildren();
    ui.picture.dataset.sort = trace.sortName;
    const span = trace.high - trace.low || 1;
    ui.zero.style.top = `${(trace.high / span) * 100}%`;
    bands = {
      range: makeBand("range"),
      low: makeBand("low"),
      high: makeBand("high"),
      merged: makeBand("merged"),
      sorted: makeBand("sorted"),
    };
    // i and j on lines of their own: they meet at every self-exchange, and at a thousand
    // elements neighbours' marks overlap.
    markEls = { i: el("span", "mark i", "i"), j: el("span", "mark j", "j"),
      hand: el("span", "mark", "") };
    markEls.hand.id = "hand";
    for (const mark of Object.values(markEls)) {
      ui.marks.appendChild(mark);
    }
    ui.array.classList.toggle("narrow", n > 16);
    const fragment = document.createDocumentFragment();
    bars = [];
    for (let k = 0; k < n; ++k) {
      const b = makeBar(k, n);
      bars.push(b);
      fragment.appendChild(b.bar);
    }
    ui.array.appendChild(fragment);
    ui.counts.replaceChildren();
    countCells = trace.sort.counts.map((name) => {
      const row = el("tr");
      row.appendChild(el("td", "count-name", name));
      const cell = el("td", "count", "0");
      cell.dataset.count = name;
      row.appendChild(cell);
      ui.counts.appendChild(row);
      return cell;
    });
    ui.legend.replaceChildren();
    for (const [swatch, meaning] of LEGENDS[trace.sortName]) {
      const item = el("li");
      item.appendChild(swatch.startsWith("mark ") ? el("span", "swatch mark-swatch",
        swatch.slice(5)) : el("span", `swatch s-${swatch}`));
      item.appendChild(document.createTextNode(meaning));
      ui.legend.appendChild(item);
    }
    ui.buffers.hidden = trace.sortName !== "merge";
    ui.slider.max = trace.steps;
    const o = trace.origin;
    ui.title.textContent = `sortbench-trace: ${trace.sortName} of ${n} elements`;
    ui.origin.textContent = o === null ? "the values given on the command line" :
      `drawn with seed ${o.seed}, size ${o.size}, values ${o.values}`;
  }

  // ---- Moving between steps ----

  // Applies step k (forward) or takes it back, writing what changes to the bars marked in dirty,
  // and the stack and counts to redraw in redraw.
  function applyStep(k, forward, dirty, redraw) {
    const w = trace.writes;
    const last = w.off[k + 1] - 1;
    for (let p = w.off[k]; p <= last; ++p) {
      // Taken back in the reverse order, for a step that writes one place twice.
      const q = forward ? p : last - (p - w.off[k]);
      A[w.at[q]] = forward ? w.now[q] : w.old[q];
      dirty.add(w.at[q]);
    }
    const f = trace.finals;
    for (let p = f.off[k]; p < f.off[k + 1]; ++p) {
      bars[f.at[p]].bar.classList.toggle("final", forward);
    }
    const c = trace.changes;
    for (let p = c.off[k]; p < c.off[k + 1]; ++p) {
      count[c.at[p]] = forward ? c.now[p] : c.old[p];
      redraw.counts.add(c.at[p]);
    }
    const kind = trace.kind[k];
    const ctx = trace.ctx[k];
    if (kind === CALL || kind === RETURN) {
      if ((kind === CALL) === forward) {
        live.push(ctx);
      } else {
        live.pop();
      }
      redraw.stack = true;
    } else if (kind === START || kind === END) {
      unit = (kind === START) === forward ? ctx : -1;
      if (trace.sortName === "merge") {
        const u = trace.units[ctx];
        // Back into a merge from past its end finds both runs used up.
        heads = forward || kind === START ? [0, 0] : [u.L.length, u.R.length];
      }
      redraw.stack = true;
    } else if (kind === TAKE || kind === REST) {
      const side = trace.flag[k];
      heads[side] = forward ? trace.a[k] + (kind === TAKE ? 1 : trace.v[k]) : trace.a[k];
    }
  }

  // The call stack: each call live with its stack depth, then the partition, merge or key
  // under way, not a call, with its depth in the plain recursion.
  function frameText(f) {
    return `${trace.sort.routine} [${f.first}, ${f.size}), stack depth ${f.stack}`;
  }

  function unitText(u) {
    if (trace.sortName === "quicksort") {
      return `partition [${u.first}, ${u.size}), recursion depth ${u.depth}`;
    }
    if (trace.sortName === "merge") {
      return `fusion [${u.first}, ${u.middle}) [${u.middle}, ${u.size}), recursion depth ` +
        `${u.depth}`;
    }
    return `key from ${u.from}: [0, ${u.size})`;
  }

  // The insertion's trace reports no call: its one call runs from the first step to the last,
  // which ends it, as the others' last return ends theirs.
  function insertionText() {
    return `triInsertion [0, ${trace.n})`;
  }

  function drawStack() {
    const items = live.map((f) => frameText(trace.frames[f]));
    if (trace.sortName === "insertion" && at > 0 && at < trace.steps) {
      items.push(insertionText());
    }
    const doing = unit >= 0 ? unitText(trace.units[unit]) : "";
    if (ui.underWay.textContent !== doing) {
      ui.underWay.textContent = doing;
    }
    const list = ui.stack.children;
    for (let k = 0; k < items.length; ++k) {
      if (k < list.length) {
        if (list[k].textContent !== items[k]) {
          list[k].textContent = items[k];
        }
      } else {
        ui.stack.appendChild(el("li", "", items[k]));
      }
    }
    while (list.length > items.length) {
      ui.stack.lastChild.remove();
    }
  }

  function decorate(element, className) {
    element.classList.add(className);
    decorated.push([element, className]);
  }

  // Draws the merge's two buffers, each element under the column it was copied from, what was
  // taken hatched, the heads outlined. They are a picture only, drawn whole at each step of a
  // merge: as a thousand elements each, they would cost the page more than a frame to lay out.
  const COLOURS = ["#56b4e9", "#e69f00"];
  function drawBuffers() {
    if (trace.sortName !== "merge") {
      return;
    }
    const u = unit >= 0 ? trace.units[unit] : null;
    const scale = window.devicePixelRatio || 1;
    [ui.bufferL, ui.bufferR].forEach((canvas, side) => {
      const width = canvas.width;
      const height = canvas.height;
      const g = canvas.getContext("2d");
      g.clearRect(0, 0, width, height);
      canvas.title = "";
      if (u === null) {
        return;
      }
      const run = side === 0 ? u.L : u.R;
      const base = side === 0 ? u.first : u.middle;
      const column = width / trace.n;
      const span = trace.high - trace.low || 1;
      const zero = (trace.high / span) * height;
      g.fillStyle = "#e0e0e0";
      g.fillRect(base * column, 0, heads[side] * column, height);
      g.fillStyle = COLOURS[side];
      for (let k = 0; k < run.length; ++k) {
        const h = Math.max((Math.abs(run[k]) / span) * height, scale);
        g.fillRect((base + k) * column + scale, run[k] >= 0 ? zero - h : zero,
          Math.max(column - 2 * scale, scale), h);
      }
      if (trace.n <= LABELLED) {
        g.fillStyle = "#1a1a1a";
        g.font = `${11 * scale}px sans-serif`;
        g.textAlign = "center";
        for (let k = 0; k < run.length; ++k) {
          g.textBaseline = run[k] >= 0 ? "top" : "bottom";
          g.fillText(String(run[k]), (base + k + 0.5) * column, run[k] >= 0 ? 2 : height - 2);
        }
      }
      if (heads[side] < run.length) {
        g.strokeStyle = "#1a1a1a";
        g.lineWidth = 3 * scale;
        g.strokeRect((base + heads[side]) * column + 1.5 * scale, 1.5 * scale,
          column - 3 * scale, height - 3 * scale);
      }
    });
  }

  // A buffer's element under the pointer, in the canvas's title.
  function hoverBuffer(canvas, side, e) {
    const u = unit >= 0 ? trace.units[unit] : null;
    if (u === null) {
      return;
    }
    const run = side === 0 ? u.L : u.R;
    const k = Math.floor((e.offsetX / canvas.clientWidth) * trace.n) -
      (side === 0 ? u.first : u.middle);
    canvas.title = k >= 0 && k < run.length ? `${side === 0 ? "L" : "R"}[${k}] = ${run[k]}` : "";
  }
  ui.bufferL.addEventListener("mousemove", (e) => hoverBuffer(ui.bufferL, 0, e));
  ui.bufferR.addEventListener("mousemove", (e) => hoverBuffer(ui.bufferR, 1, e));
  // Sizes the buffers' canvases to the window, read here only: reading it at every step
  // would lay the page out at every step.
  function sizeBuffers() {
    const scale = window.devicePixelRatio || 1;
    for (const canvas of [ui.bufferL, ui.bufferR]) {
      canvas.width = Math.round(canvas.clientWidth * scale);
      canvas.height = Math.round(canvas.clientHeight * scale);
    }
  }
  window.addEventListener("resize", () => {
    if (trace !== null && trace.sortName === "merge") {
      sizeBuffers();
      drawBuffers();
    }
  });

  // The marks, bands and line of text of the step shown.
  function drawStep() {
    for (const [element, className] of decorated) {
      element.classList.remove(className);
    }
    decorated = [];
    for (const band of Object.values(bands)) {
      band[0].style.display = "none";
      band[1].style.display = "none";
    }
    for (const mark of Object.values(markEls)) {
      mark.style.display = "none";
    }
    drawBuffers();
    ui.slider.value = at;
    ui.position.textContent = `step ${at} of ${trace.steps}`;
    if (at === 0) {
      ui.text.textContent = `before: ${trace.steps} steps to play`;
      return;
    }
    const k = at - 1;
    ui.text.textContent = {
      quicksort: drawQuicksort,
      merge: drawMerge,
      insertion: drawInsertion,
    }[trace.sortName](k, trace.kind[k], trace.a[k], trace.b[k], trace.v[k], trace.flag[k]);
  }

  function callText(kind, k) {
    const f = trace.frames[trace.ctx[k]];
    return kind === CALL ?
      `call ${trace.sort.routine} on [${f.first}, ${f.size}), stack depth ${f.stack}` :
      `${trace.sort.routine} on [${f.first}, ${f.size}) returns, its range sorted`;
  }

  function drawQuicksort(k, kind, a, b, v, flag) {
    if (kind === CALL || kind === RETURN) {
      return callText(kind, k);
    }
    const u = trace.units[trace.ctx[k]];
    placeBand(bands.range, u.first, u.size);
    if (kind === START) {
      decorate(bars[u.size - 1].bar, "pivot");
      return `partition [${u.first}, ${u.size}) at recursion depth ${u.depth}: the pivot is ` +
        `A[${u.size - 1}] = ${u.pivot}`;
    }
    if (kind === COMPARE) {
      placeBand(bands.low, u.first, a);
      placeBand(bands.high, a, b);
      decorate(bars[u.size - 1].bar, "pivot");
      decorate(bars[b].bar, "compared");
      placeMark(markEls.i, a);
      placeMark(markEls.j, b);
      return `compare A[${b}] = ${v} with pivot ${u.pivot}: ` + (flag ?
        `<=, exchange A[${a}] and A[${b}]` : ">, leave it");
    }
    if (kind === EXCHANGE) {
      const self = a === b;
      if (flag) {
        placeBand(bands.low, u.first, a);
        placeBand(bands.high, a + 1, u.size);
        decorate(bars[a].bar, "pivot");
        placeMark(markEls.i, a);
        return self ? `the pivot ${u.pivot} stays at A[${a}], its place` :
          `exchange A[${a}] and A[${b}]: the pivot ${u.pivot} goes to A[${a}], its place`;
      }
      placeBand(bands.low, u.first, a + 1);
      placeBand(bands.high, a + 1, b + 1);
      decorate(bars[u.size - 1].bar, "pivot");
      decorate(bars[a].bar, "compared");
      placeMark(markEls.i, a);
      placeMark(markEls.j, b);
      return self ? `exchange A[${a}] with itself: the part <= pivot grows to ` +
        `[${u.first}, ${a + 1})` : `exchange A[${a}] and A[${b}]: ${A[a]} joins the part ` +
        `<= pivot, ${A[b]} moves to the end of the part > pivot`;
    }
    placeBand(bands.low, u.first, a);
    placeBand(bands.high, a + 1, u.size);
    return `partition [${u.first}, ${u.size}) returns ${a}: [${u.first}, ${a}) <= ` +
      `${u.pivot} < [${a + 1}, ${u.size})`;
  }

  function drawMerge(k, kind, a, b, v, flag) {
    if (kind === CALL || kind === RETURN) {
      return callText(kind, k);
    }
    const u = trace.units[trace.ctx[k]];
    placeBand(bands.range, u.first, u.size);
    if (kind === START) {
      return `merge [${u.first}, ${u.middle}) with [${u.middle}, ${u.size}) at recursion depth ` +
        `${u.depth}: both runs copied to the buffers L and R`;
    }
    const name = flag === 0 ? "L" : "R";
    if (kind === TAKE) {
      placeBand(bands.merged, u.first, b + 1);
      decorate(bars[b].bar, flag === 0 ? "from-L" : "from-R");
      // The comparison was of the two heads before this take.
      const l = flag === 0 ? v : u.L[heads[0]];
      const r = flag === 1 ? v : u.R[heads[1]];
      const g = flag === 0 ? a : heads[0];
      const d = flag === 1 ? a : heads[1];
      const outcome = l < r ? `${l} < ${r}` : l === r ? "equal, the right run's first" :
        `${l} > ${r}`;
      return `compare L[${g}] = ${l} with R[${d}] = ${r}: ${outcome}; take ${name}[${a}] ` +
        `into A[${b}]`;
    }
    if (kind === REST) {
      placeBand(bands.merged, u.first, b + v);
      for (let p = b; p < b + v; ++p) {
        decorate(bars[p].bar, flag === 0 ? "from-L" : "from-R");
      }
      return `${flag === 0 ? "R" : "L"} is used up: the rest of ${name}, ` +
        `${name}[${a}, ${a + v}), is copied to A[${b}, ${b + v})`;
    }
    placeBand(bands.merged, u.first, u.size);
    return `merge [${u.first}, ${u.size}) done: ${show(A.subarray(u.first, u.size))}`;
  }

  function drawInsertion(k, kind, a, b, v, flag) {
    const u = trace.units[trace.ctx[k]];
    placeBand(bands.sorted, 0, u.from);
    if (kind === START) {
      decorate(bars[a].bar, "hole");
      placeMark(markEls.hand, a, `key ${u.key}`);
      return `take the key A[${a}] = ${u.key} out; A[0, ${a}) is sorted`;
    }
    if (kind === COMPARE) {
      decorate(bars[b + 1].bar, "hole");
      decorate(bars[b].bar, "compared");
      placeMark(markEls.hand, b + 1, `key ${u.key}`);
      return `compare the key ${u.key} with A[${b}] = ${v}: ` +
        (flag ? `${v} > ${u.key}, shift it right` : `${v} <= ${u.key}, the key goes after it`);
    }
    if (kind === SHIFT) {
      decorate(bars[b].bar, "shifted");
      decorate(bars[a].bar, "hole");
      placeMark(markEls.hand, a, `key ${u.key}`);
      return `shift A[${a}] = ${v} right to A[${b}]`;
    }
    decorate(bars[b].bar, "landed");
    return `the key ${v} lands at A[${b}]` + (a === b ? ", where it was" : "");
  }

  // Shows the state after `to` steps, redrawing only what the steps between changed.
  function goTo(to) {
    const target = Math.max(0, Math.min(trace.steps, to));
    const dirty = new Set();
    const redraw = { counts: new Set(), stack: false };
    while (at < target) {
      applyStep(at, true, dirty, redraw);
      ++at;
    }
    while (at > target) {
      --at;
      applyStep(at, false, dirty, redraw);
    }
    for (const k of dirty) {
      drawElement(k);
    }
    for (const c of redraw.counts) {
      countCells[c].textContent = count[c];
    }
    if (redraw.stack) {
      drawStack();
    }
    drawStep();
  }

  function present(t) {
    pause();
    trace = t;
    at = 0;
    A = Float64Array.from(t.before);
    count = new Float64Array(t.sort.counts.length);
    live = [];
    unit = -1;
    heads = [0, 0];
    decorated = [];
    build();
    for (let k = 0; k < t.n; ++k) {
      drawElement(k);
    }
    drawStack();
    ui.player.hidden = false;
    keepRoom();
    if (t.sortName === "merge") {
      sizeBuffers();
    }
    drawStep();
  }

  // Gives what changes from step to step the room of its largest, read once here, so that
  // nothing beside it moves: the texts beside the sliders, the stack's lines, and the value
  // labels above and below the row, clear of the strip and the marks under it.
  function keepRoom() {
    const widthOf = (e, text) => {
      e.style.minWidth = "";
      e.textContent = text;
      return `${Math.ceil(e.getBoundingClientRect().width)}px`;
    };
    ui.position.style.minWidth = widthOf(ui.position, `step ${trace.steps} of ${trace.steps}`);
    ui.speedText.style.minWidth = widthOf(ui.speedText, speedText(RATES[RATES.length - 1]));
    showSpeed();
    // Counts only rise: the cells keep the width of the last.
    const padding = (e) => {
      const style = window.getComputedStyle(e);
      return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    let cell = 0;
    trace.sort.counts.forEach((name, c) => {
      countCells[c].style.width = "";
      countCells[c].textContent = trace.counts[name];
    });
    for (const e of countCells) {
      cell = Math.max(cell, e.getBoundingClientRect().width - padding(e));
    }
    for (const e of countCells) {
      e.style.width = `${Math.ceil(cell)}px`;
      e.textContent = "0";
    }
    // The stack's lines, in a font of fixed width: the longest has the most characters.
    const longest = (texts) => texts.reduce((a, b) => (b.length > a.length ? b : a), "");
    let depth = trace.sortName === "insertion" ? 1 : 0;
    for (const f of trace.frames) {
      depth = Math.max(depth, f.stack);
    }
    ui.calls.style.minWidth = "";
    const probe = ui.stack.appendChild(el("li", "", longest(trace.frames.map(frameText)
      .concat(trace.sortName === "insertion" ? [insertionText()] : []))));
    ui.underWay.textContent = longest(trace.units.map(unitText));
    const width = ui.calls.getBoundingClientRect().width;
    probe.remove();
    ui.underWay.textContent = "";
    ui.calls.style.minWidth = `${Math.ceil(width)}px`;
    // And the lines of the deepest stack and its work under way: a page that grows taller
    // gains a scroll bar, which narrows everything.
    ui.calls.style.minHeight = `${(depth + 1) * 1.4}em`;
    let above = 0;
    let below = 0;
    bars.forEach((b, k) => {
      if (b.label) {
        const height = b.label.getBoundingClientRect().height;
        if (A[k] >= 0) {
          above = Math.max(above, height);
        } else {
          below = Math.max(below, height);
        }
      }
    });
    ui.array.style.marginTop = above > 0 ? `${Math.ceil(above) + 6}px` : "";
    ui.array.style.marginBottom = below > 0 ? `${Math.ceil(below) + 4}px` : "";
  }

  // ---- Controls ----

  function pause() {
    playing = false;
    ui.play.textContent = "play";
    ui.play.setAttribute("aria-pressed", "false");
  }

  function frame(now) {
    if (!playing) {
      return;
    }
    const rate = RATES[Number(ui.speed.value)];
    const due = playAt + Math.floor(((now - playFrom) * rate) / 1000);
    if (due > at) {
      goTo(due);
    }
    if (at >= trace.steps) {
      pause();
      return;
    }
    requestAnimationFrame(frame);
  }

  function togglePlay() {
    if (trace === null) {
      return;
    }
    if (playing) {
      pause();
      return;
    }
    if (at >= trace.steps) {
      goTo(0);
    }
    playing = true;
    playFrom = performance.now();
    playAt = at;
    ui.play.textContent = "pause";
    ui.play.setAttribute("aria-pressed", "true");
    requestAnimationFrame(frame);
  }

  function stepTo(to) {
    if (trace !== null) {
      pause();
      goTo(to);
    }
  }

  function speedText(rate) {
    return rate === 1 ? "1 step/s" : `${rate} steps/s`;
  }

  function showSpeed() {
    ui.speedText.textContent = speedText(RATES[Number(ui.speed.value)]);
    if (playing) {
      playFrom = performance.now();
      playAt = at;
    }
  }

  ui.toStart.addEventListener("click", () => stepTo(0));
  ui.back.addEventListener("click", () => stepTo(at - 1));
  ui.play.addEventListener("click", togglePlay);
  ui.forward.addEventListener("click", () => stepTo(at + 1));
  ui.toEnd.addEventListener("click", () => stepTo(Infinity));
  ui.slider.addEventListener("input", () => stepTo(Number(ui.slider.value)));
  ui.speed.addEventListener("input", showSpeed);

  const KEYS = {
    " ": togglePlay,
    ArrowLeft: () => stepTo(at - 1),
    ArrowRight: () => stepTo(at + 1),
    Home: () => stepTo(0),
    End: () => stepTo(Infinity),
  };
  document.addEventListener("keydown", (e) => {
    const action = KEYS[e.key];
    if (action === undefined || e.altKey || e.ctrlKey || e.metaKey || trace === null) {
      return;
    }
    // The keys mean the same wherever the focus is: on a button Space would click it too,
    // and on a slider the arrows would move it.
    e.preventDefault();
    action();
  });
  document.addEventListener("keyup", (e) => {
    if (e.key === " ") {
      e.preventDefault();
    }
  });

  // ---- Opening a trace ----

  function report(error) {
    ui.message.textContent = error;
    ui.message.hidden = false;
  }

  function open(text, name) {
    let t;
    try {
      t = readTrace(text);
    } catch (e) {
      if (!(e instanceof TraceError)) {
        throw e;
      }
      report(name === null ? `The trace in this page cannot be played: ${e.message}` :
        `${name} is not a trace this page can play: ${e.message}; the trace shown stays.`);
      return;
    }
    ui.message.hidden = true;
    ui.message.textContent = "";
    present(t);
    if (name !== null) {
      ui.origin.textContent += `, from ${name}`;
    }
  }

  function openFile(file) {
    file.text().then((text) => open(text, file.name), (e) => report(`${file.name}: ${e}`));
  }

  ui.file.addEventListener("change", () => {
    if (ui.file.files.length > 0) {
      openFile(ui.file.files[0]);
    }
    ui.file.value = "";
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    if (e.dataTransfer && e.dataTransfer.files.length > 0) {
      openFile(e.dataTransfer.files[0]);
    }
  });

  showSpeed();
  const held = $("trace").textContent;
  if (held.trim() !== "") {
    open(held.trimStart(), null);
  }
})();
