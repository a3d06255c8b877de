// The step shown in one panel: the places it touches marked on the picture, the bands of the
// work under way, the line of text that says what it did, and the call stack. Every place the
// text names with a value ("A[2] = 5", "local = 3") shows that value after the step. One view
// for every sort: the library's words (partition, pivot, take, rest, shift...) come from the
// structure its trace gives; any other step says what its operation did.

import { COMPARE, WRITE, EXCHANGE, SCRATCH, RELEASE, CALL, RETURN, START, END, AFTER, LOCAL,
  RELATIONS, RELATION_NAMES, show } from "./trace_format.js";
import { el } from "./draw.js";

// The values of a range as a step's text lists them: as many as 60 characters hold, the rest
// left out, so that the text keeps to its lines.
function listed(values) {
  let shown = 0;
  for (let width = 0; shown < values.length; ++shown) {
    width += String(values[shown]).length + 3;
    if (width > 60) {
      break;
    }
  }
  return shown === values.length ? show(values) :
    `${show(values.subarray(0, shown)).slice(0, -2)} , … ]`;
}

// Step k's operands, as places with the values the step gives them; of two locals, the second
// is the second local's cell.
function operands(trace, k) {
  const two = trace.aRow[k] === LOCAL && trace.bRow[k] === LOCAL;
  return [{ row: trace.aRow[k], index: trace.aIdx[k], value: trace.aVal[k] },
    { row: trace.bRow[k], index: two ? 1 : trace.bIdx[k], value: trace.bVal[k] }];
}

class StepView {
  // The step view of a panel's picture (draw.Picture).
  constructor(picture) {
    this.picture = picture;
    this.ui = picture.ui;
    this.state = null; // the player shown
  }

  present(p) {
    this.state = p;
    this.drawStack();
    this.drawStep();
  }

  // A place as the text names it: A[2], L[0], S1[0]; the local by the sort's name for it.
  name(p) {
    const trace = this.state.trace;
    return p.row === LOCAL ? trace.sort?.local ?? "local" : `${trace.names[p.row]}[${p.index}]`;
  }

  // The index of the mark named name, -1 for none.
  markAt(name) {
    const m = this.state.trace.markNames.indexOf(name);
    return m < 0 ? -1 : this.state.mark[m];
  }

  // The marks, bands and line of text of the step shown.
  drawStep() {
    const { state, picture } = this;
    const trace = state.trace;
    picture.clearStep();
    if (state.at === 0) {
      this.ui.stepText.textContent = "before the sort";
      return;
    }
    const k = state.at - 1;
    const kind = trace.kind[k];
    if (kind === AFTER) {
      this.ui.stepText.textContent = "after: the array sorted, every element in its final place";
      return;
    }
    const [a, b] = operands(trace, k);
    if (kind === COMPARE) {
      picture.decorate(a, "compared");
      picture.decorate(b, "compared");
    } else if (kind === WRITE) {
      picture.decorate(a, "target");
      picture.decorate(b, "source");
    } else if (kind === EXCHANGE) {
      picture.decorate(a, "target");
      picture.decorate(b, "target");
    }
    const words = trace.sort === null ? null : this.libraryText(k, kind, a, b);
    this.ui.stepText.textContent = words ?? this.operationText(k, kind, a, b);
  }

  // What an operation did, in the words of any sort's.
  operationText(k, kind, a, b) {
    const trace = this.state.trace;
    if (kind === COMPARE) {
      const [relation, outcome] = [RELATION_NAMES[trace.rel[k] >> 1], trace.rel[k] & 1];
      return `compare ${this.name(a)} = ${a.value} with ${this.name(b)} = ${b.value}: is ` +
        `${a.value} ${RELATIONS[relation][0]} ${b.value}? ${outcome ? "yes" : "no"}`;
    }
    if (kind === WRITE) {
      return `write ${this.name(b)} = ${b.value} into ${this.name(a)}`;
    }
    if (kind === EXCHANGE) {
      return a.row === b.row && a.index === b.index ? `exchange ${this.name(a)} with ` +
        `itself: ${this.name(a)} = ${a.value}` : `exchange ${this.name(a)} and ` +
        `${this.name(b)}, which held ${a.value} and ${b.value}: now ${this.name(a)} = ` +
        `${b.value} and ${this.name(b)} = ${a.value}`;
    }
    const row = trace.names[a.row];
    return kind === SCRATCH ? `make scratch row ${row} of ${a.index} element` +
      `${a.index === 1 ? "" : "s"}, each 0` : `release scratch row ${row}: it goes`;
  }

