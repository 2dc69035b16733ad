// The source block and the placement blocks of a dredge operation.
//
//   DREDGE_BEGIN                          PLACEMENT_BEGIN
//     DEPTH_DATASET "src.h5" "Datasets/D"   AREA "pa.txt"
//     START_METHOD SHALLOW                  PLACEMENT_METHOD UNIFORM
//     START_CELL 12                         START_CELL 7
//     DREDGE_RATE 500.0        [m^3/day]    DISTRIBUTION_PERCENTAGE 40 [%]
//     TRIGGER_METHOD DEPTH                  DEPTH_LIMIT 2.0 m
//     TRIGGER_DEPTH 3.0 m                   THICKNESS_LIMIT 0.5 m
//     DISTRIBUTION SEQUENTIAL             PLACEMENT_END
//   DREDGE_END
//
// Method words are one free-format item each (quote "SPECIFIED CELL") and all
// method lines of all blocks share one word, method_word: a trigger value
// line is accepted only when the latest method word begins with its method,
// so it must follow its TRIGGER_METHOD line with no START_METHOD or
// DISTRIBUTION line between them.
#include <algorithm>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

constexpr int kBlockLines = 20;
constexpr std::size_t kMethodWordLength = 32;
constexpr std::size_t kPlacementCardLength = 32;
constexpr std::size_t kUnitLength = 10;

bool is_comment(const std::string& w) { return !w.empty() && (w[0] == '!' || w[0] == '#'); }

bool begins(const std::string& word, std::string_view with) { return word.compare(0, with.size(), with) == 0; }

// The method word of a method line, kept in method_word.
std::string method_line_word(Model& m, CardStream& cs) {
  std::string w;
  card_read_required(m, cs, w);
  if (w.size() > kMethodWordLength) w.resize(kMethodWordLength);
  m.dredge.method_word = w;
  return w;
}

void trigger_method_error(Model& m, CardStream& cs) {
  DIAG_PRINT_ERROR(m, "Incorrect Card entered for Trigger method: " + m.dredge.method_word, dredge_card_where(cs));
}

float card_real(Model& m, CardStream& cs) {
  float v = 0.0f;
  card_read_required(m, cs, v);
  return v;
}

float card_scalar(Model& m, CardStream& cs, std::string_view unit) {
  float v = 0.0f;
  int ierr = 0;
  CARD_SCALAR(m, cs, unit, unit, v, ierr);
  return v;
}

}  // namespace

void TRIGGER_TIME_PERIODS(Model& m, CardStream& cs) {
  auto& dr = m.dredge;
  auto& op = dr.dredge_operations.back();
  const std::string card = "TRIGGER_TIME_PERIODS";
  int n = 0;
  card_read_required(m, cs, n);
  if (n < 0) card_value_error(m, cs, card, "The number of periods must not be negative; it is " + std::to_string(n) + ".");

  // The pairs are read before anything is sized by n: a line holds only so
  // many values, and fewer than n complete pairs is an error.
  ListReader r = card_line_reader(cs);
  std::string name;
  int count = 0;
  r(name, count);
  std::vector<float> s, e;
  for (int i = 1; i <= n; ++i) {
    float a = 0.0f, b = 0.0f;
    const ReadStatus sa = r.read(a);
    const ReadStatus sb = sa == ReadStatus::ok ? r.read(b) : sa;
    if (sa == ReadStatus::error || sb == ReadStatus::error) card_read_error(m, cs, r.last_item());
    if (sa != ReadStatus::ok || sb != ReadStatus::ok)
      card_value_error(m, cs, card, "The line holds " + std::to_string(i - 1) + " complete start and end pairs; "
                                     "its count is " + std::to_string(n) + ".");
    s.push_back(a);
    e.push_back(b);
  }
  std::string unit;
  if (r.read(unit, kUnitLength) != ReadStatus::ok || unit.empty() || unit[0] == '!' || unit[0] == '#') unit = "hr";

  dr.nperiods_read = n;
  dr.trigger_start_read.allocate(n);
  dr.trigger_end_read.allocate(n);
  for (int i = 1; i <= n; ++i) {
    dr.trigger_start_read(i) = s[static_cast<std::size_t>(i - 1)];
    dr.trigger_end_read(i) = e[static_cast<std::size_t>(i - 1)];
  }
  float f = 1.0f, o = 0.0f;
  UNITCONV_CHECK(m, unit, "hr", "  Card: " + card, "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
  UNITCONV_VAR(m, unit, "hr", f, o);
  // A later line replaces the periods of an earlier one.
  op.ntrigger_periods = n;
  op.trigger_method = 4;
  op.trigger_start.allocate(n);
  op.trigger_end.allocate(n);
  for (int i = 1; i <= n; ++i) {
    op.trigger_start(i) = f * dr.trigger_start_read(i) + o;
    op.trigger_end(i) = f * dr.trigger_end_read(i) + o;
  }
}

void DREDGE_SOURCE_BLOCK(Model& m, CardStream& cs) {
  auto& dr = m.dredge;
  const int first = cs.line_number();
  for (int n = 0; n < kBlockLines; ++n) {
    std::string card;
    if (!cs.next_card(card)) return;
    if (is_comment(card)) continue;
    auto& op = dr.dredge_operations.back();
    if (card_is(card, {"DEPTH_DATASET"})) {
      CARD_DATASET(m, cs, m.geo.grdfile, m.run.flowpath, op.src_file, op.src_path, 1);
    } else if (card_is(card, {"START_METHOD"})) {
      const std::string w = method_line_word(m, cs);
      if (w == "CELL" || w == "SPECIFIED CELL") op.start_method = 2;
      else if (w == "SHALLOW") op.start_method = 1;
      else DIAG_PRINT_ERROR(m, "Incorrect value entered for Start method " + w, dredge_card_where(cs));
    } else if (card_is(card, {"START_CELL"})) {
      int c = 0;
      card_read_required(m, cs, c);
      op.start_cell_full = c;
    } else if (card_is(card, {"DREDGE_RATE"})) {
      const float v = card_real(m, cs);
      if (v < 0.0f) card_value_error(m, cs, card, "The dredge rate must not be negative.");
      op.dredge_rate_day = v;
    } else if (card_is(card, {"TRIGGER_METHOD"})) {
      method_line_word(m, cs);
    } else if (card_is(card, {"TRIGGER_DEPTH"})) {
      if (!begins(dr.method_word, "DEPTH") && !begins(dr.method_word, "PERCENT")) trigger_method_error(m, cs);
      op.trigger_depth = card_scalar(m, cs, "m");
      op.trigger_method = 1;
    } else if (card_is(card, {"TRIGGER_VOLUME"})) {
      if (!begins(dr.method_word, "VOLUME")) trigger_method_error(m, cs);
      op.trigger_volume = card_scalar(m, cs, "m^3");
      op.trigger_method = 2;
    } else if (card_is(card, {"TRIGGER_PERCENT"})) {
      if (!begins(dr.method_word, "PERCENT")) trigger_method_error(m, cs);
      op.trigger_percent = card_real(m, cs);
      op.trigger_method = 3;
    } else if (card_is(card, {"TRIGGER_TIME_PERIODS"})) {
      if (!begins(dr.method_word, "TIME_PERIODS")) trigger_method_error(m, cs);
      TRIGGER_TIME_PERIODS(m, cs);
    } else if (card_is(card, {"DISTRIBUTION"})) {
      const std::string w = method_line_word(m, cs);
      if (w == "SEQUENTIAL") op.distribution_method = 1;
      else if (w == "PERCENT") op.distribution_method = 2;
      else DIAG_PRINT_ERROR(m, "DISTRIBUTION CARD INPUT NOT RECOGNIZED", dredge_card_where(cs));
    } else if (card_is(card, {"DREDGE_END"})) {
      return;
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, card, "DREDGE_BEGIN", first);
    }
  }
}

