// The picture of the state a player holds, in one panel: the array as bars, the bands and marks
// a step sets on it, the counts, the call stack and the legend. It draws only what a player
// says changed. The page's first panel is its markup; the others are copies of it, each id
// ending in the panel's number ("array-2").

import { SORTS } from "./trace_format.js";

// Up to this many elements each bar carries its value; past it, its title shows on hover.
const LABELLED = 64;

// Each sort's legend: the swatch's class (or a mark's letter, after "mark "), and what it
// stands for.
const LEGENDS = {
  quicksort: [
    ["range", "the range being partitioned"],
    ["pivot", "the pivot, the range's last element until it is placed"],
    ["mark i", "the place of the next element <= pivot"],
    ["compared", "j: the element compared with the pivot"],
    ["low", "the part <= pivot"],
    ["high", "the part > pivot"],
    ["final", "in its final place"],
  ],
  merge: [
    ["range", "the range being merged"],
    ["from-L", "L: the left run's buffer, and each element merged from it"],
    ["from-R", "R: the right run's buffer, and each element merged from it (ties too)"],
    ["head", "the head of each run"],
    ["used", "taken from a buffer"],
    ["merged", "merged so far"],
  ],
  insertion: [
    ["key", "the key, lifted out, and where it lands"],
    ["hole", "the hole the key leaves, moving left"],
    ["compared", "the element compared with the key"],
    ["shifted", "an element shifted one place right"],
    ["sorted", "the part sorted before this key"],
  ],
};

// What a count is when it is not a plain tally of what was done so far.
const NOTES = {
  partitions: "counted as each ends",
  partition_depth: "the deepest so far, as each partition ends",
  stack_depth: "the most calls live so far",
  merges: "counted as each ends",
  allocations: "two buffers as each merge starts",
  copies: "its range's elements, as each merge starts",
};

// The ids of a panel's elements, found with its suffix.
const IDS = ["panel", "panel-title", "picture", "array", "zero", "parts", "marks", "buffers",
  "buffer-L", "buffer-R", "code-pane", "code", "step-text", "counts", "calls", "stack",
  "under-way", "legend", "glossary", "rows", "stack-panel"];

// Fills table with a row for each count of names, 0 to start, with its note of notes if any;
// returns the cells that hold the counts, in names' order.
function countTable(table, names, notes) {
  table.replaceChildren();
  return names.map((name) => {
    const row = el("tr");
    const label = row.appendChild(el("td", "count-name", name));
    if (name in notes) {
      label.appendChild(el("span", "count-note", notes[name]));
    }
    const cell = el("td", "count", "0");
    cell.dataset.count = name;
    row.appendChild(cell);
    table.appendChild(row);
    return cell;
  });
}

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

