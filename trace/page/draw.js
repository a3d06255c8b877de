// The picture of the state a player holds: the array as bars, the bands and marks a step sets
// on it, the counts, the call stack and the legend. It draws only what a player says changed.
"use strict";

/* exported draw */
const draw = (() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    title: $("title"),
    origin: $("origin"),
    message: $("message"),
    player: $("player"),
    picture: $("picture"),
    array: $("array"),
    zero: $("zero"),
    parts: $("parts"),
    marks: $("marks"),
    buffers: $("buffers"),
    bufferL: $("buffer-L"),
    bufferR: $("buffer-R"),
    text: $("step-text"),
    toStart: $("to-start"),
    back: $("back"),
    play: $("play"),
    forward: $("forward"),
    toEnd: $("to-end"),
    speed: $("speed"),
    speedText: $("speed-text"),
    slider: $("slider"),
    position: $("position"),
    counts: $("counts"),
    calls: $("calls"),
    stack: $("stack"),
    underWay: $("under-way"),
    legend: $("legend"),
    file: $("file"),
  };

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
      ["from-L", "L: the left run's buffer, and each element taken from it"],
      ["from-R", "R: the right run's buffer, and each element taken from it (ties too)"],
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

  let state = null; // the player shown
  let bars = [];
  let countCells = [];
  let decorated = []; // [element, class] set for the step shown
  let bands = {};
  let markEls = {};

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

  // Vertical placement: the zero line, and each value's bar from it, in percent of a row. A
  // fill is as tall as its row, moved and scaled into place: a transform needs no layout.
  function placeFill(fill, value) {
    const trace = state.trace;
    const span = trace.high - trace.low || 1;
    const zero = (trace.high / span) * 100;
    // A zero still shows, as a line.
    const h = Math.max((Math.abs(value) / span) * 100, 0.5);
    fill.style.transform = `translateY(${value >= 0 ? zero - h : zero}%) scaleY(${h / 100})`;
  }

  function placeLabel(label, value) {
    const trace = state.trace;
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
  function makeBar(k, n) {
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

  function drawValue(b, name, value) {
    placeFill(b.fill, value);
    b.bar.title = `${name} = ${value}`;
    b.bar.dataset.value = value;
    if (b.label) {
      b.label.textContent = value;
      placeLabel(b.label, value);
    }
  }

  function drawElement(k) {
    drawValue(bars[k], `A[${k}]`, state.A[k]);
  }

  // A band is drawn twice: behind the bars, and in the strip under them, which no bar covers.
  function makeBand(name) {
    const band = [el("div", `band ${name}`), el("div", `band ${name}`)];
    ui.array.appendChild(band[0]);
    ui.parts.appendChild(band[1]);
    return band;
  }

  // Shows the band named name over [first, size), none when that is empty.
  function placeBand(name, first, size) {
    const n = state.trace.n;
    for (const e of bands[name]) {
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
  function placeMark(name, k, text) {
    const mark = markEls[name];
    if (k < 0) {
      mark.style.display = "none";
      return;
    }
    mark.style.display = "block";
    mark.style.left = `${((k + 0.5) / state.trace.n) * 100}%`;
    if (text !== undefined) {
      mark.textContent = text;
    }
  }

  // Gives element k's bar the class className until the next step.
  function decorate(k, className) {
    const element = bars[k].bar;
    element.classList.add(className);
    decorated.push([element, className]);
  }

  // Takes off what the step shown set: its classes, bands and marks.
  function clearStep() {
    for (const [element, className] of decorated) {
      element.classList.remove(className);
    }
    decorated = [];
    for (const band of Object.values(bands)) {
      band[0].style.display = "none";
      band[1].style.display = "none";
    }
    for (const mark of Object.values(markEls)) {
      mark.style.display = "none";
    }
  }

  // The row: the zero line, the bands, the marks and a bar per element.
  function buildArray() {
    const trace = state.trace;
    const n = trace.n;
    ui.array.replaceChildren(ui.zero);
    ui.parts.replaceChildren();
    ui.marks.replaceChildren();
    ui.picture.dataset.sort = trace.sortName;
    const span = trace.high - trace.low || 1;
    ui.zero.style.top = `${(trace.high / span) * 100}%`;
    bands = {
      range: makeBand("range"),
      low: makeBand("low"),
      high: makeBand("high"),
      merged: makeBand("merged"),
      sorted: makeBand("sorted"),
    };
    // i and j on lines of their own: they meet at every self-exchange, and at a thousand
    // elements neighbours' marks overlap.
    markEls = { i: el("span", "mark i", "i"), j: el("span", "mark j", "j"),
      hand: el("span", "mark", "") };
    markEls.hand.id = "hand";
    for (const mark of Object.values(markEls)) {
      ui.marks.appendChild(mark);
    }
    ui.array.classList.toggle("narrow", n > 16);
    const fragment = document.createDocumentFragment();
    bars = [];
    for (let k = 0; k < n; ++k) {
      const b = makeBar(k, n);
      bars.push(b);
      fragment.appendChild(b.bar);
    }
    ui.array.appendChild(fragment);
  }

  function buildCounts() {
    ui.counts.replaceChildren();
    countCells = state.trace.sort.counts.map((name) => {
      const row = el("tr");
      row.appendChild(el("td", "count-name", name));
      const cell = el("td", "count", "0");
      cell.dataset.count = name;
      row.appendChild(cell);
      ui.counts.appendChild(row);
      return cell;
    });
  }

  function buildLegend() {
    ui.legend.replaceChildren();
    for (const [swatch, meaning] of LEGENDS[state.trace.sortName]) {
      const item = el("li");
      item.appendChild(swatch.startsWith("mark ") ? el("span", "swatch mark-swatch",
        swatch.slice(5)) : el("span", `swatch s-${swatch}`));
      item.appendChild(document.createTextNode(meaning));
      ui.legend.appendChild(item);
    }
  }

  function buildTitle() {
    const trace = state.trace;
    const o = trace.origin;
    ui.title.textContent = `sortbench-trace: ${trace.sortName} of ${trace.n} elements`;
    ui.origin.textContent = o === null ? "the values given on the command line" :
      `drawn with seed ${o.seed}, size ${o.size}, values ${o.values}`;
  }

  // The call stack: each call live with its stack depth, then the partition, merge or key
  // under way, not a call, with its depth in the plain recursion.
  function frameText(f) {
    return `${state.trace.sort.routine} [${f.first}, ${f.size}), stack depth ${f.stack}`;
  }

  function unitText(u) {
    const sortName = state.trace.sortName;
    if (sortName === "quicksort") {
      return `partition [${u.first}, ${u.size}), recursion depth ${u.depth}`;
    }
    if (sortName === "merge") {
      return `fusion [${u.first}, ${u.middle}) [${u.middle}, ${u.size}), recursion depth ` +
        `${u.depth}`;
    }
    return `key from ${u.from}: [0, ${u.size})`;
  }

  // The insertion's trace reports no call: its one call runs from the first step to the last,
  // which ends it, as the others' last return ends theirs.
  function insertionText() {
    return `triInsertion [0, ${state.trace.n})`;
  }

  function drawStack() {
    const trace = state.trace;
    const items = state.live.map((f) => frameText(trace.frames[f]));
    if (trace.sortName === "insertion" && state.at > 0 && state.at < trace.steps) {
      items.push(insertionText());
    }
    const doing = state.unit >= 0 ? unitText(trace.units[state.unit]) : "";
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
  function present(p) {
    state = p;
    decorated = [];
    buildArray();
    buildCounts();
    buildLegend();
    ui.buffers.hidden = p.trace.sortName !== "merge";
    ui.slider.max = p.trace.steps;
    buildTitle();
    for (let k = 0; k < p.trace.n; ++k) {
      drawElement(k);
    }
    drawStack();
    ui.player.hidden = false;
  }

  // Redraws what a move of the player changed (see Player.goTo).
  function redraw(changes) {
    for (const k of changes.elements) {
      drawElement(k);
    }
    for (const k of changes.finals) {
      bars[k].bar.classList.toggle("final", state.isFinal[k] === 1);
    }
    for (const c of changes.counts) {
      countCells[c].textContent = state.count[c];
    }
    if (changes.stack) {
      drawStack();
    }
  }

  // Gives what changes from step to step the room of its largest, read once here, so that
  // nothing beside it moves: the counts, the stack's lines, and the value labels above and
  // below the row, clear of the strip and the marks under it.
  function keepRoom() {
    keepCountsRoom();
    keepStackRoom();
    keepLabelsRoom();
  }

  // Counts only rise: the cells keep the width of the last.
  function keepCountsRoom() {
    const trace = state.trace;
    const padding = (e) => {
      const style = window.getComputedStyle(e);
      return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    let cell = 0;
    trace.sort.counts.forEach((name, c) => {
      countCells[c].style.width = "";
      countCells[c].textContent = trace.counts[name];
    });
    for (const e of countCells) {
      cell = Math.max(cell, e.getBoundingClientRect().width - padding(e));
    }
    for (const e of countCells) {
      e.style.width = `${Math.ceil(cell)}px`;
      e.textContent = "0";
    }
  }

  // The stack's lines, in a font of fixed width: the longest has the most characters.
  function keepStackRoom() {
    const trace = state.trace;
    const longest = (texts) => texts.reduce((a, b) => (b.length > a.length ? b : a), "");
    let depth = trace.sortName === "insertion" ? 1 : 0;
    for (const f of trace.frames) {
      depth = Math.max(depth, f.stack);
    }
    ui.calls.style.minWidth = "";
    const probe = ui.stack.appendChild(el("li", "", longest(trace.frames.map(frameText)
      .concat(trace.sortName === "insertion" ? [insertionText()] : []))));
    ui.underWay.textContent = longest(trace.units.map(unitText));
    const width = ui.calls.getBoundingClientRect().width;
    probe.remove();
    ui.underWay.textContent = "";
    ui.calls.style.minWidth = `${Math.ceil(width)}px`;
    // And the lines of the deepest stack and its work under way: a page that grows taller
    // gains a scroll bar, which narrows everything.
    ui.calls.style.minHeight = `${(depth + 1) * 1.4}em`;
  }

  function keepLabelsRoom() {
    let above = 0;
    let below = 0;
    bars.forEach((b, k) => {
      if (b.label) {
        const height = b.label.getBoundingClientRect().height;
        if (state.A[k] >= 0) {
          above = Math.max(above, height);
        } else {
          below = Math.max(below, height);
        }
      }
    });
    ui.array.style.marginTop = above > 0 ? `${Math.ceil(above) + 6}px` : "";
    ui.array.style.marginBottom = below > 0 ? `${Math.ceil(below) + 4}px` : "";
  }

  return { ui, LABELLED, el, placeBand, placeMark, decorate, clearStep, present, redraw,
    keepRoom };
})();
