// The page's controls and its start: the panels, one a trace, and the one set of buttons, keys,
// speed and slider that moves them all by the clock (race.js); playing; and opening traces (those
// the page holds, a file opened or dropped on it, or those its own routines make).

import { readTraces, refusal } from "./trace_reader.js";
import { Player, endOfCall, nextCall, hasCalls } from "./player.js";
import { Clock, speeds, outcome } from "./race.js";
import { Picture, copyPanel } from "./draw.js";
import { StepView } from "./step_view.js";
import { CodeView } from "./code_view.js";
import { keepRoom } from "./room.js";

const $ = (id) => document.getElementById(id);
const ui = {
  title: $("title"), origin: $("origin"), message: $("message"), player: $("player"),
  race: $("race"), clock: $("clock"), outcome: $("outcome"), toStart: $("to-start"),
  back: $("back"), play: $("play"), forward: $("forward"), toEnd: $("to-end"),
  over: $("over"), nextCall: $("next-call"), speed: $("speed"), speedText: $("speed-text"),
  slider: $("slider"), position: $("position"), file: $("file"), ends: $("ends"),
};
// The code the page holds: the library's routines, and its program's lab sorts'.
const held = $("code-text").textContent.trim();
const heldLab = $("lab-code").textContent.trim();
const code = held === "" ? null :
  { ...JSON.parse(held), lab: heldLab === "" ? {} : JSON.parse(heldLab) };

// The panels shown, each {player, picture, view, code}, and the clock over them.
let panels = [];
let clock = null;
let tick = 0;
let rates = [1];
let playing = false;
let playFrom = 0;
let playAt = 0;

// The panel of number k (from 0) for trace: the first is the page's own markup, the others
// copies.
function panelOf(k, trace) {
  if (k > 0 && $(`panel-${k + 1}`) === null) {
    ui.race.appendChild(copyPanel(k + 1));
  }
  const picture = new Picture(k === 0 ? "" : `-${k + 1}`);
  return { picture, view: new StepView(picture), code: new CodeView(picture),
    player: new Player(trace) };
}

// Shows the state after `to` ticks, redrawing only what the steps between changed.
function goTo(to) {
  tick = Math.max(0, Math.min(clock.ticks, to));
  panels.forEach((p, k) => {
    const changes = p.player.goTo(clock.stepAt(k, tick));
    p.picture.redraw(changes);
    if (changes.stack) {
      p.view.drawStack();
    }
    p.view.drawStep();
    p.code.show();
  });
  ui.slider.value = tick;
  ui.position.textContent = `step ${tick} of ${clock.ticks}`;
  // The end's line takes the place of the clock's, over the panels: nothing moves.
  if (panels.length > 1) {
    ui.outcome.hidden = tick < clock.ticks;
    ui.clock.hidden = !ui.outcome.hidden;
  }
}

function titleOf(traces) {
  const names = traces.map((t) => t.sortName);
  const sorts = names.length > 1 ? `${names.slice(0, -1).join(", ")} and ${names.at(-1)}` :
    names[0];
  return `sortbench-trace: ${sorts} of ${traces[0].n} elements`;
}

// Where the array came from: drawn (of a shape), built by the adversary, typed here, or given
// on the command line.
function originOf(traces, where) {
  const o = traces[0].origin;
  const here = where === "here" ? ", here" : "";
  if (o?.adversary !== undefined) {
    return `the worst case McIlroy's adversary built against ${o.adversary}, size ${o.size}` + here;
  }
  if (o !== null) {
    return `drawn with seed ${o.seed}, size ${o.size}, ` +
      (o.shape === undefined ? `values ${o.values}` : `shape ${o.shape}`) + here;
  }
  return where === "here" ? "the values typed here" : "the values given on the command line";
}

function present(traces, where) {
  pause();
  while (ui.race.children.length > traces.length) {
    ui.race.lastElementChild.remove();
  }
  ui.race.classList.toggle("several", traces.length > 1);
  panels = traces.map((t, k) => panelOf(k, t));
  clock = new Clock(traces);
  tick = 0;
  ({ rates } = speeds(clock.ticks));
  ui.speed.max = rates.length - 1;
  ui.speed.value = speeds(clock.ticks).standard;
  ui.slider.max = clock.ticks;
  ui.title.textContent = titleOf(traces);
  ui.origin.textContent = originOf(traces, where);
  ui.clock.hidden = traces.length === 1;
  ui.ends.hidden = traces.length === 1;
  // The call keys go by the first panel's calls, which a lab sort's trace has none of.
  ui.over.disabled = !hasCalls(traces[0]);
  ui.nextCall.disabled = !hasCalls(traces[0]);
  ui.outcome.hidden = true;
  ui.outcome.textContent = traces.length > 1 ? outcome(traces, clock) : "";
  ui.player.hidden = false;
  // One scale of values for every panel, so that a value is as tall in each.
  const scale = { low: Math.min(...traces.map((t) => t.low)),
    high: Math.max(...traces.map((t) => t.high)) };
  for (const p of panels) {
    p.picture.present(p.player, scale);
    p.picture.ui.panelTitle.hidden = traces.length === 1;
    p.picture.ui.panelTitle.textContent = p.player.trace.sortName;
    p.code.present(p.player, code);
  }
  keepControlsRoom();
  keepRoom(panels);
  for (const p of panels) {
    p.view.present(p.player);
  }
  goTo(0);
}

// The texts beside the sliders keep the room of their largest, so that nothing beside them
// moves.
function keepControlsRoom() {
  const widthOf = (e, text) => {
    e.style.minWidth = "";
    e.textContent = text;
    return `${Math.ceil(e.getBoundingClientRect().width)}px`;
  };
  const ticks = clock.ticks;
  ui.position.style.minWidth = widthOf(ui.position, `step ${ticks} of ${ticks}`);
  const widths = rates.map((rate) => parseFloat(widthOf(ui.speedText, speedText(rate))));
  ui.speedText.style.minWidth = `${Math.max(...widths)}px`;
  showSpeed();
}