// The part of each name of ui that the camel case of its id gives: "buffer-L" is bufferL.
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
    this.bars = [];
    this.countCells = [];
    this.decorated = []; // [element, class] set for the step shown
    this.bands = {};
    this.markEls = {};
  }

  // Vertical placement: the zero line, and each value's bar from it, in percent of a row. A
  // fill is as tall as its row, moved and scaled into place: a transform needs no layout.
  placeFill(fill, value) {
    const trace = this.state.trace;
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * 100;
    // A zero still shows, as a line.
    const h = Math.max((Math.abs(value) / span) * 100, 0.5);
    fill.style.transform = `translateY(${value >= 0 ? zero - h : zero}%) scaleY(${h / 100})`;
  }

  placeLabel(label, value) {
    const trace = this.state.trace;
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * 100;
    const h = (Math.abs(value) / span) * 100;
    if (value >= 0) {
      label.style.top = "";
      label.style.bottom = `${100 - zero + h}%`;
    } else {
      label.style.bottom = "";
      label.style.top = `${zero + h}%`;
    }
  }

  // Element k's bar of n: its column, its fill and, few enough, its value's label.
  static makeBar(k, n) {
    const bar = el("div", "bar");
    bar.style.left = `${(k / n) * 100}%`;
    bar.style.width = `${100 / n}%`;
    const fill = el("div", "fill");
    bar.appendChild(fill);
    const label = n <= LABELLED ? el("span", "value") : null;
    if (label) {
      bar.appendChild(label);
    }
    return { bar, fill, label };
  }

  drawElement(k) {
    const b = this.bars[k];
    const value = this.state.A[k];
    this.placeFill(b.fill, value);
    b.bar.title = `A[${k}] = ${value}`;
    b.bar.dataset.value = value;
    if (b.label) {
      b.label.textContent = value;
      this.placeLabel(b.label, value);
    }
  }

  // A band is drawn twice: behind the bars, and in the strip under them, which no bar covers.
  makeBand(name) {
    const band = [el("div", `band ${name}`), el("div", `band ${name}`)];
    this.ui.array.appendChild(band[0]);
    this.ui.parts.appendChild(band[1]);
    return band;
  }

  // Shows the band named name over [first, size), none when that is empty.
  placeBand(name, first, size) {
    const n = this.state.trace.n;
    for (const e of this.bands[name]) {
      if (first >= size) {
        e.style.display = "none";
      } else {
        e.style.display = "block";
        e.style.left = `${(first / n) * 100}%`;
        e.style.width = `${((size - first) / n) * 100}%`;
      }
    }
  }

  // Shows the mark named name under element k, with text when given.
  placeMark(name, k, text) {
    const mark = this.markEls[name];
    if (k < 0) {
      mark.style.display = "none";
      return;
    }
    mark.style.display = "block";
    mark.style.left = `${((k + 0.5) / this.state.trace.n) * 100}%`;
    if (text !== undefined) {
      mark.textContent = text;
    }
  }

  // Gives element k's bar the class className until the next step.
  decorate(k, className) {
    const element = this.bars[k].bar;
    element.classList.add(className);
    this.decorated.push([element, className]);
  }

  // Takes off what the step shown set: its classes, bands and marks.
  clearStep() {
    for (const [element, className] of this.decorated) {
      element.classList.remove(className);
    }
    this.decorated = [];
    for (const band of Object.values(this.bands)) {
      band[0].style.display = "none";
      band[1].style.display = "none";
    }
    for (const mark of Object.values(this.markEls)) {
      mark.style.display = "none";
    }
  }

  // The row: the zero line, the bands, the marks and a bar per element.
  buildArray() {
    const { ui } = this;
    const trace = this.state.trace;
    const n = trace.n;
    ui.array.replaceChildren(ui.zero);
    ui.parts.replaceChildren();
    ui.marks.replaceChildren();
    ui.picture.dataset.sort = trace.sortName;
    const span = trace.high - trace.low || 1;
    ui.zero.style.top = `${(trace.high / span) * 100}%`;
    this.bands = {};
    for (const name of ["range", "low", "high", "merged", "sorted"]) {
      this.bands[name] = this.makeBand(name);
    }
    // i and j on lines of their own: they meet at every self-exchange, and at a thousand
    // elements neighbours' marks overlap.
    this.markEls = { i: el("span", "mark i", "i"), j: el("span", "mark j", "j"),
      hand: el("span", "mark hand", "") };
    for (const mark of Object.values(this.markEls)) {
      ui.marks.appendChild(mark);
    }
    ui.array.classList.toggle("narrow", n > 16);
    const fragment = document.createDocumentFragment();
    this.bars = [];
    for (let k = 0; k < n; ++k) {
      const b = Picture.makeBar(k, n);
      this.bars.push(b);
      fragment.appendChild(b.bar);
    }
    ui.array.appendChild(fragment);
  }

  buildCounts() {
    this.countCells = countTable(this.ui.counts, this.state.trace.sort.counts, NOTES);
  }

  // The legend, and what the sort's routines are: they keep their French names.
  buildLegend() {
    const { ui } = this;
    const sortName = this.state.trace.sortName;
    ui.legend.replaceChildren();
    for (const [swatch, meaning] of LEGENDS[sortName]) {
      const item = el("li");
      item.appendChild(swatch.startsWith("mark ") ? el("span", "swatch mark-swatch",
        swatch.slice(5)) : el("span", `swatch s-${swatch}`));
      item.appendChild(document.createTextNode(meaning));
      ui.legend.appendChild(item);
    }
    ui.glossary.replaceChildren();
    for (const [name, meaning] of SORTS[sortName].routines) {
      ui.glossary.append(el("dt", "", name), el("dd", "", meaning));
    }
  }

  // The call stack: each call live with its stack depth, then the partition, merge or key
  // under way, not a call, with its depth in the plain recursion.
  frameText(f) {
    return `${this.state.trace.sort.routine} [${f.first}, ${f.size}), stack depth ${f.stack}`;
  }

  unitText(u) {
    const sortName = this.state.trace.sortName;
    if (sortName === "quicksort") {
      return `partition [${u.first}, ${u.size}), recursion depth ${u.depth}`;
    }
    if (sortName === "merge") {
      return `fusion [${u.first}, ${u.middle}) [${u.middle}, ${u.size}), recursion depth ` +
        `${u.depth}`;
    }
    return `key from ${u.from}: [0, ${u.size})`;
  }

  // The insertion's trace reports no call: its one call runs from the first step to the
  // last, which ends it, as the others' last return ends theirs.
  insertionText() {
    return `triInsertion [0, ${this.state.trace.n})`;
  }

  drawStack() {
    const { ui, state } = this;
    const trace = state.trace;
    const items = state.live.map((f) => this.frameText(trace.frames[f]));
    if (trace.sortName === "insertion" && state.at > 0 && state.at < trace.steps) {
      items.push(this.insertionText());
    }
    const doing = state.unit >= 0 ? this.unitText(trace.units[state.unit]) : "";
    if (ui.underWay.textContent !== doing) {
      ui.underWay.textContent = doing;
    }
    const list = ui.stack.children;
    for (let k = 0; k < items.length; ++k) {
      if (k < list.length) {
        if (list[k].textContent !== items[k]) {
          list[k].textContent = items[k];
        }
      } else {
        ui.stack.appendChild(el("li", "", items[k]));
      }
    }
    while (list.length > items.length) {
      ui.stack.lastChild.remove();
    }
  }

  // Makes the picture of p, a player at its start, and shows it.
  present(p) {
    this.state = p;
    this.decorated = [];
    this.buildArray();
    this.buildCounts();
    this.buildLegend();
    this.ui.buffers.hidden = p.trace.sortName !== "merge";
    // What a lab sort's picture shows instead of a call stack goes.
    this.ui.rows.hidden = true;
    this.ui.stackPanel.hidden = false;
    for (let k = 0; k < p.trace.n; ++k) {
      this.drawElement(k);
    }
    this.drawStack();
  }

  // Redraws what a move of the player changed (see Player.goTo).
  redraw(changes) {
    const { state } = this;
    for (const k of changes.elements) {
      this.drawElement(k);
    }
    for (const k of changes.finals) {
      this.bars[k].bar.classList.toggle("final", state.isFinal[k] === 1);
    }
    for (const k of changes.runs) {
      const bar = this.bars[k].bar;
      bar.classList.toggle("run-L", state.run[k] === 1);
      bar.classList.toggle("run-R", state.run[k] === 2);
    }
    for (const c of changes.counts) {
      this.countCells[c].textContent = state.count[c];
    }
    if (changes.stack) {
      this.drawStack();
    }
  }

  // Gives what changes from step to step the room of its largest, read once here, so that
  // nothing beside it moves: the counts, the stack's lines, and the value labels above and
  // below the row, clear of the strip and the marks under it.
  keepRoom() {
    this.keepCountsRoom();
    this.keepStackRoom();
    this.keepLabelsRoom();
  }

  // Counts only rise: the cells keep the width of the last.
  keepCountsRoom() {
    const trace = this.state.trace;
    const padding = (e) => {
      const style = window.getComputedStyle(e);
      return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    let cell = 0;
    trace.sort.counts.forEach((name, c) => {
      this.countCells[c].style.width = "";
      this.countCells[c].textContent = trace.counts[name];
    });
    for (const e of this.countCells) {
      cell = Math.max(cell, e.getBoundingClientRect().width - padding(e));
    }
    for (const e of this.countCells) {
      e.style.width = `${Math.ceil(cell)}px`;
      e.textContent = "0";
    }
  }

  // The stack's lines, in a font of fixed width: the longest has the most characters.
  keepStackRoom() {
    const { ui } = this;
    const trace = this.state.trace;
    const longest = (texts) => texts.reduce((a, b) => (b.length > a.length ? b : a), "");
    let depth = trace.sortName === "insertion" ? 1 : 0;
    for (const f of trace.frames) {
      depth = Math.max(depth, f.stack);
    }
    ui.calls.style.minWidth = "";
    const probe = ui.stack.appendChild(el("li", "", longest(trace.frames.map((f) =>
      this.frameText(f)).concat(trace.sortName === "insertion" ? [this.insertionText()] :
      []))));
    ui.underWay.textContent = longest(trace.units.map((u) => this.unitText(u)));
    const width = ui.calls.getBoundingClientRect().width;
    probe.remove();
    ui.underWay.textContent = "";
    ui.calls.style.minWidth = `${Math.ceil(width)}px`;
    // And the lines of the deepest stack and its work under way: a page that grows taller
    // gains a scroll bar, which narrows everything.
    ui.calls.style.minHeight = `${(depth + 1) * 1.4}em`;
  }

  keepLabelsRoom() {
    let above = 0;
    let below = 0;
    this.bars.forEach((b, k) => {
      if (b.label) {
        const height = b.label.getBoundingClientRect().height;
        if (this.state.A[k] >= 0) {
          above = Math.max(above, height);
        } else {
          below = Math.max(below, height);
        }
      }
    });
    this.ui.array.style.marginTop = above > 0 ? `${Math.ceil(above) + 6}px` : "";
    this.ui.array.style.marginBottom = below > 0 ? `${Math.ceil(below) + 4}px` : "";
  }
}

export { Picture, LABELLED, el, copyPanel, countTable };
