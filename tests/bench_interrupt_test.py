"""`make bench` and the suite interrupted: no report is left half written.

The suite writes its report beside the name asked for and renames it into place once its run is
done, so an interrupted run leaves no file of its own. `make bench` removes the report and the
picture of an earlier run first, so after an interruption there is neither; the suite run by
hand leaves an earlier report as it was. SIGINT to make alone, not to its process group as Ctrl-C
sends it, lets the suite run on: make waits for it, and its report is then whole.

Usage: bench_interrupt_test.py SOURCE_DIR BUILD_DIR SUITE
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD, SUITE = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
# Entries of about a second and more in all: the run is under way, its report begun, when the
# first result line appears.
LONG = ["--benchmark_filter=^triInsertion/program/", "--benchmark_min_time=0.2"]
SHORT = ["--benchmark_filter=^triInsertion/program/(1024|2048)/", "--benchmark_min_time=0.01"]
FIRST = "triInsertion/program/1024/"


class Interrupted(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.report = os.path.join(self.dir.name, "bench.json")

    def start(self, args, **kwargs):
        run = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, text=True, **kwargs)
        self.addCleanup(self.stop, run)
        return run

    @staticmethod
    def stop(run):
        if run.poll() is None:
            run.kill()
            run.wait()
        run.stdout.close()

    def suite(self, args):
        return self.start([SUITE, f"--benchmark_out={self.report}", "--benchmark_out_format=json",
                           *args])

    def make(self, args, plot=""):
        bench_args = " ".join(f"'{a}'" for a in args)
        env = None
        if plot:
            # make bench looks for gnuplot before anything runs; the run never gets to drawing.
            bin_dir = os.path.join(self.dir.name, "bin")
            os.makedirs(bin_dir, exist_ok=True)
            with open(os.path.join(bin_dir, "gnuplot"), "w") as f:
                f.write("#!/bin/sh\nexit 1\n")
            os.chmod(os.path.join(bin_dir, "gnuplot"), 0o755)
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        # A session of its own, so that a signal to its group reaches make and the suite only.
        return self.start(["make", "-C", SOURCE, "bench", f"BUILD={BUILD}", "JOBS=1",
                           f"BENCH_JSON={self.report}", f"BENCH_PLOT={plot}",
                           f"BENCH_ARGS={bench_args}"], start_new_session=True, env=env)

    def wait_for_first_result(self, run):
        """Reads the run's output up to its first result line; returns all read."""
        seen = []
        for line in run.stdout:
            seen.append(line)
            if line.startswith(FIRST):
                return "".join(seen)
        self.fail("the run ended before its first result:\n" + "".join(seen))

    def finish(self, run):
        rest = run.stdout.read()
        return run.wait(timeout=300), rest

    def left(self):
        return sorted(name for name in os.listdir(self.dir.name) if name != "bin")

    def assertWhole(self, path, entries):
        with open(path) as f:
            report = json.load(f)
        # Each entry's aggregates, one of them its median.
        names = [b["name"].split("/min_time")[0] for b in report["benchmarks"]
                 if b.get("aggregate_name") == "median"]
        self.assertEqual(names, entries)

    def test_a_signal_to_the_suite_leaves_no_report(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                run = self.suite(LONG)
                self.wait_for_first_result(run)
                run.send_signal(sig)
                status, _ = self.finish(run)
                self.assertEqual(status, -sig)
                self.assertEqual(self.left(), [])

    def test_an_interrupted_suite_leaves_an_earlier_report_as_it_was(self):
        with open(self.report, "w") as f:
            f.write("{}\n")
        run = self.suite(LONG)
        self.wait_for_first_result(run)
        run.send_signal(signal.SIGINT)
        self.finish(run)
        self.assertEqual(self.left(), ["bench.json"])
        with open(self.report) as f:
            self.assertEqual(f.read(), "{}\n")

    def test_a_failed_suite_leaves_no_report(self):
        run = self.suite(["--benchmark_filter=^nothing-is-named-so$"])
        status, out = self.finish(run)
        self.assertEqual(status, 1, out)
        self.assertEqual(self.left(), [])

    def test_a_whole_run_leaves_the_report_with_a_new_files_mode(self):
        run = self.suite(SHORT)
        status, out = self.finish(run)
        self.assertEqual(status, 0, out)
        self.assertEqual(self.left(), ["bench.json"])
        self.assertWhole(self.report, ["triInsertion/program/1024", "triInsertion/program/2048"])
        mask = os.umask(0)
        os.umask(mask)
        self.assertEqual(os.stat(self.report).st_mode & 0o777, 0o666 & ~mask)

    def test_ctrl_c_and_sigterm_to_make_leave_no_report_and_no_picture(self):
        # Ctrl-C signals the whole foreground group; make passes SIGTERM on to the suite. The
        # earlier run's report and picture are gone, whether a picture is asked for or not.
        picture = os.path.join(self.dir.name, "bench.png")
        for sig, group, plot in ((signal.SIGINT, True, ""), (signal.SIGTERM, False, ""),
                                 (signal.SIGINT, True, picture)):
            with self.subTest(signal=sig.name, group=group, plot=plot):
                for path in [self.report] + ([plot] if plot else []):
                    with open(path, "w") as f:
                        f.write("{}\n")
                run = self.make(LONG, plot)
                self.wait_for_first_result(run)
                if group:
                    os.killpg(run.pid, sig)
                else:
                    run.send_signal(sig)
                status, out = self.finish(run)
                self.assertNotEqual(status, 0, out)
                self.assertEqual(self.left(), [])

    def test_sigint_to_make_alone_waits_for_a_whole_report(self):
        run = self.make(SHORT)
        self.wait_for_first_result(run)
        run.send_signal(signal.SIGINT)
        self.finish(run)
        self.assertEqual(self.left(), ["bench.json"])
        self.assertWhole(self.report, ["triInsertion/program/1024", "triInsertion/program/2048"])


if __name__ == "__main__":
    if SUITE is None:
        sys.exit(__doc__)
    if shutil.which("make") is None:
        print("make not found: skipped")
        sys.exit(0)
    unittest.main(argv=sys.argv[:1])
