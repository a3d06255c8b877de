// The form that sorts an array here, typed or drawn, with the page's own routines (routines.js),
// one sort or several side by side; shown only when the page holds the routines.

import { Routines, InputError, readValues, readDraw } from "./routines.js";
import { open, report } from "./controls.js";

const $ = (id) => document.getElementById(id);
const ui = {
  here: $("make-here"), form: $("make"), values: $("make-values"), size: $("make-size"),
  count: $("make-count"), seed: $("make-seed"), drawn: $("make-drawn"), shape: $("make-shape"),
  shapes: $("make-shapes"), worst: $("make-worst"),
  sorts: [$("make-sort-1"), $("make-sort-2"), $("make-sort-3")],
};
const held = $("routines").textContent.trim();
let made = null; // the routines, once loaded

// The sorts chosen, in the panels' order, each once.
function chosen() {
  const sorts = ui.sorts.map((s) => s.value).filter((name) => name !== "");
  const twice = sorts.find((name, k) => sorts.indexOf(name) !== k);
  if (twice !== undefined) {
    throw new InputError(`${twice} is chosen twice: each sort runs once`);
  }
  return sorts;
}

function anySeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// Makes the traces with make(sorts), which reads the form, and plays them; a trap of the
// routines makes a fresh instance, and says so.
async function sortHere(make) {
  let text;
  try {
    text = make(chosen());
  } catch (e) {
    if (e instanceof InputError) {
      report(e.message);
      return;
    }
    await made.renew();
    report(`The routines could not sort this: ${e.message}`);
    return;
  }
  $("trace").textContent = text;
  if (open(text, null, "here")) {
    ui.here.open = false;
  }
}

function sortTyped() {
  return sortHere((sorts) => made.traceAll(sorts, readValues(ui.values.value), null));
}

// A draw of the run's, or of a shape, whose values are then the command line's default, 10,
// which the shape does not use.
function sortDrawn() {
  const shaped = !["", "random"].includes(ui.shape.value.trim());
  return sortHere((sorts) => made.traceAll(sorts, null, readDraw(ui.size.value,
    shaped ? "10" : ui.count.value, ui.seed.value, anySeed, ui.shape.value)));
}

// The worst case for the first sort, a lab sort: the array McIlroy's adversary builds as it
// sorts, of the size asked.
function sortWorst() {
  return sortHere((sorts) => made.traceAll(sorts, null, { ...readDraw(ui.size.value, "1", "0",
    anySeed), adversary: true }));
}

// The worst case is a lab sort's alone.
function offerWorst() {
  ui.worst.disabled = !(made.names.includes(ui.sorts[0].value) && made.labSort(ui.sorts[0].value));
}

// The sorts of the page's own traces, in their order, as far as the form offers them: a typed
// array is then set out as the page was.
function pageSorts() {
  const sorts = [];
  for (const line of $("trace").textContent.split("\n")) {
    let sort;
    try {
      ({ sort } = JSON.parse(line));
    } catch {
      continue;
    }
    if (made.names.includes(sort) && !sorts.includes(sort)) {
      sorts.push(sort);
    }
  }
  return sorts.slice(0, ui.sorts.length);
}

// Offers the form once the routines are loaded; the page works as before without them.
async function offer() {
  made = await Routines.load(held);
  ui.sorts.forEach((select, k) => {
    if (k > 0) {
      select.append(new Option("none", ""));
    }
    for (const name of made.names) {
      select.append(new Option(name, name));
    }
  });
  const own = pageSorts();
  ui.sorts.forEach((select, k) => {
    select.value = own[k] ?? (k === 0 ? "quicksort" : "");
  });
  ui.form.addEventListener("submit", (e) => {
    e.preventDefault();
    sortTyped();
  });
  ui.drawn.addEventListener("click", sortDrawn);
  ui.shapes.replaceChildren(...made.shapes.map((name) => new Option(name, name)));
  ui.worst.addEventListener("click", sortWorst);
  ui.sorts[0].addEventListener("change", offerWorst);
  offerWorst();
  ui.here.hidden = false;
}

if (held !== "") {
  offer().catch((e) => report(`This page cannot sort: ${e.message}`));
}
