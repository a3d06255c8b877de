#include "sortie_trace.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "utils.hpp"

namespace {

using Comptes = std::vector<std::pair<const char*, std::uint64_t>>;

// The sort's counts, named as sortbench-counts names them.
Comptes comptes(const Trace& trace) {
  switch (trace.tri) {
    case Tri::rapide:
      return {{"comparisons", trace.rapide.comparisons},
              {"exchanges", trace.rapide.exchanges},
              {"partitions", trace.rapide.partitions},
              {"partition_depth", trace.rapide.partitionDepth},
              {"stack_depth", trace.rapide.stackDepth}};
    case Tri::fusion:
      return {{"comparisons", trace.fusion.comparisons},
              {"merges", trace.fusion.merges},
              {"allocations", trace.fusion.allocations},
              {"copies", trace.fusion.copies}};
    case Tri::insertion:
      return {{"comparisons", trace.insertion.comparisons}, {"shifts", trace.insertion.shifts}};
  }
  return {};
}

// The element count of a traced array, which the trace's bound keeps far below INT_MAX.
int compte(const std::vector<long>& v) { return static_cast<int>(v.size()); }

// Text.

void indenter(std::uint64_t profondeur) {
  for (std::uint64_t d = 1; d < profondeur; ++d) {
    std::fputs("  ", stdout);
  }
}

// Writes [first, last) as affichertab does, without its newline, for a line that goes on.
void ecrireValeurs(const long* first, const long* last) {
  std::fputs("[ ", stdout);
  for (const long* p = first; p != last; ++p) {
    std::printf(p + 1 == last ? "%ld " : "%ld , ", *p);
  }
  std::fputs("]", stdout);
}

void ecrireEchanges(const EtapePartition& p) {
  for (std::size_t k = 0; k < p.echanges.size(); ++k) {
    const Echange& e = p.echanges[k];
    const bool pivot = k + 1 == p.echanges.size();
    indenter(p.profondeur);
    std::printf("exchange %zu %zu", e.i, e.j);
    if (pivot || e.i == e.j) {
      std::printf(" (%s)", pivot && e.i == e.j ? "pivot, self" : pivot ? "pivot" : "self");
    }
    std::fputs("\n", stdout);
  }
}

void ecrirePartition(const EtapePartition& p) {
  indenter(p.profondeur);
  std::printf("partition [%zu, %zu) pivot %ld, returns %zu: ", p.first, p.size,
              p.apres[p.middle - p.first], p.middle);
  sortbench::affichertab(p.apres.data(), compte(p.apres));
}

void ecrireFusion(const EtapeFusion& f) {
  indenter(f.profondeur);
  std::printf("merge [%zu, %zu) ", f.first, f.middle);
  ecrireValeurs(f.gauche.data(), f.gauche.data() + f.gauche.size());
  std::printf(" with [%zu, %zu) ", f.middle, f.size);
  ecrireValeurs(f.droite.data(), f.droite.data() + f.droite.size());
  std::fputs(", takes", stdout);
  for (const char cote : f.cotes) {
    std::printf(" %c", cote);
  }
  std::fputs(": ", stdout);
  sortbench::affichertab(f.apres.data(), compte(f.apres));
}

void ecrireInsertion(const EtapeInsertion& e) {
  // The key is at j now, and the elements it shifted follow it, up to i.
  std::printf("key %ld from %zu shifts ", e.apres[e.j], e.i);
  if (e.j == e.i) {
    std::fputs("nothing", stdout);
  }
  for (std::size_t k = e.j + 1; k <= e.i; ++k) {
    std::printf(k == e.j + 1 ? "%ld" : " %ld", e.apres[k]);
  }
  std::printf(", lands at %zu: ", e.j);
  sortbench::affichertab(e.apres.data(), compte(e.apres));
}

// JSON.

void ecrireTableauJson(const char* nom, const std::vector<long>& v) {
  std::printf(",\"%s\":[", nom);
  for (std::size_t k = 0; k < v.size(); ++k) {
    std::printf(k == 0 ? "%ld" : ",%ld", v[k]);
  }
  std::fputs("]", stdout);
}

void ecrireEchangesJson(const EtapePartition& p) {
  for (std::size_t k = 0; k < p.echanges.size(); ++k) {
    const Echange& e = p.echanges[k];
    std::printf("{\"event\":\"exchange\",\"depth\":%" PRIu64
                ",\"i\":%zu,\"j\":%zu,\"self\":%s,\"pivot\":%s}\n",
                p.profondeur, e.i, e.j, e.i == e.j ? "true" : "false",
                k + 1 == p.echanges.size() ? "true" : "false");
  }
}

void ecrirePartitionJson(const EtapePartition& p) {
  std::printf("{\"event\":\"partition\",\"depth\":%" PRIu64
              ",\"first\":%zu,\"size\":%zu,\"pivot\":%ld,\"middle\":%zu",
              p.profondeur, p.first, p.size, p.apres[p.middle - p.first], p.middle);
  ecrireTableauJson("range", p.apres);
  std::fputs("}\n", stdout);
}

void ecrireFusionJson(const EtapeFusion& f) {
  std::printf("{\"event\":\"merge\",\"depth\":%" PRIu64
              ",\"first\":%zu,\"middle\":%zu,\"size\":%zu",
              f.profondeur, f.first, f.middle, f.size);
  ecrireTableauJson("left", f.gauche);
  ecrireTableauJson("right", f.droite);
  std::printf(",\"sides\":\"%s\"", f.cotes.c_str());
  ecrireTableauJson("range", f.apres);
  std::fputs("}\n", stdout);
}

void ecrireInsertionJson(const EtapeInsertion& e) {
  std::printf("{\"event\":\"insertion\",\"key\":%ld,\"from\":%zu,\"to\":%zu", e.apres[e.j], e.i,
              e.j);
  ecrireTableauJson("shifted", {e.apres.begin() + static_cast<std::ptrdiff_t>(e.j) + 1,
                                e.apres.begin() + static_cast<std::ptrdiff_t>(e.i) + 1});
  ecrireTableauJson("range", e.apres);
  std::fputs("}\n", stdout);
}

}  // namespace

