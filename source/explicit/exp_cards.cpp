// The explicit solver's own cards, read in a second pass over the whole card
// file (cards after END_PARAMETERS count too).  Card names are compared
// case-sensitively after cutting them to 30 characters, so
// BOUND_ADVECTION_EXTRAP_COEFFICIENT matches BOUND_ADVECTION_EXTRAP_COEFFIC.
// Confirmation lines go to the console only.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "explicit/exp_lib.h"
#include "geospatial/geo_io.h"
#include "input/card_parsers.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr std::size_t kNameLen = 30;  // card names
constexpr std::size_t kWordLen = 3;   // ON/OFF words
constexpr std::size_t kFormLen = 12;  // the sediment formulation word

// Stops the run: a value that is outside its range.
[[noreturn]] void value_error(Model& m, CardStream& cs, std::string_view card, const std::string& why) {
  card_value_error(m, cs, card, why);
}

// Stops the run: a card that chooses the cohesive formulation, which no
// explicit step computes (the run would carry the sand model or nothing).
[[noreturn]] void no_cohesive_step(Model& m, CardStream& cs, std::string_view card) {
  card_value_error(m, cs, card,
                   "The explicit solver has no cohesive sediment formulation (no step computes cohesive erosion "
                   "and deposition); remove the card.");
}

// A card whose values are a count and a list that may continue on the
// following lines: a reader positioned after the card name, and the count.
// per_item: the values each counted item takes; a count larger than the rest
// of the card file can hold stops the run before anything is allocated.
ListReader list_reader(Model& m, CardStream& cs, const std::string& card, int& n, int per_item) {
  cs.backspace();
  ListReader r = cs.run_on_reader(2);
  std::string name;
  if (!r(name, n)) card_read_error(m, cs, r.last_item_failed() ? r.last_item() : std::string());
  if (n < 0) value_error(m, cs, card, "  The count must not be negative: " + std::to_string(n));
  struct_detail::check_count(m, cs, n, per_item, "The count of card " + card);
  return r;
}

template <class T>
void list_item(Model& m, CardStream& cs, ListReader& r, T& v) {
  if (!r(v)) card_read_error(m, cs, r.last_item_failed() ? r.last_item() : std::string());
}

// The lines at which the cards that may stand only once were first read.
using FirstLines = std::map<std::string, int>;

// A second card of a kind that stands once: the later one holds, and the
// warning names both lines.  key: the kind (MODIFY_BC for both adjustment
// cards).
void warn_replaced(Model& m, CardStream& cs, const std::string& card, FirstLines& first,
                   const std::string& key = "") {
  const std::string k = key.empty() ? card : key;
  const int now = cs.line_number();
  const auto it = first.find(k);
  const std::string earlier = it == first.end() ? std::string() : " (line " + std::to_string(it->second) + ")";
  if (it != first.end()) it->second = now;
  DIAG_PRINT_WARNING(m, "Card " + card + " given more than once in file: " + cs.path(),
                     "  Line " + std::to_string(now) + ": it replaces the earlier one" + earlier + ".");
}

// Records the line of the first card of a kind that stands once.
void first_seen(CardStream& cs, const std::string& key, FirstLines& first) {
  first.emplace(key, cs.line_number());
}

