// sortbench: the benchmark run over the library's sorts.
#include <sortbench/tris.hpp>

#include "common/phases.hpp"

int main() { return common::run("sortbench", sortbench::triRapide, sortbench::triFusion); }
