// The code beside one panel's bars: its sort's code as its source has it, read when the page was
// made (the library's routines, or a lab sort's file), with the line of the step shown lit and
// kept in view where the trace tells it.

import { lineAt } from "./code_lines.js";
import { el } from "./draw.js";

class CodeView {
  // The code pane of a panel's picture (draw.Picture).
  constructor(picture) {
    this.ui = picture.ui;
    this.code = null; // the lines of the sort shown, with where each step's is
    this.branchless = 0;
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

  // Shows the code of p's sort from what the page holds (null: none, and no pane): the
  // library's routines, or the lab sort's source; a lab sort the page has no code of gets a
  // line that says so.
  present(p, held) {
    this.state = p;
    this.lit = -1;
    this.tops = null;
    this.scroll = 0;
    this.ui.code.scrollTop = 0;
    this.ui.code.replaceChildren();
    this.lines = [];
    const trace = p.trace;
    const library = held?.library ?? null;
    this.branchless = library?.branchlessMergeMax ?? 0;
    const lab = trace.sort === null ? held?.lab?.[trace.sortName] ?? null : null;
    this.code = trace.sort !== null ? library?.[trace.sortName] ?? null : lab;
    this.ui.codePane.hidden = held === null;
    this.ui.codePane.classList.toggle("lab-note", this.code === null);
    if (this.code === null) {
      this.ui.code.appendChild(el("div", "code-file", `${trace.sortName}: its code is not ` +
        "in this page"));
      return;
    }
    this.ui.code.appendChild(el("div", "code-file", trace.sort !== null ? library.file :
      lab.file + (lab.lit ? "" : ": this build cannot tell the line of each operation")));
    if (lab !== null) {
      this.code.index = new Map(lab.lines.map(([number], k) => [number, k]));
    }
    for (const [number, text] of this.code.lines) {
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
    const k = lineAt(this.code, this.state.trace, this.state.at, this.branchless);
    if (k === this.lit) {
      return;
    }
    if (this.lit >= 0) {
      this.lines[this.lit].classList.remove("lit");
    }
    this.lit = k;
    if (k >= 0) {
      this.lines[k].classList.add("lit");
      this.scrollTo(k);
    }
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