// An interval card of a process of the explicit step: above 0 [s]; one
// longer than the run means the process never runs, which the log says.
float interval_value(Model& m, CardStream& cs, const std::string& card, const char* process) {
  const float v = card_value<float>(m, cs);
  if (!(v >= 0.0f))
    value_error(m, cs, card, "The interval must not be negative (0 s gives the " + std::string(process) +
                                 " at every step); it is " + exp_value_text(v) + " s.");
  if (v == 0.0f) {
    DIAG_PRINT_MESSAGE(m, "Card " + card + " 0 (" + cs.path() + ", line " + std::to_string(cs.line_number()) +
                              "): the " + process + " runs at every time step.");
  }
  const double run = static_cast<double>(m.com.stimet) - m.com.timesec;
  if (run > 0.0 && static_cast<double>(v) > run) {
    DIAG_PRINT_WARNING(m, "Card " + card + ": the interval of " + exp_value_text(v) + " s is longer than the run (" +
                              exp_value_text(static_cast<float>(run)) + " s): the " + process + " never runs.",
                       "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
  }
  return v;
}

// An input file of a card: as written, or else beside the card file (the
// name that exists; as written when neither does, for the message).
std::string input_file_name(const Model& m, const std::string& file) {
  if (file_exists(file)) return file;
  const std::string beside = geo_complete_path(m.run.flowpath, file);
  return beside != file && file_exists(beside) ? beside : file;
}

// The water-level adjustment file: one time [h] and one value [m] a line.
void read_modify_bc_file(Model& m, CardStream& cs, const std::string& file) {
  auto& bc = m.exp.bc;
  std::ifstream in;
  const std::string problem = open_input_file(file, in);
  if (!problem.empty()) {
    DIAG_PRINT_ERROR(m, "The water-level adjustment file could not be opened: " + file + " (" + problem + ")",
                     "  Card MODIFY_BC_VARIABLE in file: " + cs.path() + ", line " + std::to_string(cs.line_number()));
  }
  std::vector<float> t, v;
  std::string line;
  int lineno = 0;
  for (LineRead got; (got = read_bounded_line(in, line)) != LineRead::end;) {
    ++lineno;
    if (got == LineRead::too_long) {
      DIAG_PRINT_ERROR(m, "The water-level adjustment file cannot be read: " + file,
                       "  " + line_too_long_text(lineno) + ".");
    }
    if (line.find_first_not_of(" \t,") == std::string::npos) continue;
    ListReader r(line);
    float a = 0.0f, b = 0.0f;
    if (r.read(a) != ReadStatus::ok || r.read(b) != ReadStatus::ok) {
      DIAG_PRINT_ERROR(m, "Could not read a time and a value in the water-level adjustment file: " + file,
                       "  Line " + std::to_string(lineno) + ": " + line);
    }
    if (!t.empty() && a <= t.back()) {
      DIAG_PRINT_ERROR(m, "The times of the water-level adjustment file do not increase: " + file,
                       "  Line " + std::to_string(lineno) + ": " + line);
    }
    t.push_back(a);
    v.push_back(b);
  }
  if (t.empty()) DIAG_PRINT_ERROR(m, "The water-level adjustment file holds no values: " + file);
  bc.modify_bc_time.allocate(static_cast<Index>(t.size()));
  bc.modify_bc_val.allocate(static_cast<Index>(t.size()));
  for (std::size_t j = 0; j < t.size(); ++j) {
    bc.modify_bc_time(static_cast<Index>(j + 1)) = t[j];
    bc.modify_bc_val(static_cast<Index>(j + 1)) = v[j];
  }
}

void rubble_mounds(Model& m, CardStream& cs, const std::string& card, FirstLines& first) {
  auto& s = m.exp.str;
  if (s.rm_on) warn_replaced(m, cs, card, first);
  first_seen(cs, card, first);
  int n = 0;
  ListReader r = list_reader(m, cs, card, n, 1);
  s.nrm_exp = n;
  s.rm_cell.allocate(n);
  for (int k = 1; k <= n; ++k) list_item(m, cs, r, s.rm_cell(k));
  s.rm_por.allocate(n);
  s.rm_base.allocate(n);
  s.rm_hc.allocate(n);
  s.rm_a.allocate(n);
  s.rm_b.allocate(n);
  s.rm_por.fill(0.2f);
  s.rm_base.fill(-1.0f);
  s.rm_hc.fill(2000.0f);
  s.rm_a.fill(0.02f);
  s.rm_b.fill(3.0f);
  s.struct_exp = true;
  s.rm_on = true;
  exp_message(m, " Rubble Mound Structures (RM) Invoked");
  exp_message(m, " number of RM cells = " + list_directed(n));
}

void culverts(Model& m, CardStream& cs, const std::string& card, FirstLines& first) {
  auto& s = m.exp.str;
  if (s.cul_on) warn_replaced(m, cs, card, first);
  first_seen(cs, card, first);
  int n = 0;
  ListReader r = list_reader(m, cs, card, n, 2);
  s.ncul_exp = n;
  s.cul_cell1.allocate(n);
  s.cul_cell2.allocate(n);
  for (int k = 1; k <= n; ++k) {
    list_item(m, cs, r, s.cul_cell1(k));
    list_item(m, cs, r, s.cul_cell2(k));
    // A culvert joins two cells (as the structure cards' CULVERT does).
    if (s.cul_cell1(k) == s.cul_cell2(k)) {
      value_error(m, cs, card,
                  "Culvert " + std::to_string(k) + ": its two ends must be in two different cells; both are cell " +
                      std::to_string(s.cul_cell1(k)) + ".");
    }
  }
  s.cul_invert.allocate(n);
  s.cul_dia.allocate(n);
  s.cul_fric.allocate(n);
  s.cul_len.allocate(n);
  s.cul_invert.fill(1.0f);
  s.cul_dia.fill(0.67f);
  s.cul_fric.fill(0.025f);
  s.cul_len.fill(5.0f);
  s.struct_exp = true;
  s.cul_on = true;
  exp_message(m, list_directed(n) + " T");
  for (int k = 1; k <= n; ++k)
    exp_message(m, " cul pair = " + list_directed(s.cul_cell1(k)) + list_directed(s.cul_cell2(k)));
}

void cohesive_table(Model& m, CardStream& cs, const std::string& card, FirstLines& first) {
  auto& tr = m.exp.tr;
  if (tr.cohes_tcrit_var) warn_replaced(m, cs, card, first);
  first_seen(cs, card, first);
  int n = 0;
  ListReader r = list_reader(m, cs, card, n, 3);
  tr.ncohes_var = n;
  tr.cohes_var_depth.allocate(n);
  tr.cohes_var_tce.allocate(n);
  tr.cohes_var_tcd.allocate(n);
  for (int k = 1; k <= n; ++k) {
    list_item(m, cs, r, tr.cohes_var_depth(k));
    list_item(m, cs, r, tr.cohes_var_tce(k));
    list_item(m, cs, r, tr.cohes_var_tcd(k));
  }
  tr.cohes_tcrit_var = true;
  exp_message(m, " COHESIVE: Variable E and D Invoked");
  for (int k = 1; k <= n; ++k)
    exp_message(m, list_directed(tr.cohes_var_depth(k)) + list_directed(tr.cohes_var_tce(k)) +
                       list_directed(tr.cohes_var_tcd(k)));
}

// Every entry of a structure array takes the card value (after its count card).
void fill_all(Model& m, CardStream& cs, Array<float>& a) {
  const float v = card_value<float>(m, cs);
  if (a.allocated()) a.fill(v);
}

bool read_card(Model& m, CardStream& cs, const std::string& card, FirstLines& first) {
  auto& g = m.exp.g;
  auto& s = m.exp.str;
  auto& bc = m.exp.bc;
  auto& tr = m.exp.tr;
  if (card == "USE_ADVECTION_TERMS") {
    std::string w;
    card_read_required(m, cs, as_name(w, kWordLen));
    if (w == "OFF") g.use_advection_exp = 0;
  } else if (card == "USE_MIXING_TERMS") {
    std::string w;
    card_read_required(m, cs, as_name(w, kWordLen));
    if (w == "OFF") g.use_mixing_exp = 0;
  } else if (card == "SED_TRAN_FORMULATION") {
    std::string w;
    card_read_required(m, cs, as_name(w, kFormLen));
    if (w == "WATANABE") g.isedform = 1;
    else if (w == "LUND_DRUX" || w == "EXNER") g.isedform = 2;
    else if (w == "A-D") g.isedform = 3;
    // NET, the shared reader's total-load transport, is no formulation of
    // this solver's own: the run keeps the shared transport.
    else if (w.starts_with("NET")) g.isedform = 0;
    else if (w == "COHES") no_cohesive_step(m, cs, card);
    else value_error(m, cs, card, "The formulation is WATANABE, LUND_DRUX (or EXNER), A-D, or NET for the total-load transport.");
  } else if (card == "SED_TRAN_CALC_INTERVAL") {
    g.dtsed_exp = interval_value(m, cs, card, "sediment step");
  } else if (card == "MORPH_UPDATE_INTERVAL") {
    g.dtmorph_exp = card_value<float>(m, cs);
    if (g.dtmorph_exp < 0.0f) {
      value_error(m, cs, card,
                  "The bed-update interval must not be negative: " + exp_value_text(g.dtmorph_exp) + " s.");
    }
  } else if (card == "A_COEFFICIENT_WATANABE") {
    g.a_watanabe_exp = card_value<float>(m, cs);
    if (g.a_watanabe_exp < 0.0f)
      value_error(m, cs, card,
                  "The Watanabe coefficient must not be negative: " + exp_value_text(g.a_watanabe_exp) + ".");
  } else if (card == "THETA_CRITICAL") {
    g.theta_crit_exp = card_value<float>(m, cs);
  } else if (card == "AVALANCHE_RATE") {
    tr.avalanche_rate_exp = card_value<float>(m, cs);
    if (tr.avalanche_rate_exp < 0.0f)
      card_value_error(m, cs, card, "The avalanche rate must not be negative.");
  } else if (card == "SALINITY_DENSITY") {
    std::string w;
    card_read_required(m, cs, as_name(w, kWordLen));
    tr.sal_density_exp = w != "OFF";
  } else if (card == "SALINITY_CALC_INTERVAL") {
    g.dtsal_exp = interval_value(m, cs, card, "salinity step");
  } else if (card == "TEMPERATURE_CALC_INTERVAL") {
    g.dttemp_exp = card_value<float>(m, cs);
  } else if (card == "BOUND_ADVECTION_EXTRAP_COEFFIC") {
    g.bnd_extrap_coef = card_value<float>(m, cs);
  } else if (card == "MODIFY_BC_CONSTANT") {
    const float v = card_value<float>(m, cs);
    if (bc.modify_bc) warn_replaced(m, cs, card, first, "MODIFY_BC");
    first_seen(cs, "MODIFY_BC", first);
    bc.modify_bc = true;
    bc.modify_bc_time.allocate(2);
    bc.modify_bc_val.allocate(2);
    bc.modify_bc_time(1) = 0.0f;
    bc.modify_bc_time(2) = 1.0e8f;
    bc.modify_bc_val(1) = v;
    bc.modify_bc_val(2) = v;
    bc.modify_bc_idx = 1;
  } else if (card == "MODIFY_BC_VARIABLE") {
    const std::string file = card_name(m, cs, 0);
    if (bc.modify_bc) warn_replaced(m, cs, card, first, "MODIFY_BC");
    first_seen(cs, "MODIFY_BC", first);
    read_modify_bc_file(m, cs, input_file_name(m, file));
    bc.modify_bc = true;
    bc.modify_bc_idx = 1;
  } else if (card == "COHESIVE_E") {
    no_cohesive_step(m, cs, card);
  } else if (card == "COHESIVE_TCRIT_EROSION") {
    tr.cohes_tce = card_value<float>(m, cs);
  } else if (card == "COHESIVE_TCRIT_DEPOSITION") {
    tr.cohes_tcd = card_value<float>(m, cs);
  } else if (card == "COHESIVE_WS_MAX") {
    tr.cohes_wsmax = card_value<float>(m, cs);
  } else if (card == "COHESIVE_CONC_MAX") {
    tr.cohes_cmax = card_value<float>(m, cs);
  } else if (card == "COHESIVE_CONC_PEAK") {
    tr.cohes_cpeak = card_value<float>(m, cs);
  } else if (card == "COHESIVE_WSE_BC") {
    tr.cohes_wsebc = card_value<float>(m, cs);
  } else if (card == "COHESIVE_DIFF_FAC") {
    tr.cohes_diffac = card_value<float>(m, cs);
  } else if (card == "COHES_FLOW_BC_INPUT") {
    tr.cohes_flow_file = card_name(m, cs, 0);
    tr.cohes_flowbc = true;
  } else if (card == "COHES_TCRIT_VARIABLE") {
    cohesive_table(m, cs, card, first);
  } else if (card == "STRUCT_RM") {
    rubble_mounds(m, cs, card, first);
  } else if (card == "STRUCT_RM_POR") {
    fill_all(m, cs, s.rm_por);
  } else if (card == "STRUCT_RM_BASE") {
    s.rm_base_depth = card_value<float>(m, cs);
  } else if (card == "STRUCT_RM_HC") {
    fill_all(m, cs, s.rm_hc);
  } else if (card == "STRUCT_RM_A") {
    fill_all(m, cs, s.rm_a);
  } else if (card == "STRUCT_RM_B") {
    fill_all(m, cs, s.rm_b);
  } else if (card == "STRUCT_CUL") {
    culverts(m, cs, card, first);
  } else if (card == "STRUCT_CUL_INVERT") {
    fill_all(m, cs, s.cul_invert);
  } else if (card == "STRUCT_CUL_DIA") {
    fill_all(m, cs, s.cul_dia);
  } else if (card == "STRUCT_CUL_FRIC") {
    fill_all(m, cs, s.cul_fric);
  } else if (card == "STRUCT_CUL_LEN") {
    fill_all(m, cs, s.cul_len);
  } else if (card == "RF_FILENAME") {
    const std::string file = input_file_name(m, card_name(m, cs, 0));
    auto stream = std::make_shared<std::ifstream>();
    const std::string problem = open_input_file(file, *stream);
    if (!problem.empty()) {
      DIAG_PRINT_ERROR(m, "The rainfall file could not be opened: " + file + " (" + problem + ")",
                       "  Card RF_FILENAME in file: " + cs.path() + ", line " + std::to_string(cs.line_number()));
    }
    g.rain_file_exp = file;
    g.next_unit_exp += 1;
    g.rain_unit_exp = g.next_unit_exp;
    g.rain_stream = stream;
    g.rain_on_exp = true;
    exp_message(m, " rainfall enabled using file =" + file);
    exp_message(m, " thus rainfall set to  T");
  } else if (card == "RF_FRAC_RO") {
    const float v = card_value<float>(m, cs);
    if (v < 0.0f || v > 1.0f) value_error(m, cs, card, "  RF_FRAC_RO 0 <= and <= 1.0");
    g.rf_frac_ro = v;
    exp_message(m, " dry cell rainfall ro set to " + list_directed(v));
  } else {
    return false;
  }
  return true;
}

}  // namespace