void PLACEMENT_AREA_INCREMENT(Model& m) {
  auto& dr = m.dredge;
  auto& op = dr.dredge_operations.back();
  op.pa.resize(static_cast<std::size_t>(std::max(dr.ipa_read, 0)));
}

void PLACEMENT_BLOCK(Model& m, CardStream& cs) {
  auto& dr = m.dredge;
  const int first = cs.line_number();
  std::vector<std::string> trace;
  trace.push_back(" IN placement block num areas = " + list_directed(dr.ipa_read));
  dr.ipa_read += 1;
  dr.dredge_operations.back().npa = dr.ipa_read;
  PLACEMENT_AREA_INCREMENT(m);
  if (dr.dredge_diagnostics) {
    trace.push_back(" and updated to num areas = " + list_directed(dr.ipa_read));
    trace.push_back(" num ar set to: " + list_directed(dr.dredge_operations.back().npa));
    dredge_trace(m, trace);
  }
  const std::size_t j = static_cast<std::size_t>(dr.ipa_read - 1);
  for (int n = 0; n < kBlockLines; ++n) {
    std::string card;
    if (!cs.next_card(card)) return;
    if (card.size() > kPlacementCardLength) card.resize(kPlacementCardLength);
    if (is_comment(card)) continue;
    auto& a = dr.dredge_operations.back().pa[j];
    if (card_is(card, {"AREA", "AREA_DATASET"})) {
      CARD_DATASET(m, cs, m.geo.grdfile, m.run.flowpath, a.pa_file, a.pa_path, 1);
    } else if (card_is(card, {"START_METHOD", "PLACEMENT_METHOD"})) {
      const std::string w = method_line_word(m, cs);
      if (w == "UNIFORM") a.pa_method = 1;
      else if (w == "CELL" || w == "SPECIFIED CELL") a.pa_method = 2;
      else DIAG_PRINT_ERROR(m, "PLACEMENT_METHOD CARD INPUT NOT RECOGNIZED", dredge_card_where(cs));
    } else if (card_is(card, {"DISTRIBUTION_PERCENTAGE"})) {
      a.pa_percent = card_real(m, cs);
    } else if (card_is(card, {"START_CELL"})) {
      int c = 0;
      card_read_required(m, cs, c);
      a.pa_start_cell_full = c;
    } else if (card_is(card, {"THICKNESS_LIMIT"})) {
      // The most the placement may raise the bed: a negative limit would
      // dig where the card means to fill (leave the card out for no limit).
      a.pa_thickness_limit = card_scalar(m, cs, "m");
      if (!(a.pa_thickness_limit >= 0.0f)) card_value_error(m, cs, card, "The thickness limit must not be negative.");
    } else if (card_is(card, {"DEPTH_LIMIT"})) {
      a.pa_depth_limit = card_scalar(m, cs, "m");
    } else if (card_is(card, {"PLACEMENT_END"})) {
      return;
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, card, "PLACEMENT_BEGIN", first);
    }
  }
}

}  // namespace zeb
