// Hooks through which the routines report their operation counts, a few operations per call.
//
// Only the counting build (SORTBENCH_COMPTAGE defined) gives them bodies, outside the library's
// sources; everywhere else they are empty and inline, so the optimized routines compile to the
// same code as without them. A binary holds one build or the other, never both.
#pragma once

#include <cstddef>
#ifdef SORTBENCH_COMPTAGE
#include <cstdint>
#endif

namespace comptage {

#ifdef SORTBENCH_COMPTAGE

// Counts one partition of [first, size) whose pivot landed at middle.
void partitionFaite(std::size_t first, std::size_t size, std::size_t middle) noexcept;

// Counts the two buffers of one merge.
void tamponsAlloues() noexcept;

// Counts one merge of runs of n1 and n2 elements that compared heads `comparaisons` times.
void fusionFaite(std::size_t comparaisons, std::size_t n1, std::size_t n2) noexcept;

// Counts longeur elements drawn from rand().
void tirages(std::size_t longeur) noexcept;

// One live quicksort frame: counts it while it lives, and gives the partitions made under it
// the depth they have in the plain recursion.
class Cadre {
 public:
  Cadre() noexcept;
  ~Cadre();
  Cadre(const Cadre&) = delete;
  Cadre& operator=(const Cadre&) = delete;

 private:
  std::uint64_t profondeur_;
};

#else

inline void partitionFaite(std::size_t, std::size_t, std::size_t) noexcept {}
inline void tamponsAlloues() noexcept {}
inline void fusionFaite(std::size_t, std::size_t, std::size_t) noexcept {}
inline void tirages(std::size_t) noexcept {}

struct Cadre {
  // User-provided, so that an unused const Cadre draws no warning.
  Cadre() noexcept {}
};

#endif

}  // namespace comptage
