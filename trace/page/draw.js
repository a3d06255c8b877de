// The picture of the state a player holds, in one panel: the array as bars, the bands and marks
// a step sets on it, the marks under it, the local and each scratch row live as a line of cells,
// the counts, the call stack and the legend. It draws only what a player says changed. The
// page's first panel is its markup; the others are copies of it, each id ending in the panel's
// number ("array-2"). One picture for every sort: a library sort's parts and names come from
// its structure.

import { LOCAL } from "./trace_format.js";

// Up to this many elements a bar may carry its value, where it is as wide as its label.
const LABELLED = 64;

// The legend: the swatch's class, what it stands for, and for which traces: every one, the
// library's (by the work their sort does), or those with scratch rows.
const LEGEND = [
  ["compared", "the two places a comparison compares", "all"],
  ["target", "the place a write sets; both places of an exchange", "all"],
  ["source", "the place a write copies from", "all"],
  ["range", "the range being partitioned, merged or sorted", "library"],
  ["pivot", "the pivot, the range's last element until it is placed", "partition"],
  ["low", "the part <= pivot", "partition"],
  ["high", "the part > pivot", "partition"],
  ["hole", "the hole the key leaves, moving left", "key"],
  ["sorted", "the part sorted before this key", "key"],
  ["merged", "merged so far", "merge"],
  ["from-L", "written from an odd row (L, S1, ...), while that row lives", "rows"],
  ["from-R", "written from an even row (R, S2, ...), while that row lives", "rows"],
  ["final", "in its final place", "all"],
];

// What a count is when it is not a plain tally of what was done so far.
const NOTES = {
  partitions: "counted as each ends",
  partition_depth: "the deepest so far, as each partition ends",
  stack_depth: "the most calls live so far",
  merges: "counted as each ends",
  allocations: "buffers made",
  copies: "into the buffers",
  writes: "into the array, from the array or a local",
  scratch_in: "into a scratch row",
  scratch_out: "out of a scratch row",
  local_copies: "into a local",
  scratch_peak: "the most scratch elements live so far",
};

// The ids of a panel's elements, found with its suffix.
const IDS = ["panel", "panel-title", "picture", "bands", "array", "zero", "parts", "marks",
  "rows", "code-pane", "code", "step-text", "counts", "calls", "stack", "under-way", "legend",
  "glossary", "stack-panel"];

function el(tag, className, text) {
  const e = document.createElement(tag);
  if (className) {
    e.className = className;
  }
  if (text !== undefined) {
    e.textContent = text;
  }
  return e;
}

// A copy of the first panel as panel number `number` (from 2), its ids ending in "-number".
function copyPanel(number) {
  const copy = document.getElementById("panel").cloneNode(true);
  for (const e of [copy, ...copy.querySelectorAll("[id]")]) {
    e.id = `${e.id}-${number}`;
  }
  return copy;
}

// The part of each name of ui that the camel case of its id gives: "step-text" is stepText.
function camel(id) {
  return id.replace(/-([a-zA-Z])/g, (_, c) => c.toUpperCase());
}

class Picture {
  // The picture of the panel whose ids end in suffix ("" for the first).
  constructor(suffix) {
    this.ui = {};
    for (const id of IDS) {
      this.ui[camel(id)] = document.getElementById(id + suffix);
    }
    this.state = null; // the player shown
    this.scale = { low: 0, high: 0 }; // the values' scale, shared by the panels
    this.bars = [];
    this.cells = []; // per scratch row live, its cells
    this.localCells = [];
    this.countCells = [];
    this.decorated = []; // [element, class] set for the step shown
    this.bands = {};
    this.markEls = [];
  }

  // Where zero and a value's bar stand, in percent of the row from its top.
  zero() {
    const { low, high } = this.scale;
    return (high / (high - low || 1)) * 100;
  }

  height(value) {
    const { low, high } = this.scale;
    return (Math.abs(value) / (high - low || 1)) * 100;
  }

  // Element k's bar: its fill, moved and scaled into place (a transform needs no layout), a
  // zero still showing as a line; its value in its title, and on its label if it has one.
  drawElement(k) {
    const b = this.bars[k];
    const value = this.state.A[k];
    const zero = this.zero();
    const h = this.height(value);
    b.fill.style.transform = `translateY(${value >= 0 ? zero - Math.max(h, 0.5) : zero}%) ` +
      `scaleY(${Math.max(h, 0.5) / 100})`;
    b.bar.title = `A[${k}] = ${value}`;
    b.bar.dataset.value = value;
    if (b.label) {
      b.label.textContent = value;
      b.label.style.top = value >= 0 ? "" : `${zero + h}%`;
      b.label.style.bottom = value >= 0 ? `${100 - zero + h}%` : "";
    }
  }

