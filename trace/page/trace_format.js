// What a trace holds: the one language of events that every sort's trace speaks (operations,
// which carry every change of the array and its scratch rows, and the annotations that give a
// sort's structure), the sorts the page knows by name, and the checks of one event's fields.
// No page element here: Node loads it too.

// The steps, by kind: the operations, then the annotations that are steps, then the end.
const COMPARE = 0;
const WRITE = 1;
const EXCHANGE = 2;
const SCRATCH = 3;
const RELEASE = 4;
const CALL = 5;
const RETURN = 6;
const START = 7;
const END = 8;
const AFTER = 9;

// The row of a local, a value held in a variable of the sort; the array is row 0.
const LOCAL = -1;

// Each relation, what it says in words, and what it gives.
const RELATIONS = {
  "<": ["less than", (a, b) => a < b],
  "<=": ["less than or equal to", (a, b) => a <= b],
  ">": ["greater than", (a, b) => a > b],
  ">=": ["greater than or equal to", (a, b) => a >= b],
  "==": ["equal to", (a, b) => a === b],
  "!=": ["not equal to", (a, b) => a !== b],
};
const RELATION_NAMES = Object.keys(RELATIONS);

// The counts of a lab sort, as sortbench-counts names them.
const LAB_COUNTS = ["comparisons", "exchanges", "writes", "scratch_in", "scratch_out",
  "local_copies", "allocations", "scratch_peak"];

// The library's sorts: their counts, the routine whose calls the call events report, the name
// of the local they hold, the work a start begins (and the event that ends it), and what each
// of their routines is: they keep the French names they were given.
const SORTS = {
  quicksort: {
    routine: "sousTriRapide", local: "pivot", unit: "partition",
    counts: ["comparisons", "exchanges", "partitions", "partition_depth", "stack_depth"],
    routines: [
      ["triRapide", "quick sort: sorts A[0, n) by one call of sousTriRapide"],
      ["sousTriRapide", "quick sub-sort: sorts A[first, size) by partitions, calling itself " +
        "on the smaller part and looping on the larger"],
      ["partition", "puts the pivot A[size - 1] in its final place, the elements <= it " +
        "before it, those > it after, and returns where it went"],
      ["permuter", "to exchange: A[i] and A[j]"],
    ],
  },
  merge: {
    routine: "sousTriFusion", local: null, unit: "merge",
    counts: ["comparisons", "merges", "allocations", "copies"],
    routines: [
      ["triFusion", "merge sort: sorts A[0, size) by one call of sousTriFusion"],
      ["sousTriFusion", "merge sub-sort: sorts A[first, size) by sorting each half with a " +
        "call of itself, then merging them"],
      ["fusion", "merging: copies the sorted runs A[first, middle) and A[middle, size) to " +
        "the buffers L and R, then writes back the smaller head each time"],
      ["copySousTable", "copies a run, the sub-table, from A to a buffer"],
    ],
  },
  insertion: {
    routine: "triInsertion", local: "cle", unit: "insertion",
    counts: ["comparisons", "shifts"],
    routines: [
      ["triInsertion", "insertion sort: takes each key cle out in turn, shifts the greater " +
        "elements before it one place right, and puts it in the hole left"],
    ],
  },
};

// The fields of each event of the language, but the places of the operations, which the
// replay reads itself. A start's fields are those of its sort's work.
const UNIT = { depth: "index", first: "index", size: "index" };
const CALL_FIELDS = { stack: "index", first: "index", size: "index" };
const EVENTS = {
  compare: [COMPARE, { relation: RELATION_NAMES, outcome: "boolean" }],
  write: [WRITE, { value: "value" }],
  exchange: [EXCHANGE, {}],
  scratch: [SCRATCH, { row: "index", size: "index" }],
  release: [RELEASE, { row: "index" }],
  call: [CALL, CALL_FIELDS],
  return: [RETURN, CALL_FIELDS],
  start: [START, {}],
  partition: [END, { ...UNIT, pivot: "value", middle: "index", range: "values" }],
  merge: [END, { ...UNIT, middle: "index", left: "values", right: "values", sides: "string",
    range: "values" }],
  insertion: [END, { first: "index", size: "index", key: "value", from: "index",
    to: "index", shifted: "values", range: "values" }],
};
const STARTS = {
  quicksort: { ...UNIT, pivot: "value" },
  merge: { ...UNIT, middle: "index", left: "values", right: "values" },
  insertion: { first: "index", size: "index", key: "value", from: "index" },
};
const OTHER_EVENTS = {
  seed: { seed: "index", size: "index", values: "index" },
  before: { sort: "string", array: "values" },
  after: { array: "values" },
  counts: { sort: "string" },
};

// The language's version, in "before": a trace without one was written before it.
const FORMAT = 2;

// The longest reason a TraceError gives: a message is one line, whatever the file holds.
const MOST_REASON = 600;

// A trace that cannot be played: the line (from 1) and the reason.
class TraceError extends Error {
  constructor(line, reason) {
    super(`line ${line}: ${reason.length > MOST_REASON ? `${reason.slice(0, MOST_REASON)}…` :
      reason}`);
    this.line = line;
  }
}

// The most characters of a value from the file that a message shows.
const MOST_SHOWN = 60;

