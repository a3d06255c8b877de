// sortbench: the benchmark run over the library's sorts.
#include "programme.hpp"
#include "tris.hpp"

int main() { return programme::lancer("sortbench", sortbench::triRapide, sortbench::triFusion); }
