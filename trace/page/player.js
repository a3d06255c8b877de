// The player's state: a trace read, the steps applied, and the array, counts, calls and work
// under way that they leave. A step forward or back touches only what that step changed, and
// says what that was, for the picture to redraw; and the steps where a call ends or the next
// begins. No page element here: Node loads it too.

import { CALL, RETURN, START, TAKE, REST, END } from "./trace_format.js";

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

// What the steps between two states changed: the elements written, those whose final place
// was found or lost, those whose run's colour changed, the counts, and whether the stack did.
class Changes {
  constructor() {
    this.elements = new Set();
    this.finals = new Set();
    this.runs = new Set();
    this.counts = new Set();
    this.stack = false;
  }
}

class Player {
  // The state before the first of trace's steps.
  constructor(trace) {
    this.trace = trace;
    this.at = 0; // the steps applied: 0 shows the array before the sort
    this.A = Float64Array.from(trace.before);
    this.count = new Float64Array(trace.sort.counts.length);
    this.isFinal = new Uint8Array(trace.n);
    this.run = new Uint8Array(trace.n); // the run each merged element came from: 1 L, 2 R
    this.live = []; // the frames live, innermost last
    this.unit = -1; // the partition, merge or key under way
    this.heads = [0, 0]; // the merge's heads
  }

  // Moves to the state after `to` steps, kept within [0, steps]; returns what changed.
  goTo(to) {
    return walkTo(this, to, new Changes());
  }

  // Applies step k (forward) or takes it back, noting what it changes in changes.
  apply(k, forward, changes) {
    this.applyWrites(k, forward, changes);
    this.applyFinals(k, forward, changes);
    this.applyRuns(k, forward, changes);
    this.applyCounts(k, forward, changes);
    this.applyContext(k, forward, changes);
  }

  applyWrites(k, forward, changes) {
    const w = this.trace.writes;
    const last = w.off[k + 1] - 1;
    for (let p = w.off[k]; p <= last; ++p) {
      // Taken back in the reverse order, for a step that writes one place twice.
      const q = forward ? p : last - (p - w.off[k]);
      this.A[w.at[q]] = forward ? w.now[q] : w.old[q];
      changes.elements.add(w.at[q]);
    }
  }

  applyFinals(k, forward, changes) {
    const f = this.trace.finals;
    for (let p = f.off[k]; p < f.off[k + 1]; ++p) {
      this.isFinal[f.at[p]] = forward ? 1 : 0;
      changes.finals.add(f.at[p]);
    }
  }

  applyRuns(k, forward, changes) {
    const r = this.trace.runs;
    const last = r.off[k + 1] - 1;
    for (let p = r.off[k]; p <= last; ++p) {
      const q = forward ? p : last - (p - r.off[k]);
      this.run[r.at[q]] = forward ? r.now[q] : r.old[q];
      changes.runs.add(r.at[q]);
    }
  }

  applyCounts(k, forward, changes) {
    const c = this.trace.changes;
    for (let p = c.off[k]; p < c.off[k + 1]; ++p) {
      this.count[c.at[p]] = forward ? c.now[p] : c.old[p];
      changes.counts.add(c.at[p]);
    }
  }

  // The calls live, the unit under way and the merge's heads.
  applyContext(k, forward, changes) {
    const trace = this.trace;
    const kind = trace.kind[k];
    const ctx = trace.ctx[k];
    if (kind === CALL || kind === RETURN) {
      if ((kind === CALL) === forward) {
        this.live.push(ctx);
      } else {
        this.live.pop();
      }
      changes.stack = true;
    } else if (kind === START || kind === END) {
      this.unit = (kind === START) === forward ? ctx : -1;
      if (trace.sortName === "merge") {
        const u = trace.units[ctx];
        // Back into a merge from past its end finds both runs used up.
        this.heads = forward || kind === START ? [0, 0] : [u.L.length, u.R.length];
      }
      changes.stack = true;
    } else if (kind === TAKE || kind === REST) {
      const side = trace.flag[k];
      this.heads[side] = forward ? trace.a[k] + (kind === TAKE ? 1 : trace.v[k]) :
        trace.a[k];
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

export { Player, endOfCall, nextCall, walkTo };
