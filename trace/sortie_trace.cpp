/*
 * Turns a finished trace into lines to read, JSON Lines or an HTML page, without changing it. The
 * text writer goes through the lists of partitions, merges and keys, and looks into trace.pas only
 * for the moves each of them made. The JSON writer goes through trace.pas itself, once and in
 * order, and finds the record behind each step by its indice. The page is that same JSON between
 * two fixed pieces of markup. Text goes to standard output, JSON and HTML to the stream given.
 */
#include "sortie_trace.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "page.hpp"
#include "utils.hpp"

namespace {

using Comptes = std::vector<std::pair<const char*, std::uint64_t>>;

// The sort's counts, named as sortbench-counts names them.
Comptes comptes(const Trace& trace) {
  // Only the counts of the sort that ran are listed. The names serve both as labels in the text
  // and as keys in the JSON, and the list's order is the order printed.
  switch (trace.tri) {
    case Sort::quicksort:
      return {{"comparisons", trace.quicksort.comparisons},
              {"exchanges", trace.quicksort.exchanges},
              {"partitions", trace.quicksort.partitions},
              {"partition_depth", trace.quicksort.partitionDepth},
              {"stack_depth", trace.quicksort.stackDepth}};
    case Sort::merge:
      return {{"comparisons", trace.merge.comparisons},
              {"merges", trace.merge.merges},
              {"allocations", trace.merge.allocations},
              {"copies", trace.merge.copies}};
    case Sort::insertion:
      return {{"comparisons", trace.insertion.comparisons}, {"shifts", trace.insertion.shifts}};
  }
  return {};
}

// Writes [first, last) as affichertab does, "[ 1 , 2 ]", without its newline.
void ecrireValeurs(const long* first, const long* last, std::FILE* out) {
  std::fputs("[ ", out);
  for (const long* p = first; p != last; ++p) {
    // The last element takes a plain space instead of a comma: 1 then 2 gives "1 , " and "2 ". An
    // empty range skips the loop and leaves "[ ]".
    std::fprintf(out, p + 1 == last ? "%ld " : "%ld , ", *p);
  }
  std::fputs("]", out);
}

void ecrireValeurs(const std::vector<long>& v, std::FILE* out) {
  ecrireValeurs(v.data(), v.data() + v.size(), out);
}

// Text, on standard output.

// The element count of a traced array, which the trace's bound keeps far below INT_MAX.
int compte(const std::vector<long>& v) { return static_cast<int>(v.size()); }

// Ends a line with v, as affichertab prints it.
void finirPar(const std::vector<long>& v) { sortbench::affichertab(v.data(), compte(v)); }

void indenter(std::uint64_t depth) {
  // Depths count from 1, so depth 1 gets no indent and depth 3 gets four spaces. Starting at 1
  // also avoids computing depth - 1, which would wrap around for an unsigned 0.
  for (std::uint64_t d = 1; d < depth; ++d) {
    std::fputs("  ", stdout);
  }
}

// The moves among the steps [debut, fin) of one call, one line each.
void ecrireMouvements(const Trace& trace, std::size_t debut, std::size_t fin, std::uint64_t depth) {
  for (std::size_t k = debut; k < fin; ++k) {
    const Pas& p = trace.pas[k];
    // The meaning of oui depends on the kind of step: the side for a take or a rest, the pivot's
    // own move for an exchange. The letter is used for the first two only.
    const char cote = p.oui ? 'L' : 'R';
    switch (p.genre) {
      case Genre::exchange:
        indenter(depth);
        std::printf("exchange %zu %zu", p.i, p.j);
        // An ordinary exchange gets no note. With i == j == 3 the note is "(self)", or "(pivot,
        // self)" when oui is set too.
        if (p.oui || p.i == p.j) {
          std::printf(" (%s)", p.oui && p.i == p.j ? "pivot, self" : p.oui ? "pivot" : "self");
        }
        std::fputs("\n", stdout);
        break;
      case Genre::take:
        indenter(depth);
        std::printf("take %c[%zu] to %zu\n", cote, p.i, p.j);
        break;
      case Genre::reste:
        indenter(depth);
        // Here valeur is a number of elements, not an element: i = 2 with valeur = 3 prints [2,
        // 5).
        std::printf("rest %c[%zu, %zu) to %zu\n", cote, p.i,
                    p.i + static_cast<std::size_t>(p.valeur), p.j);
        break;
      case Genre::shift:
        indenter(depth);
        std::printf("shift %zu to %zu\n", p.i, p.j);
        break;
      // Calls, starts, comparisons and ends print nothing here; the caller writes the line that
      // sums up the call after its moves.
      default:
        break;
    }
  }
}

void ecrirePartition(const EtapePartition& p) {
  indenter(p.depth);
  // Despite its name, size is printed as the end of the range, not its length. The line stays open
  // for finirPar to finish with the array.
  std::printf("partition [%zu, %zu) pivot %ld, returns %zu: ", p.first, p.size, p.pivot, p.middle);
  finirPar(p.apres);
}

void ecrireFusion(const EtapeFusion& f) {
  indenter(f.depth);
  std::printf("merge [%zu, %zu) ", f.first, f.middle);
  ecrireValeurs(f.gauche, stdout);
  std::printf(" with [%zu, %zu) ", f.middle, f.size);
  ecrireValeurs(f.droite, stdout);
  std::fputs(", takes", stdout);
  // One letter for each element merged, in the order written: "LRL" prints as " L R L".
  for (const char cote : f.cotes) {
    std::printf(" %c", cote);
  }
  std::fputs(": ", stdout);
  finirPar(f.apres);
}

void ecrireInsertion(const EtapeInsertion& e) {
  // The key is at j now, and the elements it shifted follow it, up to i.
  std::printf("key %ld from %zu shifts ", e.cle, e.i);
  // With j == i the loop below has nothing to run over, so this word stands in for the values.
  if (e.j == e.i) {
    std::fputs("nothing", stdout);
  }
  // With i = 3 and j = 1 this prints apres[2] and apres[3]. The bound includes i, so apres must
  // hold at least i + 1 elements.
  for (std::size_t k = e.j + 1; k <= e.i; ++k) {
    std::printf(k == e.j + 1 ? "%ld" : " %ld", e.apres[k]);
  }
  std::printf(", lands at %zu: ", e.j);
  finirPar(e.apres);
}

// JSON.

void ecrireTableauJson(const char* nom, const std::vector<long>& v, std::FILE* out) {
  // The leading comma means another field must already stand in the open object. The name is
  // written unescaped, so it has to be plain text.
  std::fprintf(out, ",\"%s\":[", nom);
  for (std::size_t k = 0; k < v.size(); ++k) {
    std::fprintf(out, k == 0 ? "%ld" : ",%ld", v[k]);
  }
  std::fputs("]", out);
}

const char* booleen(bool b) { return b ? "true" : "false"; }

// The fields that place a step in its call: the call's depth and range.
void ecrireCadre(const EtapePartition& p, std::FILE* out) {
  std::fprintf(out, ",\"depth\":%" PRIu64 ",\"first\":%zu,\"size\":%zu", p.depth, p.first, p.size);
}

void ecrireCadre(const EtapeFusion& f, std::FILE* out) {
  std::fprintf(out, ",\"depth\":%" PRIu64 ",\"first\":%zu,\"middle\":%zu,\"size\":%zu", f.depth,
               f.first, f.middle, f.size);
}

void ecrireCadre(const EtapeInsertion& e, std::FILE* out) {
  // A key has no depth, and its range is the prefix that ends with it: i = 4 gives first 0 and
  // size 5.
  std::fprintf(out, ",\"first\":0,\"size\":%zu", e.i + 1);
}

void ecrireFinJson(const Trace& trace, const Pas& pas, std::FILE* out) {
  // The sort decides which list pas.indice points into, so an end step must belong to the sort
  // named in trace.tri.
  switch (trace.tri) {
    case Sort::quicksort: {
      const EtapePartition& p = trace.partitions[pas.indice];
      std::fputs("{\"event\":\"partition\"", out);
      ecrireCadre(p, out);
      std::fprintf(out, ",\"pivot\":%ld,\"middle\":%zu", p.pivot, p.middle);
      ecrireTableauJson("range", p.apres, out);
      break;
    }
    case Sort::merge: {
      const EtapeFusion& f = trace.fusions[pas.indice];
      std::fputs("{\"event\":\"merge\"", out);
      ecrireCadre(f, out);
      ecrireTableauJson("left", f.gauche, out);
      ecrireTableauJson("right", f.droite, out);
      std::fprintf(out, ",\"sides\":\"%s\"", f.cotes.c_str());
      ecrireTableauJson("range", f.apres, out);
      break;
    }
    case Sort::insertion: {
      const EtapeInsertion& e = trace.insertions[pas.indice];
      std::fputs("{\"event\":\"insertion\"", out);
      ecrireCadre(e, out);
      std::fprintf(out, ",\"key\":%ld,\"from\":%zu,\"to\":%zu", e.cle, e.i, e.j);
      // The shifted elements now sit in (j, i], hence the + 1 on both ends: j = 1 and i = 3 copy
      // elements 2 and 3. When j == i the two ends meet and the array is empty.
      ecrireTableauJson("shifted",
                        {e.apres.begin() + static_cast<std::ptrdiff_t>(e.j) + 1,
                         e.apres.begin() + static_cast<std::ptrdiff_t>(e.i) + 1},
                        out);
      ecrireTableauJson("range", e.apres, out);
      break;
    }
  }
  std::fputs("}\n", out);
}

void ecrireDebutJson(const Trace& trace, const Pas& pas, std::FILE* out) {
  // The record already holds the results, but a start event gives only what is known before the
  // work: the middle, the sides, the landing place and the resulting range wait for the end event.
  std::fputs("{\"event\":\"start\"", out);
  switch (trace.tri) {
    case Sort::quicksort: {
      const EtapePartition& p = trace.partitions[pas.indice];
      ecrireCadre(p, out);
      std::fprintf(out, ",\"pivot\":%ld", p.pivot);
      break;
    }
    case Sort::merge: {
      const EtapeFusion& f = trace.fusions[pas.indice];
      ecrireCadre(f, out);
      ecrireTableauJson("left", f.gauche, out);
      ecrireTableauJson("right", f.droite, out);
      break;
    }
    case Sort::insertion: {
      const EtapeInsertion& e = trace.insertions[pas.indice];
      ecrireCadre(e, out);
      std::fprintf(out, ",\"key\":%ld,\"from\":%zu", e.cle, e.i);
      break;
    }
  }
  std::fputs("}\n", out);
}

void ecrireComparaisonJson(const Trace& trace, const Pas& pas, std::FILE* out) {
  std::fputs("{\"event\":\"compare\"", out);
  // Only quicksort and insertion steps may come here: whatever is not quicksort is looked up in
  // trace.insertions.
  if (trace.tri == Sort::quicksort) {
    const EtapePartition& p = trace.partitions[pas.indice];
    ecrireCadre(p, out);
    std::fprintf(out, ",\"i\":%zu,\"j\":%zu,\"value\":%ld,\"pivot\":%ld,\"outcome\":\"%s\"}\n",
                 pas.i, pas.j, pas.valeur, p.pivot, pas.oui ? "<=" : ">");
  } else {
    const EtapeInsertion& e = trace.insertions[pas.indice];
    ecrireCadre(e, out);
    // The outcome reads from the value to the key, and oui has the opposite sense to quicksort's:
    // value 7 against key 4 has oui set and gives ">", while a value 3 under pivot 5 gives "<=".
    std::fprintf(out, ",\"j\":%zu,\"value\":%ld,\"key\":%ld,\"outcome\":\"%s\"}\n", pas.j,
                 pas.valeur, e.cle, pas.oui ? ">" : "<=");
  }
}

void ecrirePasJson(const Trace& trace, const Pas& pas, std::FILE* out) {
  const char* const cote = pas.oui ? "L" : "R";
  switch (pas.genre) {
    case Genre::call:
    case Genre::callReturn: {
      // For these two kinds indice points into appels. Both events read the same record, so a
      // return repeats the stack, first and size of its call.
      const Call& a = trace.appels[pas.indice];
      std::fprintf(out, "{\"event\":\"%s\",\"stack\":%" PRIu64 ",\"first\":%zu,\"size\":%zu}\n",
                   pas.genre == Genre::call ? "call" : "return", a.pile, a.first, a.size);
      break;
    }
    case Genre::debut:
      ecrireDebutJson(trace, pas, out);
      break;
    case Genre::comparaison:
      ecrireComparaisonJson(trace, pas, out);
      break;
    case Genre::exchange:
      std::fputs("{\"event\":\"exchange\"", out);
      ecrireCadre(trace.partitions[pas.indice], out);
      std::fprintf(out, ",\"i\":%zu,\"j\":%zu,\"self\":%s,\"places_pivot\":%s}\n", pas.i, pas.j,
                   booleen(pas.i == pas.j), booleen(pas.oui));
      break;
    case Genre::take:
      std::fputs("{\"event\":\"take\"", out);
      ecrireCadre(trace.fusions[pas.indice], out);
      std::fprintf(out, ",\"side\":\"%s\",\"from\":%zu,\"to\":%zu,\"value\":%ld}\n", cote, pas.i,
                   pas.j, pas.valeur);
      break;
    case Genre::reste:
      std::fputs("{\"event\":\"rest\"", out);
      ecrireCadre(trace.fusions[pas.indice], out);
      // The same valeur field that a take writes as "value" is a number of elements here, so it
      // goes out as "count".
      std::fprintf(out, ",\"side\":\"%s\",\"from\":%zu,\"to\":%zu,\"count\":%ld}\n", cote, pas.i,
                   pas.j, pas.valeur);
      break;
    case Genre::shift:
      std::fputs("{\"event\":\"shift\"", out);
      ecrireCadre(trace.insertions[pas.indice], out);
      std::fprintf(out, ",\"from\":%zu,\"to\":%zu,\"value\":%ld}\n", pas.i, pas.j, pas.valeur);
      break;
    case Genre::fin:
      ecrireFinJson(trace, pas, out);
      break;
  }
}

}  // namespace

