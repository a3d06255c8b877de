// The page's script runs as classic scripts in the browser, with no module and nothing loaded,
// each part seeing the namespaces of the parts before it (see trace/page.cmake). The parts
// that touch no page element get no browser globals, only what Node adds to load them, and
// their test runs in Node. Paths are from the repository's root: run ESLint there with
// -c trace/page/eslint.config.mjs, as tools/lint and `npm run lint` do.
import js from "@eslint/js";

const node = { module: "readonly", require: "readonly" };
const browser = { document: "readonly", window: "readonly" };

// Each part and the globals it may use: its namespace comes from the parts before it.
const parts = {
  "trace_format.js": node,
  "trace_replay.js": { ...node, traceFormat: "readonly" },
  "lab_replay.js": { ...node, traceFormat: "readonly" },
  "trace_reader.js": { ...node, traceFormat: "readonly", traceReplay: "readonly",
    labReplay: "readonly" },
  "player.js": { ...node, traceFormat: "readonly" },
  "lab_player.js": { ...node, labReplay: "readonly", player: "readonly" },
  "race.js": { ...node, traceFormat: "readonly" },
  "code_lines.js": { ...node, traceFormat: "readonly" },
  "routines.js": { ...node, atob: "readonly", TextDecoder: "readonly",
    WebAssembly: "readonly" },
  "draw.js": { ...browser, traceFormat: "readonly" },
  "lab_draw.js": { ...browser, traceFormat: "readonly", labReplay: "readonly",
    draw: "readonly" },
  "step_view.js": { ...browser, traceFormat: "readonly", draw: "readonly" },
  "code_view.js": { ...browser, codeLines: "readonly", draw: "readonly" },
  "controls.js": { ...browser, performance: "readonly", requestAnimationFrame: "readonly",
    HTMLInputElement: "readonly", HTMLSelectElement: "readonly", traceFormat: "readonly",
    traceReader: "readonly", player: "readonly", labPlayer: "readonly", race: "readonly",
    draw: "readonly", labDraw: "readonly", stepView: "readonly", codeView: "readonly" },
  "make_form.js": { ...browser, crypto: "readonly", Option: "readonly",
    traceFormat: "readonly", routines: "readonly",
    controls: "readonly" },
};

const page = (file) => `trace/page/${file}`;
const tests = ["tests/trace_reader_test.js", "tests/trace_race_test.js",
  "tests/lab_replay_test.js"];

const rules = {
  curly: "error",
  eqeqeq: "error",
  "no-implicit-globals": "error",
  "no-shadow": "error",
  "no-unused-vars": ["error", { args: "all", argsIgnorePattern: "^_" }],
  "no-var": "error",
  "prefer-const": "error",
  strict: ["error", "global"],
};

export default [
  js.configs.recommended,
  {
    files: Object.keys(parts).map(page),
    languageOptions: { ecmaVersion: 2022, sourceType: "script" },
    rules: {
      ...rules,
      // The product's code stays readable in one sitting; tests are not held to this.
      "max-lines": ["error", { max: 500 }],
      "max-lines-per-function": ["error", { max: 80 }],
    },
  },
  ...Object.entries(parts).map(([file, globals]) => ({
    files: [page(file)],
    languageOptions: { globals },
  })),
  {
    files: tests,
    languageOptions: { ecmaVersion: 2022, sourceType: "commonjs",
      globals: { __dirname: "readonly" } },
    rules,
  },
  {
    files: [page("eslint.config.mjs")],
    languageOptions: { sourceType: "module" },
  },
];
