#include "avancement.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "counters.hpp"

namespace {

namespace hooks = sortbench::hooks;
using common::Sort;

// Between two drawings of the line, and between two looks at the clock in units of a sort.
constexpr double kSecondesEntreDessins = 0.5;
constexpr double kRegardsParTri = 2000;

// The display the hooks report to: one at a time, as the counts are.
Avancement* actif = nullptr;

void apresEtape() noexcept {
  // Only the sort under way counts: the other totals stand still meanwhile.
  actif->point(static_cast<double>(instrumented::counters.quicksort.comparisons +
                                   instrumented::counters.merge.comparisons));
}

// The insertion sort reports each key it places; through the observer, which no partition or
// merge then reads.
class SuiviInsertion : public hooks::Observer {
 public:
  void insertion(const long*, std::size_t i, std::size_t) override {
    const auto places = static_cast<double>(i) + 1;
    actif->point(places * places);
  }
};

SuiviInsertion suiviInsertion;

void debrancher() noexcept {
  instrumented::progress = nullptr;
  if (hooks::observer == &suiviInsertion) {
    hooks::observer = nullptr;
  }
  actif = nullptr;
}

}  // namespace

double Avancement::horlogeMonotone() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Avancement::Avancement(const Estimation& e, std::size_t n, std::FILE* out, Horloge horloge)
    : estimation_(e),
      totalInsertion_(static_cast<double>(n) * static_cast<double>(n)),
      out_(out),
      horloge_(horloge),
      debut_(horloge()),
      dessine_(debut_) {}

Avancement::~Avancement() {
  if (actif == this) {
    debrancher();
  }
}

void Avancement::debut(Sort tri) {
  debrancher();
  tri_ = tri;
  switch (tri) {
    case Sort::insertion:
      total_ = totalInsertion_;
      hooks::observer = &suiviInsertion;
      break;
    case Sort::quicksort:
      total_ = estimation_.quicksort;
      instrumented::progress = apresEtape;
      break;
    case Sort::merge:
      total_ = estimation_.merge;
      instrumented::progress = apresEtape;
      break;
  }
  actif = this;
  pas_ = std::max(1.0, total_ / kRegardsParTri);
  prochain_ = pas_;
  // A new sort is shown at once.
  presse_ = true;
  regarder(0);
}

double Avancement::partDuTout(double fait) const noexcept {
  const double part = total_ > 0 ? std::min(1.0, fait / total_) : 1.0;
  double avant = 0;
  double courant = 0;
  switch (tri_) {
    case Sort::insertion:
      courant = estimation_.secondesInsertion();
      break;
    case Sort::quicksort:
      avant = estimation_.secondesInsertion();
      courant = estimation_.secondesRapide();
      break;
    case Sort::merge:
      avant = estimation_.secondesInsertion() + estimation_.secondesRapide();
      courant = estimation_.secondesFusion();
      break;
  }
  const double total = estimation_.secondes();
  return total > 0 ? (avant + courant * part) / total : 0;
}

void Avancement::regarder(double fait) noexcept {
  prochain_ = fait + pas_;
  const double maintenant = horloge_();
  if (!presse_ && maintenant - dessine_ < kSecondesEntreDessins) {
    return;
  }
  dessine_ = maintenant;
  // A count can pass its expectation: the share stays below 100 % until the sort ends.
  const double part = total_ > 0 ? std::min(0.99, fait / total_) : 0;
  std::string texte = std::string(common::sortName(tri_)) + ", " +
                      std::to_string(static_cast<int>(std::floor(part * 100))) + " % done";
  const double tout = partDuTout(fait);
  const double ecoule = maintenant - debut_;
  // The time left at the pace so far, once the pace means something.
  const double reste = tout >= 0.01 ? ecoule * (1 - tout) / tout : 0;
  if (reste >= 1) {
    texte += "; about " + duree(reste) + " left";
  }
  dessiner(texte);
}

void Avancement::dessiner(const std::string& texte) noexcept {
  const std::string ligne = "sortbench-counts: " + texte;
  // Blanks cover what a longer line drawn before leaves.
  const std::size_t blancs = largeur_ > ligne.size() ? largeur_ - ligne.size() : 0;
  std::fprintf(out_, "\r%s%*s", ligne.c_str(), static_cast<int>(blancs), "");
  std::fflush(out_);
  largeur_ = ligne.size();
  ouverte_ = true;
  presse_ = false;
}

void Avancement::fin() {
  debrancher();
  dessiner("done in " + duree(horloge_() - debut_));
  interrompre();
}

void Avancement::interrompre() {
  if (actif == this) {
    debrancher();
  }
  if (ouverte_) {
    std::fputc('\n', out_);
    std::fflush(out_);
    ouverte_ = false;
    largeur_ = 0;
  }
}
