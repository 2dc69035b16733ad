/*
 * Reads wave fields from datasets on the flow grid and turns each record into the height, period,
 * direction, forcing, dissipation and breaking fields of one of two sides held in the model. The
 * check comes first and stops the run on a dataset that does not fit the grid. A record is then
 * read height first, the other quantities after it, and converted by wave_record_ab before
 * wave_record_cd smooths and weights it. Directions pass through one shared array, so a record
 * must be converted before the next one's directions are read.
 */
#include "steering/wave_datasets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "steering/steering.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kNoDataset = -2;

// Seconds per unit of the dataset's time stamps: the factor of its "TimeUnits"
// attribute when that names a time unit, else 1 (seconds of the flow clock).
double seconds_per_time_unit(const std::string& file, const std::string& path) {
  KovaInput in(file, path);
  if (in.open_file() < 0 || in.open_group(path) < 0) return 1.0;
  std::string units;
  int err = 0;
  KV_GET_DATASET_TIME_UNITS(in.group_id(), units, err);
  if (err < 0) return 1.0;
  int code = 0, type = 0, status = 0;
  UNITCODES(units, code, type, status);
  // A unit that is unknown, or known but not of type 2 (time), falls back to a factor of 1 instead
  // of stopping the run.
  if (status != 0 || type != 2) return 1.0;
  int secode = 0;
  UNITCODES("sec", secode, type, status);
  double f = 1.0, fs = 1.0, off = 0.0;
  unit_scale(2, code, f, off);
  unit_scale(2, secode, fs, off);
  // Dividing by the scale of the second cancels whatever base unit the scales refer to.
  return f / fs;
}

// A read took place with a time stamp the file could give.
bool time_read(int status) { return status == 0 || status == 5; }

// The product is formed in double and narrowed to float only at the end. The file is opened anew
// for the unit on each call.
void to_seconds(const std::string& file, const std::string& path, float t, float& time) {
  time = static_cast<float>(static_cast<double>(t) * seconds_per_time_unit(file, path));
}

// The five datasets: card, file, path, components and the values each can mean.
enum class WaveQuantity { height, period, direction, dissipation, forcing };
// File and path are references to strings held in the model, so an entry must not outlive the
// model it was made from.
struct WaveDataset {
  const char* card;
  const std::string& file;
  const std::string& path;
  WaveQuantity what;
};

// A card's own file; the last card's file serves a path set without one.
const std::string& file_of(const Model& m, const std::string& file) { return file.empty() ? m.run.wavdatafile : file; }

// The order is fixed: the readers below pick entries by index, 0 for height up to 4 for forcing. A
// quantity without a card still has its entry, recognised by its empty path.
std::vector<WaveDataset> wave_datasets(const Model& m) {
  const auto& r = m.run;
  return {{"WAVE_HEIGHT_DATASET", file_of(m, r.wavedsetfile_height), r.wavedsetpath_height, WaveQuantity::height},
          {"WAVE_PERIOD_DATASET", file_of(m, r.wavedsetfile_period), r.wavedsetpath_period, WaveQuantity::period},
          {"WAVE_DIRECTION_DATASET", file_of(m, r.wavedsetfile_dir), r.wavedsetpath_dir, WaveQuantity::direction},
          {"WAVE_DISS_DATASET", file_of(m, r.wavedsetfile_diss), r.wavedsetpath_diss, WaveQuantity::dissipation},
          {"WAVE_RSTRESS_DATASET", file_of(m, r.wavedsetfile_rstress), r.wavedsetpath_rstress, WaveQuantity::forcing}};
}

// The values a record can mean, checked on the active cells: heights 0 to
// 100 m, periods above 0 and at most 1000 s, directions within -360 to 360
// degrees, dissipation (stored over -rho_w) and forcing within +-1e5, which
// keeps every later product and smoothing sum finite.
void check_record(Model& m, const WaveDataset& d, int step, const Array<float>& a, const Array<float>* b = nullptr) {
  const char* range = "";
  // The tests are negated comparisons so that a NaN, for which every comparison is false, counts
  // as bad. Each call also sets range, which the message below then quotes for the value just
  // tested.
  auto bad = [&](float v) {
    switch (d.what) {
      case WaveQuantity::height: range = "Heights lie within 0 and 100 m."; return !(v >= 0.0f && v <= 100.0f);
      case WaveQuantity::period: range = "Periods lie above 0 and at most 1000 s."; return !(v > 0.0f && v <= 1000.0f);
      case WaveQuantity::direction:
        range = "Directions lie within -360 and 360 degrees.";
        return !(std::fabs(v) <= 360.0f);
      case WaveQuantity::dissipation:
        range = "Dissipation values (stored over -rho_w) lie within -1e5 and 1e5.";
        return !(std::fabs(v) <= 1.0e5f);
      case WaveQuantity::forcing: range = "Forcing components lie within -1e5 and 1e5."; return !(std::fabs(v) <= 1.0e5f);
    }
    return false;
  };
  for (int c = 1; c <= m.geo.ncells; ++c)
    for (const Array<float>* x : {&a, b}) {
      if (!x || !bad((*x)(c))) continue;
      // The message names the cell by its full-grid number where the map from active cells is
      // filled, since that is the numbering of the dataset's records.
      const int id = m.geo.mapact2full.size() > 0 ? m.geo.mapact2full(c) : c;
      DIAG_PRINT_ERROR(m, "Invalid value in the wave dataset of card " + std::string(d.card) + ":",
                       " " + std::string("  File: ") + d.file, " " + std::string("  Path: ") + d.path,
                       KovaInput::step_line(step),
                       " " + std::string("  Full-grid cell:") + list_directed(id) + "  Value: " + in_number_text((*x)(c)),
                       " " + std::string("  ") + range);
    }
}

