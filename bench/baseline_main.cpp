// The benchmark run over the plain sorts of baseline.cpp: the program that sortbench is timed
// against phase by phase. The build names it (SORTBENCH_PROGRAM) after its flags.
#include "baseline.hpp"
#include "common/phases.hpp"

int main() {
  return common::run(SORTBENCH_PROGRAM, bench::baseline::triRapide, bench::baseline::triFusion);
}
