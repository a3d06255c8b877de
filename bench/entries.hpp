// The suite's entries, registered by main once the command line has said how many repetitions
// each runs: an entry's repetitions and its time per repetition are set as it is registered.
#pragma once

namespace bench {

// Adds every sort over every input shape, each repetition at least kRepetitionTime.
void addSortEntries(int repetitions);
// Adds the program's phases and the partition of equal elements, each beside its baseline; the
// repetitions of an entry share the time one run of it took.
void addPhaseEntries(int repetitions);
// Adds the cost of the two clock reads around a timed stretch.
void addClockEntries(int repetitions);

}  // namespace bench
