// McIlroy's adversary: the counted run's comparisons decided as the sort asks them, the input
// made up of what they decided.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "run.hpp"
#include "session.hpp"

namespace sortbench::lab {

namespace {

// Holds each element's value once frozen; the elements are named by their places in the input,
// which is what the run's array holds.
class Gas : public detail::Judge {
 public:
  explicit Gas(std::size_t n) : value_(n, kGas), gas_(static_cast<long>(n)) {}

  bool decide(long a, long b, Relation relation) override {
    if (!known(a) || !known(b)) {
      stranger_ = true;
      return false;
    }
    if (isGas(a) && isGas(b)) {
      freeze(a == candidate_ ? a : b);
    }
    if (isGas(a)) {
      candidate_ = a;
    } else if (isGas(b)) {
      candidate_ = b;
    }
    return holds(at(a), at(b), relation);
  }

  // The input the run decided: the gas left frozen in place order, above every solid value.
  std::vector<long> input() {
    for (std::size_t k = 0; k < value_.size(); ++k) {
      if (value_[k] == kGas) {
        value_[k] = next_++;
      }
    }
    return value_;
  }

  bool stranger() const { return stranger_; }

 private:
  static constexpr long kGas = -1;

  bool known(long x) const { return x >= 0 && x < gas_; }
  bool isGas(long x) const { return value_[static_cast<std::size_t>(x)] == kGas; }
  void freeze(long x) { value_[static_cast<std::size_t>(x)] = next_++; }
  // Gas stands above every solid value: n, which no solid value reaches.
  long at(long x) const { return isGas(x) ? gas_ : value_[static_cast<std::size_t>(x)]; }

  static bool holds(long a, long b, Relation relation) {
    switch (relation) {
      case Relation::less:
        return a < b;
      case Relation::lessEqual:
        return a <= b;
      case Relation::greater:
        return a > b;
      case Relation::greaterEqual:
        return a >= b;
      case Relation::equal:
        return a == b;
      case Relation::notEqual:
        break;
    }
    return a != b;
  }

  std::vector<long> value_;
  long gas_;
  long next_ = 0;
  long candidate_ = -1;
  bool stranger_ = false;
};

}  // namespace

Built adversary(const Entry& sort, std::size_t n) {
  // The array with its guards, each element holding its own place: the run's values are names.
  const std::unique_ptr<Counted[]> block(new Counted[n + 2 * detail::kGuard]);
  for (std::size_t k = 0; k < n + 2 * detail::kGuard; ++k) {
    const bool inside = k >= detail::kGuard && k < detail::kGuard + n;
    detail::Access::set(block[k], inside ? static_cast<long>(k - detail::kGuard) : -1);
  }
  Counted* const A = block.get() + detail::kGuard;
  Gas gas(n);
  // A recorder that sees nothing sends every comparison the slow way, to the judge.
  Recorder none;
  if (const std::optional<std::string> fault = detail::runCounted(sort, A, n, &none, &gas)) {
    throw Fault(*fault);
  }
  const Counts counts = detail::current.counts;
  if (gas.stranger()) {
    throw Fault("lab sort '" + std::string(sort.name) +
                "' compared an element that holds none of its input's values");
  }
  Built built{gas.input(), counts};
  // The result, named by places, must be the decided values in ascending order.
  std::vector<long> result(n);
  for (std::size_t k = 0; k < n; ++k) {
    const long place = detail::Access::get(A[k]);
    result[k] = place >= 0 && static_cast<std::size_t>(place) < n
                    ? built.input[static_cast<std::size_t>(place)]
                    : -1;
  }
  std::vector<long> sorted(n);
  std::iota(sorted.begin(), sorted.end(), 0L);
  check(sort.name, result.data(), sorted.data(), n);
  return built;
}

}  // namespace sortbench::lab