  // A band is drawn twice: behind the bars (in the layer under the row), and in the strip under
  // them, which no bar covers.
  makeBand(name) {
    const band = [el("div", `band ${name}`), el("div", `band ${name}`)];
    this.ui.bands.appendChild(band[0]);
    this.ui.parts.appendChild(band[1]);
    return band;
  }

  // Shows the band named name over [first, size), none when that is empty.
  placeBand(name, first, size) {
    const n = this.state.trace.n;
    for (const e of this.bands[name]) {
      e.style.display = first >= size ? "none" : "block";
      e.style.left = `${(first / n) * 100}%`;
      e.style.width = `${((size - first) / n) * 100}%`;
    }
  }

  // Gives place p (a bar, a scratch row's cell or the local) the class className until the
  // next step.
  decorate(p, className) {
    const e = p.row === 0 ? this.bars[p.index]?.bar : p.row === LOCAL ? this.localCells[p.index] :
      this.cells[p.row]?.[p.index];
    if (e) {
      e.classList.add(className);
      this.decorated.push([e, className]);
      if (p.row > 0) {
        inView(e);
      }
    }
  }

  // Takes off what the step shown set: its classes and bands.
  clearStep() {
    for (const [e, className] of this.decorated) {
      e.classList.remove(className);
    }
    this.decorated = [];
    for (const band of Object.values(this.bands)) {
      band[0].style.display = "none";
      band[1].style.display = "none";
    }
  }

  // The row: the zero line, the bands, a bar per element; the marks' lines under it.
  buildArray() {
    const { ui } = this;
    const trace = this.state.trace;
    const n = trace.n;
    ui.array.replaceChildren(ui.zero);
    ui.bands.replaceChildren();
    ui.parts.replaceChildren();
    ui.zero.style.top = `${this.zero()}%`;
    this.bands = {};
    for (const name of ["range", "low", "high", "merged", "sorted"]) {
      this.bands[name] = this.makeBand(name);
    }
    const fragment = document.createDocumentFragment();
    this.bars = [];
    for (let k = 0; k < n; ++k) {
      const bar = el("div", "bar");
      bar.style.left = `${(k / n) * 100}%`;
      bar.style.width = `${100 / n}%`;
      const fill = bar.appendChild(el("div", "fill"));
      const label = n <= LABELLED ? bar.appendChild(el("span", "value")) : null;
      this.bars.push({ bar, fill, label });
      fragment.appendChild(bar);
    }
    ui.array.appendChild(fragment);
    // Each mark on a line of its own: i and j meet at every self-exchange.
    ui.marks.replaceChildren();
    this.markEls = trace.markNames.map((name) =>
      ui.marks.appendChild(el("div", "mark-line")).appendChild(el("span", "mark", name)));
  }

  drawMarks() {
    const { mark } = this.state;
    const n = this.state.trace.n;
    this.markEls.forEach((e, m) => {
      e.style.display = mark[m] < 0 ? "none" : "block";
      e.style.left = `${((Math.min(mark[m], n) + (mark[m] < n ? 0.5 : 0)) / n) * 100}%`;
    });
  }

  // The local's line, when the trace has a local, then a line for each scratch row live: its
  // name, its size, its cells in a box of one line that scrolls.
  buildRows() {
    const { ui, state } = this;
    const trace = state.trace;
    ui.rows.replaceChildren();
    this.localCells = [];
    if (trace.usesLocal) {
      // A step that speaks of two locals shows both.
      const local = ui.rows.appendChild(el("div", "lab-row lab-local"));
      local.appendChild(el("span", "lab-row-name", trace.sort?.local ?? "local"));
      this.localCells = [0, 1].map(() => local.appendChild(el("span", "lab-cell")));
      this.drawLocal();
    }
    this.cells = [];
    state.rows.forEach((row, r) => {
      if (r === 0 || !row) {
        return;
      }
      const line = ui.rows.appendChild(el("div", "lab-row"));
      line.dataset.row = r;
      line.append(el("span", "lab-row-name", trace.names[r]),
        el("span", "lab-row-size", `${row.length} element${row.length === 1 ? "" : "s"}`));
      const cells = line.appendChild(el("span", "lab-cells"));
      this.cells[r] = Array.from(row, () => cells.appendChild(el("span", "lab-cell")));
      row.forEach((_, k) => this.drawCell(r, k));
    });
  }

