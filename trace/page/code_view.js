// The code beside one panel's bars: its sort's routines as the library's source has them, read
// when the page was made, with the line of the step shown lit and kept in view.

import { lineAt } from "./code_lines.js";
import { el } from "./draw.js";

class CodeView {
  // The code pane of a panel's picture (draw.Picture).
  constructor(picture) {
    this.ui = picture.ui;
    this.code = null;
    this.state = null;
    this.lines = [];
    this.lit = -1;
    this.tops = null; // each line's top and height in the pane, read when first needed
    // Where the pane is scrolled, kept here: read from the pane at each step, it would lay the
    // page out at each step.
    this.scroll = 0;
    this.ui.code.addEventListener("scroll", () => {
      this.scroll = this.ui.code.scrollTop;
    });
  }

  // Shows the routines of p's sort from code (null: the page holds none, and shows no pane).
  present(p, code) {
    this.state = p;
    this.code = code;
    this.lit = -1;
    this.tops = null;
    this.scroll = 0;
    this.ui.code.scrollTop = 0;
    const pane = this.ui.codePane;
    pane.hidden = code === null;
    this.ui.code.replaceChildren();
    this.lines = [];
    pane.classList.toggle("lab-note", p.trace.lab === true);
    if (p.trace.lab) {
      // The page holds the library's routines only: a lab sort's code is its own.
      this.code = null;
      pane.hidden = false;
      this.ui.code.appendChild(el("div", "code-file",
        `${p.trace.sortName}: a lab sort, its code is not in the page`));
      return;
    }
    if (code === null) {
      return;
    }
    this.ui.code.appendChild(el("div", "code-file", code.file));
    for (const [number, text] of code[p.trace.sortName].lines) {
      const line = el("div", number === 0 ? "code-line gap" : "code-line");
      if (/^\s*\/\//.test(text)) {
        line.classList.add("comment");
      }
      line.append(el("span", "code-number", number === 0 ? "" : String(number)),
        el("span", "code-text", text));
      this.ui.code.appendChild(line);
      this.lines.push(line);
    }
    this.show();
  }

  // Lights the line of the step shown, and scrolls it into view when it is out of it.
  show() {
    if (this.code === null) {
      return;
    }
    const k = lineAt(this.code, this.state.trace, this.state.at);
    if (k === this.lit) {
      return;
    }
    if (this.lit >= 0) {
      this.lines[this.lit].classList.remove("lit");
    }
    this.lit = k;
    if (k < 0) {
      return;
    }
    this.lines[k].classList.add("lit");
    this.scrollTo(k);
  }

  // Scrolls the pane so that line k shows, a third of the way down, when it does not.
  scrollTo(k) {
    const box = this.ui.code;
    if (this.tops === null) {
      this.tops = this.lines.map((line) => [line.offsetTop, line.offsetHeight]);
      this.height = box.clientHeight;
    }
    const [top, height] = this.tops[k];
    if (top < this.scroll || top + height > this.scroll + this.height) {
      this.scroll = Math.max(0, Math.round(top - this.height / 3));
      box.scrollTop = this.scroll;
    }
  }

  // The lines' places change with the pane's width: read them again when next needed.
  resize() {
    this.tops = null;
  }
}

export { CodeView };
