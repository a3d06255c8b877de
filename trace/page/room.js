// The room that what changes from step to step keeps, read once when the panels are made, so
// that nothing beside it moves as the steps go: the counts, the stack's lines, the value labels
// above and below the row, the marks' lines and the scratch rows' under it. Panels side by side
// keep the room of the largest, so that their parts stay level; and each bar carries its value
// only where it is as wide as its label.

import { el } from "./draw.js";
import { frameText, unitText } from "./step_view.js";

// Counts only rise: the cells keep the width of the last.
function keepCountsRoom(picture) {
  const trace = picture.state.trace;
  const cells = picture.countCells;
  trace.countNames.forEach((name, c) => {
    cells[c].style.width = "";
    cells[c].textContent = trace.counts[name];
  });
  let widest = 0;
  for (const e of cells) {
    const style = window.getComputedStyle(e);
    widest = Math.max(widest, e.getBoundingClientRect().width - parseFloat(style.paddingLeft) -
      parseFloat(style.paddingRight));
  }
  for (const e of cells) {
    e.style.width = `${Math.ceil(widest)}px`;
    e.textContent = "0";
  }
}

// The stack's lines, in a font of fixed width: the longest has the most characters; and the
// lines of the deepest stack and its work: a page that grows taller gains a scroll bar, which
// narrows everything.
function keepStackRoom(picture) {
  const { ui } = picture;
  const trace = picture.state.trace;
  if (trace.sort === null) {
    return;
  }
  const longest = (texts) => texts.reduce((a, b) => (b.length > a.length ? b : a), "");
  const insertion = trace.sortName === "insertion";
  ui.calls.style.minWidth = "";
  const probe = ui.stack.appendChild(el("li", "", longest(trace.frames.map((f) =>
    frameText(trace, f)).concat(insertion ? [`triInsertion [0, ${trace.n})`] : []))));
  const doing = ui.underWay.textContent;
  ui.underWay.textContent = longest(trace.units.map(unitText));
  const width = ui.calls.getBoundingClientRect().width;
  probe.remove();
  ui.underWay.textContent = doing;
  ui.calls.style.minWidth = `${Math.ceil(width)}px`;
  const depth = Math.max(insertion ? 1 : 0, ...trace.frames.map((f) => f.stack));
  ui.calls.style.minHeight = `${(depth + 1) * 1.4}em`;
}

// Whether the bars carry their values, upright or across, and the room the labels take above
// and below the row. A label goes across where the widest fits in a column, upright where a
// line of text does, else nowhere: the value shows on hover, and in the step's text.
function labelsRoom(picture) {
  const { ui, bars } = picture;
  const labels = bars.filter((b) => b.label !== null);
  ui.array.classList.remove("upright", "unlabelled");
  if (labels.length === 0) {
    return { above: 0, below: 0 };
  }
  const column = ui.array.getBoundingClientRect().width / bars.length;
  const widths = labels.map((b) => b.label.getBoundingClientRect().width);
  const line = labels[0].label.getBoundingClientRect().height;
  let upright = false;
  if (column < Math.max(...widths) + 2) {
    upright = column >= line + 2;
    ui.array.classList.add(upright ? "upright" : "unlabelled");
    if (!upright) {
      return { above: 0, below: 0 };
    }
  }
  // The values move from bar to bar: each side keeps the room of the largest of its sign.
  let [above, below] = [0, 0];
  labels.forEach((_, k) => {
    const extent = upright ? widths[k] : line;
    if (picture.state.A[k] >= 0) {
      above = Math.max(above, extent);
    } else {
      below = Math.max(below, extent);
    }
  });
  return { above, below };
}

// Keeps the room of every panel, the largest of each part for all of them.
function keepRoom(panels) {
  const rooms = panels.map(({ picture }) => {
    keepCountsRoom(picture);
    keepStackRoom(picture);
    return labelsRoom(picture);
  });
  const most = (f) => Math.max(0, ...panels.map((p, k) => f(p.picture.state.trace, rooms[k])));
  const above = most((_, r) => r.above);
  const below = most((_, r) => r.below);
  const marks = most((t) => t.markNames.length);
  const rows = most((t) => t.mostRows + (t.usesLocal ? 1 : 0));
  for (const { picture } of panels) {
    const { ui } = picture;
    ui.array.style.marginTop = above > 0 ? `${Math.ceil(above) + 6}px` : "";
    ui.array.style.marginBottom = below > 0 ? `${Math.ceil(below) + 4}px` : "";
    ui.marks.style.height = `calc(${marks} * var(--mark-line))`;
    ui.rows.style.minHeight = `calc(${rows} * var(--lab-row))`;
  }
}

export { keepRoom };
