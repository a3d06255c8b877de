# Thin driver over CMake: `make run` builds the optimized program and runs it, `make test`
# builds everything and runs every test.
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
# Where `make bench` leaves its results, and extra flags for the suite.
BENCH_JSON ?= $(BUILD)/bench.json
BENCH_PLOT ?= $(BUILD)/bench.png
BENCH_ARGS ?=
# Runs of the program that `make times` takes.
RUNS ?= 5

.PHONY: all configure build run test bench times clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/sortbench

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/sortbench_bench --benchmark_out=$(BENCH_JSON) --benchmark_out_format=json $(BENCH_ARGS)
	tools/plot-bench $(BENCH_JSON) $(BENCH_PLOT)
	@echo "results: $(BENCH_JSON), plot: $(BENCH_PLOT)"

times: build
	tools/phase-times -n $(RUNS) ./$(BUILD)/sortbench

clean:
	rm -rf $(BUILD)
