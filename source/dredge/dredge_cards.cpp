// Dredge defaults, the one-line dredge cards, the operation block and the
// trace file of the card pass.
//
//   DREDGE_UPDATE_INTERVAL 10 min          (minutes unless a unit word is given)
//   OUTPUT_DREDGE_DIAGNOSTICS ON
//   DREDGE_OPERATION_BEGIN
//     NAME "Channel"
//     DREDGE_BEGIN ... DREDGE_END          the source area, rate and trigger
//     PLACEMENT_BEGIN ... PLACEMENT_END    one per placement area
//   DREDGE_OPERATION_END
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kBlockLines = 20;

bool is_comment(const std::string& w) { return !w.empty() && (w[0] == '!' || w[0] == '#'); }

}  // namespace

std::string dredge_card_where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

std::string dredge_trace_file(const Model& m) {
  return std::string(rtrim(m.run.flowpath)) + "dredge_module_diagnostics.txt";
}

void dredge_trace(Model& m, const std::vector<std::string>& lines) {
  const std::string file = dredge_trace_file(m);
  std::FILE* f = std::fopen(setup_file(m, file, true).c_str(), "a");
  if (f == nullptr) DIAG_PRINT_ERROR(m, "Could not open file: ", file);
  for (const auto& l : lines) std::fprintf(f, "%s\n", l.c_str());
  const bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad) DIAG_PRINT_ERROR(m, "Could not write file: ", file);
}

void DREDGE_DEFAULT(Model& m) {
  // Everything back to its default: no operation, interval 5 min, no diagnostics.
  m.dredge = DREDGE_DEF{};
}

void DREDGE_OPERATION_INCREMENT(Model& m) {
  auto& dr = m.dredge;
  // The trace of an earlier run goes once, at the first operation; the card
  // pass and the set-up then only add to it.
  if (!dr.trace_begun) {
    setup_remove(m, dredge_trace_file(m), "");
    dr.trace_begun = true;
  }
  if (dr.dredge_diagnostics)
    dredge_trace(m, {"", " Number of Dredge Operations= " + list_directed(dr.ndredge_operations)});
  dr.dredge_operations.resize(static_cast<std::size_t>(dr.ndredge_operations));
  dr.dredge_operations.back() = DREDGE_OPERATIONS_TYPE{};
  dr.ipa_read = 0;
}

void DREDGE_OP_BLOCK(Model& m, CardStream& cs) {
  auto& dr = m.dredge;
  const int first = cs.line_number();
  if (dr.dredge_operations.empty()) return;  // no record to read into
  for (int n = 0; n < kBlockLines; ++n) {
    std::string card;
    if (!cs.next_card(card)) return;
    if (is_comment(card)) continue;
    auto& op = dr.dredge_operations.back();
    if (card_is(card, {"NAME"})) {
      std::string name;
      card_read_required(m, cs, name);
      op.name = name;
    } else if (card_is(card, {"DREDGE_BEGIN"})) {
      DREDGE_SOURCE_BLOCK(m, cs);
    } else if (card_is(card, {"PLACEMENT_BEGIN"})) {
      PLACEMENT_BLOCK(m, cs);
    } else if (card_is(card, {"OUTPUT_DREDGE_DIAGNOSTICS"})) {
      int ierr = 0;
      CARD_BOOLEAN(m, cs, dr.dredge_diagnostics, ierr);
    } else if (card_is(card, {"DREDGE_OPERATION_END"})) {
      return;
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, card, "DREDGE_OPERATION_BEGIN", first);
    }
  }
}

bool DREDGE_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& dr = m.dredge;
  if (card_is(card, {"DREDGE_UPDATE_INTERVAL"})) {
    int ierr = 0;
    float v = dr.dredge_interval_min;
    CARD_SCALAR(m, cs, "min", "min", v, ierr);
    // An interval of 0 or less would dredge at every step; the set-up turns
    // minutes into seconds, which must stay a finite number.
    if (!(v > 0.0f) || !std::isfinite(60.0f * v)) {
      card_value_error(m, cs, card, "The update interval must be a positive number of minutes; it is " +
                                        std::string(trim(list_directed(v))) + ".");
    }
    dr.dredge_interval_min = v;
  } else if (card_is(card, {"OUTPUT_DREDGE_DIAGNOSTICS"})) {
    int ierr = 0;
    CARD_BOOLEAN(m, cs, dr.dredge_diagnostics, ierr);
  } else if (card_is(card, {"DREDGE_OPERATION_BEGIN"})) {
    dr.ndredge_operations += 1;
    dr.dredging = true;
    DREDGE_OPERATION_INCREMENT(m);
    DREDGE_OP_BLOCK(m, cs);
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
