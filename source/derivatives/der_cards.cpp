// Derivative settings: defaults, the cards that choose the gradient method,
// the inverse-distance power of the least-squares fit and the slope limiter,
// and the summary lines that name the method and limiter in force.
#include <algorithm>
#include <string>

#include "core/card_stream.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Reads the card's line again: the name and one word of up to 37 characters.
// A missing word stops the run naming the line.
std::string card_word(Model& m, CardStream& cs) {
  ListReader r = card_line_reader(cs);
  std::string name, word;
  if (!ListReader::succeeded(r.read(name, CardStream::kCardNameLength)) ||
      !ListReader::succeeded(r.read(word, CardStream::kCardNameLength)))
    card_read_error(m, cs, r.last_item_failed() ? r.last_item() : std::string());
  return std::string(rtrim(word));
}

std::string file_and_line(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

// Method code of a method word; 0 when the word names no method.
int method_of_word(const std::string& word) {
  if (word == "CBGG" || word == "CELL-BASED_GREEN-GAUSS" || word == "CELL_BASED_GREEN_GAUSS") return 1;
  if (word == "CBGGCR" || word == "CELL-BASED_GREEN-GAUSS_CELL-RECON") return 2;
  if (word == "CBWLSFS" || word == "CELL-BASED_WEIGHTED-LEAST-SQUARES") return 6;
  if (word == "CBFD" || word == "CELL-BASED_FINITE-DIFFERENCE") return 8;
  return 0;
}

std::string summary_line(std::string_view label, std::string_view value) {
  std::string s(label);
  if (s.size() < 38) s.resize(38, ' ');
  s += value;
  return " " + std::string(rtrim(s));
}

}  // namespace

void DER_DEFAULT(Model& m) {
  auto& der = m.der;
  der.dermethod = 2;
  der.invdistpow = 1;
  der.ilimiter = 0;
}

bool DER_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& der = m.der;
  if (card_is(card, {"SPATIAL_DERIVATIVE_METHOD", "SPATIAL_DERIVATIVE_SCHEME", "SPATIAL_DERIVATIVE",
                     "SPATIAL_DERIVATIVES"})) {
    const std::string word = card_word(m, cs);
    const int code = method_of_word(word);
    if (code == 0) {
      DIAG_PRINT_ERROR(m, "Invalid spatial derivative method or scheme", "  Card: " + std::string(card),
                       "  Not a valid method: " + word,
                       "  Choose CBGG, CBGGCR, CBWLSFS or CBFD (upper case)", file_and_line(cs));
    }
    der.dermethod = code;
  } else if (card == "INVERSE_DISTANCE_POWER") {
    int p = der.invdistpow;
    card_read_required(m, cs, p);
    der.invdistpow = std::clamp(p, 0, 2);
  } else if (card == "SLOPE_LIMITER") {
    const std::string word = card_word(m, cs);
    const auto& names = DER_DEF::limnames;
    const auto it = std::find(names.begin(), names.end(), word);
    if (it != names.end()) {
      der.ilimiter = static_cast<int>(it - names.begin());
    } else {
      DIAG_PRINT_WARNING(m, "Invalid slope limiter: " + word, "  Card: SLOPE_LIMITER",
                         "  The slope limiter stays " + std::string(names[static_cast<std::size_t>(der.ilimiter)]) +
                             "; choose NONE, MINMOD, VAN_LEER, VAN_ALBADA, MUSCL, BJ, BJV, LCD or LCDV",
                         file_and_line(cs));
    }
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> der_summary_lines(const Model& m) {
  const auto& der = m.der;
  auto name = [](const auto& table, int code) {
    return code >= 0 && code < static_cast<int>(table.size()) ? std::string(table[static_cast<std::size_t>(code)])
                                                               : std::string();
  };
  return {summary_line("    Slope Limiter:", name(DER_DEF::limnames, der.ilimiter)),
          summary_line("    Spatial Derivative Scheme:", name(DER_DEF::dernames, der.dermethod))};
}

}  // namespace zeb
