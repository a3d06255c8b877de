// Which line of a sort's code a step lights. The library's code, read from its source when the
// page was made, names the line of each kind of step, which a step picks here by its kind and
// the work it is part of; a lab sort's steps carry their own line, where its build could tell
// it. No page element here: Node loads it too.

import { COMPARE, WRITE, EXCHANGE, SCRATCH, RELEASE, CALL, RETURN, START, END,
  LOCAL } from "./trace_format.js";

const NAMES = { [CALL]: "call", [RETURN]: "return", [START]: "start", [END]: "end",
  [COMPARE]: "compare" };

// The merge of the work u: two single elements, or runs short enough to be merged without a
// branch, or longer (the library's kBranchlessMergeMax, which the code gives).
function mergeKind(u, branchless) {
  if (u.middle - u.first === 1 && u.size - u.middle === 1) {
    return "singles";
  }
  return u.size - u.first < branchless ? "short" : "long";
}

function mergeKey(trace, k, branchless) {
  const kind = trace.kind[k];
  const side = (row) => trace.names[row];
  if (kind === RETURN) {
    const f = trace.frames[trace.ctx[k]];
    // A range of one element or none returns before it splits.
    return f.size - f.first <= 1 ? "return-short" : "return";
  }
  if (kind === SCRATCH || kind === RELEASE) {
    return `${kind === SCRATCH ? "scratch" : "release"}-${side(trace.aRow[k])}`;
  }
  if (kind !== COMPARE && kind !== WRITE) {
    return NAMES[kind];
  }
  const way = mergeKind(trace.units[trace.ctx[k]], branchless);
  if (kind === COMPARE) {
    return `compare-${way}`;
  }
  if (trace.aRow[k] > 0) {
    return `copy-${side(trace.aRow[k])}`;
  }
  if (trace.kind[k - 1] === COMPARE) {
    return way === "long" ? `take-long-${side(trace.bRow[k])}` : `take-${way}`;
  }
  return way === "singles" ? "rest-singles" : `rest-${side(trace.bRow[k])}`;
}

// The name of the line that step k of a library trace lights, as the code names it.
function stepKey(trace, k, branchless) {
  const kind = trace.kind[k];
  if (trace.sortName === "merge") {
    return mergeKey(trace, k, branchless);
  }
  if (kind === EXCHANGE) {
    return trace.bIdx[k] === trace.units[trace.ctx[k]].size - 1 ? "exchange-pivot" :
      "exchange";
  }
  if (kind === WRITE) {
    return trace.bRow[k] === LOCAL ? "land" : "shift";
  }
  return NAMES[kind];
}

// The index, among the lines of code (its sort's, or null), of the line that the state after
// `at` of trace's steps lights (that of its last step), or -1 for none. branchless is the
// library's kBranchlessMergeMax.
function lineAt(code, trace, at, branchless) {
  if (at === 0 || code === null) {
    return -1;
  }
  if (trace.sort === null) {
    return code.index.get(trace.code[at - 1]) ?? -1;
  }
  return code.at[stepKey(trace, at - 1, branchless)] ?? -1;
}

export { lineAt, stepKey };
