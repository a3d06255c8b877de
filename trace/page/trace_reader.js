// Reads a trace's JSON Lines into steps to play: each line an event, the events in the order a
// trace makes them, the steps between "before" and "after" replayed and checked on the array.
// Several traces of one array, one after another, are played side by side. No page element
// here: Node loads it too.

import { SORTS, OTHER_EVENTS, ALL_EVENTS, MOST_TRACES, TraceError, checkFields, show, same, brief,
  inexactNumber, inexactReason } from "./trace_format.js";
import { Replay } from "./trace_replay.js";
import { LabReplay, LAB_EVENTS, isLabName } from "./lab_replay.js";

// Reads the JSON Lines text into the traces to play, one or several of the same array, each
// after the counts of the one before; throws TraceError at the first line that is not one.
function readTraces(text) {
  const lines = text.split("\n");
  if (lines.length > 0 && lines[lines.length - 1] === "") {
    lines.pop();
  }
  const traces = [];
  let builder = new Builder();
  for (let k = 0; k < lines.length; ++k) {
    const ev = parseEvent(lines[k], k + 1);
    if (builder.phase === "done" && (ev.event === "seed" || ev.event === "before")) {
      traces.push(another(builder.finish(k), traces, builder.firstLine));
      builder = new Builder();
    }
    builder.add(ev, k + 1);
  }
  traces.push(another(builder.finish(lines.length), traces, builder.firstLine));
  return traces;
}

// The line the page shows for text it cannot play, from the file called name or its own
// (null), given what reading it threw: a TraceError's line and reason, and any other error
// too, a fault of the page's, so that nothing goes unshown.
function refusal(error, name) {
  const why = error instanceof TraceError ? error.message :
    `the page failed reading it (${error})`;
  return name === null ? `The trace in this page cannot be played: ${why}` :
    `${name} is not a trace this page can play: ${why}; the trace shown stays.`;
}

// Checks that trace, from line, can stand beside the traces before it: the same array, and
// no more of them than there are sorts.
function another(trace, before, line) {
  if (before.length === MOST_TRACES) {
    throw new TraceError(line, `a trace after ${MOST_TRACES}: at most ${MOST_TRACES} play ` +
      "side by side");
  }
  if (before.some((t) => t.sortName === trace.sortName)) {
    throw new TraceError(line, `a second trace of ${trace.sortName}: each sort plays once`);
  }
  if (before.length > 0 && !same(trace.before, before[0].before)) {
    throw new TraceError(line, `this trace sorts ${show(trace.before)}, not the array of the ` +
      `trace before it, ${show(before[0].before)}`);
  }
  return trace;
}

// The event on a line: a JSON object whose "event" names one.
function parseEvent(text, line) {
  let ev;
  try {
    ev = JSON.parse(text.replace(/\r$/, ""));
  } catch (e) {
    throw new TraceError(line, `not JSON (${e.message})`);
  }
  const inexact = inexactNumber(text);
  if (inexact !== null) {
    throw new TraceError(line, inexactReason(inexact));
  }
  if (typeof ev !== "object" || ev === null || Array.isArray(ev)) {
    throw new TraceError(line, "not a JSON object");
  }
  if (typeof ev.event !== "string") {
    throw new TraceError(line, 'no "event" field');
  }
  if (!ALL_EVENTS.has(ev.event) && !LAB_EVENTS.has(ev.event)) {
    throw new TraceError(line, `unknown event ${brief(ev.event)}`);
  }
  return ev;
}

// Takes the events in order: the seed, "before", the steps, "after" and the counts, each
// checked against what came before it.
class Builder extends Replay {
  constructor() {
    super();
    this.phase = "start"; // then "steps", "after", "done"
    this.origin = null;
    this.firstLine = 0;
    this.lab = null; // a lab sort's replay, which takes its operations
  }

  add(ev, line) {
    if (this.phase === "done") {
      throw new TraceError(line, `"${ev.event}" after the "counts" event: a trace that ` +
        'follows starts with "seed" or "before"');
    }
    if (this.firstLine === 0) {
      this.firstLine = line;
    }
    if (ev.event === "seed") {
      this.seed(ev, line);
    } else if (this.phase === "start") {
      this.begin(ev, line);
    } else if (ev.event === "before") {
      throw new TraceError(line, 'a second "before" event');
    } else if (ev.event === "after") {
      this.after(ev, line);
    } else if (ev.event === "counts") {
      this.counts(ev, line);
    } else {
      this.step(ev, line);
    }
  }

