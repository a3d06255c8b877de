// Fills an array with random values, prints it, sorts it with the library's quicksort and
// prints it again: the second line is the first one's values in ascending order.
#include <sortbench/tris.hpp>
#include <sortbench/utils.hpp>

#include <array>
#include <cstdlib>

int main() {
  std::srand(20261222);
  std::array<long, 16> T{};
  sortbench::listeAlea(T.data(), T.size(), 50);
  sortbench::affichertab(T.data(), static_cast<int>(T.size()));
  sortbench::triRapide(T.data(), T.size());
  sortbench::affichertab(T.data(), static_cast<int>(T.size()));
  return 0;
}