window.addEventListener("resize", () => {
  for (const p of panels) {
    p.code.resize();
  }
});

function pause() {
  playing = false;
  ui.play.textContent = "play";
  ui.play.setAttribute("aria-pressed", "false");
}

function frame(now) {
  if (!playing) {
    return;
  }
  const rate = rates[Number(ui.speed.value)];
  const due = playAt + Math.floor(((now - playFrom) * rate) / 1000);
  if (due > tick) {
    goTo(due);
  }
  if (tick >= clock.ticks) {
    pause();
    return;
  }
  requestAnimationFrame(frame);
}

function togglePlay() {
  if (clock === null) {
    return;
  }
  if (playing) {
    pause();
    return;
  }
  if (tick >= clock.ticks) {
    goTo(0);
  }
  playing = true;
  playFrom = performance.now();
  playAt = tick;
  ui.play.textContent = "pause";
  ui.play.setAttribute("aria-pressed", "true");
  requestAnimationFrame(frame);
}

function stepTo(to) {
  if (clock !== null) {
    pause();
    goTo(to);
  }
}

// Steps by delta from the step shown.
function stepBy(delta) {
  if (clock !== null) {
    stepTo(tick + delta);
  }
}

// Goes to the tick where the first panel reaches the step that target gives it (endOfCall,
// nextCall), at least one tick on.
function byCall(target) {
  if (clock === null || ui.over.disabled) {
    return;
  }
  const first = panels[0].player;
  stepTo(Math.max(tick + 1, clock.tickOf(0, target(first.trace, first.at))));
}

function speedText(rate) {
  const all = Math.round(clock.ticks / rate);
  const time = all < 1 ? "under 1 s" : all < 120 ? `${all} s` : all < 7200 ? `${Math.round(all / 60)} min` :
    `${Math.round(all / 3600)} h`;
  return `${rate === 1 ? "1 step/s" : `${rate} steps/s`}, all in ${time}`;
}

function showSpeed() {
  if (clock === null) {
    return;
  }
  ui.speedText.textContent = speedText(rates[Number(ui.speed.value)]);
  if (playing) {
    playFrom = performance.now();
    playAt = tick;
  }
}

ui.toStart.addEventListener("click", () => stepTo(0));
ui.back.addEventListener("click", () => stepBy(-1));
ui.play.addEventListener("click", togglePlay);
ui.forward.addEventListener("click", () => stepBy(1));
ui.toEnd.addEventListener("click", () => stepTo(Infinity));
ui.over.addEventListener("click", () => byCall(endOfCall));
ui.nextCall.addEventListener("click", () => byCall(nextCall));
ui.slider.addEventListener("input", () => stepTo(Number(ui.slider.value)));
ui.speed.addEventListener("input", showSpeed);

const KEYS = {
  " ": togglePlay,
  ArrowLeft: () => stepBy(-1),
  ArrowRight: () => stepBy(1),
  Home: () => stepTo(0),
  End: () => stepTo(Infinity),
  o: () => byCall(endOfCall),
  n: () => byCall(nextCall),
};
document.addEventListener("keydown", (e) => {
  const action = KEYS[e.key.length === 1 ? e.key.toLowerCase() : e.key];
  const typing = e.target instanceof HTMLInputElement && e.target.type !== "range" ||
    e.target instanceof HTMLSelectElement;
  if (action === undefined || e.altKey || e.ctrlKey || e.metaKey || clock === null ||
      typing) {
    return;
  }
  // The keys mean the same wherever the focus is but in a field: on a button Space would
  // click it too, and on a slider the arrows would move it.
  e.preventDefault();
  action();
});
document.addEventListener("keyup", (e) => {
  if (e.key === " " && !(e.target instanceof HTMLInputElement && e.target.type !== "range")) {
    e.preventDefault();
  }
});

// Shows error on the message's line, which keeps its room under the header: it moves and
// covers nothing. A click puts it away.
function report(error) {
  ui.message.textContent = error;
  ui.message.title = error;
  ui.message.classList.add("shown");
}
function unreport() {
  ui.message.textContent = "";
  ui.message.title = "";
  ui.message.classList.remove("shown");
}
ui.message.addEventListener("click", unreport);

// Plays the traces in text, from the file called name, or made here (where "here"), or the
// ones the page holds (null); or says why it cannot and leaves the traces shown.
function open(text, name, where = null) {
  let traces;
  try {
    traces = readTraces(text);
  } catch (e) {
    report(refusal(e, name));
    return false;
  }
  unreport();
  present(traces, where);
  if (name !== null) {
    ui.origin.textContent += `, from ${name}`;
  }
  return true;
}

function openFile(file) {
  file.text().then((text) => open(text, file.name), (e) => report(`${file.name}: ${e}`));
}

ui.file.addEventListener("change", () => {
  if (ui.file.files.length > 0) {
    openFile(ui.file.files[0]);
  }
  ui.file.value = "";
});
document.addEventListener("dragover", (e) => {
  e.preventDefault();
  document.body.classList.add("dragging");
});
document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
document.addEventListener("drop", (e) => {
  e.preventDefault();
  document.body.classList.remove("dragging");
  if (e.dataTransfer && e.dataTransfer.files.length > 0) {
    openFile(e.dataTransfer.files[0]);
  }
});

const trace = $("trace").textContent;
if (trace.trim() !== "") {
  open(trace.trimStart(), null);
}

export { open, report };
