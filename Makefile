# Thin driver over CMake: `make run` builds the optimized program and the tools beside it and runs
# the program, `make test` builds everything and runs every test, `make install PREFIX=<dir>`
# installs the programs and the library.
BUILD ?= build
# A build type (Release, Debug, ...) for the folder; unset, a new folder gets Release and an
# existing one keeps its own.
BUILD_TYPE ?=
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
# Where `make bench` leaves its results, and extra flags for the suite. An empty BENCH_PLOT
# writes the JSON alone, without gnuplot.
BENCH_JSON ?= $(BUILD)/bench.json
BENCH_PLOT ?= $(BUILD)/bench.png
BENCH_ARGS ?=
# Runs of the program that `make times` takes, and the pairs of `make compare`: an even count,
# so that each program runs first in half of them (an odd one is rounded up).
RUNS ?= 6
# The revision that `make compare` measures the current build against, e.g. REV=HEAD~1.
REV ?=
# Arguments for sortbench-counts, e.g. COUNTS_ARGS="--seed 7". make writes its own lines to
# standard output too: for JSON to keep, run build/counts/sortbench-counts --json itself.
COUNTS_ARGS ?=
# Arguments for sortbench-trace, e.g. TRACE_ARGS="quicksort --steps 5 3 8 3 1 3".
TRACE_ARGS ?= quicksort --steps 5 3 8 3 1 3
# Where `make sweep` leaves its JSON and picture, and flags for tools/sweep, e.g.
# SWEEP_ARGS="--cpus 8,9,10,11" or "--quick". An empty SWEEP_PLOT writes the JSON alone.
SWEEP_JSON ?= $(BUILD)/sweep.json
SWEEP_PLOT ?= docs/cost.png
SWEEP_ARGS ?=
# Where `make install` installs; empty, the build folder's CMAKE_INSTALL_PREFIX (/usr/local).
PREFIX ?=

# The tree's revision, which the suite's report names (marked when the tree has changes).
REVISION = $(shell git -C $(CURDIR) describe --always --dirty=+dirty 2>/dev/null || echo unknown)

# cmake --build runs make again; its "Entering directory" lines only add noise.
MAKEFLAGS += --no-print-directory

CONFIGURE = cmake -S . -B $(BUILD) $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)) \
  $(CMAKE_ARGS)
# Configures a folder never generated, or when BUILD_TYPE or CMAKE_ARGS ask for a change; past
# that, cmake --build reconfigures by itself when a CMake file changes.
configure_if_needed = $(if $(strip $(BUILD_TYPE)$(CMAKE_ARGS))$(if $(wildcard \
  $(BUILD)/CMakeFiles/TargetDirectories.txt),,new),$(CONFIGURE))
# Stops when the folder's configure left out a part (cache entry $(1)), with the reason it gave.
require = @why=$$(sed -n 's/^$(1)_LEFT_OUT:INTERNAL=//p' $(BUILD)/CMakeCache.txt); \
  if [ -n "$$why" ]; then echo "make $@: no $(2) in $(BUILD): $$why" >&2; exit 1; fi

.PHONY: all configure build run test bench times counts trace compare install clean sweep \
  pictures

all: build

configure:
	$(CONFIGURE)

build:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS)

# Every program, so that the trace and the counts are there for the README's next commands.
run:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench_programs
	$(BUILD)/sortbench

# First what the tests and the suite need from Debian and lack: installed where that can be
# done, named where not (tools/setup), the folder configured again after an install.
test:
	@tools/setup --for "make test" --build $(BUILD) test bench page
	$(configure_if_needed)
	$(call require,SORTBENCH_UNIT_TESTS,unit tests)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The suite fails when an entry fails or none matches, and then nothing is plotted. It writes
# its report beside BENCH_JSON and gives it that name only once the run is done, so that a
# failed or interrupted run (Ctrl-C, or a signal to make or to the suite) leaves no report; the
# report and the picture of an earlier run are removed first, so that neither is taken for this
# one's. exec leaves the suite in the shell's place, where a signal that make passes on reaches
# it.
bench:
ifneq ($(BENCH_PLOT),)
	@command -v gnuplot >/dev/null || { echo "make bench: gnuplot not found to draw" \
	  "$(BENCH_PLOT) (Debian package: gnuplot-nox);" \
	  "make bench BENCH_PLOT= writes the JSON alone" >&2; exit 1; }
endif
	$(configure_if_needed)
	$(call require,SORTBENCH_SUITE,benchmark suite)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench_bench
	rm -f $(BENCH_JSON) $(BENCH_PLOT)
	exec $(BUILD)/bench/sortbench_bench --benchmark_out=$(BENCH_JSON) \
	  --benchmark_out_format=json --benchmark_context=revision=$(REVISION) $(BENCH_ARGS)
ifneq ($(BENCH_PLOT),)
	tools/plot-bench $(BENCH_JSON) $(BENCH_PLOT)
	@echo "make bench: results in $(BENCH_JSON), picture in $(BENCH_PLOT)"
else
	@echo "make bench: results in $(BENCH_JSON); no picture, BENCH_PLOT is empty"
endif

# The sweep: times beside counts over sizes and value counts, under 20 minutes for the whole
# grid on four CPUs (docs/sweep.md). gnuplot is looked for first, so that the picture cannot fail at the end.
sweep:
ifneq ($(SWEEP_PLOT),)
	@command -v gnuplot >/dev/null || { echo "make sweep: gnuplot not found to draw" \
	  "$(SWEEP_PLOT) (Debian package: gnuplot-nox);" \
	  "make sweep SWEEP_PLOT= writes the JSON alone" >&2; exit 1; }
endif
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench-sweep-cell sortbench-counts
	tools/sweep --timer $(BUILD)/sweep/sortbench-sweep-cell \
	  --counts $(BUILD)/counts/sortbench-counts --out $(SWEEP_JSON) \
	  $(if $(SWEEP_PLOT),--plot $(SWEEP_PLOT)) $(SWEEP_ARGS)

# Every picture of the docs made again: the trace page's played in headless Chromium, the plots
# drawn from the JSON the docs keep (docs/bench.json, docs/sweep.json), nothing measured; each
# one's record in docs/pictures.json and its line in the docs say what made it, and when.
pictures:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench-trace
	tools/pictures --build $(BUILD)

times:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench
	tools/phase-times -n $(RUNS) $(BUILD)/sortbench

counts:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench_programs
	$(BUILD)/counts/sortbench-counts $(COUNTS_ARGS)

trace:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench_programs
	$(BUILD)/trace/sortbench-trace $(TRACE_ARGS)

compare:
	@test -n "$(REV)" || { echo "make compare: name a revision, e.g. make compare REV=HEAD~1" >&2; \
	  exit 2; }
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench
	tools/compare-revision --build $(BUILD) -j $(JOBS) $(REV) $(RUNS)

# What the install takes: the programs and the library, not the tests or the suite.
install:
	$(configure_if_needed)
	cmake --build $(BUILD) -j $(JOBS) --target sortbench_programs sortbench_lib
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(abspath $(PREFIX)))

clean:
	rm -rf $(BUILD)
