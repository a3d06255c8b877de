// Reads a trace's JSON Lines into steps to play: each line an event, the events in the order a
// trace makes them, the steps between "before" and "after" replayed and checked on the array.
// A trace in the one language plays as it is; one that an earlier sortbench-trace wrote is put
// into it as it is read (earlier.js). Several traces of one array, one after another, play side
// by side. No page element here: Node loads it too.

import { SORTS, OTHER_EVENTS, FORMAT, MOST_TRACES, TraceError, checkFields, show, same, brief,
  isLabName, inexactNumber, inexactReason } from "./trace_format.js";
import { Replay } from "./replay.js";
import { Earlier } from "./earlier.js";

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
// no more of them than the page plays.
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

// The event on a line: a JSON object with an "event" field.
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
  return ev;
}

// The events a step may be, of any sort and format: any other is no event at all.
const KNOWN = new Set(["compare", "write", "exchange", "scratch", "release", "call", "return",
  "start", "partition", "merge", "insertion", "take", "rest", "shift"]);

// Takes the events in order: the seed, "before", the steps, "after" and the counts, each
// checked against what came before it.
class Builder {
  constructor() {
    this.phase = "start"; // then "steps", "after", "done"
    this.origin = null;
    this.firstLine = 0;
    this.replay = null;
    this.earlier = null; // the sort's events of before the one language, put into it
  }

  add(ev, line) {
    if (this.phase === "done") {
      throw new TraceError(line, `"${ev.event}" after the "counts" event: a trace that ` +
        'follows starts with "seed" or "before"');
    }
    if (this.firstLine === 0) {
      this.firstLine = line;
    }
    if (!KNOWN.has(ev.event) && !Object.hasOwn(OTHER_EVENTS, ev.event)) {
      throw new TraceError(line, `unknown event ${brief(ev.event)}`);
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
    } else if (this.phase !== "steps") {
      throw new TraceError(line, `"${ev.event}" after the "after" event`);
    } else if (this.earlier !== null) {
      for (const e of this.earlier.convert(ev, line)) {
        this.replay.step(e, line);
      }
    } else {
      this.replay.step(ev, line);
    }
  }

  seed(ev, line) {
    if (this.phase !== "start" || this.origin !== null) {
      throw new TraceError(line, '"seed" comes first, once');
    }
    checkFields(ev, OTHER_EVENTS.seed, line);
    this.origin = ev;
  }

  // "before": the sort, the array, and the language the trace speaks. One written before the
  // language says no version: the library's had a "steps" field, a lab sort's none.
  begin(ev, line) {
    if (ev.event !== "before") {
      throw new TraceError(line, `"${ev.event}" before the "before" event`);
    }
    checkFields(ev, { sort: OTHER_EVENTS.before.sort }, line);
    // A sort is looked up among SORTS' own names: "toString" or "constructor" is none.
    const library = Object.hasOwn(SORTS, ev.sort);
    const now = ev.format === FORMAT;
    if (!library && !(isLabName(ev.sort) && (now || !Object.hasOwn(ev, "steps")))) {
      throw new TraceError(line, `unknown sort ${brief(ev.sort)}` + (now ? "" :
        " (quicksort, merge or insertion)"));
    }
    checkFields(ev, OTHER_EVENTS.before, line);
    if ((library || now) && ev.steps !== true) {
      throw new TraceError(line, "this trace has no steps: write it with --json --steps");
    }
    this.replay = new Replay(ev.sort, ev.array);
    if (typeof ev.adversary === "string") {
      this.origin = { adversary: ev.adversary, size: ev.array.length };
    }
    if (library && !now) {
      this.earlier = new Earlier(ev.sort, () => this.replay.rows);
    }
    this.phase = "steps";
  }

  after(ev, line) {
    if (this.phase !== "steps") {
      throw new TraceError(line, 'a second "after" event');
    }
    checkFields(ev, OTHER_EVENTS.after, line);
    this.replay.after(ev, line);
    this.phase = "after";
  }

  counts(ev, line) {
    if (this.phase !== "after") {
      throw new TraceError(line, '"counts" before the "after" event');
    }
    checkFields(ev, OTHER_EVENTS.counts, line);
    if (ev.sort !== this.replay.sortName) {
      throw new TraceError(line, `"counts" of ${ev.sort} in a ${this.replay.sortName} trace`);
    }
    this.replay.counts(ev, line);
    this.finalCounts = ev;
    this.phase = "done";
  }

  finish(lines) {
    if (this.phase !== "done") {
      const missing = this.phase === "start" ? "before" : this.phase === "steps" ? "after" :
        "counts";
      throw new TraceError(lines + 1, `the trace ends without its "${missing}" event`);
    }
    return this.replay.packed(this.origin, this.finalCounts);
  }
}

export { readTraces, refusal };
