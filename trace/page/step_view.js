// The step shown in one panel: its marks and bands on the picture, the merge's buffers and the
// line of text that says what the step does: a comparison says the comparison only, and what
// it leads to is the next step's.

import { CALL, RETURN, START, COMPARE, EXCHANGE, TAKE, REST, SHIFT, show } from "./trace_format.js";
import { LABELLED } from "./draw.js";

// The merge's buffers' colours, L's and R's.
const COLOURS = ["#56b4e9", "#e69f00"];

class StepView {
  // The step view of a panel's picture (draw.Picture).
  constructor(picture) {
    this.picture = picture;
    this.ui = picture.ui;
    this.state = null; // the player shown
    this.ui.bufferL.addEventListener("mousemove", (e) => this.hoverBuffer(this.ui.bufferL, 0, e));
    this.ui.bufferR.addEventListener("mousemove", (e) => this.hoverBuffer(this.ui.bufferR, 1, e));
  }

  // Draws the merge's two buffers, each element under the column it was copied from, what was
  // taken hatched, the heads outlined. They are a picture only, drawn whole at each step of a
  // merge: as a thousand elements each, they would cost the page more than a frame to lay out.
  drawBuffers() {
    const { state } = this;
    if (state.trace.sortName !== "merge") {
      return;
    }
    const u = state.unit >= 0 ? state.trace.units[state.unit] : null;
    this.drawBuffer(this.ui.bufferL, 0, u);
    this.drawBuffer(this.ui.bufferR, 1, u);
  }

  // Draws the buffer of side (0 for L) of the merge u, empty for none.
  drawBuffer(canvas, side, u) {
    const trace = this.state.trace;
    const heads = this.state.heads;
    const scale = window.devicePixelRatio || 1;
    const width = canvas.width;
    const height = canvas.height;
    const g = canvas.getContext("2d");
    g.clearRect(0, 0, width, height);
    canvas.title = "";
    if (u === null) {
      return;
    }
    const run = side === 0 ? u.L : u.R;
    const base = side === 0 ? u.first : u.middle;
    const column = width / trace.n;
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * height;
    g.fillStyle = "#e0e0e0";
    g.fillRect(base * column, 0, heads[side] * column, height);
    g.fillStyle = COLOURS[side];
    for (let k = 0; k < run.length; ++k) {
      const h = Math.max((Math.abs(run[k]) / span) * height, scale);
      g.fillRect((base + k) * column + scale, run[k] >= 0 ? zero - h : zero,
        Math.max(column - 2 * scale, scale), h);
    }
    if (trace.n <= LABELLED) {
      g.fillStyle = "#1a1a1a";
      g.font = `${11 * scale}px sans-serif`;
      g.textAlign = "center";
      for (let k = 0; k < run.length; ++k) {
        g.textBaseline = run[k] >= 0 ? "top" : "bottom";
        g.fillText(String(run[k]), (base + k + 0.5) * column, run[k] >= 0 ? 2 : height - 2);
      }
    }
    if (heads[side] < run.length) {
      g.strokeStyle = "#1a1a1a";
      g.lineWidth = 3 * scale;
      g.strokeRect((base + heads[side]) * column + 1.5 * scale, 1.5 * scale,
        column - 3 * scale, height - 3 * scale);
    }
  }

  // A buffer's element under the pointer, in the canvas's title.
  hoverBuffer(canvas, side, e) {
    const { state } = this;
    const u = state !== null && state.unit >= 0 ? state.trace.units[state.unit] : null;
    if (u === null) {
      return;
    }
    const run = side === 0 ? u.L : u.R;
    const k = Math.floor((e.offsetX / canvas.clientWidth) * state.trace.n) -
      (side === 0 ? u.first : u.middle);
    canvas.title = k >= 0 && k < run.length ? `${side === 0 ? "L" : "R"}[${k}] = ${run[k]}` : "";
  }
  // Sizes the buffers' canvases to the window, read here only: reading it at every step
  // would lay the page out at every step. Called again when the window's size changes.
  sizeBuffers() {
    if (this.state === null || this.state.trace.sortName !== "merge") {
      return;
    }
    const scale = window.devicePixelRatio || 1;
    for (const canvas of [this.ui.bufferL, this.ui.bufferR]) {
      canvas.width = Math.round(canvas.clientWidth * scale);
      canvas.height = Math.round(canvas.clientHeight * scale);
    }
    this.drawBuffers();
  }

  // Shows the step of p, a player whose picture was just made (see Picture.present).
  present(p) {
    this.state = p;
    this.sizeBuffers();
    this.drawStep();
  }

  // The marks, bands and line of text of the step shown.
  drawStep() {
    const { state } = this;
    const trace = state.trace;
    const at = state.at;
    this.picture.clearStep();
    this.drawBuffers();
    if (at === 0) {
      this.ui.stepText.textContent = `before: ${trace.steps} steps to play`;
      return;
    }
    const k = at - 1;
    const draw = { quicksort: this.drawQuicksort, merge: this.drawMerge,
      insertion: this.drawInsertion }[trace.sortName];
    this.ui.stepText.textContent = draw.call(this, k, trace.kind[k], trace.a[k], trace.b[k],
      trace.v[k], trace.flag[k]);
  }

  callText(kind, k) {
    const trace = this.state.trace;
    const f = trace.frames[trace.ctx[k]];
    return kind === CALL ?
      `call ${trace.sort.routine} on [${f.first}, ${f.size}), stack depth ${f.stack}` :
      `${trace.sort.routine} on [${f.first}, ${f.size}) returns, its range sorted`;
  }