void ecrireTexte(const Trace& trace, const Origine& origine, bool steps) {
  if (origine.seed) {
    std::printf("seed %u, size %zu, values %ld\n", *origine.seed, origine.size, origine.values);
  }
  std::fputs("before ", stdout);
  sortbench::affichertab(trace.avant.data(), compte(trace.avant));
  for (const EtapePartition& p : trace.partitions) {
    if (steps) {
      ecrireEchanges(p);
    }
    ecrirePartition(p);
  }
  for (const EtapeFusion& f : trace.fusions) {
    ecrireFusion(f);
  }
  for (const EtapeInsertion& e : trace.insertions) {
    ecrireInsertion(e);
  }
  std::fputs("after ", stdout);
  sortbench::affichertab(trace.apres.data(), compte(trace.apres));
  const char* separateur = "counts: ";
  for (const auto& [nom, valeur] : comptes(trace)) {
    std::printf("%s%s %" PRIu64, separateur, nom, valeur);
    separateur = ", ";
  }
  std::fputs("\n", stdout);
}

void ecrireJsonLines(const Trace& trace, const Origine& origine, bool steps) {
  if (origine.seed) {
    std::printf("{\"event\":\"seed\",\"seed\":%u,\"size\":%zu,\"values\":%ld}\n", *origine.seed,
                origine.size, origine.values);
  }
  std::fputs("{\"event\":\"before\"", stdout);
  ecrireTableauJson("array", trace.avant);
  std::fputs("}\n", stdout);
  for (const EtapePartition& p : trace.partitions) {
    if (steps) {
      ecrireEchangesJson(p);
    }
    ecrirePartitionJson(p);
  }
  for (const EtapeFusion& f : trace.fusions) {
    ecrireFusionJson(f);
  }
  for (const EtapeInsertion& e : trace.insertions) {
    ecrireInsertionJson(e);
  }
  std::fputs("{\"event\":\"after\"", stdout);
  ecrireTableauJson("array", trace.apres);
  std::fputs("}\n", stdout);
  std::printf("{\"event\":\"counts\",\"sort\":\"%s\"", tirages::nomTri(trace.tri));
  for (const auto& [nom, valeur] : comptes(trace)) {
    std::printf(",\"%s\":%" PRIu64, nom, valeur);
  }
  std::fputs("}\n", stdout);
}
