// The page's script is ES modules, each importing what it uses from the others; the build
// bundles them from page.js into the one script of the page (esbuild, see trace/CMakeLists.txt).
// The modules that touch no page element get no browser globals, and their tests run in Node.
// Paths are from the repository's root: run ESLint there with -c trace/page/eslint.config.mjs,
// as tools/lint and `npm run lint` do.
import js from "@eslint/js";

const browser = { document: "readonly", window: "readonly" };

// Each module and the globals it may use besides the language's own.
const parts = {
  "trace_format.js": {},
  "earlier.js": {},
  "structure.js": {},
  "replay.js": {},
  "trace_reader.js": {},
  "player.js": {},
  "race.js": {},
  "code_lines.js": {},
  "routines.js": { atob: "readonly", TextDecoder: "readonly", TextEncoder: "readonly",
    WebAssembly: "readonly" },
  "draw.js": browser,
  "step_view.js": browser,
  "room.js": browser,
  "code_view.js": browser,
  "controls.js": { ...browser, performance: "readonly", requestAnimationFrame: "readonly",
    HTMLInputElement: "readonly", HTMLSelectElement: "readonly" },
  "make_form.js": { ...browser, crypto: "readonly", Option: "readonly" },
  "page.js": {},
};

const page = (file) => `trace/page/${file}`;
const tests = ["tests/trace_reader_test.mjs", "tests/trace_race_test.mjs",
  "tests/trace_replay_test.mjs"];

const rules = {
  curly: "error",
  eqeqeq: "error",
  "no-shadow": "error",
  "no-unused-vars": ["error", { args: "all", argsIgnorePattern: "^_" }],
  "no-var": "error",
  "prefer-const": "error",
};

export default [
  js.configs.recommended,
  {
    files: [...Object.keys(parts).map(page), ...tests, page("eslint.config.mjs")],
    languageOptions: { ecmaVersion: 2022, sourceType: "module" },
  },
  {
    files: Object.keys(parts).map(page),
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
    rules,
  },
];