// Value v as a message shows it: its JSON, cut past MOST_SHOWN characters, and read no
// further than that, however long or deeply nested it is.
function brief(v) {
  let out = "";
  const put = (x) => {
    if (typeof x !== "object" || x === null) {
      out += JSON.stringify(typeof x === "string" ? x.slice(0, MOST_SHOWN + 1) : x);
      return;
    }
    const array = Array.isArray(x);
    out += array ? "[" : "{";
    let first = true;
    for (const key of array ? x.keys() : Object.keys(x)) {
      if (out.length > MOST_SHOWN) {
        break;
      }
      out += first ? "" : ",";
      first = false;
      if (!array) {
        out += `${JSON.stringify(key.slice(0, MOST_SHOWN + 1))}:`;
      }
      put(x[key]);
    }
    out += array ? "]" : "}";
  };
  put(v);
  return out.length > MOST_SHOWN ? `${out.slice(0, MOST_SHOWN)}…` : out;
}

// A number that a line of JSON spells and a double does not hold: past a double's range, or
// rounded, as 9007199254740993 is read as 2^53; null when there is none. Only a number of 16
// digits or more, or with an exponent, can be one, so that most lines are not searched.
const MAYBE_INEXACT = /[0-9.](?:[eE]|[0-9.]{15})/;
const TOKENS = /"(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*/g;

function inexactNumber(text) {
  if (!MAYBE_INEXACT.test(text)) {
    return null;
  }
  for (const [token] of text.matchAll(TOKENS)) {
    if (token[0] !== '"' && !isExact(token)) {
      return token;
    }
  }
  return null;
}

// Whether the double that number token reads as is the integer it spells; a fraction is
// left to the fields' checks.
function isExact(token) {
  const v = Number(token);
  if (!Number.isFinite(v)) {
    return false;
  }
  if (!Number.isInteger(v) || (Math.abs(v) < 2 ** 53 && /^-?[0-9]+$/.test(token))) {
    return true;
  }
  const [, whole, fraction = "", exponent = "0"] =
    /^-?([0-9]+)(?:\.([0-9]+))?(?:[eE]([+-]?[0-9]+))?$/.exec(token);
  // The token as digits times a power of ten, the digits ending in no 0.
  const all = (whole + fraction).replace(/^0+/, "");
  const digits = all.replace(/0+$/, "");
  if (digits === "") {
    return true;
  }
  const power = Number(exponent) - fraction.length + (all.length - digits.length);
  // A power below 0 is a fraction that the double rounded to an integer; one above is at
  // most a double's 308.
  return power >= 0 && BigInt(digits) * 10n ** BigInt(power) === BigInt(Math.abs(v));
}

// What is wrong with the number token, which a double does not hold exactly.
function inexactReason(token) {
  const v = Number(token);
  const what = Number.isFinite(v) ? `is read as ${v}` : "is past a double's range";
  const shown = token.length > MOST_SHOWN ? `${token.slice(0, MOST_SHOWN)}…` : token;
  return `the number ${shown} ${what}: the page's numbers are doubles, ` +
    "exact up to 2^53";
}

// Whether v is an element's value: the page's numbers are doubles, exact up to 2^53.
function isValue(v) {
  return Number.isSafeInteger(v) || (Number.isInteger(v) && Math.abs(v) === 2 ** 53);
}

// What a field of type `type` must be, or null when v is one.
function unlike(type, v) {
  if (Array.isArray(type)) {
    return type.includes(v) ? null : type.map((t) => `"${t}"`).join(" or ");
  }
  if (type === "index") {
    return Number.isSafeInteger(v) && v >= 0 ? null : "an index";
  }
  if (type === "value") {
    return isValue(v) ? null : "an integer of at most 2^53";
  }
  if (type === "values") {
    return Array.isArray(v) && v.every(isValue) ? null : "an array of integers of at most 2^53";
  }
  if (type === "boolean") {
    return v === true || v === false ? null : "true or false";
  }
  return typeof v === "string" ? null : "a string";
}

// Checks that ev has each field of fields, of its type; its event named as `what` says.
function checkFields(ev, fields, line, what = ev.event) {
  for (const [name, type] of Object.entries(fields)) {
    if (!Object.hasOwn(ev, name)) {
      throw new TraceError(line, `"${what}" without its "${name}" field`);
    }
    const wrong = unlike(type, ev[name]);
    if (wrong !== null) {
      throw new TraceError(line, `"${what}": "${name}" is ${brief(ev[name])}, not ${wrong}`);
    }
  }
}

// Checks that the range [first, size) of ev is one of the n elements, its middle in it.
function checkRange(ev, n, line) {
  if (ev.first > ev.size || ev.size > n) {
    throw new TraceError(line, `[${ev.first}, ${ev.size}) is not a range of the ${n} elements`);
  }
  if ("middle" in ev && (ev.middle < ev.first || ev.middle > ev.size)) {
    throw new TraceError(line, `middle ${ev.middle} is outside [${ev.first}, ${ev.size})`);
  }
}

function show(values) {
  return `[ ${Array.from(values).join(" , ")} ]`;
}

function same(a, b) {
  if (a.length !== b.length) {
    return false;
  }
  for (let k = 0; k < a.length; ++k) {
    if (a[k] !== b[k]) {
      return false;
    }
  }
  return true;
}

// A lab sort's name: lower case letters, digits and _, from a letter.
function isLabName(name) {
  return typeof name === "string" && /^[a-z][a-z0-9_]*$/.test(name);
}

// The most traces a page plays side by side.
const MOST_TRACES = 3;

export { COMPARE, WRITE, EXCHANGE, SCRATCH, RELEASE, CALL, RETURN, START, END, AFTER, LOCAL,
  RELATIONS, RELATION_NAMES, LAB_COUNTS, SORTS, EVENTS, STARTS, OTHER_EVENTS, FORMAT,
  MOST_TRACES, TraceError, checkFields, checkRange, show, same, brief, isLabName, inexactNumber,
  inexactReason };
