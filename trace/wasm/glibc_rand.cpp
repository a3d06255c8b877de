// srand and rand as the GNU C library makes them, so that a seed draws in the page the arrays it
// draws on the command line: the WebAssembly C library's own rand is another generator. Linked
// into the page's routines, these take the place of the C library's.
#include <cstdint>
#include <cstdlib>

namespace {

// glibc's TYPE_3 generator: r[k] = r[k - 3] + r[k - 31] (mod 2^32), rand() being the top 31 bits
// of each sum; srand fills the 31 words from a Lehmer sequence and drops the first 310 draws.
constexpr int kWords = 31;
constexpr int kLag = 3;
std::uint32_t state[kWords];
int front = kLag;  // the word the next sum goes to
int rear = 0;
bool seeded = false;

std::uint32_t next() {
  state[front] += state[rear];
  const std::uint32_t value = state[front] >> 1;
  front = (front + 1) % kWords;
  rear = (rear + 1) % kWords;
  return value;
}

}  // namespace

extern "C" void srand(unsigned seed) {
  if (seed == 0) {
    seed = 1;
  }
  // glibc's words are signed: a seed above INT32_MAX starts the sequence negative.
  std::int64_t word = static_cast<std::int32_t>(seed);
  state[0] = seed;
  for (int k = 1; k < kWords; ++k) {
    const std::int64_t high = word / 127773;
    const std::int64_t low = word % 127773;
    word = 16807 * low - 2836 * high;
    if (word < 0) {
      word += 2147483647;
    }
    state[k] = static_cast<std::uint32_t>(word);
  }
  front = kLag;
  rear = 0;
  seeded = true;
  for (int k = 0; k < 10 * kWords; ++k) {
    next();
  }
}

extern "C" int rand() {
  // Unseeded, glibc draws as after srand(1).
  if (!seeded) {
    srand(1);
  }
  return static_cast<int>(next());
}
