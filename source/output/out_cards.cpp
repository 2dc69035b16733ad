// Output settings and their cards: the simulation label and output path, the
// time lists and which list each global output group follows, the output
// file of each group, the format switches, one ON/OFF card per optional
// dataset, the save points and the observation-cell blocks.
#include <algorithm>
#include <utility>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "input/series_checks.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The match is exact and case-sensitive, so a card in lower case, or with blanks left around it,
// finds nothing. The tables are short, so a linear search is enough.
bool name_in(std::string_view card, const std::vector<std::string_view>& names) {
  return std::find(names.begin(), names.end(), card) != names.end();
}

// One table row ties a flag of OUT_DEF to every card name that sets it. Adding a dataset card
// means adding a row here; the clearing loop in OUT_DEFAULT and the lookup in OUT_CARDS then pick
// it up with no further code.
struct SwitchCard {
  // A pointer to member rather than a plain address, so that one static table serves whichever
  // OUT_DEF is at hand. It is applied as out.*(c.flag).
  bool OUT_DEF::*flag;
  std::vector<std::string_view> names;
};

// The ON/OFF cards of the optional datasets.  The misspelt names are the
// ones the card files have always used and are accepted as written.
const std::vector<SwitchCard>& switch_cards() {
  // Built on the first call and shared from then on. The names are views of string literals, which
  // live as long as the program, so the views stay valid; a view of a temporary string put in this
  // table would dangle.
  static const std::vector<SwitchCard> cards = {
      {&OUT_DEF::out_cellarea, {"CELL_AREA_OUTPUT", "OUTPUT_CELL_AREA", "OUTPUT_AREA", "AREA_OUTPUT"}},
      {&OUT_DEF::out_celltocell, {"CELL_TO_CELL_OUTPUT", "OUTPUT_CELL_TO_CELL"}},
      {&OUT_DEF::out_cellfromcell, {"CELL_FROM_CELL_OUTPUT", "OUTPUT_CELL_FROM_CELL"}},
      {&OUT_DEF::out_celltonode, {"CELL_TO_NODE_OUTPUT", "OUTPUT_CELL_TO_NODE"}},
      {&OUT_DEF::out_nodetocell, {"NODE_TO_CELL_OUTPUT", "OUTPUT_NODE_TO_CELL"}},
      {&OUT_DEF::out_geometry, {"GEOMETRY_OUTPUT", "OUTPUT_GEOMETRY", "GEO_CELLS_OUTPUT", "OUTPUT_GEO_CELLS"}},
      {&OUT_DEF::out_velmag, {"VEL_MAG_OUTPUT", "OUTPUT_VELOCITY_MAGNITUDE", "VELOCITY_MAGNITUDE_OUTPUT"}},
      {&OUT_DEF::out_totvel,
       {"TOTAL_VEL_OUTPUT", "OUTPUT_TOTAL_VELOCITY", "TOTAL_FLUX_VELOCITY_OUTPUT", "TOTAL_FLUX_VEL_OUTPUT"}},
      {&OUT_DEF::out_totvelmag,
       {"TOTAL_VEL_MAG_OUTPUT", "OUTPUT_TOTAL_VELOCITY_MAGNITUDE", "TOTAL_FLUX_VELOCITY_MAG_OUTPUT",
        "TOTAL_FLUX_VEL_MAG_OUTPUT"}},
      {&OUT_DEF::out_pres,
       {"PRESSURE_OUTPUT", "WATER_PRESSURE_OUTPUT", "OUTPUT_PRESSURE", "PRES_OUTPUT", "OUTPUT_WATER_PRESSURE"}},
      {&OUT_DEF::out_presgrad,
       {"PRESSURE_GRADIENT_OUTPUT", "WATER_PRES_GRAD_OUTPUT", "OUTPUT_PRESSURE_GRADIENT", "PRES_GRAD_OUTPUT"}},
      {&OUT_DEF::out_depth,
       {"TOTAL_DEPTH_OUTPUT", "WATER_DEPTH_OUTPUT", "TOTAL_WATER_DEPTH_OUTPUT", "OUTPUT_WATER_DEPTH"}},
      {&OUT_DEF::out_preddepth,
       {"PRED_WATER_DEPTH_OUTPUT", "PREDICTED_TOTAL_WATER_DEPTH_OUTPUT", "PREDICTED_WATER_DEPTH_OUTPUT"}},
      {&OUT_DEF::out_predwse,
       {"PREDICTED_WATER_LEVEL_OUTPUT", "PREDICTED_WATER_ELEVATION_OUTPUT", "PRED_WATER_LEVEL_OUTPUT",
        "PREDICTED_WATER_SURFACE_ELEVATION_OUTPUT"}},
      {&OUT_DEF::out_predvel, {"PRED_CUR_VEL_OUTPUT", "PREDICTED_CURRENT_VELOCITY_OUTPUT"}},
      {&OUT_DEF::out_velcurv, {"VELOCITY_CURVATURE_OUTPUT", "OUTPUT_VELOCITY_CURVATURE"}},
      {&OUT_DEF::out_velgrad, {"VELOCITY_GRADIENT_OUTPUT", "OUTPUT_VELOCITY_GRADIENT"}},
      {&OUT_DEF::out_streamcurv, {"STREAMWISE_CURVATURE_OUTPUT", "OUTPUT_STREAMWISE_CURVATURE"}},
      {&OUT_DEF::out_wsegrad, {"WATER_LEVEL_GRADIENT_OUTPUT", "OUTPUT_WATER_LEVEL_GRADIENT"}},
      {&OUT_DEF::out_prescor,
       {"PRESSURE_CORRECTION_OUTPUT", "PRES_COR_OUTPUT", "OUTPUT_PRES_COR", "OUTPUT_PRESSURE_CORRECTION"}},
      {&OUT_DEF::out_prescorgrad,
       {"PRESSURE_CORRECTION_GRADIENT_OUTPUT", "PRES_COR_GRAD_OUTPUT", "OUTPUT_PRES_COR_GRAD",
        "OUTPUT_PRESSURE_CORRECTION_GRADIENT"}},
      {&OUT_DEF::out_volres,
       {"VOL_RES_OUTPUT", "VOLUME_RESIDUAL_OUTPUT", "OUTPUT_VOLUME_RESIDUAL", "VOLUME_BALANCE_OUTPUT",
        "OUTPUT_VOLUME_BALANCE"}},
      {&OUT_DEF::out_presres, {"PRESSURE_RESIDUALS_OUTPUT", "OUTPUT_PRESSURE_RESIDUALS"}},
      {&OUT_DEF::out_velres, {"VELOCITY_RESIDUALS_OUTPUT", "OUTPUT_VELOCITY_RESIDUALS"}},
      {&OUT_DEF::out_maxwse, {"MAXIMUM_WATER_LEVEL_OUTPUT"}},
      {&OUT_DEF::out_conc, {"CONC_OUTPUT", "CONCENTRATION_OUTPUT", "OUTPUT_CONC", "OUTPUT_CONCENTRATION"}},
      {&OUT_DEF::out_concfrac, {"CONC_FRAC_OUTPUT", "OUTPUT_CONC_FRAC", "OUTPUT_CONCENCTRATION_FRACTION"}},
      {&OUT_DEF::out_concsusp, {"CONC_SUSP_OUTPUT", "OUTPUT_CONC_SUSP", "OUTPUT_CONCENCTRATION_SUSPENDED"}},
      {&OUT_DEF::out_capac, {"CAPAC_OUTPUT", "CAPACITY_OUTPUT", "OUTPUT_CAPAC", "OUTPUT_CAPACITY"}},
      {&OUT_DEF::out_morph, {"MORPH_OUTPUT", "OUTPUT_MORPH", "OUTPUT_MORPHOLOGY_CHANGE"}},
      {&OUT_DEF::out_fracsusp,
       {"FRAC_SUSP_OUTPUT", "SUSP_FRAC_OUTPUT", "OUTPUT_FRAC_SUSP", "FRACTION_SUSPENDED_OUTPUT"}},
      {&OUT_DEF::out_bedfrac,
       {"BED_FRAC_OUTPUT", "BED_FRACTION_OUTPUT", "OUTPUT_BED_FRAC", "OUTPUT_BED_FRACTION", "SIZE_FRACTION_OUTPUT",
        "OUTPUT_SIZE_FRACTION", "SED_FRAC_OUTPUT", "OUTPUT_SED_FRACTION"}},
      {&OUT_DEF::out_thickness,
       {"THICKNESS_OUTPUT", "OUTPUT_THICKNESS", "LAYER_THICKNESS_OUTPUT", "OUTPUT_LAYER_THICKNESS"}},
      {&OUT_DEF::out_adapttot,
       {"ADAPTATION_COEFFICIENT_TOTAL_OUTPUT", "OUTPUT_ADAPTATION_COEFFICIENT_TOTAL", "ADAPTATION_TOTAL_OUTPUT",
        "OUTPUT_ADAPTATION_TOTAL"}},
      {&OUT_DEF::out_adaptlentot, {"ADAPTATION_LENGTH_TOTAL_OUTPUT", "OUTPUT_ADAPTATION_LENGTH_TOTAL"}},
      {&OUT_DEF::out_adaptlensusp, {"ADAPTATION_LENGTH_SUSPENDED_OUTPUT", "OUTPUT_ADAPTATION_SUSPENDED_TOTAL"}},
      {&OUT_DEF::out_adaptlenbed, {"ADAPTATION_LENGTH_BED_OUTPUT", "OUTPUT_ADAPTATION_BED_TOTAL"}},
      {&OUT_DEF::out_sedcorrtot, {"SEDIMENT_CORRECTION_TOTAL_OUTPUT", "OUTPUT_SEDIMENT_CORRECTION_TOTAL"}},
      {&OUT_DEF::out_sedcorrsusp, {"SEDIMENT_CORRECTION_SUSPENDED_OUTPUT", "OUTPUT_SEDIMENT_CORRECTION_SUSPENDED"}},
      {&OUT_DEF::out_bedloadvel,
       {"BEDLOAD_VELOCITY_OUTPUT", "OUTPUT_BEDLOAD_VELOCITY", "BED_LOAD_VELOCITY_OUTPUT",
        "OUTPUT_BED_LOAD_VELOCITY"}},
      {&OUT_DEF::out_wavediss,
       {"WAVE_DISS_OUTPUT", "WAVE_DISSIP_OUTPUT", "WAVE_BREAK_DISS_OUTPUT", "WAVE_DISSIPATION_OUTPUT"}},
      {&OUT_DEF::out_waverad, {"WAVE_RAD_OUTPUT", "WAVE_STRESS_OUTPUT", "WAVE_RADIATION_STRESS_OUTPUT"}},
      {&OUT_DEF::out_wavebrkindex, {"WAVE_BREAK_INDEX_OUTPUT", "WAVE_BREAKING_INDEX_OUTPUT"}},
      {&OUT_DEF::out_wavefracbrk, {"WAVE_FRAC_BREAK_OUTPUT"}},
      {&OUT_DEF::out_wavedisscoef, {"WAVE_DISSIP_COEF_OUTPUT", "WAVE_DISSIP_COEFF_OUTPUT"}},
      {&OUT_DEF::out_waveorbvel, {"WAVE_BOT_ORB_VEL_OUTPUT", "WAVE_ORB_VEL_OUTPUT"}},
      {&OUT_DEF::out_wavelength, {"WAVE_LENGTH_OUTPUT", "OUTPUT_WAVE_LENGTH"}},
      {&OUT_DEF::out_wavevel,
       {"WAVE_VELOCITY_OUTPUT", "OUTPUT_WAVE_VELOCITY", "WAVE_VEL_OUTPUT", "WAVE_FLUX_VELOCITY_OUTPUT"}},
      {&OUT_DEF::out_wavevelmag,
       {"WAVE_VELOCITY_MAGNITUDE_OUTPUT", "OUTPUT_WAVE_VELOCITY_MAGNITUDE", "WAVE_VEL_MAG_OUTPUT",
        "WAVE_FLUX_VELOCITY_MAG_OUTPUT", "WAVE_FLUX_VEL_MAG_OUTPUT"}},
      {&OUT_DEF::out_rolenergy, {"ROLLER_ENERGY_OUTPUT", "OUTPUT_ROLLER_ENERGY"}},
      {&OUT_DEF::out_rolstress, {"ROLLER_STRESS_OUTPUT", "OUTPUT_ROLLER_STRESS"}},
      {&OUT_DEF::out_roldiss, {"ROLLER_DISSIPATION_OUTPUT", "OUTPUT_ROLLER_DISSIPATION"}},
      {&OUT_DEF::out_windvel, {"OUTPUT_WIND_VELOCITY", "WIND_VELOCITY_OUTPUT"}},
      {&OUT_DEF::out_windmag,
       {"WIND_MAG_OUTPUT", "OUTPUT_WIND_MAG", "WIND_MAGNITUDE_OUTPUT", "OUTPUT_WIND_MAGNITUDE"}},
      {&OUT_DEF::out_windstress, {"WIND_STRESS_OUTPUT", "OUTPUT_WIND_STRESS"}},
      {&OUT_DEF::out_windstressmag, {"WIND_STRESS_MAG_OUTPUT", "OUTPUT_WIND_STRESS_MAG"}},
      {&OUT_DEF::out_atmpres,
       {"ATM_PRESS_OUTPUT", "OUTPUT_ATM_PRESS", "ATM_PRES_OUTPUT", "OUTPUT_ATM_PRES", "OUTPUT_ATMOSPHERIC_PRESSURE"}},
      {&OUT_DEF::out_atmpresgrad,
       {"ATM_PRESS_GRAD_OUTPUT", "OUTPUT_ATM_PRESS_GRAD", "ATM_PRES_GRAD_OUTPUT", "OUTPUT_ATM_PRES_GRAD",
        "OUTPUT_ATMOSPHERIC_PRESSURE_GRADIENT"}},
      {&OUT_DEF::out_meanbedshear, {"MEAN_BED_SHEAR_STRESS_OUTPUT", "OUTPUT_MEAN_BED_SHEAR_STRESS"}},
      {&OUT_DEF::out_normrough,
       {"NORMALIZED_BED_ROUGHNESS_OUTPUT", "NORMALIZED_ROUGHNESS_OUTPUT", "NORM_BED_ROUGH_OUTPUT"}},
      {&OUT_DEF::out_normapprough, {"NORMALIZED_APPARENT_ROUGHNESS_OUTPUT", "NORM_BED_APP_ROUGH_OUTPUT"}},
      {&OUT_DEF::out_roughtot, {"ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::out_roughripple, {"RIPPLE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_RIPPLE_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::out_roughmegaripple, {"MEGARIPPLE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_MEGARIPPLE_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::out_roughdune, {"DUNE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_DUNE_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::out_roughgrain, {"GRAIN_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_GRAIN_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::out_roughtrans, {"TRANSPORT_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_TRANSPORT_ROUGHNESS_HEIGHT"}},
      {&OUT_DEF::write_tecplot, {"GLOBAL_TECPLOT_FILES"}},
      {&OUT_DEF::write_sup, {"GLOBAL_SUPER_FILES", "GLOBAL_SUPER_ASCII"}},
      {&OUT_DEF::write_ascii_input, {"WRITE_ASCII_INPUT_FILES", "OUTPUT_ASCII_INPUT"}},
      {&OUT_DEF::out_wavedetails, {"OUTPUT_WAVE_DETAILS", "WAVE_OUTPUT_DETAILS"}},
      {&OUT_DEF::use_common_solfile, {"USE_COMMON_SOLUTION_FILE"}},
  };
  return cards;
}

// The cards that name the time list of a group.
struct GroupCard {
  // The index of the array the table is used with: outgrp for the list and file cards, savept for
  // the interval cards and obscell for the observation cards. Numbers from one table mean nothing
  // in another.
  int group;
  std::vector<std::string_view> names;
};
const std::vector<GroupCard>& list_cards() {
  // Salinity, temperature and wind have file cards in file_cards() but no row here, so no card of
  // this table sets their time list.
  static const std::vector<GroupCard> cards = {
      {kGrpWse, {"WSE_OUT_TIMES_LIST"}},
      {kGrpVel, {"VEL_OUT_TIMES_LIST"}},
      {kGrpEddy, {"EDDY_OUT_TIMES_LIST", "VISC_OUT_TIMES_LIST", "EDDY_VISCOSITY_OUT_TIMES_LIST"}},
      {kGrpSed, {"SED_OUT_TIMES_LIST"}},
      {kGrpMorph, {"MORPH_OUT_TIMES_LIST"}},
      {kGrpTrans, {"TRANS_OUT_TIMES_LIST"}},
      {kGrpBedcomp, {"BED_OUT_TIMES_LIST", "BEDCOMP_OUT_TIMES_LIST"}},
      {kGrpSedfrac, {"SEDMIX_OUT_TIMES_LIST", "FRAC_OUT_TIMES_LIST"}},
      {kGrpWave, {"WAVE_OUT_TIMES_LIST", "WAVES_OUT_TIMES_LIST"}},
      {kGrpWaveadv, {"WAVE_DETAILS_OUT_TIMES_LIST"}},
      {kGrpFric,
       {"STRESS_OUT_TIMES_LIST", "BED_SHEAR_STRESS_OUT_TIMES_LIST", "ROUGHNESS_OUT_TIMES_LIST", "ROUGH_OUT_TIMES_LIST",
        "ROUGHNESS_STRESS_OUT_TIMES_LIST", "FRICTION_OUT_TIMES_LIST", "FRIC_OUT_TIMES_LIST"}},
  };
  return cards;
}

// The cards that name the file of a group.
const std::vector<GroupCard>& file_cards() {
  // Any name of a row sets the same file entry of its group. When two of them appear in a run, the
  // one read last decides, because OUT_CARDS simply overwrites the entry.
  static const std::vector<GroupCard> cards = {
      {kGrpWse, {"GLOBAL_WATER_LEVEL_OUTPUT", "WSE_OUT_FILE", "WSE_SOL_FILE"}},
      {kGrpVel, {"GLOBAL_VELOCITY_OUTPUT", "VEL_OUT_FILE", "VEL_SOL_FILE"}},
      {kGrpEddy,
       {"GLOBAL_EDDY_VISCOSITY_OUTPUT", "EDDY_VISCOSITY_OUT_FILE", "EDDY_OUT_FILE", "VISC_OUT_FILE",
        "VISC_SOL_FILE"}},
      {kGrpSed, {"SED_OUT_FILE", "SED_SOL_FILE", "SEDIMENT_OUTPUT_FILE"}},
      {kGrpMorph, {"GLOBAL_MORPHOLOGY_OUTPUT", "MORPH_OUT_FILE", "MORPHOLOGY_OUTPUT_FILE"}},
      {kGrpSalt, {"GLOBAL_SALINITY_OUTPUT", "SAL_OUT_FILE", "SALT_OUT_FILE", "SALINITY_OUTPUT_FILE"}},
      {kGrpTemperature, {"GLOBAL_TEMPERATURE_OUTPUT", "HEAT_OUT_FILE", "TEMPERATURE_OUTPUT_FILE"}},
      {kGrpWave,
       {"GLOBAL_WAVES_OUTPUT", "GLOBAL_WAVE_OUTPUT", "WAVE_OUT_FILE", "WAVES_OUT_FILE", "WAVE_SOL_FILE"}},
      {kGrpMet, {"GLOBAL_WIND_OUTPUT", "WIND_OUT_FILE", "WIND_SOL_FILE", "WIND_OUTPUT_FILE"}},
      {kGrpTrans, {"GLOBAL_TRANS_RATE_OUTPUT", "TRANS_OUT_FILE", "TRANSPORT_OUTPUT_FILE"}},
      {kGrpBedcomp, {"BED_OUT_FILE", "BED_SOL_FILE", "BEDCOMP_OUT_FILE", "BEDCOMP_SOL_FILE"}},
      {kGrpSedfrac, {"SEDMIX_OUT_FILE"}},
      {kGrpWaveadv, {"WAVEADV_OUT_FILE", "WAVEADV_OUTPUT_FILE"}},
      {kGrpFric, {"BED_SHEAR_STRESS_OUT_FILE", "SHEAR_OUT_FILE", "ROUGHNESS_OUT_FILE", "ROUGHNESS_OUTPUT_FILE"}},
  };
  return cards;
}

// Save-point interval cards: group and names.
const std::vector<GroupCard>& interval_cards() {
  // The numbers must agree with the order of default_save_point_groups and with the group numbers
  // SAVEPT_ADD derives from its words: 1 hydro, 2 sediment, 3 salinity, 4 waves, 5 morphology.
  // Changing one of the three alone would give an interval to the wrong group.
  static const std::vector<GroupCard> cards = {
      {1, {"HYDRO_OUTPUT_INTERVAL", "FLOW_OUTPUT_INTERVAL"}},
      {2, {"SEDIMENT_OUTPUT_INTERVAL"}},
      {3, {"SALINITY_OUTPUT_INTERVAL", "SALT_OUTPUT_INTERVAL"}},
      {4, {"WAVE_OUTPUT_INTERVAL", "WAVES_OUTPUT_INTERVAL"}},
      {5, {"MORPHOLOGY_OUTPUT_INTERVAL", "MORPH_OUTPUT_INTERVAL"}},
  };
  return cards;
}

// Observation-cell block cards and increment cards: list and names.
const std::vector<GroupCard>& obs_block_cards() {
  // The numbers run from 1 to 4 and select both the obscell entry and, less one, the name and
  // variables in start_obs_list. The increment cards below use the same numbering.
  static const std::vector<GroupCard> cards = {
      {1, {"ELEV_OBS_CELLS_BEGIN", "HYDRO_OBS_CELLS_BEGIN", "TIME_SERIES_OBS_CELLS_BEGIN"}},
      {2, {"FLOW_OBS_CELLS_BEGIN"}},
      {3, {"Q_TRANS_OBS_CELLS_BEGIN"}},
      {4, {"BED_OBS_CELLS_BEGIN"}},
  };
  return cards;
}
const std::vector<GroupCard>& obs_increment_cards() {
  // These cards set only the increment. start_obs_list leaves that field alone, so an increment
  // card may stand before or after the block of its list.
  static const std::vector<GroupCard> cards = {
      {1, {"TIME_SERIES_INCREMENT"}},
      {2, {"FLOW_RATE_INCREMENT"}},
      {3, {"Q_TRANS_RATE_INCREMENT"}},
      {4, {"BED_COMPOSITION_INCREMENT"}},
  };
  return cards;
}

// Cards accepted without effect.
bool is_inert_card(std::string_view card) {
  // The end cards must be listed because READ_OBS_CELLS does not consume them in every case: after
  // a cell 0 it steps back so that the end card is read again as a card, and after 1000 cells it
  // stops before reaching one. Without these names such a line would be reported to the caller as
  // not handled here.
  return card_is(card, {"ELEV_OBS_CELLS_END", "END", "FLOW_OBS_CELLS_END", "Q_TRANS_OBS_CELLS_END",
                        "BED_OBS_CELLS_END", "GLBL_CONC_CAPAC_OUTPUT", "GLBL_CONCENTRATION_OUTPUT",
                        "U_TIME_SERIES_OUTPUT", "V_TIME_SERIES_OUTPUT", "ETA_TIME_SERIES_OUTPUT",
                        "X_FLOW_RATE_OUTPUT", "Y_FLOW_RATE_OUTPUT", "QX_TRANS_RATE_OUTPUT", "QY_TRANS_RATE_OUTPUT"});
}

// The save-point groups and their variables (name, units, kind).
struct SavePointVar {
  const char* name;
  const char* units;
  int kind;
};
// Rebuilds all five groups from scratch, so points, intervals and on-marks stored earlier are
// lost. It therefore has to run before the first save-point or interval card, which its call from
// OUT_DEFAULT provides for.
void default_save_point_groups(OUT_DEF& out) {
  static const std::vector<std::pair<const char*, std::vector<SavePointVar>>> groups = {
      {"HYDRO", {{"eta", "m", 1}, {"uv", "m/sec", 2}, {"flux", "m^2/sec", 2}, {"totdep", "m", 1}}},
      {"SEDIMENT",
       {{"susp_conc", "kg/m^3", 1}, {"trans", "kg/m/sec", 2}, {"susp_epsv", "m^2/sec", 1}, {"susp_beta", "-", 1}}},
      {"SALINITY", {{"salt", "ppt", 1}}},
      {"WAVES", {{"height", "m", 1}, {"period", "sec", 1}, {"hgt-vec", "m", 2}, {"diss", "N/m/s", 1}}},
      {"Morhology", {{"depth", "m", 1}, {"morph", "m", 1}}},  // the name the save-point files carry
  };
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Groups are numbered from 1 while the table starts at 0: table row 0, HYDRO, goes to
    // savept[1] and row 4 to savept[5]. savept must hold at least six entries, and entry 0 is not
    // touched here.
    SAVE_PT_GROUP& s = out.savept[g + 1];
    // Assigning a fresh object empties the vectors first; without it a second call would append
    // the variables again and nvar would no longer match their number.
    s = SAVE_PT_GROUP{};
    s.name = groups[g].first;
    s.nvar = static_cast<int>(groups[g].second.size());
    for (const auto& v : groups[g].second) {
      // vars, units and kinds are parallel vectors: entry i of each describes the same variable,
      // and nvar is their common length. For HYDRO that is 4, with flux, m^2/sec and 2 at index 2.
      s.vars.emplace_back(v.name);
      s.units.emplace_back(v.units);
      s.kinds.push_back(v.kind);
    }
  }
}

// The observation-cell lists and the variables their blocks give them.
void start_obs_list(OUT_DEF& out, int k) {
  static const char* names[] = {"Time_Series", "Flow_Rate", "Transport", "Bed_Composition"};
  static const std::vector<std::vector<const char*>> vars = {
      {"u", "v", "eta", "velpro"}, {"Qx", "Qy"}, {"Csus", "qtx", "qty", "sal", "Csuspro"}, {"bed"}};
  OBS_CELL_TYPE& o = out.obscell[k];
  o.name = names[k - 1];
  o.on = true;
  // assign replaces the old contents, so a repeated block card does not double the variables. For
  // k = 2 the list becomes Qx and Qy and nvar is 2.
  o.vars.assign(vars[k - 1].begin(), vars[k - 1].end());
  o.nvar = static_cast<int>(o.vars.size());
}

// The cell lines of an observation block: pairs of a cell id and a name, at
// most 1000; the first line that is not such a pair (the end card) ends the
// block.  A cell id of 0 names no cell: it stops the run (it would end the
// block there and leave the lines after it to be read as cards); other ids
// that name no active cell stop the observation-cell set-up.
void READ_OBS_CELLS(Model& m, CardStream& cs, int k, std::string_view card) {
  OBS_CELL_TYPE& o = m.out.obscell[k];
  // The pairs are gathered locally and appended to the list only at the end of the block, so the
  // two vectors reach the model together and with equal lengths.
  std::vector<int> ids;
  std::vector<std::string> names;
  // A line that begins with a number is a cell line; a card name never does.
  auto first_is_number = [](const std::string& line) {
    double v = 0.0;
    return parse_fortran_real(first_token(line), v);
  };
  // The bound counts cell lines of one block. When a block has exactly 1000 of them the loop ends
  // without reading its end card, which then comes back to OUT_CARDS and is accepted by
  // is_inert_card.
  for (int n = 0; n < 1000; ++n) {
    std::string line;
    if (!cs.read_line(line)) break;
    ListReader r(line);
    int id = 0;
    std::string name;
    // Read apart from id and as a long, because the test for cell 0 must also work on a line that
    // holds only the number and no name.
    long first = -1;
    const bool end_cell = parse_fortran_int(first_token(line), first) && first == 0;  // with a name or without
    // A line is kept only when both the id and the name can be read. Cell 0 is let past this test
    // to be handled below, since it may stand without a name. A blank line is tested for
    // explicitly and ends the block.
    if (!end_cell && (!(ListReader::succeeded(r.read(id)) && ListReader::succeeded(r.read(name, 37))) ||
                      trim(line).empty())) {
      // Two kinds of line arrive here. One that begins with a word is taken as the end of the
      // block and passes quietly; one that begins with a number was meant as a cell, so it is
      // reported instead of cutting the list short unnoticed.
      if (first_is_number(line)) {
        long whole = 0;
        const std::string first = first_token(line);
        // Chooses the wording of the message. For the line "12" the token is a whole number in the
        // range of a 32-bit int, so the name is what is missing; for "12.5 A" the integer parse
        // fails and the number itself is reported.
        const bool cell = parse_fortran_int(first, whole) && whole >= 0 && whole <= 2147483647L;
        DIAG_PRINT_ERROR(m,
                         "Invalid observation cell in the block of card " + std::string(card) + ": " + first +
                             (cell ? " has no name (a cell line gives the cell number and a name)"
                                   : " is not a cell number (a whole number from 1)"),
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()) + ": " +
                             std::string(rtrim(line)));
      }
      break;
    }
    if (end_cell) {
      // Cell 0 ends the block.  Cell lines after it are not read.
      const int at = cs.line_number();
      int passed = 0;
      // Passes over the remaining cell lines so that the card reader does not meet them as cards.
      // The first blank or non-numeric line is given back with backspace, because it may be the
      // end card or another card; at the end of the file there is nothing to give back.
      while (cs.read_line(line)) {
        if (trim(line).empty() || !first_is_number(line)) {
          cs.backspace();
          break;
        }
        ++passed;
      }
      if (passed > 0) {
        DIAG_PRINT_WARNING(m, "Cell 0 ends the observation cells of card " + std::string(card) + ":",
                           "  File: " + cs.path() + ", line " + std::to_string(at),
                           "  The " + std::to_string(passed) + " cell line(s) after it, lines " +
                               std::to_string(at + 1) + " to " + std::to_string(at + passed) + ", are not read.");
      }
      break;
    }
    ids.push_back(id);
    names.push_back(name);
  }
  // An empty block changes neither the cells nor write_obscells. The list itself has already been
  // turned on by start_obs_list, which OUT_CARDS calls first.
  if (ids.empty()) return;
  // A second block of the same kind adds its cells to the first one's.
  o.cells.insert(o.cells.end(), ids.begin(), ids.end());
  o.names.insert(o.names.end(), names.begin(), names.end());
  // Taken from the whole vector and not from this block alone, so after blocks of 3 and 2 cells it
  // is 5.
  o.ncells = static_cast<int>(o.cells.size());
  m.out.write_obscells = true;
}

// Adds a save point to every group named by the words (exact names; another
// word is passed over with a warning naming the card's file and line: the
// point would miss the series it was meant for without a word).
void SAVEPT_ADD(Model& m, const std::string& name, int id, float x, float y, const std::vector<std::string>& words,
                const std::string& where) {
  auto& out = m.out;
  // Each recognised word stores its own copy of the point in that group, so a point given with
  // HYDRO and WAVE appears in groups 1 and 4. With no words nothing is stored and write_savepts
  // keeps its value.
  for (const auto& w : words) {
    int g = 0;
    if (w == "HYDRO" || w == "FLOW") g = 1;
    else if (w == "SEDIMENT" || w == "SED") g = 2;
    else if (w == "SALINITY" || w == "SAL" || w == "SALT") g = 3;
    else if (w == "WAVE" || w == "WAVES") g = 4;
    else if (w == "MORPH" || w == "MORPHOLOGY") g = 5;
    if (g == 0) {
      // A word of blanks only is skipped without the warning, as it names nothing that could have
      // been meant as a group.
      if (!trim(w).empty())
        DIAG_PRINT_WARNING(m, "Unknown save-point group " + std::string(trim(w)) + " of the point " + std::string(trim(name)) +
                                  ": it is passed over",
                           where,
                           "  The groups are HYDRO or FLOW, SEDIMENT or SED, SALINITY, SAL or SALT, WAVE or WAVES, "
                           "MORPH or MORPHOLOGY (upper case).");
      continue;
    }
    SAVE_PT_GROUP& s = out.savept[g];
    std::string quoted = "\"" + std::string(rtrim(name)) + "\"";
    if (quoted.size() > 37) quoted.resize(37);
    // names, ids, x and y grow together, one entry per point, and npts counts them. Code that adds
    // or removes a point must change all of them, or the indices of one group no longer describe
    // the same point.
    s.names.push_back(quoted);
    s.ids.push_back(id);
    s.x.push_back(x);
    s.y.push_back(y);
    s.npts += 1;
    s.on = true;
    // The limit holds for each group separately and is tested after the point has been added: with
    // maxsavepts at 1000, the 1000th point passes and the 1001st raises the error.
    if (s.npts > out.maxsavepts)
      DIAG_PRINT_ERROR(m, "Number of Save Points exceeds the present limit of " + std::to_string(out.maxsavepts));
    out.write_savepts = true;
  }
}

// The one-line save point: name, cell id, x, y and up to five group words.
void save_point_line(Model& m, CardStream& cs) {
  // The card's line has already been read by the time this is called. Stepping back and reading it
  // again gives the whole line, from which the name and numbers can be taken in order.
  cs.backspace();
  std::string line;
  cs.read_line(line);
  // Only the first 120 characters count; group words beyond them are not seen.
  if (line.size() > 120) line.resize(120);
  ListReader r(line);
  std::string card, name;
  int id = 0;
  float x = 0.0f, y = 0.0f;
  // Steps over the card name itself so that the next item is the point's name.
  r.read(card);
  if (!(ListReader::succeeded(r.read(name, 37)) && ListReader::succeeded(r.read(id)) &&
        ListReader::succeeded(r.read(x)) && ListReader::succeeded(r.read(y)))) {
    DIAG_PRINT_ERROR(m, "A save point needs a name, a cell id and its x and y coordinates: " + cs.path(),
                     "  Line " + std::to_string(cs.line_number()) + ": " + std::string(rtrim(line)));
  }
  std::vector<std::string> words;
  // The group words are optional, so the first failed read just ends the list. A sixth word is not
  // looked at.
  for (int k = 0; k < 5; ++k) {
    std::string w;
    if (r.read(w, 37) != ReadStatus::ok) break;
    words.push_back(w);
  }
  SAVEPT_ADD(m, name, id, x, y, words, "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
}

// A save-point block: NAME/LABEL, CELL, COORDINATES and GROUPS lines up to its
// end line, at most ten lines (comment lines aside).  A block left without
// its end line stops the run: read on, it would swallow the cards after it.
void SAVEPT_BLOCK(Model& m, CardStream& cs) {
  // Remembered before further lines are read, so that the messages can point to the start of the
  // block, which is where a missing end line is easiest to look for.
  const int first_line = cs.line_number();
  std::string name;
  int id = 0;
  float x = 0.0f, y = 0.0f;
  bool have_xy = false, ended = false;
  std::vector<std::string> words;
  auto unended = [&](const std::string& what) {
    DIAG_PRINT_ERROR(m, "A save point block has no SAVE_POINT_END line: " + cs.path(),
                     "  Block starting on line " + std::to_string(first_line), "  " + what);
  };
  // n is advanced inside the loop, after comment lines and lines that yield no word have been
  // passed over, so these do not use up the ten lines. The end line does count: NAME, CELL,
  // COORDINATES, GROUPS and the end line make n equal to 5.
  for (int n = 0; n < 10 && !ended;) {
    std::string line;
    if (!cs.read_line(line)) unended("The file ends inside the block.");
    ListReader r(line);
    std::string word;
    if (!ListReader::succeeded(r.read(word, 37))) continue;
    if (!word.empty() && (word[0] == '!' || word[0] == '#')) continue;
    ++n;
    // The lines may come in any order. A repeated NAME, CELL or COORDINATES line replaces the
    // earlier value, while a repeated GROUPS line adds its words to those already gathered.
    if (word == "NAME" || word == "LABEL") {
      r.read(name, 34);
    } else if (word == "CELL") {
      if (!ListReader::succeeded(r.read(id))) card_read_error(m, cs, r.last_item());
    } else if (word == "COORDINATES") {
      if (!(ListReader::succeeded(r.read(x)) && ListReader::succeeded(r.read(y)))) card_read_error(m, cs, r.last_item());
      have_xy = true;
    } else if (word == "GROUPS") {
      std::string text;
      // The groups are taken as a single list item of up to 100 characters and then split by a
      // second reader, unlike the one-line form, where each word is an item of its own.
      r.read(text, 100);
      ListReader g(text);
      for (int k = 0; k < 5; ++k) {
        std::string w;
        if (g.read(w, 37) != ReadStatus::ok) break;
        words.push_back(w);
      }
    } else if (word == "SAVE_POINT_END" || word == "SAVEPOINT_END" || word == "END") {
      ended = true;
    } else if ((word.size() > 6 && word.compare(word.size() - 6, 6, "_BEGIN") == 0) || word == "END_PARAMETERS") {
      unended("Line " + std::to_string(cs.line_number()) + " starts " + word + " before the block has ended.");
    } else {
      // An unknown word is recorded and the block goes on; the line still counts as one of the
      // ten.
      ADDUNKNOWNCARD2LIST(m, cs, word, "SAVE_POINT_BEGIN");
    }
  }
  if (!ended) unended("Its ten lines hold no end line (line " + std::to_string(cs.line_number()) + ").");
  // Only the coordinates are compulsory. Without a CELL line the id stays 0, and without a NAME
  // line the name stays empty; 0, 0 for the position could not be told from a real point, hence
  // the separate have_xy mark.
  if (!have_xy) {
    DIAG_PRINT_ERROR(m, "A save point block gives no COORDINATES line: " + cs.path(),
                     "  Block starting on line " + std::to_string(first_line));
  }
  SAVEPT_ADD(m, name, id, x, y, words,
             "  File: " + cs.path() + ", save point block starting on line " + std::to_string(first_line));
}

// TIME_SERIES_k: a count and that many times in hours, kept as written; the
// times may continue on the following lines.
void read_time_series(Model& m, CardStream& cs, int k) {
  std::string text;
  cs.backspace();
  const int line_no = cs.line_number() + 1;
  cs.read_line(text);
  // The line was read only to quote it in messages. It is given back so that the run-on reader
  // below starts again from the card's own line.
  cs.backspace();
  const std::string where = "  " + cs.path() + ", line " + std::to_string(line_no) + ": " + std::string(rtrim(text));
  // The count stands on the card's line; the times may run on.
  ListReader r = cs.run_on_reader(2);
  std::string card;
  int n = 0;
  r.read(card);
  const ReadStatus st = r.read(n);
  if (!ListReader::succeeded(st)) card_read_error(m, cs, st == ReadStatus::error ? r.last_item() : "");
  // The range is tested before the count is used as a size. A negative n converted to size_t would
  // ask for an enormous vector.
  if (n < 0 || n > kMaxOutputTimes) {
    DIAG_PRINT_ERROR(m, "Invalid number of output times on card " + card + ": " + std::to_string(n),
                     where, "  A time series holds 0 to " + std::to_string(kMaxOutputTimes) + " times.");
  }
  TLIST_TYPE& t = m.out.tlist[k];
  // Replaces what an earlier card for the same series stored, so the last one counts. A count of 0
  // is accepted and leaves the series empty.
  t.times.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    // Only a plain ok is accepted here, not the wider test used for the count, so each of the n
    // entries must carry an actual value and none is left at the 0.0 it was filled with.
    if (r.read(t.times[i]) != ReadStatus::ok) {
      DIAG_PRINT_ERROR(m, "Card " + card + " gives fewer output times than its count " + std::to_string(n),
                       where);
    }
  }
  t.ntimes = n;
  // The output steps take a group's times in rising order: a time after a
  // later one is written in its place (the set-up sorts each group's copy).
  for (int i = 1; i < n; ++i) {
    // Equal neighbours pass without a warning. For the times 0, 6, 3, 12 the test first fails at
    // 3, the message reads 3 after 6, and the loop stops, so one card gives at most one warning.
    // The stored times are not reordered here.
    if (t.times[i] >= t.times[i - 1]) continue;
    DIAG_PRINT_WARNING(m, "The times of card " + card + " do not rise: " + in_number_text(t.times[i]) + " after " +
                              in_number_text(t.times[i - 1]) + " hrs",
                       where, "  The output is written at the times in rising order.");
    break;
  }
}

}  // namespace

// Sets the output settings before any card is read, since the cards only change what they name.
// m.run.flowpath must already be set, because the output path starts as a copy of it.
void OUT_DEFAULT(Model& m) {
  auto& out = m.out;
  out.write_obscells = false;
  out.write_savepts = false;
  out.write_kova = true;
  out.write_sup = false;
  out.write_tecplot = false;
  out.write_ascii_input = false;
  out.use_common_solfile = false;
  out.kova_compress = 0;
  // Clears every flag of the table, including the format switches that stand in it. The datasets
  // that are on by default must therefore be set after this loop; set before it they would be
  // lost.
  for (const auto& c : switch_cards()) out.*(c.flag) = false;
  out.write_tecplot = false;
  out.out_velmag = true;
  out.out_conc = true;
  out.out_capac = true;
  out.out_morph = true;
  // This flag has no row in switch_cards(), so the loop does not reach it and it is cleared by
  // itself.
  out.out_manning = false;
  out.simlabel = "Simulation";
  out.outpath = std::string(rtrim(m.run.flowpath));
  out.maxsavepts = 1000;
  default_save_point_groups(out);
}

// Handles one card whose name has just been read and whose value is still to be taken from cs. It
// returns true when the name belongs here, even if its value was refused or ignored, and false
// without having read anything, so that the caller can try the card elsewhere.
bool OUT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& out = m.out;
  int ierr = 0;
  // The tables are searched before the single names below, and the first match ends the search. A
  // name entered in two tables would act only through the earlier one.
  for (const auto& c : switch_cards()) {
    if (name_in(card, c.names)) {
      CARD_BOOLEAN(m, cs, out.*(c.flag), ierr);
      return true;
    }
  }
  for (const auto& c : list_cards()) {
    if (name_in(card, c.names)) {
      out.outgrp[c.group].tlistno = out_time_list_number(m, cs, card);
      return true;
    }
  }
  for (const auto& c : file_cards()) {
    if (name_in(card, c.names)) {
      out.outgrp[c.group].file = card_name(m, cs, 200);
      // Marks that the name came from a card and is no longer the default one. File and mark
      // belong together and must be changed together.
      out.outgrp[c.group].defname = false;
      return true;
    }
  }
  for (const auto& c : interval_cards()) {
    if (name_in(card, c.names)) {
      float& interval = out.savept[c.group].interval;
      CARD_SCALAR(m, cs, "hrs", "sec", interval, ierr);
      // Written as a negated comparison so that a value that is not a number is refused too: every
      // comparison with NaN is false, and a test for interval < 0 would let it through.
      if (!(interval >= 0.0f)) {
        card_value_error(m, cs, card,
                         "The interval must not be negative (0, or any value below the time step, gives a row at "
                         "every step).");
      }
      return true;
    }
  }
  for (const auto& c : obs_block_cards()) {
    if (name_in(card, c.names)) {
      // The list is set up before its lines are read, since READ_OBS_CELLS fills in only the
      // cells, their names and their count.
      start_obs_list(out, c.group);
      READ_OBS_CELLS(m, cs, c.group, card);
      return true;
    }
  }
  for (const auto& c : obs_increment_cards()) {
    if (name_in(card, c.names)) {
      float& inc = out.obscell[c.group].increment;
      card_read_required(m, cs, inc);
      // The same negated form as for the intervals, again to catch NaN along with negative values.
      if (!(inc >= 0.0f)) {
        card_value_error(m, cs, card,
                         "The increment must not be negative (0 s, or any value below the time step, gives a row "
                         "at every step).");
      }
      // Zero is valid but can produce very large files, so the run says what it leads to instead
      // of refusing it.
      if (inc == 0.0f) {
        DIAG_PRINT_MESSAGE(m, "Card " + std::string(card) + " 0 (" + cs.path() + ", line " +
                                  std::to_string(cs.line_number()) + "): a row at every time step.");
      }
      return true;
    }
  }
  // Answering true keeps these names from being treated as unknown; any value on their line is
  // left unread.
  if (is_inert_card(card)) return true;

  if (card == "SIMULATION_LABEL") {
    std::string label = out.simlabel;
    card_read_required(m, cs, label);
    out.simlabel = label.substr(0, 100);
  } else if (card == "OUTPUT_PATH") {
    out.outpath = card_name(m, cs, 200);
  } else if (card.size() == 13 && card.substr(0, 12) == "TIME_SERIES_" && card[12] >= '1' && card[12] <= '4') {
    read_time_series(m, cs, card[12] - '0');
  } else if (card.size() == 11 && card.substr(0, 10) == "TIME_LIST_" && card[10] >= '1' && card[10] <= '4') {
    READ_TIME_LIST(m, cs, card[10] - '0');
  } else if (card == "KOVA_COMPRESSION") {
    // CARD_BOOLEAN fills a bool while the setting is an int, so the value passes through a local
    // that starts from the present setting.
    bool on = out.kova_compress != 0;
    CARD_BOOLEAN(m, cs, on, ierr);
    out.kova_compress = on ? 1 : 0;
  } else if (card == "ELAPSED_TIME_INTERVAL") {
    CARD_SCALAR(m, cs, "sec", "sec", m.com.elapsedint, ierr);
  } else if (card_is(card, {"OUTPUT_GLOBAL_KOVA", "GLOBAL_KOVA", "GLOBAL_KOVA_OUTPUT"})) {
    // OFF hands the global output to the DEK ASCII files.
    bool on = out.write_kova;
    CARD_BOOLEAN(m, cs, on, ierr);
    // Both formats change together, and only when the value was read without error, so a bad value
    // leaves the earlier choice standing. As write_sup is overwritten too, a GLOBAL_SUPER_FILES
    // card takes effect beside this one only if it comes later.
    if (ierr == 0) {
      out.write_kova = on;
      out.write_sup = !on;
    }
  } else if (card == "WRITE_ASCII_OUTPUT_FILES") {
    // The card takes no value: its presence alone makes the choice. The format cards overwrite one
    // another, so the last one read decides.
    out.write_kova = false;
    out.write_sup = true;
  } else if (card == "OUTPUT_FILE_TYPE") {
    std::string word;
    card_read_required(m, cs, word);
    // The value is compared in upper case and by its beginning only, so ascii and ASCII_FILES both
    // choose the ASCII files.
    const std::string up = TOUPPER(word.substr(0, 120));
    if (up.rfind("KOVA", 0) == 0) {
      out.write_kova = true;
      out.write_sup = false;
    } else if (up.rfind("ASCII", 0) == 0) {
      out.write_kova = false;
      out.write_sup = true;
    } else if (up.rfind("BOTH", 0) == 0) {
      out.write_kova = true;
      out.write_sup = true;
    } else {
      // Both flags are set outright, so an unrecognised word also undoes a choice made by an
      // earlier format card.
      out.write_kova = true;
      out.write_sup = false;
      DIAG_PRINT_WARNING(m, "Unrecognized value for card, OUTPUT_FILE_TYPE", "Defaulting to KOVA");
    }
  } else if (card == "SAVE_POINT_LABEL") {
    std::string label;
    card_read_required(m, cs, label);
    // Labels longer than 100 characters are cut without a message, as for the simulation label.
    out.savept_label = label.substr(0, 100);
  } else if (card == "SAVE_POINT_BEGIN") {
    SAVEPT_BLOCK(m, cs);
  } else if (card == "SAVE_POINT") {
    save_point_line(m, cs);
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
