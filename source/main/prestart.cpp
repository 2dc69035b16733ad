// The set-up sequence shared by both flow solvers: card-file version, every
// subsystem's defaults, the card passes over the card file and the advanced
// card file, the unknown-card report, the grid, the initialisations, the
// summaries and the start state.
#include <omp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "boundaries/bnd_block.h"
#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "flow/flow_wetdry.h"
#include "geospatial/geo_bathy.h"
#include "hot_start/hot_lib.h"
#include "input/card_parsers.h"
#include "main/drivers.h"
#include "meteorological/met_lib.h"
#include "output/out_lib.h"
#include "roller/rol_lib.h"
#include "main/reports.h"
#include "geospatial/geo_setup.h"
#include "main/subsystems.h"
#include "sediment/sed_lib.h"
#include "structures/struct_hooks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

bool IGNR_CARDS(Model&, CardStream&, std::string_view card) {
  // The coupling cards, read early by the command-line step.
  return card_is(card,
                 {"ZEB_VERSION",
                  "ZEB-WAVE_SIM_FILE",
                  "ZEB_WAVE_SIM_FILE",
                  "ZEBWAVE_SIM_FILE",
                  "WAVE_SIM_FILE",
                  "STEERING_INTERVAL",
                  "ZEB-STEERING_INTERVAL",
                  "WAVE_WATER_LEVEL",
                  "FLOW-TO-WAVE_WATER_LEVEL",
                  "FLOW_TO_WAVE_WATER_LEVEL",
                  "FLOW-TO-WAVE_WATER_ELEVATION",
                  "FLOW_TO_WAVE_WATER_ELEVATION",
                  "WAVE_CURRENT_VELOCITY",
                  "FLOW-TO-WAVE_CURRENT_VELOCITY",
                  "FLOW_TO_WAVE_CURRENT_VELOCITY",
                  "WAVE_BED_ELEVATION",
                  "FLOW-TO-WAVE_BED_ELEVATION",
                  "FLOW_TO_WAVE_BED_ELEVATION",
                  "WAVE_WATER_DEPTH",
                  "FLOW-TO-WAVE_WATER_DEPTH",
                  "FLOW_TO_WAVE_WATER_DEPTH",
                  "FLOW_TO_WAVE_DEPTH",
                  "WAVE_EXTRAPOLATION_DISTANCE",
                  "WAVE_TO_FLOW_EXTRAPOLATION_DISTANCE",
                  "WAVE-TO-FLOW_EXTRAPOLATION_DISTANCE",
                  "FLOW_EXTRAPOLATION_DISTANCE",
                  "FLOW_TO_WAVE_EXTRAPOLATION_DISTANCE",
                  "FLOW-TO-WAVE_EXTRAPOLATION_DISTANCE",
                  "WAVE_RSTRESS_DATASET",
                  "WAVE_HEIGHT_DATASET",
                  "WAVE_PERIOD_DATASET",
                  "WAVE_DIRECTION_DATASET",
                  "WAVE_DISS_DATASET",
                  "WAVE_BREAKING_SMOOTHING_ITERATIONS",
                  "WAVE_BREAKING_SMOOTHING_ITER",
                  "WAVE_BREAKING_SMOOTH_ITER",
                  "WAVE_DISSIPATION_SMOOTHING_ITERATIONS",
                  "WAVE_DISSIPATION_SMOOTHING_ITER",
                  "WAVE_DISSIPATION_SMOOTH_ITER",
                  "WAVE_STRESSES_SMOOTHING_ITERATIONS",
                  "WAVE_STRESS_SMOOTHING_ITERATIONS",
                  "WAVE_STRESSES_SMOOTHING_ITER",
                  "WAVE_STRESSES_SMOOTH_ITER",
                  "WAVE_STRESS_SMOOTH_ITER",
                  "WAVE_PERIOD_SMOOTHING_ITERATIONS",
                  "WAVE_PERIOD_SMOOTHING_ITER",
                  "WAVE_PERIOD_SMOOTH_ITER",
                  "TEMPORAL_WAVE_INTERPOLATION",
                  "BOUND_ADVECTION_EXTRAP_COEFFICIENT"});
}