void ecrireTexte(const Trace& trace, const Origine& origine, bool steps) {
  if (origine.seed) {
    std::printf("seed %u, size %zu, values %ld\n", *origine.seed, origine.size, origine.values);
  }
  std::fputs("before ", stdout);
  finirPar(trace.avant);
  // The three loops run without testing the sort, relying on only its own list being filled.
  // Partitions print in recursion order rather than list order; debut and fin index trace.pas
  // directly, so the moves still match.
  for (const std::size_t k : ordreRecursion(trace)) {
    const EtapePartition& p = trace.partitions[k];
    if (steps) {
      ecrireMouvements(trace, p.debut, p.fin, p.depth);
    }
    ecrirePartition(p);
  }
  for (const EtapeFusion& f : trace.fusions) {
    if (steps) {
      ecrireMouvements(trace, f.debut, f.fin, f.depth);
    }
    ecrireFusion(f);
  }
  for (const EtapeInsertion& e : trace.insertions) {
    if (steps) {
      // Depth 1 means no indent, in line with the key's own line.
      ecrireMouvements(trace, e.debut, e.fin, 1);
    }
    ecrireInsertion(e);
  }
  std::fputs("after ", stdout);
  finirPar(trace.apres);
  // The heading serves as the first separator, then commas take over: "counts: comparisons 10,
  // shifts 6".
  const char* separateur = "counts: ";
  for (const auto& [nom, valeur] : comptes(trace)) {
    std::printf("%s%s %" PRIu64, separateur, nom, valeur);
    separateur = ", ";
  }
  std::fputs("\n", stdout);
}