  seed(ev, line) {
    if (this.phase !== "start" || this.origin !== null) {
      throw new TraceError(line, '"seed" comes first, once');
    }
    checkFields(ev, OTHER_EVENTS.seed, line);
    this.origin = ev;
  }

  begin(ev, line) {
    if (ev.event !== "before") {
      throw new TraceError(line, `"${ev.event}" before the "before" event`);
    }
    // A sort is looked up among SORTS' own names: "toString" or "constructor" is none.
    const library = Object.hasOwn(SORTS, ev.sort);
    if (isLabName(ev.sort) && !library && !Object.hasOwn(ev, "steps")) {
      // A lab sort's trace has every operation, with no "steps" field to say so.
      checkFields(ev, { array: OTHER_EVENTS.before.array }, line);
      this.lab = new LabReplay(ev.sort, ev.array);
      this.sortName = ev.sort;
      this.before = this.lab.before;
      this.phase = "steps";
      return;
    }
    checkFields(ev, { sort: OTHER_EVENTS.before.sort }, line);
    if (!library) {
      throw new TraceError(line, `unknown sort ${brief(ev.sort)} (quicksort, merge or ` +
        "insertion)");
    }
    checkFields(ev, OTHER_EVENTS.before, line);
    if (!ev.steps) {
      throw new TraceError(line, "this trace has no steps: write it with --json --steps");
    }
    this.startOn(ev.sort, ev.array);
    this.phase = "steps";
  }

  after(ev, line) {
    if (this.phase !== "steps") {
      throw new TraceError(line, 'a second "after" event');
    }
    checkFields(ev, OTHER_EVENTS.after, line);
    if (this.lab !== null) {
      this.lab.after(ev, line);
      this.phase = "after";
      return;
    }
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
    this.finalCounts = ev;
    this.phase = "done";
    if (this.lab !== null) {
      this.lab.counts(ev, line);
      return;
    }
    this.sort.counts.forEach((name, c) => {
      checkFields(ev, { [name]: "index" }, line);
      if (ev[name] !== this.count[c]) {
        throw new TraceError(line, `${name} is ${ev[name]}, but the steps make ` +
          this.count[c]);
      }
    });
  }

  // A step event: checked by its sort's handler, then kept.
  step(ev, line) {
    if (this.phase !== "steps") {
      throw new TraceError(line, `"${ev.event}" after the "after" event`);
    }
    if (this.lab !== null) {
      this.lab.step(ev, line);
      return;
    }
    const entry = this.sort.events[ev.event];
    if (entry === undefined) {
      throw new TraceError(line, `a ${this.sortName} trace has no "${ev.event}" event`);
    }
    checkFields(ev, entry[1], line);
    this.replay(entry[0], ev, line);
  }

  finish(lines) {
    if (this.phase !== "done") {
      const missing = this.phase === "start" ? "before" : this.phase === "steps" ? "after" :
        "counts";
      throw new TraceError(lines + 1, `the trace ends without its "${missing}" event`);
    }
    return this.lab !== null ? this.lab.packed(this.origin, this.finalCounts) : this.packed();
  }

  // The trace read, its steps in typed arrays: a million steps stay a few arrays.
  packed() {
    const int32 = (list) => Int32Array.from(list);
    const f64 = (list) => Float64Array.from(list);
    const [low, high] = extent(this.before);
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
      runs: { off: int32(this.runs.off), at: int32(this.runs.at),
        old: Uint8Array.from(this.runs.old), now: Uint8Array.from(this.runs.now) },
      changes: { off: int32(this.changes.off), at: int32(this.changes.at),
        old: f64(this.changes.old), now: f64(this.changes.now) },
      counts: this.finalCounts,
      low,
      high,
    };
  }
}

// The smallest and largest of values and 0.
function extent(values) {
  let low = 0;
  let high = 0;
  for (const x of values) {
    low = Math.min(low, x);
    high = Math.max(high, x);
  }
  return [low, high];
}

export { readTraces, refusal };
