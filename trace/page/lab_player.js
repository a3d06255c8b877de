// The player's state for a lab sort's trace: the array, the scratch rows live, the value a local
// last held and the counts after the steps applied. A step forward or back touches only what
// that step changed, and says what that was, for the picture to redraw. No page element here:
// Node loads it too.

import { SCRATCH, RELEASE, LOCAL, COUNTS } from "./lab_replay.js";
import { walkTo } from "./player.js";

// What the steps between two states changed: the places written, as [row, index], whether a
// row was made or released, whether the local changed, and the counts.
class LabChanges {
  constructor() {
    this.cells = [];
    this.rows = false;
    this.local = false;
    this.counts = new Set();
  }
}

class LabPlayer {
  // The state before the first of trace's operations.
  constructor(trace) {
    this.trace = trace;
    this.at = 0;
    this.rows = [Float64Array.from(trace.before)]; // row r, null once released
    this.local = null;
    this.count = new Float64Array(COUNTS.length);
  }

  // The array, row 0.
  get A() {
    return this.rows[0];
  }

  // Moves to the state after `to` steps, kept within [0, steps]; returns what changed.
  goTo(to) {
    return walkTo(this, to, new LabChanges());
  }

  // Applies step k (forward) or takes it back, noting what it changes in changes.
  apply(k, forward, changes) {
    const op = this.trace.ops[k];
    const kind = this.trace.kind[k];
    if (kind === SCRATCH) {
      // Back past a row's making, the rows made after it are not made either.
      if (forward) {
        this.rows[op.row] = new Float64Array(op.size);
      } else {
        this.rows.length = op.row;
      }
      changes.rows = true;
    } else if (kind === RELEASE) {
      this.rows[op.row] = forward ? null : Float64Array.from(op.values);
      changes.rows = true;
    }
    for (const [row, index, old, now] of op.sets) {
      if (row === LOCAL) {
        this.local = forward ? now : old;
        changes.local = true;
      } else {
        this.rows[row][index] = forward ? now : old;
        changes.cells.push([row, index]);
      }
    }
    for (const [c, old, now] of op.counts) {
      this.count[c] = forward ? now : old;
      changes.counts.add(c);
    }
  }
}

export { LabPlayer };