void ecrireJsonLines(const Trace& trace, const Origine& origine, bool steps, std::FILE* out) {
  if (origine.seed) {
    std::fprintf(out, "{\"event\":\"seed\",\"seed\":%u,\"size\":%zu,\"values\":%ld}\n",
                 *origine.seed, origine.size, origine.values);
  }
  // The object stays open here so that the array can be added as its last field before the brace
  // closes it.
  std::fprintf(out, "{\"event\":\"before\",\"sort\":\"%s\",\"steps\":%s",
               common::sortName(trace.tri), booleen(steps));
  ecrireTableauJson("array", trace.avant, out);
  std::fputs("}\n", out);
  for (const Pas& pas : trace.pas) {
    // Without steps only the end events remain, one for each partition, merge or key, in the order
    // they finished and not in the recursion order of the text.
    if (steps || pas.genre == Genre::fin) {
      ecrirePasJson(trace, pas, out);
    }
  }
  std::fputs("{\"event\":\"after\"", out);
  ecrireTableauJson("array", trace.apres, out);
  std::fputs("}\n", out);
  std::fprintf(out, "{\"event\":\"counts\",\"sort\":\"%s\"", common::sortName(trace.tri));
  for (const auto& [nom, valeur] : comptes(trace)) {
    std::fprintf(out, ",\"%s\":%" PRIu64, nom, valeur);
  }
  std::fputs("}\n", out);
}

void ecrireHtml(const Trace& trace, const Origine& origine, std::FILE* out) {
  // The order of these three writes makes the page: the JSON has to land between the two pieces.
  // Steps are always included.
  std::fputs(page::kAvant, out);
  ecrireJsonLines(trace, origine, true, out);
  std::fputs(page::kApres, out);
}