  // What a library sort's step did, in its words, its work's bands marked; null for an
  // operation that has none.
  libraryText(k, kind, a, b) {
    const trace = this.state.trace;
    if (kind === CALL || kind === RETURN) {
      const f = trace.frames[trace.ctx[k]];
      return kind === CALL ?
        `call ${trace.sort.routine} on [${f.first}, ${f.size}), stack depth ${f.stack}` :
        `${trace.sort.routine} on [${f.first}, ${f.size}) returns, its range sorted`;
    }
    if (kind === RELEASE) {
      return `release the buffer ${trace.names[a.row]}: it goes`;
    }
    const u = trace.units[trace.ctx[k]];
    if (u === undefined) {
      return null;
    }
    this.picture.placeBand("range", u.first, u.size);
    const words = { partition: this.partitionText, merge: this.mergeText,
      key: this.keyText }[u.kind];
    return words.call(this, k, kind, a, b, u);
  }

  partitionText(k, kind, a, b, u) {
    const { placeBand, decorate } = this.marks();
    const { A } = this.state;
    const pivot = { row: 0, index: u.size - 1 };
    if (kind === START) {
      decorate(pivot, "pivot");
      return `partition [${u.first}, ${u.size}) at recursion depth ${u.depth}: the pivot is ` +
        `A[${u.size - 1}] = ${u.pivot}`;
    }
    if (kind === END) {
      placeBand("low", u.first, u.middle);
      placeBand("high", u.middle + 1, u.size);
      return `partition [${u.first}, ${u.size}) returns ${u.middle}: [${u.first}, ` +
        `${u.middle}) <= ${u.pivot} < [${u.middle + 1}, ${u.size})`;
    }
    const [i, j] = [this.markAt("i"), this.markAt("j")];
    if (kind === COMPARE) {
      placeBand("low", u.first, i);
      placeBand("high", i, j);
      decorate(pivot, "pivot");
      return `compare A[${a.index}] = ${a.value} with pivot ${u.pivot}: ${a.value} ` +
        `${trace1(this.state.trace.rel[k]) ? "<=" : ">"} ${u.pivot}`;
    }
    if (b.index === u.size - 1) {
      placeBand("low", u.first, a.index);
      placeBand("high", a.index + 1, u.size);
      decorate(a, "pivot");
      return a.index === b.index ? `the pivot ${u.pivot} stays at A[${a.index}], its place` :
        `exchange A[${a.index}] and A[${b.index}]: the pivot ${u.pivot} goes to ` +
        `A[${a.index}], its place`;
    }
    placeBand("low", u.first, a.index + 1);
    placeBand("high", a.index + 1, b.index + 1);
    decorate(pivot, "pivot");
    return a.index === b.index ? `exchange A[${a.index}] with itself: the part <= pivot ` +
      `grows to [${u.first}, ${a.index + 1})` : `exchange A[${a.index}] and A[${b.index}]: ` +
      `${A[a.index]} joins the part <= pivot, ${A[b.index]} moves to the end of the part > ` +
      "pivot";
  }

  mergeText(k, kind, a, b, u) {
    const { placeBand } = this.marks();
    const trace = this.state.trace;
    const { A } = this.state;
    if (kind === START) {
      return `merge [${u.first}, ${u.middle}) with [${u.middle}, ${u.size}) at recursion ` +
        `depth ${u.depth}: its runs go to the buffers L and R`;
    }
    if (kind === END) {
      placeBand("merged", u.first, u.size);
      return `merge [${u.first}, ${u.size}) done: ${listed(A.subarray(u.first, u.size))}`;
    }
    if (kind === SCRATCH) {
      const run = trace.names[a.row] === "L" ? [u.first, u.middle] : [u.middle, u.size];
      return `make the buffer ${trace.names[a.row]} of ${a.index} element` +
        `${a.index === 1 ? "" : "s"}, for the run A[${run[0]}, ${run[1]})`;
    }
    if (kind === COMPARE) {
      placeBand("merged", u.first, this.written(k, u));
      const outcome = a.value < b.value ? `${a.value} < ${b.value}` : a.value === b.value ?
        "equal, the right run's first" : `${a.value} > ${b.value}`;
      return `compare ${this.name(a)} = ${a.value} with ${this.name(b)} = ${b.value}: ` +
        outcome;
    }
    if (a.row > 0) {
      return `copy A[${b.index}] = ${b.value} into ${this.name(a)}`;
    }
    placeBand("merged", u.first, a.index + 1);
    if (trace.kind[k - 1] === COMPARE) {
      return `take ${this.name(b)} = ${b.value} into A[${a.index}]`;
    }
    const other = trace.names[b.row] === "L" ? "R" : "L";
    return `${other} is used up: the rest of ${trace.names[b.row]} follows, ` +
      `${this.name(b)} = ${b.value} into A[${a.index}]`;
  }

