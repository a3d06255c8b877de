// The page's script, which the build bundles into the one page with every module it imports:
// the controls, which play the traces the page holds or opens, then the form that sorts an
// array here with the page's own routines.

import "./controls.js";
import "./make_form.js";
