// Coupling cards: the steering interval, the flow-to-wave methods, the
// extrapolation distances, the smoothing passes and the wave datasets of
// mode 4.  They are read once, early, by the command-line step.
#include <algorithm>
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "input/card_parsers.h"
#include "steering/steering.h"
#include "utilities/text_tools.h"

namespace zeb {

// Must run before STEERING_CARDS, which changes only the settings its cards name. The mode starts
// as 3 but with the waves off, so the mode alone does not say that a wave run was asked for.
void STEERING_DEFAULT(Model& m) {
  auto& run = m.run;
  run.runmode = 3;
  run.waveon = false;
  run.flowon = false;
  run.nsteer = 0;
  // Lies outside the range a card may set, so it cannot be mistaken for a given interval.
  run.dtsteer = -1.0f;
  run.tempwaveinterp = true;
  run.wavewlmethod = 3;
  run.wavevelmethod = 1;
  run.wavezbmethod = 1;
  run.extrapdist_flwav = 0.0f;
  // The automatic distance is the default although the distance beside it is 0: only a card that
  // gives 0 leads to mode 0.
  run.extrapmode_flwav = 2;
  run.extrapdist_wavfl = 0.0f;
  run.extrapmode_wavfl = 2;
  run.nsmooth_stress = 1;
  run.nsmooth_brk = 3;
  run.nsmooth_diss = 3;
  run.nsmooth_per = 4;
  run.brkdissmin = 0.001f;
  run.flowpath.clear();
  run.wavepath.clear();
  run.wavename.clear();
  run.wavesimfile.clear();
  run.wavdatafile.clear();
  run.wavedsetpath_height.clear();
  run.wavedsetpath_period.clear();
  run.wavedsetpath_dir.clear();
  run.wavedsetpath_diss.clear();
  run.wavedsetpath_rstress.clear();
  for (std::string* f : {&run.wavedsetfile_height, &run.wavedsetfile_period, &run.wavedsetfile_dir,
                         &run.wavedsetfile_diss, &run.wavedsetfile_rstress})
    f->clear();
}

namespace {

// Reads the card line again: the card name and one word of up to 100 characters.
std::string read_word(CardStream& cs, std::size_t maxlen = 100) {
  std::string word;
  card_read(cs, word);
  if (word.size() > maxlen) word.resize(maxlen);
  return word;
}

int read_int(Model& m, CardStream& cs, int current) {
  int v = current;
  card_read_required(m, cs, v);
  return v;
}

// The file and path are kept per card, while wavdatafile is shared and ends up with the file of
// the last dataset card read.
void read_dataset(Model& m, CardStream& cs, std::string_view card, std::string& file_of_card, std::string& path) {
  std::string file, dset;
  card_read(cs, as_name(file), as_name(dset));
  // Without a path the card would turn the dataset forcing on and read nothing.
  if (trim(dset).empty())
    card_value_error(m, cs, card, "Missing Card Value: the card gives a file name and the path of the dataset in it.");
  m.run.wavdatafile = file;
  file_of_card = file;
  path = dset;
  m.run.runmode = 4;
  m.run.waveon = true;
}

// A negative distance asks for the automatic one, 0 for none, and a positive one is used as given:
// -1 gives 2, 0 gives 0 and 25 gives 1.
int extrap_mode(float d) { return d < 0.0f ? 2 : (d == 0.0f ? 0 : 1); }

}  // namespace

std::string steering_interval_problem(float seconds) {
  constexpr float kYear = 8760.0f * 3600.0f;
  // Written as a test for being inside the range, so that NaN, which fails every comparison, is
  // refused too. Both ends are allowed: 0 and 31536000 s pass, while -3600 s is reported as -1
  // hrs.
  if (seconds >= 0.0f && seconds <= kYear) return {};
  return "The steering interval must lie within 0 (a wave run at every flow step) and 8760 hrs (a year); it is " +
         in_number_text(seconds / 3600.0) + " hrs.";
}

// Each card writes straight into the run settings, so a repeated card overrides the earlier one.
// The simulation file card sets mode 3 and the dataset cards set mode 4: whichever comes last
// decides.
void STEERING_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& run = m.run;
  int ierr = 0;
  if (card_is(card, {"ZEB-WAVE_SIM_FILE", "ZEB_WAVE_SIM_FILE", "ZEBWAVE_SIM_FILE", "WAVE_SIM_FILE"})) {
    std::string file, dir, name, ext;
    card_read(cs, as_name(file, 200));
    FILEPARTS(file, dir, name, ext);
    run.wavepath = dir;
    run.wavename = name;
    // The extension on the card is dropped, and the simulation file is taken to end in .sim.
    run.wavesimfile = name + ".sim";
    run.waveon = true;
    run.runmode = 3;
  } else if (card_is(card, {"STEERING_INTERVAL", "ZEB-STEERING_INTERVAL"})) {
    // Read into a copy so that the range check comes before the setting changes; the value is in
    // seconds by then, 3 hrs being 10800.
    float v = run.dtsteer;
    CARD_SCALAR(m, cs, "hrs", "sec", v, ierr);
    if (const std::string why = steering_interval_problem(v); !why.empty()) card_value_error(m, cs, card, why);
    run.dtsteer = v;
    run.waveon = true;
  } else if (card == "TEMPORAL_WAVE_INTERPOLATION") {
    CARD_BOOLEAN(m, cs, run.tempwaveinterp, ierr);
  } else if (card_is(card, {"WAVE_WATER_LEVEL", "FLOW-TO-WAVE_WATER_LEVEL", "FLOW_TO_WAVE_WATER_LEVEL",
                              "FLOW-TO-WAVE_WATER_ELEVATION", "FLOW_TO_WAVE_WATER_ELEVATION"})) {
    std::string w = read_word(cs);
    char c1 = w.empty() ? ' ' : w[0];
    // The first character decides, and the digits are not the method numbers: 1 gives method 0,
    // while 2 and 3 give 2 and 3. Failing that, an underscore as sixth character gives 3, so
    // TIDAL_PLUS gives 3 and TIDAL gives 2. The length is tested first because a shorter word has
    // no such character.
    if (c1 == '1' || c1 == 'N' || c1 == 'n') run.wavewlmethod = 0;
    else if (c1 == 'L') run.wavewlmethod = 1;
    else if (c1 == '3') run.wavewlmethod = 3;
    else if (w.size() >= 6 && w[5] == '_') run.wavewlmethod = 3;
    else run.wavewlmethod = 2;
  } else if (card_is(card, {"WAVE_CURRENT_VELOCITY", "FLOW-TO-WAVE_CURRENT_VELOCITY",
                              "FLOW_TO_WAVE_CURRENT_VELOCITY"})) {
    std::string w = read_word(cs);
    char c1 = w.empty() ? ' ' : w[0];
    // Any other word, an empty one included, turns the current on.
    run.wavevelmethod = (c1 == '1' || c1 == 'N' || c1 == 'n') ? 0 : 1;
  } else if (card_is(card, {"WAVE_BED_ELEVATION", "FLOW-TO-WAVE_BED_ELEVATION", "FLOW_TO_WAVE_BED_ELEVATION",
                              "WAVE_WATER_DEPTH", "FLOW-TO-WAVE_WATER_DEPTH", "FLOW_TO_WAVE_WATER_DEPTH",
                              "FLOW_TO_WAVE_DEPTH"})) {
    std::string w = read_word(cs);
    char c1 = w.empty() ? ' ' : w[0];
    // Here the digit is the method number, and an unknown word leaves the setting as it was.
    // STEER_INIT still sets it to 0 when the bed cannot change.
    if (c1 == '0' || c1 == 'N' || c1 == 'n') run.wavezbmethod = 0;
    else if (c1 == '1' || c1 == 'L' || c1 == 'l') run.wavezbmethod = 1;
    else if (c1 == '2' || c1 == 'C' || c1 == 'c') run.wavezbmethod = 2;
    else if (c1 == '3' || c1 == 'I' || c1 == 'i') run.wavezbmethod = 3;
  } else if (card_is(card, {"FLOW_EXTRAPOLATION_DISTANCE", "FLOW_TO_WAVE_EXTRAPOLATION_DISTANCE",
                              "FLOW-TO-WAVE_EXTRAPOLATION_DISTANCE"})) {
    CARD_SCALAR(m, cs, "m", "m", run.extrapdist_flwav, ierr);
    run.extrapmode_flwav = extrap_mode(run.extrapdist_flwav);
  } else if (card_is(card, {"WAVE_EXTRAPOLATION_DISTANCE", "WAVE_TO_FLOW_EXTRAPOLATION_DISTANCE",
                              "WAVE-TO-FLOW_EXTRAPOLATION_DISTANCE"})) {
    CARD_SCALAR(m, cs, "m", "m", run.extrapdist_wavfl, ierr);
    // The mode has to follow the distance: wave_check_grid_overlap ignores the distance while the
    // mode is 2, so a card of 25 m would otherwise have no effect there.
    run.extrapmode_wavfl = extrap_mode(run.extrapdist_wavfl);
  } else if (card == "WAVE_RSTRESS_DATASET") {
    read_dataset(m, cs, card, run.wavedsetfile_rstress, run.wavedsetpath_rstress);
  } else if (card == "WAVE_HEIGHT_DATASET") {
    read_dataset(m, cs, card, run.wavedsetfile_height, run.wavedsetpath_height);
  } else if (card == "WAVE_PERIOD_DATASET") {
    read_dataset(m, cs, card, run.wavedsetfile_period, run.wavedsetpath_period);
  } else if (card == "WAVE_DIRECTION_DATASET") {
    read_dataset(m, cs, card, run.wavedsetfile_dir, run.wavedsetpath_dir);
  } else if (card == "WAVE_DISS_DATASET") {
    read_dataset(m, cs, card, run.wavedsetfile_diss, run.wavedsetpath_diss);
  } else if (card_is(card, {"WAVE_BREAKING_SMOOTHING_ITERATIONS", "WAVE_BREAKING_SMOOTHING_ITER",
                              "WAVE_BREAKING_SMOOTH_ITER"})) {
    // Out-of-range counts are pulled to the nearest limit without a message, 15 to 10 and -2 to 0,
    // and the smoothing routines return at once on 0 passes.
    run.nsmooth_brk = std::clamp(read_int(m, cs, run.nsmooth_brk), 0, 10);
  } else if (card_is(card, {"WAVE_DISSIPATION_SMOOTHING_ITERATIONS", "WAVE_DISSIPATION_SMOOTHING_ITER",
                              "WAVE_DISSIPATION_SMOOTH_ITER"})) {
    run.nsmooth_diss = std::clamp(read_int(m, cs, run.nsmooth_diss), 0, 10);
  } else if (card_is(card, {"WAVE_STRESSES_SMOOTHING_ITERATIONS", "WAVE_STRESS_SMOOTHING_ITERATIONS",
                              "WAVE_STRESSES_SMOOTHING_ITER", "WAVE_STRESSES_SMOOTH_ITER",
                              "WAVE_STRESS_SMOOTH_ITER"})) {
    run.nsmooth_stress = std::clamp(read_int(m, cs, run.nsmooth_stress), 0, 10);
  } else if (card_is(card, {"WAVE_PERIOD_SMOOTHING_ITERATIONS", "WAVE_PERIOD_SMOOTHING_ITER",
                              "WAVE_PERIOD_SMOOTH_ITER"})) {
    run.nsmooth_per = std::clamp(read_int(m, cs, run.nsmooth_per), 0, 10);
  }
}

}  // namespace zeb
