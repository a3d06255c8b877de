// The picture of a lab sort's trace in one panel: the array as bars, as the library's sorts
// have it, and under it the value a local last held and each scratch row live, S1, S2, ... with
// its size and its elements; the counts and the legend. And the step shown: the places it
// touches marked, and a line of text saying what it did. It draws only what the player says
// changed.

import { COMPARE, EXCHANGE } from "./trace_format.js";
import { WRITE, SCRATCH, RELEASE, LOCAL, placeName } from "./lab_replay.js";
import { Picture, el, countTable } from "./draw.js";

const LEGEND = [
  ["compared", "the two places a comparison compares"],
  ["lab-target", "the place a write sets, and both places of an exchange"],
  ["lab-source", "the place a write copies from"],
  ["final", "in its final place, once the sort has ended"],
];

const NOTES = {
  writes: "into the array, from the array or a local",
  scratch_in: "into a scratch row",
  scratch_out: "out of a scratch row",
  local_copies: "into a local",
  allocations: "scratch rows made",
  scratch_peak: "the most scratch elements live so far",
};

class LabPicture extends Picture {
  constructor(suffix) {
    super(suffix);
    this.cells = []; // per scratch row live, its elements' cells
    this.localCell = null;
    this.finished = false; // whether the bars show the end's final marks
  }

  // Makes the picture of p, a LabPlayer at its start, and shows it.
  present(p) {
    this.state = p;
    this.decorated = [];
    const { ui } = this;
    this.buildArray();
    ui.picture.dataset.sort = "lab";
    ui.buffers.hidden = true;
    ui.stackPanel.hidden = true;
    ui.rows.hidden = false;
    this.buildCounts();
    this.buildLegend();
    this.buildRows();
    this.keepRowsRoom();
    for (let k = 0; k < p.trace.n; ++k) {
      this.drawElement(k);
    }
    this.finished = false;
    this.drawFinished();
  }

  buildCounts() {
    this.countCells = countTable(this.ui.counts, this.state.trace.sort.counts, NOTES);
  }

  buildLegend() {
    const { ui } = this;
    ui.legend.replaceChildren();
    for (const [swatch, meaning] of LEGEND) {
      const item = el("li");
      item.append(el("span", `swatch s-${swatch}`), document.createTextNode(meaning));
      ui.legend.appendChild(item);
    }
    ui.glossary.replaceChildren(el("dt", "", this.state.trace.sortName), el("dd", "",
      "a lab sort: its code is not in the page. Each operation of its counted run is a " +
      "step: A is the array, S1, S2, ... its scratch rows in the order made, local a value " +
      "held in a variable of the sort (the trace does not say which)."));
  }

  // The local's line, when the trace has a local, then a line for each scratch row live: its
  // name, its size, its cells in a box of one line that scrolls.
  buildRows() {
    const { ui, state } = this;
    ui.rows.replaceChildren();
    this.localCell = null;
    if (state.trace.usesLocal) {
      const local = ui.rows.appendChild(el("div", "lab-row lab-local"));
      local.appendChild(el("span", "lab-row-name", "local"));
      this.localCell = local.appendChild(el("span", "lab-cell"));
      this.drawLocal();
    }
    this.cells = [];
    state.rows.forEach((row, r) => {
      if (r === 0 || row === null) {
        return;
      }
      const line = ui.rows.appendChild(el("div", "lab-row"));
      line.dataset.row = r;
      line.append(el("span", "lab-row-name", `S${r}`),
        el("span", "lab-row-size", `${row.length} element${row.length === 1 ? "" : "s"}`));
      const cells = el("span", "lab-cells");
      this.cells[r] = Array.from(row, () => cells.appendChild(el("span", "lab-cell")));
      line.appendChild(cells);
      for (let k = 0; k < row.length; ++k) {
        this.drawCell(r, k);
      }
    });
  }

  // The rows keep the room of the most lines the trace has live at once, so that nothing
  // under them moves as scratch rows come and go.
  keepRowsRoom() {
    const trace = this.state.trace;
    const lines = trace.mostRows + (trace.usesLocal ? 1 : 0);
    this.ui.rows.style.minHeight = `calc(${lines} * var(--lab-row))`;
  }