// Without a path it returns kNoDataset and leaves values and time as they were. Status 0 and 5 set
// the time in seconds; status 4 has its values checked too but leaves time unchanged.
int read_scal(Model& m, const WaveDataset& d, int step, Array<float>& values, float& time) {
  if (d.path.empty()) return kNoDataset;
  float t = 0.0f;
  int status = 0;
  READSCALSTEPH5(m, d.file, d.path, step, t, values, status);
  if (time_read(status)) to_seconds(d.file, d.path, t, time);
  if (status == 0 || status == 4 || status == 5) check_record(m, d, step, values);
  return status;
}

// The vector counterpart of read_scal, with the same statuses; both components go through one
// check, so a bad y value is reported like a bad x.
int read_vec(Model& m, const WaveDataset& d, int step, Array<float>& x, Array<float>& y, float& time) {
  if (d.path.empty()) return kNoDataset;
  float t = 0.0f;
  int status = 0;
  READVECSTEPH5(m, d.file, d.path, step, t, x, y, status);
  if (time_read(status)) to_seconds(d.file, d.path, t, time);
  if (status == 0 || status == 4 || status == 5) check_record(m, d, step, x, &y);
  return status;
}

// Callers carry on as if the dataset were good after this call, so it relies on DIAG_PRINT_ERROR
// not returning.
[[noreturn]] void dataset_error(Model& m, const WaveDataset& d, const std::string& what, const std::string& held) {
  DIAG_PRINT_ERROR(m, "The wave dataset of card " + std::string(d.card) + " cannot be read: " + what,
                   " " + std::string("  File: ") + d.file, " " + std::string("  Path: ") + d.path,
                   " " + std::string("  The group holds: ") + held);
}

}  // namespace

// Goes through the datasets that have a path and tests each in turn: file, group, kind, size,
// components, times and a trial read. Each test needs the ones before it, as the later ones use
// the opened group.
void wave_check_datasets(Model& m) {
  const auto sets = wave_datasets(m);
  if (sets[0].path.empty())
    DIAG_PRINT_ERROR(m, "Wave datasets without a height dataset:",
                     "  The card WAVE_HEIGHT_DATASET names the heights, whose records set the times of every "
                     "wave field.");
  // Records cover the full grid, inactive cells included, so the count is compared with ncellsfull
  // and not with the number of active cells.
  const int n = m.geo.ncellsfull;
  for (const WaveDataset& d : sets) {
    if (d.path.empty()) continue;
    const bool vector = d.what == WaveQuantity::forcing;
    KovaInput in(d.file, d.path);
    if (in.open_file() < 0)
      DIAG_PRINT_ERROR(m, "Could not open the wave dataset file of card " + std::string(d.card) + ":",
                       " " + std::string("  File: ") + d.file);
    if (in.open_group(d.path) < 0)
      DIAG_PRINT_ERROR(m, "The wave dataset of card " + std::string(d.card) + " is not in its file:",
                       " " + std::string("  File: ") + d.file, " " + std::string("  Path: ") + d.path,
                       "   No group of that path (the path is the whole name of the dataset's group in the file).");
    // Taken before the tests so that each refusal below can say what the group really contains.
    const std::string held = kova_dataset_description(in.group_id());
    int count = 0, comps = 0, st = 0;
    KV_GET_DATASET_NUMVALS(in.group_id(), count, st);
    if (st < 0) dataset_error(m, d, vector ? "it is no vector dataset" : "it is no scalar dataset", held);
    if (count != n)
      dataset_error(m, d, "it holds " + std::to_string(count) + " values per record, the grid " + std::to_string(n) +
                              " cells",
                    held);
    if (vector) {
      KV_GET_DATASET_NUMCOMPONENTS(in.group_id(), comps, st);
      if (st < 0 || comps != 2) dataset_error(m, d, "a forcing holds two components (x, y) per cell", held);
    }
    std::vector<double> times;
    if (!in_kova_checked_times(m, in.group_id(), d.file, d.path, times))
      dataset_error(m, d, "its times cannot be read as numbers", held);
    // A trial read of record 1 into a scratch buffer, two floats per cell for a forcing. It only
    // shows that the values can be read as numbers; their ranges are checked when a record is read
    // for use.
    std::vector<float> first(static_cast<std::size_t>(n) * (vector ? 2 : 1));
    if (vector) KV_READ_VECTOR_VALUES_TIMESTEP(in.group_id(), 1, n, 2, first.data(), st);
    else KV_READ_SCALAR_VALUES_TIMESTEP(in.group_id(), 1, n, first.data(), st);
    if (st < 0) dataset_error(m, d, "its values cannot be read as real numbers", held);
  }
}

