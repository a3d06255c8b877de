/*
 * Pairs a run's counts with the model's figures and prints them as an aligned table or as JSON.
 * lignes flattens the Mesure into one ordered list, and both writers take the counts from that
 * list alone, so a count added there shows up in both outputs. For JSON, section walks the list
 * once per top-level object and opens an inner object whenever the phase changes, which is why the
 * lines of one phase must stay adjacent.
 */
#include "rapport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// n with a comma between groups of three digits.
std::string milliers(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes wherever the digits still to come are a multiple of three: 1234567 gets one
    // before k = 1 and k = 4, giving 1,234,567. Without k != 0, 123 would become ,123.
    if (k != 0 && (digits.size() - k) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[k];
  }
  return grouped;
}

// An expectation to one decimal place, its whole part grouped as milliers does.
std::string milliersDecimal(double x) {
  // Rounding to whole tenths before the split lets a carry reach the whole part: 9.96 becomes 100
  // tenths and prints as 10.0. x must not be negative, as the result is unsigned.
  const auto dixiemes = static_cast<std::uint64_t>(std::llround(x * 10));
  return milliers(dixiemes / 10) + "." + std::to_string(dixiemes % 10);
}

// Bounds are left out: verdict only tells on which side of them a count falls.
bool ratioPossible(const Chiffre& c) {
  return c.sorte == Sorte::attendue || c.sorte == Sorte::exacte;
}

// A kind's name in the table, and as a JSON key.
struct NomsSorte {
  const char* tableau;
  const char* json;
};

NomsSorte noms(Sorte s) {
  switch (s) {
    case Sorte::attendue:
      return {"expected", "expected"};
    case Sorte::exacte:
      return {"exact", "exact"};
    case Sorte::auPlus:
      return {"at most", "at_most"};
    case Sorte::auMoins:
      return {"at least", "at_least"};
  }
  return {"", ""};
}

// count / figure with `decimals` places, or `missing` when the figure is 0.
std::string ratio(std::uint64_t count, double figure, int decimals, const char* missing) {
  // Keeps inf and nan out of the text; JSON has no number for either, so ecrireJson passes null as
  // missing.
  if (figure == 0) {
    return missing;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(count) / figure);
  return text;
}

// What the table's last column says of a count beside a figure.
std::string verdict(std::uint64_t count, const Chiffre& c) {
  const auto n = static_cast<double>(count);
  // Both bounds are inclusive: a count of 20 is within an at-most of 20. The default takes the
  // expected and exact kinds.
  switch (c.sorte) {
    case Sorte::auPlus:
      return n <= c.valeur ? "within" : "outside";
    case Sorte::auMoins:
      return n >= c.valeur ? "within" : "outside";
    default:
      return ratio(count, c.valeur, 4, "-");
  }
}

std::string figureTableau(const Chiffre& c) {
  // Only expected figures can have a fraction; lignes builds the other kinds from integers, so the
  // cast cuts off nothing.
  return c.sorte == Sorte::attendue ? milliersDecimal(c.valeur)
                                    : milliers(static_cast<std::uint64_t>(c.valeur));
}

std::string figureJson(const Chiffre& c) {
  char text[48];
  // No grouping here, since a comma inside a number would break the JSON: an expected 1234.5 is
  // written 1234.5000, an exact 1234 stays 1234.
  std::snprintf(text, sizeof text, c.sorte == Sorte::attendue ? "%.4f" : "%.0f", c.valeur);
  return text;
}

void rangee(std::FILE* out, const char* phase, const char* count, const std::string& counted,
            const char* kind, const std::string& model, const std::string& last) {
  // The widths are minimums: a longer text is printed whole and pushes the rest of its row to the
  // right.
  std::fprintf(out, "%-10s %-16s %15s %-8s %17s %8s\n", phase, count, counted.c_str(), kind,
               model.c_str(), last.c_str());
}

// Writes one member of "phases", "model" or "ratio" per line of lines, grouped by phase;
// membre writes a line's value and returns false to leave the line out.
template <class Membre>
void section(std::FILE* out, const char* nom, const std::vector<Ligne>& lines, Membre membre,
             bool last) {
  std::fprintf(out, "  \"%s\": {\n", nom);
  const char* phase = nullptr;
  for (const Ligne& l : lines) {
    std::string valeur;
    // Tested before any heading is written, so a phase whose lines are all left out gets no
    // object.
    if (!membre(l, valeur)) {
      continue;
    }
    // Compares the text, not the pointers, and only with the last line written: a phase that came
    // back later would open a second object under the same key.
    if (phase == nullptr || std::string(phase) != l.phase) {
      std::fprintf(out, "%s    \"%s\": {", phase == nullptr ? "" : "},\n", l.phase);
      phase = l.phase;
    } else {
      std::fputs(", ", out);
    }
    std::fprintf(out, "\"%s\": %s", l.compte, valeur.c_str());
  }
  // The inner brace is due only if a phase was opened; JSON allows no comma after the last
  // section.
  std::fprintf(out, "%s\n  }%s\n", phase == nullptr ? "" : "}", last ? "" : ",");
}

}  // namespace

