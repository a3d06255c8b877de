// The benchmark run over the plain sorts of baseline.cpp: the program that sortbench is timed
// against phase by phase. The build names it (SORTBENCH_PROGRAMME) after its flags.
#include "baseline.hpp"
#include "programme.hpp"

int main() {
  return programme::lancer(SORTBENCH_PROGRAMME, baseline::triRapide, baseline::triFusion);
}