  drawLocal() {
    const name = this.state.trace.sort?.local ?? "local";
    this.localCells.forEach((cell, k) => {
      const value = this.state.locals[k];
      cell.hidden = k > 0 && Number.isNaN(value);
      cell.textContent = Number.isNaN(value) ? "\u2013" : String(value);
      cell.title = Number.isNaN(value) ? `no ${name} seen yet` : `${name} = ${value}`;
    });
  }

  drawCell(r, k) {
    const cell = this.cells[r][k];
    const value = this.state.rows[r][k];
    cell.textContent = String(value);
    cell.title = `${this.state.trace.names[r]}[${k}] = ${value}`;
  }

  buildCounts() {
    const table = this.ui.counts;
    table.replaceChildren();
    this.countCells = this.state.trace.countNames.map((name) => {
      const row = table.appendChild(el("tr"));
      const label = row.appendChild(el("td", "count-name", name));
      if (name in NOTES) {
        label.appendChild(el("span", "count-note", NOTES[name]));
      }
      const cell = row.appendChild(el("td", "count", "0"));
      cell.dataset.count = name;
      return cell;
    });
  }

  // The legend, for what this trace shows, and what the sort's routines are: the library's
  // keep their French names.
  buildLegend() {
    const { ui } = this;
    const trace = this.state.trace;
    const shows = new Set(["all", ...(trace.sort ? ["library", WORK_OF[trace.sortName]] : []),
      ...(trace.names.length > 1 ? ["rows"] : [])]);
    ui.legend.replaceChildren(...LEGEND.filter(([, , which]) => shows.has(which)).map(
      ([swatch, meaning]) => {
        const item = el("li");
        item.append(el("span", `swatch s-${swatch}`), document.createTextNode(meaning));
        return item;
      }));
    ui.glossary.replaceChildren();
    const routines = trace.sort ? trace.sort.routines : [[trace.sortName, "a lab sort. Each " +
      "operation of its counted run is a step: A is the array, S1, S2, ... its scratch rows " +
      "in the order made, local a value held in a variable of the sort (the trace does not " +
      "say which: its cell shows the value the step speaks of)."]];
    for (const [name, meaning] of routines) {
      ui.glossary.append(el("dt", "", name), el("dd", "", meaning));
    }
  }

  // Makes the picture of p, a player at its start, on the values' scale, and shows it.
  present(p, scale) {
    this.state = p;
    this.scale = scale;
    this.decorated = [];
    this.buildArray();
    this.buildRows();
    this.buildCounts();
    this.buildLegend();
    this.ui.stackPanel.hidden = p.trace.sort === null;
    for (let k = 0; k < p.trace.n; ++k) {
      this.drawElement(k);
    }
    this.drawMarks();
  }

  // Redraws what a move of the player changed (see Player.goTo).
  redraw(changes) {
    const { state } = this;
    if (changes.rows) {
      this.buildRows();
    }
    for (const k of changes.elements) {
      this.drawElement(k);
    }
    for (const [r, k] of changes.cells) {
      if (!changes.rows && state.rows[r]) {
        this.drawCell(r, k);
      }
    }
    if (changes.local && this.localCells.length > 0) {
      this.drawLocal();
    }
    for (const k of changes.finals) {
      this.bars[k].bar.classList.toggle("final", state.isFinal[k] === 1);
    }
    for (const k of changes.runs) {
      this.bars[k].bar.classList.toggle("run-L", state.run[k] === 1);
      this.bars[k].bar.classList.toggle("run-R", state.run[k] === 2);
    }
    for (const c of changes.counts) {
      this.countCells[c].textContent = state.count[c];
    }
    if (changes.marks) {
      this.drawMarks();
    }
  }
}

// The work each library sort does, as the legend names it.
const WORK_OF = { quicksort: "partition", merge: "merge", insertion: "key" };

// Scrolls cell's row, its box alone, to bring the cell into view, centred when it was out.
function inView(cell) {
  const box = cell.parentElement;
  const left = cell.offsetLeft;
  if (left < box.scrollLeft || left + cell.offsetWidth > box.scrollLeft + box.clientWidth) {
    box.scrollLeft = left - (box.clientWidth - cell.offsetWidth) / 2;
  }
}

export { Picture, LABELLED, el, copyPanel, inView };
