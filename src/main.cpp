// sortbench: the benchmark run over the library's sorts.
#include "common/phases.hpp"
#include "tris.hpp"

int main() { return common::run("sortbench", sortbench::triRapide, sortbench::triFusion); }
