// The sorts that SORTBENCH_LAB_SORT registers, from the static initializers of their sources.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <sortbench/lab.hpp>

#include "run.hpp"

namespace sortbench::lab {

namespace {

// Made on first use: the sorts register before main, in no order that can be relied on.
std::vector<Entry>& entries() {
  static std::vector<Entry> sorts;
  return sorts;
}

bool wellFormed(std::string_view name) {
  return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
         });
}

// Why name cannot be registered, or null when it can.
const char* refusal(std::string_view name) {
  if (!wellFormed(name)) {
    return "a name is lower case letters, digits and _, from a letter";
  }
  if (name == "insertion" || name == "quicksort" || name == "merge") {
    return "the library's sorts have that name";
  }
  if (findSort(name) != nullptr) {
    return "a sort is already registered so";
  }
  return nullptr;
}

// The name the program was started by, which begins its error lines: before main, there is no
// other way to learn it.
const char* programName() noexcept {
#ifdef __GLIBC__
  return program_invocation_short_name;
#else
  return "sortbench";
#endif
}

}  // namespace

bool registerSort(const Entry& entry) noexcept {
  if (const char* why = refusal(entry.name)) {
    std::fprintf(stderr, "%s: cannot register the lab sort '%s': %s\n", programName(), entry.name,
                 why);
    std::_Exit(EXIT_FAILURE);
  }
  std::vector<Entry>& sorts = entries();
  const auto place = std::find_if(sorts.begin(), sorts.end(), [&](const Entry& e) {
    return std::string_view(e.name) > std::string_view(entry.name);
  });
  sorts.insert(place, entry);
  return true;
}

const std::vector<Entry>& registered() { return entries(); }

const Entry* findSort(std::string_view name) {
  const std::vector<Entry>& sorts = entries();
  const auto found =
      std::find_if(sorts.begin(), sorts.end(), [name](const Entry& e) { return name == e.name; });
  return found == sorts.end() ? nullptr : &*found;
}

}  // namespace sortbench::lab
