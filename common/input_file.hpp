// An input file of values to sort: signed integers separated by blanks or new lines, as
// sortbench-counts, sortbench-trace and sortbench-sweep-cell read with --input, and as
// --adversary-out writes one.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace common {

// The values an option (--input) read, and the file it named ("-": standard input).
struct GivenInput {
  std::string path;
  std::vector<long> values;
};

// Reads the values of path, "-" for standard input. Throws UsageError in one line that starts
// with option and the file's name: a file that cannot be read; a word that is not an integer,
// or is beyond long's range, with its line (from 1); a file without any value.
GivenInput readInput(const std::string& option, const std::string& path);

// Writes values as readInput reads them, one a line.
void writeInput(const std::vector<long>& values, std::FILE* out);

}  // namespace common
