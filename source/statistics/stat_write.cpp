// The statistics file: each window end appends one time step (stamped
// timehrs, hours) to every dataset of the group at statpath + name in the
// KOVA file statfile, or, with KOVA output off, rewrites one text file per
// dataset, Statistics/<case>_stat_<name>.txt (nothing at time 0).  Meshes
// leave out the grid-quality, Courant and Froude datasets.
//
// After a hot start inside the global window the maxima are reloaded from the
// file's first step; means, minima, times and counts start afresh (a stored
// mean added into new sums would be divided by the new count).
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "input/in_kova_lib.h"
#include "kova/kova.h"
#include "output/out_lib.h"
#include "statistics/stat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Passed as the last argument of all four write calls, so KOVA and text output, scalars and
// vectors, stay on the same setting.
constexpr int kEveryActiveCell = 1;

// One group's writes: scalar and vector datasets in the order given.
class StatWriter {
 public:
  // Fixes the text decision once for the whole group. With KOVA off and timehrs 0, text_ stays
  // false, no message is printed and every later scal or vec call does nothing; with KOVA on, time
  // 0 is written like any other step. The writer keeps a reference to the model, so it must not
  // outlive it.
  StatWriter(Model& m, const char* group) : m_(m) {
    const bool kova = m.out.write_kova;
    const float t = m.com.timehrs;
    text_ = !kova && t != 0.0f;
    const std::string lead =
        std::string(kova ? "Writing KOVA " : "Writing ASCII ") + group + " Statistics at: ";
    if (kova || t != 0.0f) DIAG_PRINT_MESSAGE(m, at_column(lead, 40, fmt_f(t, 7, 2) + " hrs"));
  }
  // write_kova is read again on each call while text_ dates from construction, so the flag must
  // not change during a writer's life: switched off midway, it would leave text_ false and the
  // remaining datasets unwritten. Units and time go only to the KOVA call; the text call receives
  // neither.
  void scal(const char* name, const Array<float>& a, const char* units) {
    const auto& stat = m_.stat;
    if (m_.out.write_kova) WRITESCALH5(m_, stat.statfile, stat.statpath, name, a, units, m_.com.timehrs, kEveryActiveCell);
    else if (text_) WRITESCALTXT(m_, stat.statfile, "Statistics", name, a, kEveryActiveCell);
  }
  void vec(const char* name, const Array<float>& x, const Array<float>& y, const char* units) {
    const auto& stat = m_.stat;
    if (m_.out.write_kova) WRITEVECH5(m_, stat.statfile, stat.statpath, name, x, y, units, m_.com.timehrs, kEveryActiveCell);
    else if (text_) WRITEVECTXT(m_, stat.statfile, "Statistics", name, x, y, kEveryActiveCell);
  }

 private:
  Model& m_;
  bool text_ = false;
};

}  // namespace

// Arrays go out as they stand, with no division by a count or duration here, so averages and
// residuals must be final before the call. The names of the maxima that STAT_READ loads must stay
// identical in both functions.
void STAT_WRITE_FLOW(Model& m) {
  const auto& s = m.stat;
  // True when the geometry has no polygonal cells. It guards two separate blocks, and the
  // normalized residuals between them are written in either case.
  const bool grid = m.geo.ncellpoly == 0;
  StatWriter w(m, "Flow");
  w.scal("WSE_Max", s.wsemax, "m");
  w.scal("WSE_Min", s.wsemin, "m");
  w.scal("WSE_Max_Time", s.wsemaxtime, "hrs");
  w.scal("WSE_Min_Time", s.wsemintime, "hrs");
  w.scal("WSE_Avg", s.wseavg, "m");
  w.scal("Hydroperiod", s.hydroperiod, "none");
  w.scal("WSE_Grad_Max_Mag", s.wsegradmax, "none");
  w.vec("Current_Vel_Max", s.velmaxx, s.velmaxy, "m/s");
  w.scal("Current_Vel_Max_Mag", s.velmaxmag, "m/s");
  w.scal("Current_Vel_Max_Time", s.velmaxtime, "hrs");
  w.vec("Current_Residual", s.velresx, s.velresy, "m/s");
  w.scal("Current_Residual_Mag", s.velresmag, "m/s");
  w.scal("Flow_Curvature", s.curvature, "1/m");
  w.scal("Current_Grad_Max_Mag", s.velgradmax, "1/s");
  if (grid) {
    w.scal("Grid_Qual_Smoothness", s.smoothness, "none");
    w.scal("Grid_Qual_Courant_X", s.gqcourantx, "none");
    w.scal("Grid_Qual_Courant_Y", s.gqcouranty, "none");
    w.scal("Grid_Qual_Froude_X", s.gqfroudex, "none");
    w.scal("Grid_Qual_Froude_Y", s.gqfroudey, "none");
  }
  w.scal("Vx_Norm_Res_Avg", s.resuavg, "none");
  w.scal("Vy_Norm_Res_Avg", s.resvavg, "none");
  w.scal("Pres_Norm_Res_Avg", s.respavg, "none");
  w.scal("Vx_Norm_Res_Max", s.resumax, "none");
  w.scal("Vy_Norm_Res_Max", s.resvmax, "none");
  w.scal("Pres_Norm_Res_Max", s.respmax, "none");
  if (grid) {
    w.scal("Courant_Max_X", s.courantx, "none");
    w.scal("Courant_Max_Y", s.couranty, "none");
    w.scal("Froude_Max_X", s.froudex, "none");
    w.scal("Froude_Max_Y", s.froudey, "none");
  }
  w.scal("dudx_Max", s.dudxmax, "1/s");
  w.scal("dudy_Max", s.dudymax, "1/s");
  w.scal("dvdx_Max", s.dvdxmax, "1/s");
  w.scal("dvdy_Max", s.dvdymax, "1/s");
}

