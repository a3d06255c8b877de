// The suite's entries for the lab sorts, added at run time: the sorts register themselves in
// static initializers of other units, which may run after this one's.
#pragma once

namespace bench {

// Adds an entry for each lab sort built in, on the program's array, with the repetitions asked
// for, and the pairs that set a lab sort's long instantiation beside the same code on long*,
// each one run of a second unless --benchmark_repetitions asks for more.
void addLabEntries(int repetitions);

}  // namespace bench