// Hands out references to the model's own arrays, so writing through the result changes the model.
// Any side other than 1 gives side 2.
WaveSide wave_side(Model& m, int side) {
  auto& w = m.wave;
  if (side == 1) return {w.Whgt1, w.Wper1, w.wunitx1, w.wunity1, w.wavestrx1, w.wavestry1, w.wavediss1, w.wavebrk1};
  return {w.Whgt2, w.Wper2, w.wunitx2, w.wunity2, w.wavestrx2, w.wavestry2, w.wavediss2, w.wavebrk2};
}

int wave_read_height(Model& m, int step, const WaveSide& s, float& time) {
  return read_scal(m, wave_datasets(m)[0], step, s.H, time);
}

// Directions land in the shared wdirrec and not in the side, where wave_record_ab turns them into
// unit vectors. The time is overwritten by each dataset that gives a stamp, so the last such one
// remains.
void wave_read_rest(Model& m, int step, const WaveSide& s, float& time) {
  const auto sets = wave_datasets(m);
  read_scal(m, sets[1], step, s.T, time);
  read_scal(m, sets[2], step, m.wave.wdirrec, time);
  read_scal(m, sets[3], step, s.D, time);
  read_vec(m, sets[4], step, s.Fx, s.Fy, time);
}

// Copies all eight fields through raw pointers, so the arrays of both sides must already hold
// ncellsD values.
void wave_copy_side(Model& m, int from, int to) {
  const WaveSide a = wave_side(m, from), b = wave_side(m, to);
  Array<float>* src[] = {&a.H, &a.T, &a.ux, &a.uy, &a.Fx, &a.Fy, &a.D, &a.B};
  Array<float>* dst[] = {&b.H, &b.T, &b.ux, &b.uy, &b.Fx, &b.Fy, &b.D, &b.B};
  const long n = m.geo.ncellsD;
  for (int f = 0; f < 8; ++f) {
    const float* x = src[f]->data();
    float* y = dst[f]->data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) y[i] = x[i];
  }
}

// Run once per record, after wave_read_rest: a second call would flip the sign of the dissipation
// again.
void wave_record_ab(Model& m, const WaveSide& s) {
  const float rhow = m.flow.rhow;
  const float dmin = m.run.brkdissmin;
  const float az = m.geo.azimuth;
  const Array<float>& dir = m.wave.wdirrec;
  const int nd = m.geo.ncellsD;
  // Breaking is found afresh for each record.
  for (int i = 1; i <= nd; ++i) {
    // The file stores dissipation over minus the water density: with rhow 1000, a stored -0.02
    // becomes 20. The breaking flag below needs this positive value.
    s.D(i) = -rhow * s.D(i);
    s.B(i) = s.D(i) > dmin ? 1.0f : 0.0f;
    // Directions are turned into the grid's frame: 30 degrees on a grid of azimuth 10 gives 20
    // degrees, hence ux about 0.94 and uy about 0.34.
    const float a = (dir(i) - az) * kDegToRad;
    s.ux(i) = std::cos(a);
    s.uy(i) = std::sin(a);
  }
}

// Needs the breaking flags and dissipation of wave_record_ab. Run once per record, as the forcing
// is multiplied in place and a second call would weight it twice.
void wave_record_cd(Model& m, const WaveSide& s) {
  const auto& run = m.run;
  const auto& iwet = m.flow.iwet;
  const int nd = m.geo.ncellsD;
  for (int pass = 0; pass < run.nsmooth_brk; ++pass) {
    // The wet flags may cover fewer cells than the wave fields, or none, so the loop stops at the
    // shorter length.
    const int nw = std::min(nd, static_cast<int>(iwet.size()));
    for (int i = 1; i <= nw; ++i)
      if (iwet(i) == 0) s.B(i) = 1.0f;
    // One pass at a time, because dry cells must be set back to 1 before each pass; otherwise the
    // values smoothed into them would feed the next one.
    SMOOTH_FLOWGRID_SCAL(m, s.B, 1);
  }
  if (run.nsmooth_diss > 0) SMOOTH_FLOWGRID_SCAL(m, s.D, run.nsmooth_diss);
  if (run.nsmooth_stress > 0) SMOOTH_FLOWGRID_VEC(m, s.Fx, s.Fy, run.nsmooth_stress);
  if (run.nsmooth_per > 0) SMOOTH_FLOWGRID_SCAL(m, s.T, run.nsmooth_per);
  const float dmin = run.brkdissmin;
  for (int i = 1; i <= nd; ++i) {
    // Cuts off the weak tails that smoothing spreads around the breakers. A value equal to dmin
    // stays, although wave_record_ab does not count it as breaking.
    if (s.D(i) < dmin) s.D(i) = 0.0f;
    // Weighting comes after the forcing has been smoothed, so smoothing cannot carry force back
    // into cells where the breaking weight is zero.
    s.Fx(i) *= s.B(i);
    s.Fy(i) *= s.B(i);
  }
}

}  // namespace zeb