std::vector<Ligne> lignes(const Mesure& m) {
  const auto d = [](std::uint64_t x) { return static_cast<double>(x); };
  std::vector<Ligne> l;
  // The fill is listed even when the insertion sort did not run, so the insertion phase is present
  // in either case.
  l.push_back({"insertion", "fill", m.drawn, {{Sorte::exacte, d(m.size)}}});
  if (m.insertion) {
    const model::Insertion& mi = m.modeleInsertion;
    l.push_back({"insertion",
                 "comparisons",
                 m.compteInsertion.comparisons,
                 {{Sorte::attendue, mi.comparisons}}});
    l.push_back({"insertion", "shifts", m.compteInsertion.shifts, {{Sorte::attendue, mi.shifts}}});
  }
  const instrumented::QuicksortCounts& r = m.quicksort;
  const model::Quicksort& mr = m.modeleRapide;
  l.push_back({"quicksort", "comparisons", r.comparisons, {{Sorte::attendue, mr.comparisons}}});
  l.push_back({"quicksort", "exchanges", r.exchanges, {{Sorte::attendue, mr.exchanges}}});
  l.push_back({"quicksort", "partitions", r.partitions, {{Sorte::attendue, mr.partitions}}});
  l.push_back({"quicksort",
               "partition_depth",
               r.partitionDepth,
               {{Sorte::auMoins, d(mr.partitionDepthMin)}}});
  l.push_back({"quicksort", "stack_depth", r.stackDepth, {{Sorte::auPlus, d(mr.stackDepthMax)}}});
  const instrumented::MergeCounts& f = m.merge;
  const model::Merge& mf = m.modeleFusion;
  // Three figures for one count: three rows in the table, one three-key object in the JSON.
  l.push_back({"merge",
               "comparisons",
               f.comparisons,
               {{Sorte::attendue, mf.comparisons},
                {Sorte::auMoins, d(mf.comparisonsLow)},
                {Sorte::auPlus, d(mf.comparisonsHigh)}}});
  l.push_back({"merge", "merges", f.merges, {{Sorte::exacte, d(mf.merges)}}});
  l.push_back({"merge", "allocations", f.allocations, {{Sorte::exacte, d(mf.allocations)}}});
  l.push_back({"merge", "copies", f.copies, {{Sorte::exacte, d(mf.copies)}}});
  return l;
}

void ecrireTableau(const Mesure& m, std::FILE* out) {
  std::fprintf(out, "seed %u, size %s, values %s\n", m.seed, milliers(m.size).c_str(),
               milliers(static_cast<std::uint64_t>(m.values)).c_str());
  rangee(out, "phase", "count", "counted", "kind", "model", "ratio");
  for (const Ligne& l : lignes(m)) {
    bool premier = true;
    for (const Chiffre& c : l.chiffres) {
      // Only a count's first row carries its phase, name and value; the merge comparisons' two
      // bounds follow under blanks.
      rangee(out, premier ? l.phase : "", premier ? l.compte : "",
             premier ? milliers(l.valeur) : "", noms(c.sorte).tableau, figureTableau(c),
             verdict(l.valeur, c));
      premier = false;
    }
  }
}

void ecrireJson(const Mesure& m, std::FILE* out) {
  std::fprintf(out, "{\n  \"seed\": %u,\n  \"size\": %zu,\n  \"values\": %ld,\n", m.seed, m.size,
               m.values);
  const std::vector<Ligne> lines = lignes(m);
  section(
      out, "phases", lines,
      [](const Ligne& l, std::string& v) {
        v = std::to_string(l.valeur);
        return true;
      },
      false);
  section(
      out, "model", lines,
      [](const Ligne& l, std::string& v) {
        v = "{";
        for (const Chiffre& c : l.chiffres) {
          // v holds just the opening brace before the first figure, so a size above 1 means a
          // comma is needed.
          v += (v.size() > 1 ? ", \"" : "\"") + std::string(noms(c.sorte).json) +
               "\": " + figureJson(c);
        }
        v += "}";
        return true;
      },
      false);
  section(
      out, "ratio", lines,
      [](const Ligne& l, std::string& v) {
        // For the merge comparisons this picks the expected figure; partition_depth and
        // stack_depth have only a bound and are left out.
        const auto c = std::find_if(l.chiffres.begin(), l.chiffres.end(), ratioPossible);
        if (c == l.chiffres.end()) {
          return false;
        }
        v = ratio(l.valeur, c->valeur, 6, "null");
        return true;
      },
      true);
  std::fputs("}\n", out);
}
