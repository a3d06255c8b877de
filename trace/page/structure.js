// The annotations of a library sort's trace, which give its structure and change nothing in the
// array: the calls of its routine, live and returned, and its work, a partition, merge or key,
// from its start to its end. Each is checked against the array and the calls and work before
// it; the replay (replay.js) is built on this. No page element here: Node loads it too.

import { TraceError, checkRange, show, same } from "./trace_format.js";

// The work each sort's start begins, as the page names it.
const WORK = { quicksort: "partition", merge: "merge", insertion: "key" };

class Structure {
  constructor() {
    this.frames = []; // every call, in the order made
    this.calls = []; // the frames live, innermost last
    this.units = []; // every work begun
    this.unit = -1; // the work under way
  }

  // Checks that a call or return stands between works, not inside one.
  between(s) {
    checkRange(s.ev, this.n, s.line);
    if (this.unit >= 0) {
      throw new TraceError(s.line, `"${s.ev.event}" inside a ${WORK[this.sortName]}`);
    }
  }

  enter(s) {
    const { ev, line } = s;
    this.between(s);
    if (ev.stack !== this.calls.length + 1) {
      throw new TraceError(line, `a call at stack depth ${ev.stack} with ${this.calls.length} ` +
        "calls live");
    }
    s.ctx = this.frames.length;
    this.frames.push({ first: ev.first, size: ev.size, stack: ev.stack, start: s.index });
    this.calls.push(s.ctx);
  }

  leave(s) {
    const { ev, line } = s;
    this.between(s);
    const top = this.frames[this.calls[this.calls.length - 1]];
    if (top === undefined || top.first !== ev.first || top.size !== ev.size ||
        top.stack !== ev.stack) {
      throw new TraceError(line, `a return from [${ev.first}, ${ev.size}), which is not the ` +
        "innermost call");
    }
    s.ctx = this.calls.pop();
    this.frames[s.ctx].end = s.index;
    if (this.sortName === "quicksort") {
      // A call that returns has sorted its range, every element in its final place.
      for (let k = ev.first; k < ev.size; ++k) {
        this.markFinal(k);
      }
    }
  }

  // The work that a start begins, checked to start outside any other, on the array as it is.
  begin(s) {
    const { ev, line } = s;
    checkRange(ev, this.n, line);
    const kind = WORK[this.sortName];
    if (this.unit >= 0) {
      throw new TraceError(line, `a ${kind} starts inside another`);
    }
    const A = this.rows[0];
    const holds = (k, value) => {
      if (A[k] !== value) {
        throw new TraceError(line, `A[${k}] is ${A[k]}, not ${value}`);
      }
    };
    if (kind === "partition") {
      if (ev.first >= ev.size) {
        throw new TraceError(line, `partition of the empty range [${ev.first}, ${ev.size})`);
      }
      holds(ev.size - 1, ev.pivot);
    } else if (kind === "merge") {
      if (!same(ev.left, A.subarray(ev.first, ev.middle)) ||
          !same(ev.right, A.subarray(ev.middle, ev.size))) {
        throw new TraceError(line, `the runs ${show(ev.left)} and ${show(ev.right)} are not ` +
          `A[${ev.first}, ${ev.middle}) and A[${ev.middle}, ${ev.size})`);
      }
    } else {
      if (ev.first !== 0 || ev.size !== ev.from + 1) {
        throw new TraceError(line, `a key from ${ev.from} with the range [${ev.first}, ` +
          `${ev.size})`);
      }
      holds(ev.from, ev.key);
    }
    const { depth, first, middle, size, pivot, key, from } = ev;
    this.units.push({ kind, depth, first, middle, size, pivot, key, from, start: s.index });
    s.ctx = this.unit = this.units.length - 1;
  }

  // Checks the range that the end of the work under way leaves, and ends the work.
  end(s) {
    const { ev, line } = s;
    const u = this.units[this.unit];
    if (u === undefined) {
      throw new TraceError(line, `"${ev.event}" outside any ${WORK[this.sortName]}`);
    }
    for (const name of ["depth", "first", "middle", "size"]) {
      if (name in ev && u[name] !== undefined && ev[name] !== u[name]) {
        throw new TraceError(line, `"${ev.event}" with ${name} ${ev[name]} in the ${u.kind} ` +
          `[${u.first}, ${u.size}) of ${name} ${u[name]}`);
      }
    }
    const A = this.rows[0];
    if (u.kind === "partition") {
      if (ev.middle < ev.first || ev.middle >= ev.size) {
        throw new TraceError(line, `middle ${ev.middle} is outside [${ev.first}, ${ev.size})`);
      }
      if (A[ev.middle] !== ev.pivot) {
        throw new TraceError(line, `A[${ev.middle}] is ${A[ev.middle]}, not ${ev.pivot}`);
      }
      u.middle = ev.middle;
      this.markFinal(ev.middle);
    } else if (u.kind === "key" && (ev.from !== u.from || ev.key !== u.key)) {
      throw new TraceError(line, `the end of the key ${ev.key} from ${ev.from} in the key ` +
        `${u.key} from ${u.from}`);
    }
    if (!same(ev.range, A.subarray(ev.first, ev.size))) {
      throw new TraceError(line, `the range ${show(ev.range)} is not A[${ev.first}, ` +
        `${ev.size}) = ${show(A.subarray(ev.first, ev.size))}`);
    }
    u.end = s.index;
    s.ctx = this.unit;
    s.unit = u;
    this.unit = -1;
  }
}

export { Structure, WORK };