  // The array's bars are all final once the trace has played to its end, as a library
  // sort's are.
  drawFinished() {
    const done = this.state.at === this.state.trace.steps;
    if (done !== this.finished) {
      this.finished = done;
      for (const b of this.bars) {
        b.bar.classList.toggle("final", done);
      }
    }
  }

  drawLocal() {
    const value = this.state.local;
    this.localCell.textContent = value === null ? "\u2013" : String(value);
    this.localCell.title = value === null ? "no local seen yet" : `local = ${value}`;
  }

  drawCell(r, k) {
    const cell = this.cells[r][k];
    const value = this.state.rows[r][k];
    cell.textContent = String(value);
    cell.title = `S${r}[${k}] = ${value}`;
  }

  // Redraws what a move of the player changed (see LabPlayer.goTo).
  redraw(changes) {
    const { state } = this;
    if (changes.rows) {
      this.buildRows();
    }
    for (const [r, k] of changes.cells) {
      if (r === 0) {
        this.drawElement(k);
      } else if (!changes.rows && state.rows[r]) {
        this.drawCell(r, k);
      }
    }
    if (changes.local) {
      this.drawLocal();
    }
    for (const c of changes.counts) {
      this.countCells[c].textContent = state.count[c];
    }
    this.drawFinished();
  }

  // Marks place p, a bar of the array or a cell, with className until the next step.
  mark(p, className) {
    if (p.row === 0) {
      this.decorate(p.index, className);
      return;
    }
    const e = p.row === LOCAL ? this.localCell : this.cells[p.row]?.[p.index];
    if (e) {
      e.classList.add(className);
      this.decorated.push([e, className]);
      if (p.row !== LOCAL) {
        inView(e);
      }
    }
  }

  keepRoom() {
    this.keepCountsRoom();
    this.keepLabelsRoom();
  }
}

// Scrolls cell's row, its box alone, to bring the cell into view, centred when it was out.
function inView(cell) {
  const box = cell.parentElement;
  const left = cell.offsetLeft;
  if (left < box.scrollLeft || left + cell.offsetWidth > box.scrollLeft + box.clientWidth) {
    box.scrollLeft = left - (box.clientWidth - cell.offsetWidth) / 2;
  }
}

// A value and where it was, "A[2] = 5"; a local's is the trace's.
function operand(p) {
  return `${placeName(p)} = ${p.value}`;
}

class LabView {
  constructor(picture) {
    this.picture = picture;
    this.ui = picture.ui;
    this.state = null;
  }

  present(p) {
    this.state = p;
    this.drawStep();
  }

  // A lab panel has no buffers to size.
  sizeBuffers() {}

  // The marks and the line of text of the step shown.
  drawStep() {
    const { state, picture } = this;
    const trace = state.trace;
    picture.clearStep();
    if (state.at === 0) {
      this.ui.stepText.textContent = `before: ${trace.steps} operations to play`;
      return;
    }
    const op = trace.ops[state.at - 1];
    this.ui.stepText.textContent = this.text(trace.kind[state.at - 1], op);
  }

  // Marks the places of operation op, of kind, and says what it did.
  text(kind, op) {
    const { picture } = this;
    if (kind === COMPARE) {
      picture.mark(op.a, "compared");
      picture.mark(op.b, "compared");
      return `compare ${operand(op.a)} with ${operand(op.b)}: is ${op.a.value} ${op.words} ` +
        `${op.b.value}? ${op.outcome ? "yes" : "no"}`;
    }
    if (kind === WRITE) {
      picture.mark(op.a, "lab-target");
      picture.mark(op.b, "lab-source");
      return `write ${op.value} from ${placeName(op.b)} into ${placeName(op.a)}`;
    }
    if (kind === EXCHANGE) {
      picture.mark(op.a, "lab-target");
      picture.mark(op.b, "lab-target");
      return `exchange ${operand(op.a)} and ${operand(op.b)}`;
    }
    if (kind === SCRATCH) {
      return `make scratch row S${op.row} of ${op.size} element${op.size === 1 ? "" : "s"}, ` +
        "each 0";
    }
    return kind === RELEASE ? `release scratch row S${op.row}: it goes` : "";
  }
}

export { LabPicture, LabView };
