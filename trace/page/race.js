// The clock that steps several traces of one array side by side, so that they can be compared:
// each step of the clock plays, in every trace, the steps up to and including its next
// comparison, and once a trace has made its last comparison, the rest of its steps. Alone, a
// trace steps one step at a time. Also the speeds offered, and what the end says: the order in
// which the traces finished and the ratio of their comparisons. No page element here: Node
// loads it too.

import { COMPARE } from "./trace_format.js";

// Steps a second at each notch of the speed control, besides the one that plays the whole
// trace in about a minute.
const RATES = [1, 2, 4, 8, 15, 30, 60, 120, 250, 500, 1000, 2000, 5000, 10000, 20000];
const MINUTE = 60;

// Whether step k of trace is a comparison.
function isComparison(trace, k) {
  return trace.kind[k] === COMPARE;
}

// The steps of trace played after each tick of a clock over several traces: [0, the step
// after each comparison..., the last step when steps follow the last comparison].
function stopsOf(trace) {
  const stops = [0];
  for (let k = 0; k < trace.steps; ++k) {
    if (isComparison(trace, k)) {
      stops.push(k + 1);
    }
  }
  if (stops[stops.length - 1] < trace.steps) {
    stops.push(trace.steps);
  }
  return stops;
}

class Clock {
  // A clock over traces, one or several of the same array.
  constructor(traces) {
    this.alone = traces.length === 1;
    this.stops = this.alone ? [] : traces.map(stopsOf);
    this.lengths = traces.map((t) => t.steps);
    this.ticks = this.alone ? traces[0].steps :
      Math.max(...this.stops.map((s) => s.length - 1));
  }

  // The steps played in trace p after `tick` ticks.
  stepAt(p, tick) {
    const t = Math.max(0, Math.min(this.ticks, tick));
    if (this.alone) {
      return t;
    }
    const stops = this.stops[p];
    return t < stops.length ? stops[t] : this.lengths[p];
  }

  // The first tick after which trace p has played at least `step` steps.
  tickOf(p, step) {
    if (this.alone) {
      return Math.max(0, Math.min(this.ticks, step));
    }
    const stops = this.stops[p];
    let low = 0;
    let high = stops.length - 1;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (stops[middle] >= step) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

  // The tick after which trace p has played all its steps.
  finish(p) {
    return this.tickOf(p, this.lengths[p]);
  }
}

// The speeds offered for a clock of `ticks`: RATES and the rate that plays them all in about a
// minute, in order, and the index of that one, the default.
function speeds(ticks) {
  const minute = Math.max(1, Math.round(ticks / MINUTE));
  const rates = RATES.filter((r) => r !== minute).concat([minute]).sort((a, b) => a - b);
  return { rates, standard: rates.indexOf(minute) };
}

// What the end of a race says: the traces in the order they finished, and each one's
// comparisons against the fewest made; against none, a ratio is no number, and the line
// says so once.
function outcome(traces, clock) {
  const order = traces.map((t, p) => ({ name: t.sortName, tick: clock.finish(p),
    comparisons: t.counts.comparisons }));
  order.sort((a, b) => a.tick - b.tick);
  const fewest = Math.min(...order.map((o) => o.comparisons));
  const places = order.map((o) => `${o.name} at step ${o.tick}`);
  const ratios = order.map((o) => `${o.name} ${o.comparisons}` +
    (o.comparisons === fewest || fewest === 0 ? "" :
      ` (${(o.comparisons / fewest).toFixed(2)} times the fewest)`));
  const none = fewest === 0 && order.some((o) => o.comparisons > 0) ?
    " (no ratio: the fewest made none)" : "";
  return `Finished: ${places.join(", then ")}. Comparisons: ${ratios.join(", ")}${none}.`;
}

export { Clock, speeds, outcome, isComparison };
