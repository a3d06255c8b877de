// The player's state: a trace read, the steps applied, and what they leave: the array and the
// scratch rows live, the local the last step spoke of, the counts, the marks, the elements final
// or coloured by their row, the calls live and the work under way. A step forward or back
// touches only what that step changed, and says what that was, for the picture to redraw; and
// the steps where a call ends or the next begins. No page element here: Node loads it too.

import { SCRATCH, RELEASE, CALL, RETURN, START, END, AFTER, LOCAL } from "./trace_format.js";

// Moves p, a player of some trace, to the state after `to` steps, kept within [0, steps],
// applying steps forward or taking them back one by one; returns changes, which the steps
// taken noted what they changed in.
function walkTo(p, to, changes) {
  const target = Math.max(0, Math.min(p.trace.steps, to));
  while (p.at < target) {
    p.apply(p.at, true, changes);
    ++p.at;
  }
  while (p.at > target) {
    --p.at;
    p.apply(p.at, false, changes);
  }
  return changes;
}

// What the steps between two states changed: the elements written, the cells of scratch rows
// written as [row, index], whether rows were made or released, whether the local or the marks
// changed, the elements whose final place or colour changed, the counts, and whether the
// calls or the work did.
class Changes {
  constructor() {
    this.elements = new Set();
    this.cells = [];
    this.rows = false;
    this.local = false;
    this.marks = false;
    this.finals = new Set();
    this.runs = new Set();
    this.counts = new Set();
    this.stack = false;
  }
}

// Applies the entries [off[k], off[k + 1]) of a list of changes, forward in order or back in
// the reverse order, calling put(p, forward) for each.
function each(list, k, forward, put) {
  const first = list.off[k];
  const last = list.off[k + 1] - 1;
  for (let p = first; p <= last; ++p) {
    put(forward ? p : last - (p - first), forward);
  }
}

class Player {
  // The state before the first of trace's steps.
  constructor(trace) {
    this.trace = trace;
    this.at = 0; // the steps applied: 0 shows the array before the sort
    this.rows = [Float64Array.from(trace.before)]; // each row live, null once released
    this.locals = [NaN, NaN]; // the locals the last step that touched one spoke of
    this.count = new Float64Array(trace.countNames.length);
    this.mark = new Int32Array(trace.markNames.length).fill(-1);
    this.isFinal = new Uint8Array(trace.n);
    this.run = new Uint8Array(trace.n); // the colour of the row each element came from
    this.live = []; // the frames live, innermost last
    this.unit = -1; // the work under way
  }

  // The array, row 0.
  get A() {
    return this.rows[0];
  }

  // The local the last step that touched one spoke of, its first.
  get local() {
    return this.locals[0];
  }

  // Moves to the state after `to` steps, kept within [0, steps]; returns what changed.
  goTo(to) {
    return walkTo(this, to, new Changes());
  }

  // Applies step k (forward) or takes it back, noting what it changes in changes.
  apply(k, forward, changes) {
    const t = this.trace;
    if (forward) {
      this.applyRows(k, true, changes);
    }
    each(t.sets, k, forward, (p, on) => {
      const [row, value] = [t.sets.row[p], on ? t.sets.now[p] : t.sets.old[p]];
      if (row === LOCAL) {
        this.locals[t.sets.idx[p]] = value;
        changes.local = true;
      } else {
        this.rows[row][t.sets.idx[p]] = value;
        if (row === 0) {
          changes.elements.add(t.sets.idx[p]);
        } else {
          changes.cells.push([row, t.sets.idx[p]]);
        }
      }
    });
    if (!forward) {
      this.applyRows(k, false, changes);
    }
    each(t.finals, k, forward, (p, on) => {
      this.isFinal[t.finals.at[p]] = on ? 1 : 0;
      changes.finals.add(t.finals.at[p]);
    });
    each(t.runs, k, forward, (p, on) => {
      this.run[t.runs.at[p]] = on ? t.runs.now[p] : t.runs.old[p];
      changes.runs.add(t.runs.at[p]);
    });
    each(t.changes, k, forward, (p, on) => {
      this.count[t.changes.at[p]] = on ? t.changes.now[p] : t.changes.old[p];
      changes.counts.add(t.changes.at[p]);
    });
    each(t.marks, k, forward, (p, on) => {
      this.mark[t.marks.at[p]] = on ? t.marks.now[p] : t.marks.old[p];
      changes.marks = true;
    });
    this.applyContext(k, forward, changes);
  }

  // A row made or released: made before its cells are written, unmade after they are taken
  // back; back past a release, the row as it was released.
  applyRows(k, forward, changes) {
    const t = this.trace;
    const row = t.aRow[k];
    if (t.kind[k] === SCRATCH) {
      this.rows[row] = forward ? new Float64Array(t.aIdx[k]) : undefined;
      this.rows.length = forward ? this.rows.length : row;
      changes.rows = true;
    } else if (t.kind[k] === RELEASE) {
      this.rows[row] = forward ? null : Float64Array.from(t.released[row]);
      changes.rows = true;
    }
  }

  // The calls live and the work under way.
  applyContext(k, forward, changes) {
    const kind = this.trace.kind[k];
    const ctx = this.trace.ctx[k];
    if (kind === CALL || kind === RETURN) {
      if ((kind === CALL) === forward) {
        this.live.push(ctx);
      } else {
        this.live.pop();
      }
      changes.stack = true;
    } else if (kind === START || kind === END) {
      this.unit = (kind === START) === forward ? ctx : -1;
      changes.stack = true;
    } else if (kind === AFTER) {
      // The insertion's one call ends with the trace.
      changes.stack = true;
    }
  }
}

// The steps to go to, from the state after `at` of trace's steps, to the end of a call: the
// innermost live then, or just called, else the next to begin (the insertion's keys stand for
// its calls); and to just after the next call's start. The last step when there is none.
function calls(trace) {
  return trace.frames.length > 0 ? trace.frames : trace.units;
}

function endOfCall(trace, at) {
  const all = calls(trace);
  let inner = null;
  for (const c of all) {
    if (c.start < at && c.end >= at && (inner === null || c.start > inner.start)) {
      inner = c;
    }
  }
  const next = inner !== null ? inner : all.find((c) => c.start >= at);
  return next === undefined ? trace.steps : next.end + 1;
}

function nextCall(trace, at) {
  const next = calls(trace).find((c) => c.start >= at);
  return next === undefined ? trace.steps : next.start + 1;
}

// Whether the call keys have calls to go by in trace.
function hasCalls(trace) {
  return calls(trace).length > 0;
}

export { Player, Changes, endOfCall, nextCall, hasCalls, walkTo };