namespace {

// Offers one card name to the readers in their order; the first claim wins.
bool offer_card(Model& m, CardStream& cs, const std::string& card) {
  return IGNR_CARDS(m, cs, card) || GEO_CARDS(m, cs, card, true) || FLOW_CARDS(m, cs, card, true) ||
         BND_CARDS(m, cs, card) || STRUCT_CARDS(m, cs, card) || FRIC_CARDS(m, cs, card) ||
         HOT_CARDS(m, cs, card) || SED_CARDS(m, cs, card) || SAL_CARDS(m, cs, card) ||
         HEAT_CARDS(m, cs, card) || MET_CARDS(m, cs, card) || ROL_CARDS(m, cs, card) ||
         OUT_CARDS(m, cs, card) || DIAG_CARDS(m, cs, card) || WAVE_CARDS(m, cs, card) ||
         DREDGE_CARDS(m, cs, card) || DER_CARDS(m, cs, card) || STAT_CARDS(m, cs, card);
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Cards that may stand several times, each adding to what the earlier ones
// gave: blocks and the end lines they leave behind, one-line boundary and
// transport cell strings, save points, percentile datasets, the tidal
// correction of the last tidal boundary.  ZEB_VERSION is read from its first
// line.  Every other card sets what it names, so that a second one replaces
// the first.
bool card_may_repeat(std::string_view card) {
  if (ends_with(card, "_BEGIN") || ends_with(card, "_END") || card == "END") return true;
  return card_is(card, {"ZEB_VERSION", "QDRIVER_CELLSTRING", "HDRIVER_CELLSTRING", "MULTI_HDRIVER_CELLSTRING",
                        "MULTI_VDRIVER_CELLSTRING", "MULTI_HVDRIVER_CELLSTRING", "CROSS-SHORE_CELLSTRING",
                        "CROSS_SHORE_CELLSTRING", "TIDAL_CELLSTRING", "HARMONIC_CELLSTRING", "TIDAL_CORRECTIONS",
                        "SEDIMENT_SOURCE_CELLSTRING", "SEDIMENT_FLUX_CELLSTRING", "SALINITY_CELLSTRING",
                        "HEAT_CELLSTRING", "TEMPERATURE_CELLSTRING", "SAVE_POINT", "CUSTOM_DATASET"});
}

// A block whose end card is lost takes the cards after it as its own: those
// no card of the block can be go to the unknown-card list as lines of the
// block.  After a block card, each such line of the block (they follow its
// first line) is offered to the readers of the card file, read again from the
// file: a card a reader takes stood in the block only because the block's end
// card is missing or misspelt, and the run stops there, naming the block's
// first line and the card.  (What the reader took from it is never used.)  So
// does an end card the block does not take.  A misspelt card of the block
// itself is taken by no reader and stays in the report.
void stop_at_a_card_beyond_its_block(Model& m, const std::string& file, int begin) {
  std::vector<UnknownCardPlace> places;
  for (const auto& list : m.run.unknownplaces)
    for (const auto& p : list)
      if (p.file == file && p.line > begin && !p.block.empty() && p.blockline >= begin) places.push_back(p);
  std::sort(places.begin(), places.end(),
            [](const UnknownCardPlace& a, const UnknownCardPlace& b) { return a.line < b.line; });
  for (const auto& p : places) {
    CardStream again;
    if (!again.open(file, CardStream::Kind::cards)) return;
    std::string line, card;
    while (again.line_number() < p.line - 1 && again.read_line(line)) {
    }
    if (!again.next_card(card) || again.line_number() != p.line) continue;
    const std::string name(rtrim(card));
    // An end card the block does not take ends another block (the one around
    // it) or is its own misspelt.
    const bool an_end = name.size() > 4 && name.compare(name.size() - 4, 4, "_END") == 0;
    if (!an_end && !offer_card(m, again, card)) continue;
    // The lines from this card on are no unknown cards of the block:
    // the report that comes before the error leaves them out.
    for (const auto& q : places)
      if (q.line >= p.line) unknown_card_taken(m, file, q.line, true);
    DIAG_PRINT_ERROR(m,
                     "The " + p.block + " block of line " + std::to_string(p.blockline) + " has no end card before " +
                         name,
                     "  File: " + file + ", line " + std::to_string(p.line),
                     "  " + name + " is not a card of a " + p.block +
                         " block: the block's end card is missing or misspelt.");
  }
}

// The card loop over one open card file.  A card that a reader took and that
// stood earlier in the file replaces what the earlier line gave: the log
// says so, naming both lines.
void card_loop(Model& m, CardStream& cs) {
  std::string card;
  std::map<std::string, std::pair<int, std::string>> taken;  // card -> its last line and that line's text
  while (cs.next_card(card)) {
    if (card.substr(0, 14) == "END_PARAMETERS") break;
    if (card.empty() || card[0] == '!' || card[0] == '#' || card[0] == '*') continue;
    ++m.run.ncardsread;
    const int at = cs.line_number();
    std::string text;
    cs.backspace();
    cs.read_line(text);
    if (!offer_card(m, cs, card)) {
      ADDUNKNOWNCARD2LIST(m, cs, card);
      continue;
    }
    if (cs.line_number() > at) stop_at_a_card_beyond_its_block(m, cs.path(), at);
    if (card_may_repeat(card)) continue;
    const std::string name(rtrim(card));
    const auto earlier = taken.find(name);
    if (earlier != taken.end()) {
      const auto& [line, first] = earlier->second;
      DIAG_PRINT_WARNING(m, "Card " + name + " is given more than once in file: " + cs.path(),
                         "  Line " + std::to_string(line) + ": " + std::string(rtrim(first)),
                         "  Line " + std::to_string(at) + ": " + std::string(rtrim(text)),
                         "  The card on line " + std::to_string(at) + " replaces the one on line " +
                             std::to_string(line) + ".");
    }
    taken[name] = {at, text};
  }
}

std::string base_and_ext(const std::string& path) {
  std::string dir, name, ext;
  FILEPARTS(path, dir, name, ext);
  return name + "." + ext;
}

constexpr float kMaxCardVersion = 100.0f;

void version_scan(Model& m) {
  CardStream cs;
  if (!cs.open(m.run.ctlfile, CardStream::Kind::cards)) return;
  std::string card;
  while (cs.next_card(card)) {
    if (card.substr(0, 11) == "ZEB_VERSION") {
      float v = m.run.cardversion;
      card_read_required(m, cs, v);
      // The version picks file layouts (below 3.8, at 5 and above): a version
      // that is not a positive number of a sane size was not meant.
      if (!(v > 0.0f && v <= kMaxCardVersion))
        DIAG_PRINT_ERROR(m, "Invalid card-file version: " + list_directed(v),
                         "  ZEB_VERSION gives the version the card file was written for, a positive number such "
                         "as 5.2 (at most 100).",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
      m.run.cardversion = v;
      break;
    }
  }
}

// The shortest text that reads back as v.
std::string shortest_text(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A run needs a positive time step and duration; without them the loop would
// run for ever or end before its first step.  An implicit step longer than the
// run is clamped to it.
void check_run_length(Model& m) {
  auto& com = m.com;
  const std::string step_where =
      com.dtwhere.empty() ? "  No HYDRO_TIMESTEP card in the card file: " + m.run.ctlfile : "  " + com.dtwhere;
  if (!(com.dtime0 > 0.0)) {
    DIAG_PRINT_ERROR(m, "Invalid time step: " + list_directed(static_cast<float>(com.dtime0)),
                     "  The card HYDRO_TIMESTEP must give a positive time step.", step_where);
  }
  const std::string run_where = "  Card file: " + m.run.ctlfile;
  if (!(com.stimet > 0.0f)) {
    DIAG_PRINT_ERROR(m, "Invalid simulation duration: " + list_directed(com.durationhrs) + " hrs",
                     "  The card DURATION_RUN must give a positive duration.", run_where);
  }
  // A step longer than the whole run would take the implicit run past its end
  // in one step: the step becomes the run's duration, which the log says.  (The
  // explicit solver refuses such a step with its own message.)
  if (com.nfsch == 0 && com.dtime0 > static_cast<double>(com.stimet)) {
    DIAG_PRINT_WARNING(m, "HYDRO_TIMESTEP " + shortest_text(static_cast<float>(com.dtime0)) + " sec (" + com.dtwhere +
                              ") is longer than the run: the step is clamped to the run's duration, " +
                              shortest_text(com.stimet) + " sec.");
    com.dt = com.stimet;
    com.dtime = com.stimet;
    com.dtime0 = com.stimet;
    com.dtlast = com.stimet;
  }
  // A ramp longer than a year is no ramp anyone means (seconds or hours
  // given where the card takes days, say): when it also outlasts the run, the
  // forcing never reaches its strength.  (A ramp longer than a short trial
  // run is common and goes without a word.)
  constexpr float kLongestRamp = 8760.0f;  // [h]
  if (com.rampdur > kLongestRamp && com.rampdur > com.durationhrs && com.durationhrs > 0.0f) {
    char reached[32];
    std::snprintf(reached, sizeof reached, "%.3g", 100.0 * RAMP_FUNC(com.durationhrs, com.rampdur));
    DIAG_PRINT_WARNING(m, "DURATION_RAMP " + shortest_text(com.rampdur) + " hrs lasts beyond the end of the run (" +
                              shortest_text(com.durationhrs) + " hrs)",
                       "  The boundary forcing reaches only " + std::string(reached) +
                           " % of its full strength by the end of the run.",
                       "  Card file: " + m.run.ctlfile);
  }
  // The step counter must count every step of the run, even at the smallest
  // step the halving can reach (a sixteenth of the time step); a duration
  // whose seconds overflow the clock is refused here too.
  const double smallest = com.dtime0 / 16.0;
  if (static_cast<double>(com.stimet) / smallest > static_cast<double>(std::numeric_limits<int>::max())) {
    DIAG_PRINT_ERROR(m, "Invalid simulation duration: " + list_directed(com.durationhrs) + " hrs",
                     "  The run would take more than 2147483647 steps (the step counter's limit)",
                     "  at a sixteenth of HYDRO_TIMESTEP, the smallest step the halving reaches.",
                     "  Shorten DURATION_RUN or lengthen HYDRO_TIMESTEP.", run_where, step_where);
  }
}

}  // namespace

void read_card_files(Model& m) {
  auto& run = m.run;

  // 1. Card-file version.
  version_scan(m);

  // 2. Defaults.
  console_line("Setting Module Defaults");
  GEO_DEFAULT(m);
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  FRIC_DEFAULT(m);
  BND_DEFAULT(m);
  STRUCT_DEFAULT(m);
  HOT_DEFAULT(m);
  SED_DEFAULT(m);
  SAL_DEFAULT(m);
  HEAT_DEFAULT(m);
  MET_DEFAULT(m);
  ROL_DEFAULT(m);
  OUT_DEFAULT(m);
  STAT_DEFAULT(m);
  DER_DEFAULT(m);
  DIAG_DEFAULT(m);
  WAVE_DEFAULT(m);
  DREDGE_DEFAULT(m);

  // 3. The card file.
  {
    console_line("Reading ZEB-Flow Card File: " + base_and_ext(run.ctlfile));
    CardStream cs;
    if (!cs.open(run.ctlfile, CardStream::Kind::cards))
      diag_file_error(m, cs.problem(), "Could not open the card file: " + run.ctlfile);
    card_loop(m, cs);
  }

  // 4. The advanced card file, when it exists.
  if (file_exists(run.advfile)) {
    console_line("Reading ZEB-Flow Advanced Card File: " + base_and_ext(run.advfile));
    CardStream cs;
    if (!cs.open(run.advfile, CardStream::Kind::cards))
      diag_file_error(m, cs.problem(), "Could not open the advanced card file: " + run.advfile);
    run.advfileread = true;
    card_loop(m, cs);
  }

  // Boundary values that depend on the start date, wherever its card stood.
  bnd_resolve_start_date(m);
  hot_resolve_start_date(m);
  sed_resolve_after_cards(m);
  rol_resolve_after_cards(m);

  // 5. Cards that no reader knows, in the card pass or inside a block; a
  // later card pass of the run's own (the explicit solver's) reports them
  // once it has taken its cards.
  if (!run.unknownwait) report_unknown_cards(m);
}

// The first wet/dry state, with ponding switched on when it leaves every
// active cell dry (a basin that no boundary reaches), the water level, and
// the bed slopes and face bed levels.  The wet-cell gradient stencils were
// built with the flags of the hydrodynamic set-up: they are rebuilt where the
// first state differs from those, before the state becomes the previous level.
// A hot start sets the flags of the restored state in between, so the caller
// passes the flags the stencils were built with, and the flags of the step
// the restored state closes.  When the hot-start file keeps those flags
// (closed), the state is the end of that step as it stood: the flags stay,
// and so do the velocities and face fluxes, and the next step's
// update finds the cells that have just become wet or dry against them, as
// the uninterrupted run's next step does; the update here only tells whether
// water must pond.  Otherwise the update finds the newly wet cells against
// the flags passed.
void flow_start_state(Model& m, const Array<int>* built, const Array<int>* previous, bool closed) {
  auto& flow = m.flow;
  const int ncells = m.geo.ncells;
  const int n = m.geo.ncellsD;

  const Array<int> stencils = built != nullptr ? *built : flow.iwet;
  closed = closed && previous != nullptr;
  // With every previous flag wet, no cell or face starts anew.
  if (closed) flow.iwet1.fill(1);
  else flow.iwet1 = previous != nullptr ? *previous : stencils;
  // The update closes the faces of the cells it dries: a second pass with
  // ponding, and a closed state, keep the fluxes the state came with.
  const Array<float, 2> flux = flow.flux;
  FLOW_WETDRY(m, 0);
  int ndry = 0;
  for (int i = 1; i <= ncells; ++i) ndry += flow.iwet(i) == 0 ? 1 : 0;
  if (ndry == ncells) {
    flow.ponding = true;
    flow.flux = flux;
    FLOW_WETDRY(m, 0);
  }
  if (closed) {
    flow.iwet = *previous;
    flow.flux = flux;
    flow_wetdry_neighbours(m);
  }
  flow.iwet1 = stencils;
  DER_UPDATE(m);
  flow.iwet1 = flow.iwet;
  flow_held_depths(m);

  for (int i = 1; i <= n; ++i) flow.eta(i) = flow.iwet(i) == 1 ? flow.p(i) * flow.gravinv : -999.0f;

  geo_bed_slopes_and_faces(m);
}

void PRESTART(Model& m) {
  // 1-5. Version, defaults, the card files and the unknown-card report.
  read_card_files(m);
  // A card file of no cards (empty, blank or all comments) would run every
  // default, whose time step of 0 says nothing of the cause.
  if (m.run.ncardsread == 0) {
    DIAG_PRINT_ERROR(m, "The card file holds no cards: " + m.run.ctlfile,
                     "  It is empty, or holds only blank lines and comments before END_PARAMETERS.",
                     "  A run needs at least HYDRO_TIMESTEP, DURATION_RUN and a grid.");
  }
  check_run_length(m);
  // The set-up runs on the threads asked for: it first writes the fields,
  // and so places their pages, as the steps' loops will.
  omp_set_num_threads(std::max(1, m.com.nthreads));

  // 6. A hot-start file that cannot be written stops the run here.  The hot
  // starts of an earlier run stay until this run's replace them (or, on a
  // cold start, until it ends without writing its own): a run killed before
  // its first hot start leaves the last good one.
  auto& hot = m.hot;
  if (hot.hotout && !m.out.write_sup) {  // KOVA hot-start files (DEK ASCII ones go to ASCII_HotStart/)
    if (hot.hotsingle) out_require_writable(m, hot.hotsinglefile);
    if (hot.hotrecur) out_require_writable(m, hot.hotrecurfile);
  }

  // 7. The grid.
  console_line("Reading Grid");
  auto& geo = m.geo;
  geo_select_grid_type(m);  // a telescoping file beside the card file, unless a mesh is named
  if (geo.igridtype == 1 && !geo.telcard && !rtrim(geo.grdfile).empty() &&
      TOLOWER(FILEEXT(geo.grdfile).substr(0, 3)) != "tel") {
    DIAG_PRINT_WARNING(m, "The grid file of GRID_FILE is not read: " + geo.grdfile,
                       "  The telescoping grid beside the card file is read instead: " + geo.telfile,
                       "  (a file named after the case with the extension tel makes the grid telescoping;",
                       "  to read the grid of GRID_FILE, rename or move that file)", "  Card file: " + m.run.ctlfile);
  }
  if (geo.igridtype == 1) {
    READ_TEL(m);
  } else if (geo.igridtype == 2) {
    READ_2DM(m);
  } else if (geo.igridtype == 0) {
    std::string ext = FILEEXT(geo.grdfile);
    if (ext.substr(0, 2) == "h5") READ_GRID_KOVA(m);
    else if (ext.substr(0, 4) == "cart") READ_GRID_CART(m);
    else if (rtrim(geo.grdfile).empty())
      DIAG_PRINT_ERROR(m, "Unsupported Input Grid Type", "  No grid is named: the card GRID_FILE is missing or blank",
                       "  Card file: " + m.run.ctlfile);
    else DIAG_PRINT_ERROR(m, "Unsupported Input Grid Type", "  Grid file: " + geo.grdfile,
                          "  A Cartesian grid file must have the extension h5 or cart", "  Card file: " + m.run.ctlfile);
  } else {
    DIAG_PRINT_ERROR(m, "Unsupported Input Grid Type", "  Grid file: " + geo.grdfile, "  Card file: " + m.run.ctlfile);
  }

  // 8. Initialisations.
  console_line("Initializing Modules");
  GEO_INIT(m);
  // The wet/dry rules dry a cell without a wet neighbour: a grid of one
  // active cell would run every step on a dry cell.
  if (geo.ncells < 2) {
    DIAG_PRINT_ERROR(m, "The grid has " + std::to_string(geo.ncells) + " active cell" + (geo.ncells == 1 ? "" : "s") +
                            ": " + (geo.igridtype == 1 ? geo.telfile : geo.grdfile),
                     "  A cell without a wet neighbour is dry: the flow needs a grid of at least two active cells.",
                     "  Card file: " + m.run.ctlfile);
  }
  // From here on the set-up runs on the team the grid's loops take.
  omp_set_num_threads(grid_team(geo.ncells, m.com.nthreads));
  BND_INIT(m);
  STRUCT_INIT(m);
  SOLV_INIT(m);
  FLOW_INIT(m);
  INTERP_INIT(m);
  DER_INIT(m);
  // The flags of the wet-cell gradient stencils, kept for the start state.
  const Array<int> stencil_flags = m.flow.iwet;
  FRIC_INIT(m);
  if (m.out.write_sup && (hot.hotout || hot.hotrecur)) HOTSTART_FILE_INIT(m);
  MET_INIT(m);
  if (m.sed.sedtrans) SED_INIT(m);
  if (m.sal.saltrans) SAL_INIT(m);
  if (m.heat.heattrans) HEAT_INIT(m);
  OUT_INIT(m);
  if (m.out.write_obscells) OBS_CELL_INIT(m);
  if (m.out.write_savepts) SAVE_POINT_INIT(m);
  STAT_INIT(m);
  if (m.dredge.dredging) DREDGE_INIT(m);

  // 9. Summaries.
  ZEB_PRINT(m);
  DIAG_PRINT(m);
  GEO_PRINT(m);
  FLOW_PRINT(m);
  BND_PRINT(m);
  // The structures of the structure cards do not act on an explicit run's
  // flow; the explicit solver's summary names its own.
  if (m.com.nfsch != 1) STRUCT_PRINT(m);
  FRIC_PRINT(m);
  MET_PRINT(m);
  SED_PRINT(m);
  SAL_PRINT(m);
  HEAT_PRINT(m);
  OUT_PRINT(m);
  STAT_PRINT(m);
  WAVE_PRINT(m);
  if (m.dredge.dredging) DREDGE_PRINT(m);
  ROL_PRINT(m);
  HOT_PRINT(m);

  // 10.
  console_line(std::string(58, '*'));
  console_blank();

  // 11-13. Hot start and waves.
  if (!hot.coldstart) {
    HOT_READ(m);
    // The waves are initialised at the start time of the continued run.
    m.com.ctime = hot_start_hours(m) * 3600.0f;
  }
  WAVE_INIT(m);
  if (!hot.coldstart) {
    HOT_INIT(m);
    // An hourly rain series takes up the hour the run continues at.
    if (m.met.rainevap_on) met_rainevap_resume(m, m.com.timehrs);
  }

  // 14-17. The first wet/dry state, water level, bed slopes and face bed
  // levels; 18. the first evaluations of the flow state.
  flow_start_state(m, &stencil_flags, hot.coldstart ? nullptr : &hot.hotwet, hot.hotwetread);
  if (!hot.coldstart) {
    hot_restore_carried(m);
    hot_restore_gradient(m, false);
  }
  // A continued run holds the velocities beside gates and weirs doubled, as
  // the step it continues left them; that step's last iteration took its
  // gradients, friction and eddy viscosity from the undoubled ones, and its
  // friction once more after the doubling.
  const bool doubled = !hot.coldstart && hot.hotsidedoubled;
  if (doubled) struct_velbnd_scale(m, 0.5f);
  FLOW_GRAD_INTERP(m);
  // The face levels at walls and inflow faces extrapolate with the gradient
  // the file keeps, and the gradient rebuilt from them would be one pass more
  // of that recurrence than the uninterrupted run made: it moves the last
  // bits of the gradient (along a symmetric basin, its rounding noise), and
  // an iteration stopped at the rounding floor carries that on.  The first
  // iteration starts from the kept gradient, as the uninterrupted one does.
  if (!hot.coldstart) hot_restore_gradient(m, true);
  if (hot.coldstart || !hot.hotfluxread) FLOW_CONVFLUX(m);
  FRIC_EVAL(m);
  FLOW_EDDYVIS(m);
  if (doubled) {
    struct_velbnd_scale(m, 2.0f);
    FRIC_EVAL(m);
  }
  // The gate and weir discharges the first iteration starts from.
  if (!hot.coldstart) struct_opening_discharges(m);
}

}  // namespace zeb