void STAT_WRITE_SED(Model& m) {
  auto& s = m.stat;
  // Refilled on every call, which is why this function, unlike the other writers, takes the
  // statistics by non-const reference.
  s.ones.fill(1.0f);
  StatWriter w(m, "Sediment");
  w.scal("Ones", s.ones, "none");
  // STAT_READ looks up this vector by the same name after a hot start.
  w.vec("Sed_Transp_Max", s.qmaxx, s.qmaxy, "kg/m/s");
  w.scal("Sed_Transp_Max_Mag", s.qmaxmag, "kg/m/s");
  w.vec("Sed_Transp_Net", s.qnetx, s.qnety, "kg/m/s");
  w.scal("Sed_Transp_Net_Mag", s.qnetmag, "kg/m/s");
  w.scal("Sed_Transp_Gross_Mag", s.qgross, "kg/m/s");
  w.scal("Conc_Norm_Res_Avg", s.rsctavg, "none");
}

void STAT_WRITE_SAL(Model& m) {
  const auto& s = m.stat;
  StatWriter w(m, "Salinity");
  w.scal("Salinity_Max", s.salmax, "ppt");
  w.scal("Salinity_Min", s.salmin, "ppt");
  w.scal("Salinity_Avg", s.salavg, "ppt");
  w.scal("Salinity_Norm_Res", s.salres, "none");
}

// Callers need no test of time or output mode, since the writer turns these calls into no-ops when
// nothing is due.
void STAT_WRITE_WAVE(Model& m) {
  const auto& s = m.stat;
  StatWriter w(m, "Wave");
  w.scal("Wave_Height_Max", s.whgtmax, "m");
  w.scal("Wave_Breaking_Max", s.wbrkmax, "none");
  w.scal("Ursell_Max", s.ursellmax, "none");
  w.scal("Wave_Height_Mean", s.whgtmean, "m");
  w.vec("Wave_Height_Mean_Vec", s.whgtvecx, s.whgtvecy, "m");
  w.scal("Wave_Period_Mean", s.wpermean, "sec");
}

// Both ends of the window count as inside: with starttime 10 and endtime 20, ctime 10 and 20 give
// true and 21 gives false.
bool stat_reload_due(const Model& m) {
  const auto& g = m.stat.statglobal;
  const float t = m.com.ctime;
  return g.on && g.starttime <= t && t <= g.endtime;
}

void STAT_READ(Model& m) {
  auto& s = m.stat;
  // Text output cannot be reloaded, so any other extension returns without a warning. The
  // comparison ignores case, so "H5" passes too.
  if (TOLOWER(FILEEXT(s.statfile)) != "h5") return;
  int err = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(s.statfile, true, fid, err);
  if (err < 0) {
    DIAG_PRINT_WARNING(m, "Could not open simulation statistics file: ", s.statfile);
    return;
  }
  // The group named after the simulation label is opened only to check that the file holds it.
  // Failure here leaves every statistic untouched.
  const std::string label(trim(m.out.simlabel));
  hid_t gid = -1;
  KV_OPEN_GROUP(fid, label, gid, err);
  // Closing reports into its own variable, so the result of opening the group is not overwritten.
  int cerr = 0;
  if (err < 0) {
    KV_CLOSE_FILE(fid, cerr);
    DIAG_PRINT_WARNING(m, "Invalid dataset in simulation statistics file: ", s.statfile, "  Path: ", label);
    return;
  }
  KV_CLOSE_GROUP(gid, cerr);
  // Closed before the reads below, which take the file name rather than this handle.
  KV_CLOSE_FILE(fid, cerr);

  // Only the maxima carry over into the window that goes on.
  auto path = [&](const char* name) { return s.statpath + name; };
  int status = 0;
  if (s.statflow.on) {
    // The vector and its magnitude are loaded together so that they keep describing the same
    // maximum.
    READVECH5(m, s.statfile, path("Current_Vel_Max"), s.velmaxx, s.velmaxy, status);
    READSCALH5(m, s.statfile, path("Current_Vel_Max_Mag"), s.velmaxmag, status);
    READSCALH5(m, s.statfile, path("WSE_Max"), s.wsemax, status);
    READSCALH5(m, s.statfile, path("WSE_Grad_Max_Mag"), s.wsegradmax, status);
    READSCALH5(m, s.statfile, path("Current_Grad_Max_Mag"), s.velgradmax, status);
  }
  // Needs both sediment transport and its statistics switched on, independently of the flow
  // statistics above.
  if (m.sed.sedtrans && s.statsed.on) READVECH5(m, s.statfile, path("Sed_Transp_Max"), s.qmaxx, s.qmaxy, status);
}

}  // namespace zeb