  drawQuicksort(k, kind, a, b, v, flag) {
    const { state } = this;
    const { placeBand, placeMark, decorate } = this.marks();
    const trace = state.trace;
    if (kind === CALL || kind === RETURN) {
      return this.callText(kind, k);
    }
    const u = trace.units[trace.ctx[k]];
    placeBand("range", u.first, u.size);
    if (kind === START) {
      decorate(u.size - 1, "pivot");
      return `partition [${u.first}, ${u.size}) at recursion depth ${u.depth}: the pivot is ` +
        `A[${u.size - 1}] = ${u.pivot}`;
    }
    if (kind === COMPARE) {
      placeBand("low", u.first, a);
      placeBand("high", a, b);
      decorate(u.size - 1, "pivot");
      decorate(b, "compared");
      placeMark("i", a);
      placeMark("j", b);
      return `compare A[${b}] = ${v} with pivot ${u.pivot}: ${v} ${flag ? "<=" : ">"} ` +
        `${u.pivot}`;
    }
    if (kind === EXCHANGE) {
      const self = a === b;
      if (flag) {
        placeBand("low", u.first, a);
        placeBand("high", a + 1, u.size);
        decorate(a, "pivot");
        placeMark("i", a);
        return self ? `the pivot ${u.pivot} stays at A[${a}], its place` :
          `exchange A[${a}] and A[${b}]: the pivot ${u.pivot} goes to A[${a}], its place`;
      }
      placeBand("low", u.first, a + 1);
      placeBand("high", a + 1, b + 1);
      decorate(u.size - 1, "pivot");
      decorate(a, "compared");
      placeMark("i", a);
      placeMark("j", b);
      return self ? `exchange A[${a}] with itself: the part <= pivot grows to ` +
        `[${u.first}, ${a + 1})` : `exchange A[${a}] and A[${b}]: ${state.A[a]} joins the ` +
        `part <= pivot, ${state.A[b]} moves to the end of the part > pivot`;
    }
    placeBand("low", u.first, a);
    placeBand("high", a + 1, u.size);
    return `partition [${u.first}, ${u.size}) returns ${a}: [${u.first}, ${a}) <= ` +
      `${u.pivot} < [${a + 1}, ${u.size})`;
  }

  drawMerge(k, kind, a, b, v, flag) {
    const { state } = this;
    const { placeBand, decorate } = this.marks();
    const trace = state.trace;
    if (kind === CALL || kind === RETURN) {
      return this.callText(kind, k);
    }
    const u = trace.units[trace.ctx[k]];
    placeBand("range", u.first, u.size);
    if (kind === START) {
      return `merge [${u.first}, ${u.middle}) with [${u.middle}, ${u.size}) at recursion depth ` +
        `${u.depth}: both runs copied to the buffers L and R`;
    }
    const name = flag === 0 ? "L" : "R";
    if (kind === TAKE) {
      placeBand("merged", u.first, b + 1);
      decorate(b, flag === 0 ? "from-L" : "from-R");
      // The comparison was of the two heads before this take.
      const l = flag === 0 ? v : u.L[state.heads[0]];
      const r = flag === 1 ? v : u.R[state.heads[1]];
      const g = flag === 0 ? a : state.heads[0];
      const d = flag === 1 ? a : state.heads[1];
      const outcome = l < r ? `${l} < ${r}` : l === r ? "equal, the right run's first" :
        `${l} > ${r}`;
      return `compare L[${g}] = ${l} with R[${d}] = ${r}: ${outcome}; take ${name}[${a}] ` +
        `into A[${b}]`;
    }
    if (kind === REST) {
      placeBand("merged", u.first, b + v);
      for (let p = b; p < b + v; ++p) {
        decorate(p, flag === 0 ? "from-L" : "from-R");
      }
      return `${flag === 0 ? "R" : "L"} is used up: the rest of ${name}, ` +
        `${name}[${a}, ${a + v}), is copied to A[${b}, ${b + v})`;
    }
    placeBand("merged", u.first, u.size);
    return `merge [${u.first}, ${u.size}) done: ${show(state.A.subarray(u.first, u.size))}`;
  }

  drawInsertion(k, kind, a, b, v, flag) {
    const { placeBand, placeMark, decorate } = this.marks();
    const trace = this.state.trace;
    const u = trace.units[trace.ctx[k]];
    placeBand("sorted", 0, u.from);
    if (kind === START) {
      decorate(a, "hole");
      placeMark("hand", a, `key ${u.key}`);
      return `take the key A[${a}] = ${u.key} out; A[0, ${a}) is sorted`;
    }
    if (kind === COMPARE) {
      decorate(b + 1, "hole");
      decorate(b, "compared");
      placeMark("hand", b + 1, `key ${u.key}`);
      return `compare the key ${u.key} with A[${b}] = ${v}: ${v} ${flag ? ">" : "<="} ${u.key}`;
    }
    if (kind === SHIFT) {
      decorate(b, "shifted");
      decorate(a, "hole");
      placeMark("hand", a, `key ${u.key}`);
      return `shift A[${a}] = ${v} right to A[${b}]`;
    }
    decorate(b, "landed");
    return `the key ${v} lands at A[${b}]` + (a === b ? ", where it was" : "");
  }

  // The picture's means of marking the step, bound to it.
  marks() {
    const p = this.picture;
    return { placeBand: p.placeBand.bind(p), placeMark: p.placeMark.bind(p),
      decorate: p.decorate.bind(p) };
  }
}

export { StepView };
