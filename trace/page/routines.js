// The page's own routines: the library's counting build, with sortbench-trace's recorder and JSON
// Lines writer, and the lab's counted run with the program's lab sorts, compiled to WebAssembly
// and held by the page. Each trace they make is the text of `sortbench-trace SORT --json
// --steps` for the same array. Also the checks of what is typed for them. No page element here:
// Node loads it too.

// In the routines' build a long is 32 bits; the command line's, 64.
const LONG_MIN = -(2 ** 31);
const LONG_MAX = 2 ** 31 - 1;
const MOST_VALUES = 1000;
const SEED_MAX = 2 ** 32 - 1;

// What was typed that the routines cannot take, or that a lab sort's trace would hold too many
// operations for: what() is one line.
class InputError extends Error {}

// The integer that text spells, in [low, high]; throws InputError naming what otherwise.
function readInteger(text, what, low, high) {
  const range = `(${low} to ${high})`;
  if (!/^[-]?[0-9]+$/.test(text)) {
    throw new InputError(`${what} '${text}' is not an integer ${range}`);
  }
  const v = Number(text);
  if (v < low || v > high) {
    throw new InputError(`${what} ${text} is out of range ${range}`);
  }
  return v;
}

// The values typed, apart by blanks or commas: 1 to 1,000 integers that a 32-bit long holds.
function readValues(text) {
  const words = text.split(/[\s,]+/).filter((w) => w !== "");
  if (words.length === 0) {
    throw new InputError("type the values to sort, or draw them");
  }
  if (words.length > MOST_VALUES) {
    throw new InputError(`more than ${MOST_VALUES} values to sort: the trace is for reading`);
  }
  return words.map((w) => readInteger(w, "value", LONG_MIN, LONG_MAX));
}

// The draw typed: its size, its values and its seed (blank: a seed of its own), and its shape
// (blank: random, the run's draw).
function readDraw(size, values, seed, anySeed, shape = "") {
  return {
    size: readInteger(size.trim(), "size", 0, MOST_VALUES),
    values: readInteger(values.trim(), "values", 1, LONG_MAX),
    seed: seed.trim() === "" ? anySeed() : readInteger(seed.trim(), "seed", 0, SEED_MAX),
    shape: shape.trim() === "" ? "random" : shape.trim(),
  };
}

// The calls of the C library's stdio, which the routines link but never make (they write to
// their memory): each answers ENOSYS, but proc_exit, which must not return.
const ENOSYS = 52;
const IMPORTS = {
  wasi_snapshot_preview1: new Proxy({}, {
    get: (_, name) => (name === "proc_exit" ?
      (status) => { throw new Error(`the routines stopped with status ${status}`); } :
      () => ENOSYS),
  }),
};

function decodeBase64(text) {
  const bytes = atob(text.trim());
  const out = new Uint8Array(bytes.length);
  for (let k = 0; k < bytes.length; ++k) {
    out[k] = bytes.charCodeAt(k);
  }
  return out;
}

class Routines {
  // The routines from their module; use Routines.load.
  constructor(module) {
    this.module = module;
    this.x = null;
    this.decoder = new TextDecoder();
  }

  // The routines of the module held, in base64, by the page.
  static async load(base64) {
    const r = new Routines(await WebAssembly.compile(decodeBase64(base64)));
    await r.renew();
    return r;
  }

  // A fresh instance: after a trap, the memory of the last is not to be trusted.
  async renew() {
    this.x = (await WebAssembly.instantiate(this.module, IMPORTS)).exports;
    this.x._initialize();
    const named = (count, name) => Array.from({ length: count() }, (_, k) => {
      const bytes = new Uint8Array(this.x.memory.buffer, name(k));
      return this.decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
    });
    this.names = named(this.x.sort_count, this.x.sort_name);
    this.shapes = named(this.x.shape_count, this.x.shape_name);
  }

  sortNumber(name) {
    const k = this.names.indexOf(name);
    if (k < 0) {
      throw new Error(`the routines have no sort named ${name}`);
    }
    return k;
  }

  // The text at p that the last trace wrote; a lab sort's past its limit is refused.
  text(p) {
    if (p === 0) {
      throw new Error("the routines ran out of memory");
    }
    const text = this.decoder.decode(new Uint8Array(this.x.memory.buffer, p,
      this.x.trace_length()));
    if (text.startsWith("refused: ")) {
      throw new InputError(text.slice("refused: ".length));
    }
    return text;
  }

  // The JSON Lines of `sortbench-trace SORT --json --steps VALUE...`.
  traceValues(sort, values) {
    const k = this.sortNumber(sort);
    const p = this.x.values_buffer(values.length);
    new Int32Array(this.x.memory.buffer, p, values.length).set(values);
    return this.text(this.x.trace_values(k));
  }

  // The JSON Lines of `sortbench-trace SORT --json --steps --seed S --size N --values V`; the
  // seed goes as the unsigned it is (ToInt32 keeps its 32 bits).
  traceDrawn(sort, draw) {
    return this.text(this.x.trace_drawn(this.sortNumber(sort), draw.seed, draw.size,
      draw.values));
  }

  // The JSON Lines of `sortbench-trace SORT --json --steps --seed S --size N --values V --shape
  // SHAPE`.
  traceShaped(sort, draw) {
    const k = this.sortNumber(sort);
    const bytes = new TextEncoder().encode(draw.shape);
    new Uint8Array(this.x.memory.buffer, this.x.shape_buffer(bytes.length), bytes.length)
      .set(bytes);
    return this.text(this.x.trace_shaped(k, draw.seed, draw.size, draw.values));
  }

  // The JSON Lines of `sortbench-trace LABSORT --json --steps --adversary --size N`.
  traceAdversary(sort, draw) {
    if (!this.labSort(sort)) {
      throw new InputError(`the worst case is built against a lab sort, not ${sort}`);
    }
    return this.text(this.x.trace_adversary(this.sortNumber(sort), draw.size));
  }

  // Whether sort is a lab sort: the library's come first.
  labSort(sort) {
    return this.sortNumber(sort) >= 3;
  }

  // The first sort's trace of a draw: of the run's draw, a shape, or the adversary's.
  traceDraw(sort, draw) {
    if (draw.adversary) {
      return this.traceAdversary(sort, draw);
    }
    return draw.shape === "random" ? this.traceDrawn(sort, draw) : this.traceShaped(sort, draw);
  }

  // The traces of sorts, one after another, as `sortbench-trace SORT,SORT... --json --steps`
  // writes them: of the values, or of the array drawn for the first sort.
  traceAll(sorts, values, draw) {
    const first = values === null ? this.traceDraw(sorts[0], draw) :
      this.traceValues(sorts[0], values);
    const array = values !== null ? values : JSON.parse(first.split("\n").find((line) =>
      line.startsWith('{"event":"before"'))).array;
    return first + sorts.slice(1).map((sort) => this.traceValues(sort, array)).join("");
  }
}

export { Routines, InputError, readValues, readDraw, LONG_MIN, LONG_MAX, MOST_VALUES };