void READCARDFILE_EXP(Model& m) {
  auto& g = m.exp.g;
  g.dtexp = m.com.dt;
  g.hdry_exp = m.flow.hmin;
  g.use_advection_exp = 1;
  g.use_mixing_exp = 1;
  g.a_watanabe_exp = -1.0f;
  g.theta_crit_exp = -1.0f;
  g.st_mode_exp = 1;
  g.bnd_extrap_coef = 1.0f;
  m.exp.tr.cohes_diffac = 1.0f;
  m.exp.tr.avalanche_rate_exp = 0.01f;
  g.rain_on_exp = false;

  // A step longer than the whole run would step past its end at once.
  const double run = static_cast<double>(m.com.stimet) - m.com.timesec;
  if (run > 0.0 && static_cast<double>(g.dtexp) > run) {
    DIAG_PRINT_ERROR(m, "The time step of the explicit solver is longer than the run:",
                     "  HYDRO_TIMESTEP " + exp_value_text(g.dtexp) + " sec, the run " +
                         exp_value_text(static_cast<float>(run)) + " sec (DURATION_RUN).",
                     "  File: " + m.run.ctlfile);
  }

  CardStream cs;
  if (!cs.open(m.run.ctlfile, CardStream::Kind::cards)) {
    DIAG_PRINT_ERROR(m, "The card file could not be read a second time: " + m.run.ctlfile, "  " + cs.problem());
  }
  std::string card;
  FirstLines first;
  while (cs.next_card(card)) {
    if (card.empty() || card[0] == '!' || card[0] == ' ') continue;
    if (card.size() > kNameLen) card.resize(kNameLen);
    const int line = cs.line_number();
    // A list that runs over lines takes its continuation lines with it.
    if (read_card(m, cs, card, first))
      for (int l = line; l <= std::max(line, cs.line_number()); ++l) unknown_card_taken(m, cs.path(), l);
  }
  cs.close();
  // The cards that neither this pass nor the set-up's took.
  report_unknown_cards(m);
}

}  // namespace zeb
