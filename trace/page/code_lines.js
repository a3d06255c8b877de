// Which line of the routines' code a step lights: the code the page holds (read from the
// library's source when the page was made) names the line of each kind of step, the hook call
// that reports it; a step picks its kind here. No page element here: Node loads it too.

import { CALL, RETURN, START, COMPARE, EXCHANGE, TAKE, REST, SHIFT, END } from "./trace_format.js";

const QUICKSORT = { [CALL]: "call", [RETURN]: "return", [START]: "start",
  [COMPARE]: "compare", [END]: "end" };
const INSERTION = { [START]: "start", [COMPARE]: "compare", [SHIFT]: "shift", [END]: "end" };

// The merge of the unit u: two single elements, or runs short enough to be merged without a
// branch, or longer (the library's kBranchlessMergeMax, which the code gives).
function mergeKind(u, branchless) {
  if (u.middle - u.first === 1 && u.size - u.middle === 1) {
    return "singles";
  }
  return u.size - u.first < branchless ? "short" : "long";
}

function mergeKey(trace, k, branchless) {
  const kind = trace.kind[k];
  if (kind === CALL) {
    return "call";
  }
  if (kind === RETURN) {
    const f = trace.frames[trace.ctx[k]];
    // A range of one element or none returns before it splits.
    return f.size - f.first <= 1 ? "return-short" : "return";
  }
  const u = trace.units[trace.ctx[k]];
  if (kind === TAKE) {
    return `take-${mergeKind(u, branchless)}`;
  }
  if (kind === REST) {
    return mergeKind(u, branchless) === "singles" ? "rest-singles" :
      `rest-${trace.flag[k] === 0 ? "L" : "R"}`;
  }
  return kind === START ? "start" : "end";
}

// The name of the line that step k of trace lights, as the code names it.
function stepKey(trace, k, branchless) {
  const kind = trace.kind[k];
  if (trace.sortName === "merge") {
    return mergeKey(trace, k, branchless);
  }
  if (trace.sortName === "quicksort" && kind === EXCHANGE) {
    return trace.flag[k] ? "exchange-pivot" : "exchange";
  }
  return (trace.sortName === "quicksort" ? QUICKSORT : INSERTION)[kind];
}

// The index, among code's lines of trace's sort, of the line that the state after `at` steps
// lights (that of its last step), or -1 for none.
function lineAt(code, trace, at) {
  if (at === 0 || code === null) {
    return -1;
  }
  const index = code[trace.sortName].at[stepKey(trace, at - 1, code.branchlessMergeMax)];
  return index === undefined ? -1 : index;
}

export { lineAt, stepKey };
