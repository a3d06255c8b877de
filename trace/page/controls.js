// The page's controls and its start: the buttons, keys, speed and slider that move the player,
// playing, and opening a trace (the one the page holds, or a file opened or dropped on it).
"use strict";

(() => {
  const { TraceError } = traceFormat;
  const { readTrace } = traceReader;
  const { Player } = player;
  const ui = draw.ui;

  // Steps a second at each notch of the speed control.
  const RATES = [1, 2, 4, 8, 15, 30, 60, 120, 250, 500, 1000];

  let state = null; // the player of the trace shown
  let playing = false;
  let playFrom = 0;
  let playAt = 0;

  // Shows the state after `to` steps, redrawing only what the steps between changed.
  function goTo(to) {
    draw.redraw(state.goTo(to));
    stepView.drawStep();
  }

  function present(t) {
    pause();
    state = new Player(t);
    draw.present(state);
    keepRoom();
    draw.keepRoom();
    stepView.present(state);
  }

  // The texts beside the sliders keep the room of their largest, so that nothing beside them
  // moves.
  function keepRoom() {
    const widthOf = (e, text) => {
      e.style.minWidth = "";
      e.textContent = text;
      return `${Math.ceil(e.getBoundingClientRect().width)}px`;
    };
    const steps = state.trace.steps;
    ui.position.style.minWidth = widthOf(ui.position, `step ${steps} of ${steps}`);
    ui.speedText.style.minWidth = widthOf(ui.speedText, speedText(RATES[RATES.length - 1]));
    showSpeed();
  }

  function pause() {
    playing = false;
    ui.play.textContent = "play";
    ui.play.setAttribute("aria-pressed", "false");
  }

  function frame(now) {
    if (!playing) {
      return;
    }
    const rate = RATES[Number(ui.speed.value)];
    const due = playAt + Math.floor(((now - playFrom) * rate) / 1000);
    if (due > state.at) {
      goTo(due);
    }
    if (state.at >= state.trace.steps) {
      pause();
      return;
    }
    requestAnimationFrame(frame);
  }

  function togglePlay() {
    if (state === null) {
      return;
    }
    if (playing) {
      pause();
      return;
    }
    if (state.at >= state.trace.steps) {
      goTo(0);
    }
    playing = true;
    playFrom = performance.now();
    playAt = state.at;
    ui.play.textContent = "pause";
    ui.play.setAttribute("aria-pressed", "true");
    requestAnimationFrame(frame);
  }

  function stepTo(to) {
    if (state !== null) {
      pause();
      goTo(to);
    }
  }

  // Steps by delta from the step shown.
  function stepBy(delta) {
    if (state !== null) {
      stepTo(state.at + delta);
    }
  }

  function speedText(rate) {
    return rate === 1 ? "1 step/s" : `${rate} steps/s`;
  }

  function showSpeed() {
    ui.speedText.textContent = speedText(RATES[Number(ui.speed.value)]);
    if (playing) {
      playFrom = performance.now();
      playAt = state.at;
    }
  }

  ui.toStart.addEventListener("click", () => stepTo(0));
  ui.back.addEventListener("click", () => stepBy(-1));
  ui.play.addEventListener("click", togglePlay);
  ui.forward.addEventListener("click", () => stepBy(1));
  ui.toEnd.addEventListener("click", () => stepTo(Infinity));
  ui.slider.addEventListener("input", () => stepTo(Number(ui.slider.value)));
  ui.speed.addEventListener("input", showSpeed);

  const KEYS = {
    " ": togglePlay,
    ArrowLeft: () => stepBy(-1),
    ArrowRight: () => stepBy(1),
    Home: () => stepTo(0),
    End: () => stepTo(Infinity),
  };
  document.addEventListener("keydown", (e) => {
    const action = KEYS[e.key];
    if (action === undefined || e.altKey || e.ctrlKey || e.metaKey || state === null) {
      return;
    }
    // The keys mean the same wherever the focus is: on a button Space would click it too,
    // and on a slider the arrows would move it.
    e.preventDefault();
    action();
  });
  document.addEventListener("keyup", (e) => {
    if (e.key === " ") {
      e.preventDefault();
    }
  });

  function report(error) {
    ui.message.textContent = error;
    ui.message.hidden = false;
  }

  // Plays the trace in text, from the file called name (null: the one the page holds), or
  // says why it cannot and leaves the trace shown.
  function open(text, name) {
    let t;
    try {
      t = readTrace(text);
    } catch (e) {
      if (!(e instanceof TraceError)) {
        throw e;
      }
      report(name === null ? `The trace in this page cannot be played: ${e.message}` :
        `${name} is not a trace this page can play: ${e.message}; the trace shown stays.`);
      return;
    }
    ui.message.hidden = true;
    ui.message.textContent = "";
    present(t);
    if (name !== null) {
      ui.origin.textContent += `, from ${name}`;
    }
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

  showSpeed();
  const held = document.getElementById("trace").textContent;
  if (held.trim() !== "") {
    open(held.trimStart(), null);
  }
})();
