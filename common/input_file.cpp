/*
 * Turns a file or standard input into a list of longs, and writes such a list back one value a
 * line. The whole text is read into memory first, then scanned once by a pointer that skips
 * blanks, counts new lines and hands each word to from_chars. Input that is refused ends in a
 * UsageError whose text opens with the option and the file's name.
 */
#include "common/input_file.hpp"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/options.hpp"

namespace common {

namespace {

// The whole of stream, read in large blocks; false when reading failed.
bool readAll(std::FILE* stream, std::string& text) {
  // A short count from fread means end of file or an error, which ferror then tells apart. A text
  // of exactly 1 MiB takes a second round that reads 0 bytes.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::size_t length = 0;
  while (true) {
    text.resize(length + kBlock);
    const std::size_t got = std::fread(text.data() + length, 1, kBlock, stream);
    length += got;
    if (got < kBlock) {
      break;
    }
  }
  text.resize(length);
  return std::ferror(stream) == 0;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Why the word at line of the file called name is no value: out of long's range, or no integer.
std::string refusal(const std::string& name, std::size_t line, std::string_view word,
                    bool outOfRange) {
  std::string why = name;
  why.append(", line ").append(std::to_string(line)).append(": ");
  if (outOfRange) {
    why.append(word).append(" is out of range");
  } else {
    why.append("'").append(word).append("' is not an integer");
  }
  return why.append(" (")
      .append(std::to_string(LONG_MIN))
      .append(" to ")
      .append(std::to_string(LONG_MAX))
      .append(")");
}

}  // namespace

GivenInput readInput(const std::string& option, const std::string& path) {
  const std::string name = option + " " + (path == "-" ? std::string("(standard input)") : path);
  std::string text;
  std::FILE* const file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  const bool read = file != nullptr && readAll(file, text);
  // Saved before fclose, which may change errno.
  const int why = errno;
  if (file != nullptr && file != stdin) {
    std::fclose(file);
  }
  if (!read) {
    throw UsageError(name + ": cannot read: " + std::strerror(why));
  }
  GivenInput input{path, {}};
  std::size_t line = 1;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    if (isBlank(*p)) {
      line += static_cast<std::size_t>(*p == '\n');
      ++p;
      continue;
    }
    const char* word = p;
    while (p != end && !isBlank(*p)) {
      ++p;
    }
    long value = 0;
    // from_chars takes a leading minus but no plus, and stops at the first character that does not
    // fit: "12x" stops at the x and is refused. An overflowing word counts as out of range only if
    // digits fill it to its end.
    const auto [stop, error] = std::from_chars(word, p, value);
    if (error != std::errc() || stop != p) {
      throw UsageError(refusal(name, line,
                               std::string_view(word, static_cast<std::size_t>(p - word)),
                               error == std::errc::result_out_of_range && stop == p));
    }
    input.values.push_back(value);
  }
  if (input.values.empty()) {
    throw UsageError(name + ": no values to sort in it");
  }
  return input;
}

void writeInput(const std::vector<long>& values, std::FILE* out) {
  for (const long x : values) {
    std::fprintf(out, "%ld\n", x);
  }
}

}  // namespace common
