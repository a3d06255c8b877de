#include "rapport.hpp"

#include <cinttypes>
#include <cstdint>
#include <string>

namespace {

// n with a comma between groups of three digits.
std::string milliers(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k != 0 && (digits.size() - k) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[k];
  }
  return grouped;
}

// count / figure with `decimals` places, or `missing` when there is no figure to divide by.
std::string ratio(std::uint64_t count, std::uint64_t figure, int decimals, const char* missing) {
  if (figure == 0) {
    return missing;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals,
                static_cast<double>(count) / static_cast<double>(figure));
  return text;
}

std::string ratioTexte(std::uint64_t count, std::uint64_t figure) {
  return ratio(count, figure, 4, "-");
}

// The same for JSON, with null for the missing ratio.
std::string ratioJson(std::uint64_t count, std::uint64_t figure) {
  return ratio(count, figure, 6, "null");
}

struct Table {
  std::FILE* out;

  // Writes one row; the model column may carry a bound's sign before the figure.
  void ligne(const char* phase, const char* count, const std::string& counted,
             const std::string& model, const std::string& ratio) const {
    std::fprintf(out, "%-10s %-16s %15s %18s %8s\n", phase, count, counted.c_str(), model.c_str(),
                 ratio.c_str());
  }

  // Writes the row of a count and the figure it is set beside.
  void compte(const char* phase, const char* count, std::uint64_t n, std::uint64_t figure,
              const char* sign = "") const {
    ligne(phase, count, milliers(n), sign + milliers(figure), ratioTexte(n, figure));
  }
};

// Writes the quicksort's five figures as one JSON object: the counts and the model's figures
// share their names.
template <class Rapide>
void objetRapide(std::FILE* out, const Rapide& r) {
  std::fprintf(out,
               "    \"quicksort\": {\"comparisons\": %" PRIu64 ", \"exchanges\": %" PRIu64
               ", \"partitions\": %" PRIu64 ", \"partition_depth\": %" PRIu64
               ", \"stack_depth\": %" PRIu64 "},\n",
               r.comparisons, r.exchanges, r.partitions, r.partitionDepth, r.stackDepth);
}

}  // namespace

void ecrireTableau(const Mesure& m, std::FILE* out) {
  std::fprintf(out, "seed %u, size %s, values %s\n", m.seed, milliers(m.size).c_str(),
               milliers(static_cast<std::uint64_t>(m.values)).c_str());
  const Table t{out};
  t.ligne("phase", "count", "counted", "model", "ratio");
  t.compte("insertion", "drawn", m.tires, m.size);
  const comptage::CompteRapide& r = m.rapide;
  const modele::Rapide& mr = m.modeleRapide;
  t.compte("quicksort", "comparisons", r.comparisons, mr.comparisons);
  t.compte("quicksort", "exchanges", r.exchanges, mr.exchanges);
  t.compte("quicksort", "partitions", r.partitions, mr.partitions);
  t.compte("quicksort", "partition_depth", r.partitionDepth, mr.partitionDepth);
  t.compte("quicksort", "stack_depth", r.stackDepth, mr.stackDepth, "<= ");
  const comptage::CompteFusion& f = m.fusion;
  const modele::Fusion& mf = m.modeleFusion;
  t.compte("merge", "comparisons", f.comparisons, mf.comparisonsLow, ">= ");
  t.ligne("", "", "", "<= " + milliers(mf.comparisonsHigh),
          ratioTexte(f.comparisons, mf.comparisonsHigh));
  t.compte("merge", "merges", f.merges, mf.merges);
  t.compte("merge", "allocations", f.allocations, mf.allocations);
  t.compte("merge", "copies", f.copies, mf.copies);
}

void ecrireJson(const Mesure& m, std::FILE* out) {
  const comptage::CompteRapide& r = m.rapide;
  const modele::Rapide& mr = m.modeleRapide;
  const comptage::CompteFusion& f = m.fusion;
  const modele::Fusion& mf = m.modeleFusion;
  std::fprintf(out, "{\n  \"seed\": %u,\n  \"size\": %zu,\n  \"values\": %ld,\n", m.seed, m.size,
               m.values);

  std::fprintf(out, "  \"phases\": {\n");
  std::fprintf(out, "    \"insertion\": {\"drawn\": %" PRIu64 "},\n", m.tires);
  objetRapide(out, r);
  std::fprintf(out,
               "    \"merge\": {\"comparisons\": %" PRIu64 ", \"merges\": %" PRIu64
               ", \"allocations\": %" PRIu64 ", \"copies\": %" PRIu64 "}\n  },\n",
               f.comparisons, f.merges, f.allocations, f.copies);

  std::fprintf(out, "  \"model\": {\n");
  std::fprintf(out, "    \"insertion\": {\"drawn\": %zu},\n", m.size);
  objetRapide(out, mr);
  std::fprintf(out,
               "    \"merge\": {\"comparisons\": {\"low\": %" PRIu64 ", \"high\": %" PRIu64
               "}, \"merges\": %" PRIu64 ", \"allocations\": %" PRIu64 ", \"copies\": %" PRIu64
               "}\n  },\n",
               mf.comparisonsLow, mf.comparisonsHigh, mf.merges, mf.allocations, mf.copies);

  std::fprintf(out, "  \"ratio\": {\n");
  std::fprintf(out, "    \"insertion\": {\"drawn\": %s},\n", ratioJson(m.tires, m.size).c_str());
  std::fprintf(out,
               "    \"quicksort\": {\"comparisons\": %s, \"exchanges\": %s, \"partitions\": %s, "
               "\"partition_depth\": %s, \"stack_depth\": %s},\n",
               ratioJson(r.comparisons, mr.comparisons).c_str(),
               ratioJson(r.exchanges, mr.exchanges).c_str(),
               ratioJson(r.partitions, mr.partitions).c_str(),
               ratioJson(r.partitionDepth, mr.partitionDepth).c_str(),
               ratioJson(r.stackDepth, mr.stackDepth).c_str());
  std::fprintf(
      out,
      "    \"merge\": {\"comparisons\": {\"low\": %s, \"high\": %s}, \"merges\": %s, "
      "\"allocations\": %s, \"copies\": %s}\n  }\n}\n",
      ratioJson(f.comparisons, mf.comparisonsLow).c_str(),
      ratioJson(f.comparisons, mf.comparisonsHigh).c_str(), ratioJson(f.merges, mf.merges).c_str(),
      ratioJson(f.allocations, mf.allocations).c_str(), ratioJson(f.copies, mf.copies).c_str());
}