  // Where the merge u writes next, after the steps before k.
  written(k, u) {
    const trace = this.state.trace;
    for (let s = k - 1; s > u.start; --s) {
      if (trace.kind[s] === WRITE && trace.aRow[s] === 0) {
        return trace.aIdx[s] + 1;
      }
    }
    return u.first;
  }

  keyText(k, kind, a, b, u) {
    const { placeBand, decorate } = this.marks();
    const hole = { row: 0, index: this.markAt("j") };
    placeBand("sorted", 0, u.from);
    if (kind === START) {
      decorate(hole, "hole");
      return `take the key A[${u.from}] = ${u.key} out into cle; A[0, ${u.from}) is sorted`;
    }
    if (kind === END) {
      placeBand("sorted", 0, u.size);
      return `A[0, ${u.size}) is sorted: ${listed(this.state.A.subarray(0, u.size))}`;
    }
    if (kind === COMPARE) {
      decorate(hole, "hole");
      return `compare the key ${u.key} with A[${b.index}] = ${b.value}: ${b.value} ` +
        `${trace1(this.state.trace.rel[k]) ? ">" : "<="} ${u.key}`;
    }
    if (b.row === 0) {
      decorate(hole, "hole");
      return `shift A[${b.index}] = ${b.value} right to A[${a.index}]`;
    }
    return `the key ${u.key} lands at A[${a.index}]` + (a.index === u.from ? ", where it was" :
      "");
  }

  // The picture's means of marking the step, bound to it.
  marks() {
    const p = this.picture;
    return { placeBand: p.placeBand.bind(p), decorate: p.decorate.bind(p) };
  }

  // The call stack: each call live with its stack depth, then the work under way, not a call,
  // with its depth in the plain recursion. The insertion reports no call: its one call runs
  // from the first step to the last, as the others' last return ends theirs.
  stackLines() {
    const { state } = this;
    const trace = state.trace;
    const items = state.live.map((f) => frameText(trace, trace.frames[f]));
    if (trace.sortName === "insertion" && state.at > 0 && state.at < trace.steps) {
      items.push(`triInsertion [0, ${trace.n})`);
    }
    return [items, state.unit >= 0 ? unitText(trace.units[state.unit]) : ""];
  }

  drawStack() {
    const { ui } = this;
    if (this.state.trace.sort === null) {
      return;
    }
    const [items, doing] = this.stackLines();
    if (ui.underWay.textContent !== doing) {
      ui.underWay.textContent = doing;
    }
    const list = ui.stack.children;
    items.forEach((text, k) => {
      if (k >= list.length) {
        ui.stack.appendChild(el("li", "", text));
      } else if (list[k].textContent !== text) {
        list[k].textContent = text;
      }
    });
    while (list.length > items.length) {
      ui.stack.lastChild.remove();
    }
  }
}

// Whether a comparison's outcome, kept with its relation, held.
function trace1(rel) {
  return (rel & 1) === 1;
}

function frameText(trace, f) {
  return `${trace.sort.routine} [${f.first}, ${f.size}), stack depth ${f.stack}`;
}

function unitText(u) {
  if (u.kind === "partition") {
    return `partition [${u.first}, ${u.size}), recursion depth ${u.depth}`;
  }
  if (u.kind === "merge") {
    return `fusion [${u.first}, ${u.middle}) [${u.middle}, ${u.size}), recursion depth ` +
      `${u.depth}`;
  }
  return `key from ${u.from}: [0, ${u.size})`;
}

export { StepView, frameText, unitText };
