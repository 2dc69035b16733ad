// Statistics of a synthetic series: the fields of the basin are set at every
// update and the written window is checked against the series itself.
//
// The series, at update n = 0 .. 24 (t = n 30 min, theta = 2 pi t / 12 h):
//   eta = 0.5 sin(theta) + offset     u = 0.3 cos(theta) - 0.05     v = 0.05 + 0.05 n / 24
//   h = 4 + eta, residuals, transport, salinity and waves from their own series.
// A 12 h window from 0: the start closes a window of the update at 0 (written
// at 0), the next closes at 12 h over updates 1 .. 24.  Over one whole period
// the sine and cosine sum to 0, so a cell wet throughout has, analytically,
//   WSE_Max 0.5 at 3 h, WSE_Min -0.5 at 9 h, WSE_Avg 0, Hydroperiod 1,
//   Current_Residual (-0.05, 0.05 + 0.05 (25/2) / 24), Current_Vel_Max
//   (-0.35, 0.075) at 6 h, Salinity_Avg 30 + offset, Wave_Period_Mean 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "statistics/stat_fixture.h"

using namespace zeb;
using stattest::at;
using zeb::test::fresh_dir;

namespace {

// Spelled out because standard C++ before C++20 has no portable constant for pi.
constexpr double kPi = 3.14159265358979323846;
// Updates in the long window, not counting the one at time 0. With kDt, 24 x 1800 s = 43200 s = 12
// h, exactly one period of theta. Change either constant and the sums of sine and cosine no longer
// cancel, so the analytic checks, the literal 24.0 divisors and the card windows must change with
// it.
constexpr int kSteps = 24;
constexpr float kDt = 1800.0f;

// Wetting history of a cell over the updates; wet_at turns it into a yes or no for one update.
enum class Wet { always, dry_last_third, never };
struct CellCase {
  const char* name;
  int cell;
  Wet wet;
  double offset;  // added to the water level [m]
};
// Cell 10 is dry at the last third of the updates (17 .. 24), so also at the
// window's end; cell 30 stands below 0 throughout.
const std::vector<CellCase> kCells = {{"wet throughout", 1, Wet::always, 0.0},
                                      {"dry for the last third", 10, Wet::dry_last_third, 0.0},
                                      {"never wet", 20, Wet::never, 0.0},
                                      {"below zero", 30, Wet::always, -2.0}};

// Cells without an entry in kCells get the plain case, wet with no offset. It is static because a
// reference to it is returned and must stay valid after the call.
const CellCase& case_of(int cell) {
  static const CellCase plain{"", 0, Wet::always, 0.0};
  for (const auto& c : kCells)
    if (c.cell == cell) return c;
  return plain;
}

bool wet_at(const CellCase& c, int n) {
  switch (c.wet) {
    case Wet::always: return true;
    // Update 16 is the last wet one, so 16 of the window's 24 updates count and the wet fraction
    // is 16 / 24 = 2/3. The update at 0 is wet as well, but it belongs to the first window.
    case Wet::dry_last_third: return n <= 16;
    case Wet::never: return false;
  }
  // Reached only for a value outside the enumerators; it gives the function a result on every
  // path.
  return true;
}

// The fields of one cell at update n, as the model holds them (32-bit).
struct Sample {
  float eta, u, v, h, rsu, rsv, rsp;
  float qx, qy, rsct;
  float sal, rssal;
  float whgt, wper, wlen, diss;
};
// Both set_fields and expected draw from this function, so the model and the check start from
// identical 32-bit values. Wetness plays no part here: a dry cell gets the same numbers as a wet
// one, and a statistic that failed to skip dry updates would show up as a difference.
Sample sample(const CellCase& c, int cell, int n) {
  const double th = 2.0 * kPi * n / kSteps;
  Sample s{};
  s.eta = static_cast<float>(0.5 * std::sin(th) + c.offset);
  s.u = static_cast<float>(0.3 * std::cos(th) - 0.05);
  s.v = static_cast<float>(0.05 + 0.05 * n / kSteps);
  // The offset reaches the depth through eta. In cell 30 the depth therefore runs from 1.5 to 2.5
  // m and stays positive, as the square root and the division by h cubed in expected require.
  s.h = 4.0f + s.eta;
  // The residuals repeat with periods 5, 7, 4 and 3, or grow steadily, so that average and maximum
  // differ. For example 1 + n % 5 sums to 74 over updates 1 to 24, an average of 3.083e-3 against
  // a maximum of 5e-3.
  s.rsu = 1.0e-3f * static_cast<float>(1 + n % 5);
  s.rsv = 2.0e-3f * static_cast<float>(n % 7);
  s.rsp = 1.0e-4f * static_cast<float>(n);
  // The constant shifts the swing so that the largest magnitude is negative: -0.012 at n = 12
  // against +0.008 at n = 24. A maximum that ignored the sign would pick the wrong update.
  s.qx = static_cast<float>(0.01 * std::cos(th) - 0.002);
  s.qy = static_cast<float>(0.005 * std::sin(th) + 0.001);
  s.rsct = 1.0e-3f * static_cast<float>(n % 4);
  // The shift here is 0.1 per cell number, not the water level offset of the case. Cell 1 averages
  // 30.1 over the period and cell 10 averages 31.0.
  s.sal = static_cast<float>(30.0 + 2.0 * std::sin(th) + 0.1 * cell);
  s.rssal = 1.0e-4f * static_cast<float>(n % 3);
  s.whgt = static_cast<float>(1.0 + 0.5 * std::sin(th));
  s.wper = static_cast<float>(8.0 + std::cos(th));
  s.wlen = 40.0f + static_cast<float>(n);
  s.diss = 10.0f + static_cast<float>(n % 9);
  return s;
}

constexpr float kDirX = 0.8660254f, kDirY = 0.5f;  // wave direction 30 degrees

// Must run before the update it belongs to, with the same n as the clock. It fills the active
// cells 1 to ncells and writes through fields the caller has already allocated.
void set_fields(Model& m, int n) {
  auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const CellCase& c = case_of(i);
    const Sample s = sample(c, i, n);
    flow.iwet(i) = wet_at(c, n) ? 1 : 0;
    flow.eta(i) = s.eta;
    flow.u(i) = s.u;
    flow.v(i) = s.v;
    // The speed is stored as a field of its own, so it has to be set together with u and v or the
    // two would disagree.
    flow.uv(i) = std::sqrt(s.u * s.u + s.v * s.v);
    flow.h(i) = s.h;
    flow.rsu(i) = s.rsu;
    flow.rsv(i) = s.rsv;
    flow.rsp(i) = s.rsp;
    m.sed.qtx(i) = s.qx;
    m.sed.qty(i) = s.qy;
    m.sed.rsct(i) = s.rsct;
    m.sal.sal(i) = s.sal;
    m.sal.rssal(i) = s.rssal;
    m.wave.Whgt(i) = s.whgt;
    m.wave.Wper(i) = s.wper;
    m.wave.Wlen(i) = s.wlen;
    m.wave.wunitx(i) = kDirX;
    m.wave.wunity(i) = kDirY;
    m.wave.wavediss(i) = s.diss;
  }
}

// What the window over updates 1 .. 24 must hold for a cell, found by a
// plain scan of its series in double precision.
struct Expect {
  // The starting values double as the expected result of a cell that is never wet: a lowest level
  // of 1e20 and zeros elsewhere, since its loop passes never reach the wet part.
  double wsemax = 0.0, wsemaxt = 0.0, wsemin = 1.0e20, wsemint = 0.0, wseavg = 0.0, hydro = 0.0;
  double resx = 0.0, resy = 0.0, velx = 0.0, vely = 0.0, velmag = 0.0, velt = 0.0;
  double courx = 0.0, coury = 0.0, frx = 0.0, fry = 0.0, gqcx = 0.0, gqfx = 0.0;
  double rsuavg = 0.0, rsvavg = 0.0, rspavg = 0.0, rsumax = 0.0, rsvmax = 0.0, rspmax = 0.0;
  double qmaxx = 0.0, qmaxy = 0.0, qnetx = 0.0, qnety = 0.0, qgross = 0.0, rsctavg = 0.0;
  // Salinity is gathered at dry updates too, so these two starting values are always replaced in
  // the first pass.
  double salmax = -1.0e20, salmin = 1.0e20, salavg = 0.0, salres = 0.0;
  double hmax = 0.0, brkmax = 0.0, ursell = 0.0, vecx = 0.0, vecy = 0.0, permean = 0.0;
};

// Starts at n = 1 because the update at 0 was already spent on the first window. The lines before
// the wet test gather over all 24 updates, the lines after it over wet updates only; moving a line
// across that test changes what is expected of cells 10 and 20.
Expect expected(const Model& m, int cell) {
  const CellCase& c = case_of(cell);
  const double g = m.flow.grav, dx = m.geo.dx(cell), dy = m.geo.dy(cell), dt = kDt;
  Expect e;
  bool wet_seen = false;
  // Kept apart from e.wsemax and started far below any level. Starting from 0 would leave cell 30
  // at 0, while its highest level is -2 + 0.5 = -1.5.
  double wmax = -1.0e30;
  for (int n = 1; n <= kSteps; ++n) {
    const Sample s = sample(c, cell, n);
    const double t = n * 0.5;  // hours
    const double cel = std::sqrt(g * s.h);
    e.courx = std::max(e.courx, (std::fabs(s.u) + cel) * dt / dx);
    e.coury = std::max(e.coury, (std::fabs(s.v) + cel) * dt / dy);
    // The reciprocal of the Courant number in x, so its maximum comes from the update where |u|
    // plus the wave speed is smallest.
    e.gqcx = std::max(e.gqcx, (dx / dt) / (cel + std::fabs(s.u)));
    // The Froude number times dx / dt, which is 10 / 1800 on this grid. Unlike the plain Froude
    // maximum below, it also counts dry updates.
    e.gqfx = std::max(e.gqfx, (dx / dt) * std::fabs(s.u) / cel);
    e.salmax = std::max(e.salmax, static_cast<double>(s.sal));
    e.salmin = std::min(e.salmin, static_cast<double>(s.sal));
    e.salavg += s.sal / 24.0;
    e.salres += s.rssal / 24.0;
    if (!wet_at(c, n)) continue;
    // The strict comparison keeps the time of the first update that reaches the extreme. In cell 1
    // the maximum falls at n = 6, so 3 h; in cell 10 the lowest wet level falls at n = 16, so 8 h,
    // because the trough at 9 h is dry.
    if (s.eta > wmax) {
      wmax = s.eta;
      e.wsemaxt = t;
    }
    if (s.eta < e.wsemin) {
      e.wsemin = s.eta;
      e.wsemint = t;
    }
    wet_seen = true;
    const double speed = std::hypot(s.u, s.v);
    // Both components are taken from the one update with the highest speed. At n = 12 this is u =
    // -0.35 and v = 0.075, a speed of about 0.358.
    if (speed > e.velmag) {
      e.velmag = speed;
      e.velx = s.u;
      e.vely = s.v;
      e.velt = t;
    }
    // Averages divide by the 24 updates of the window, not by the wet ones, so a dry update counts
    // as zero. Cell 10 gives about 2.632 / 24 = 0.110; dividing by its 16 wet updates would give
    // 0.164.
    e.wseavg += s.eta / 24.0;
    e.hydro += 1.0 / 24.0;
    e.resx += s.u / 24.0;
    e.resy += s.v / 24.0;
    e.frx = std::max(e.frx, std::fabs(s.u) / cel);
    e.fry = std::max(e.fry, std::fabs(s.v) / cel);
    e.rsuavg += s.rsu / 24.0;
    e.rsvavg += s.rsv / 24.0;
    e.rspavg += s.rsp / 24.0;
    e.rsumax = std::max(e.rsumax, static_cast<double>(s.rsu));
    e.rsvmax = std::max(e.rsvmax, static_cast<double>(s.rsv));
    e.rspmax = std::max(e.rspmax, static_cast<double>(s.rsp));
    // Chosen by magnitude but stored with its sign, each component by itself. In cell 1 x peaks at
    // n = 12 with -0.012 and y at n = 6 with 0.006, so the pair never occurs at a single update.
    if (std::fabs(s.qx) > std::fabs(e.qmaxx)) e.qmaxx = s.qx;
    if (std::fabs(s.qy) > std::fabs(e.qmaxy)) e.qmaxy = s.qy;
    e.qnetx += s.qx / 24.0;
    e.qnety += s.qy / 24.0;
    // The mean of the magnitudes, whereas the net transport is the magnitude of the mean: back and
    // forth movement cancels in the net value but adds up here.
    e.qgross += std::hypot(s.qx, s.qy) / 24.0;
    e.rsctavg += s.rsct / 24.0;
    e.hmax = std::max(e.hmax, static_cast<double>(s.whgt));
    e.brkmax = std::max(e.brkmax, static_cast<double>(s.diss));
    // Wave length squared times height over depth cubed. In cell 1 the maximum is at n = 24, where
    // 64 x 64 x 1 / 4^3 = 64.
    e.ursell = std::max(e.ursell, static_cast<double>(s.wlen) * s.wlen * s.whgt / (s.h * s.h * s.h));
    e.vecx += s.whgt * static_cast<double>(kDirX) / 24.0;
    e.vecy += s.whgt * static_cast<double>(kDirY) / 24.0;
    e.permean += s.wper / 24.0;
  }
  // A never wet cell is expected as 0, not as the search's starting value.
  e.wsemax = wet_seen ? wmax : 0.0;
  return e;
}

// Equal to float rounding: a few units of the last place of a sum of 24 terms.
void expect_close(double measured, double want, const std::string& what) {
  // Absolute, 2e-6, for expected values up to 1 in size and relative above that. For the 1e20 of a
  // never wet cell it becomes 2e14, which covers the rounding of 1e20 to 32 bits.
  const double tol = 2.0e-6 * std::max(1.0, std::fabs(want));
  EXPECT_NEAR(measured, want, tol) << what << ": measured " << measured << ", expected " << want;
}

}  // namespace

TEST(StatSeries, WindowOfTwelveHoursMatchesTheSeriesCellByCell) {
  const std::string dir = fresh_dir("series");
  auto mp = stattest::basin(dir);
  Model& m = *mp;
  const int n = m.geo.ncellsD;
  // The run must simulate sediment, salinity and waves, or set-up switches those groups off
  // despite their cards.
  m.sed.sedtrans = true;
  m.sal.saltrans = true;
  m.run.runmode = 3;
  // The flow basin does not bring these fields along, and they must exist before init: set-up
  // turns the sediment and salinity groups off when theirs are missing.
  for (auto* a : {&m.sed.qtx, &m.sed.qty, &m.sed.rsct, &m.sal.sal, &m.sal.rssal, &m.wave.Whgt, &m.wave.Wper,
                  &m.wave.Wlen, &m.wave.wunitx, &m.wave.wunity, &m.wave.wavediss})
    a->allocate(n);
  // The interval of 0.5 h equals kDt, so each step of the loop below is one statistics update.
  ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 0 12 0.5", "SED_STATISTICS 0 12 0.5",
                                  "SALINITY_STATISTICS 0 12 0.5", "WAVE_STATISTICS 0 12 0.5"}));
  stattest::init(m);
  ASSERT_TRUE(m.stat.statflow.on && m.stat.statsed.on && m.stat.statsal.on && m.stat.statwave.on);

  // Runs 25 updates, 0 to 24. Clock and fields are set before each update because the update reads
  // both; the pass at k = 0 closes the first window and the pass at k = 24 the second.
  for (int k = 0; k <= kSteps; ++k) {
    stattest::set_clock(m, k * static_cast<double>(kDt), kDt);
    set_fields(m, k);
    stattest::update(m);
  }
  // The window that closed at 12 h has reset its counter, and no update has come in since.
  EXPECT_EQ(m.stat.statflow.count, 0);

  const std::string file = dir + "/case_stat.h5";
  ASSERT_EQ(m.stat.statfile, file);
  // Insists on the two output times, in hours, for each dataset it reads. The comparisons below
  // depend on it, since they take steps.at(1) as the window ending at 12 h.
  auto read = [&](const char* name, int comps = 1) {
    auto s = test::read_kova_series(file, std::string("Simulation/") + name, comps);
    EXPECT_EQ(s.times, (std::vector<double>{0.0, 12.0})) << name;
    return s;
  };
  std::vector<std::pair<const char*, test::KovaSeries>> sets;
  for (const char* name :
       {"WSE_Max", "WSE_Min", "WSE_Max_Time", "WSE_Min_Time", "WSE_Avg", "Hydroperiod", "Current_Residual_Mag",
        "Current_Vel_Max_Mag", "Current_Vel_Max_Time", "Courant_Max_X", "Courant_Max_Y", "Froude_Max_X",
        "Froude_Max_Y", "Grid_Qual_Courant_X", "Grid_Qual_Froude_X", "Vx_Norm_Res_Avg", "Vy_Norm_Res_Avg",
        "Pres_Norm_Res_Avg", "Vx_Norm_Res_Max", "Vy_Norm_Res_Max", "Pres_Norm_Res_Max", "Sed_Transp_Max_Mag",
        "Sed_Transp_Net_Mag", "Sed_Transp_Gross_Mag", "Conc_Norm_Res_Avg", "Salinity_Max", "Salinity_Min",
        "Salinity_Avg", "Salinity_Norm_Res", "Wave_Height_Max", "Wave_Breaking_Max", "Ursell_Max",
        "Wave_Height_Mean", "Wave_Period_Mean"})
    sets.emplace_back(name, read(name));
  auto get = [&](const char* name, int cell) {
    // The names are C strings, so one side is made a std::string; comparing them directly would
    // compare addresses.
    for (const auto& [nm, s] : sets)
      if (std::string(nm) == name) return static_cast<double>(at(m, s.steps.at(1), cell));
    // A non-fatal failure, because the fatal Google Test macros return without a value and cannot
    // be used in a function that returns a double.
    ADD_FAILURE() << "not read: " << name;
    return 0.0;
  };
  const auto res = read("Current_Residual", 2), vmax = read("Current_Vel_Max", 2);
  const auto qmax = read("Sed_Transp_Max", 2), qnet = read("Sed_Transp_Net", 2), wvec = read("Wave_Height_Mean_Vec", 2);
  auto vec = [&](const test::KovaSeries& s, int cell, int comp) {
    return static_cast<double>(at(m, s.steps.at(1), cell, 2, comp));
  };

  for (const auto& c : kCells) {
    SCOPED_TRACE(c.name);
    const Expect e = expected(m, c.cell);
    const int i = c.cell;
    expect_close(get("WSE_Max", i), e.wsemax, "WSE_Max");
    expect_close(get("WSE_Min", i), e.wsemin, "WSE_Min");
    expect_close(get("WSE_Avg", i), e.wseavg, "WSE_Avg");
    expect_close(get("Hydroperiod", i), e.hydro, "Hydroperiod");
    expect_close(vec(res, i, 0), e.resx, "Current_Residual x");
    expect_close(vec(res, i, 1), e.resy, "Current_Residual y");
    // The magnitude of the mean vector, not the mean speed. For cell 1 this is the length of
    // (-0.05, 0.0760), about 0.091.
    expect_close(get("Current_Residual_Mag", i), std::hypot(e.resx, e.resy), "Current_Residual_Mag");
    expect_close(vec(vmax, i, 0), e.velx, "Current_Vel_Max x");
    expect_close(vec(vmax, i, 1), e.vely, "Current_Vel_Max y");
    expect_close(get("Current_Vel_Max_Mag", i), e.velmag, "Current_Vel_Max_Mag");
    expect_close(get("Courant_Max_X", i), e.courx, "Courant_Max_X");
    expect_close(get("Courant_Max_Y", i), e.coury, "Courant_Max_Y");
    expect_close(get("Froude_Max_X", i), e.frx, "Froude_Max_X");
    expect_close(get("Froude_Max_Y", i), e.fry, "Froude_Max_Y");
    expect_close(get("Grid_Qual_Courant_X", i), e.gqcx, "Grid_Qual_Courant_X");
    expect_close(get("Grid_Qual_Froude_X", i), e.gqfx, "Grid_Qual_Froude_X");
    expect_close(get("Vx_Norm_Res_Avg", i), e.rsuavg, "Vx_Norm_Res_Avg");
    expect_close(get("Vy_Norm_Res_Avg", i), e.rsvavg, "Vy_Norm_Res_Avg");
    expect_close(get("Pres_Norm_Res_Avg", i), e.rspavg, "Pres_Norm_Res_Avg");
    expect_close(get("Vx_Norm_Res_Max", i), e.rsumax, "Vx_Norm_Res_Max");
    expect_close(get("Vy_Norm_Res_Max", i), e.rsvmax, "Vy_Norm_Res_Max");
    expect_close(get("Pres_Norm_Res_Max", i), e.rspmax, "Pres_Norm_Res_Max");
    if (c.wet != Wet::never) {
      // Times are written only where the cell was wet at some update.
      expect_close(get("WSE_Max_Time", i), e.wsemaxt, "WSE_Max_Time");
      expect_close(get("WSE_Min_Time", i), e.wsemint, "WSE_Min_Time");
      expect_close(get("Current_Vel_Max_Time", i), e.velt, "Current_Vel_Max_Time");
    }
    // Sediment.
    expect_close(vec(qmax, i, 0), e.qmaxx, "Sed_Transp_Max x");
    expect_close(vec(qmax, i, 1), e.qmaxy, "Sed_Transp_Max y");
    // Built from the two separate component maxima, so in cell 1 it is the length of (-0.012,
    // 0.006), about 0.0134, which is larger than the transport at any one update.
    expect_close(get("Sed_Transp_Max_Mag", i), std::hypot(e.qmaxx, e.qmaxy), "Sed_Transp_Max_Mag");
    expect_close(vec(qnet, i, 0), e.qnetx, "Sed_Transp_Net x");
    expect_close(vec(qnet, i, 1), e.qnety, "Sed_Transp_Net y");
    expect_close(get("Sed_Transp_Net_Mag", i), std::hypot(e.qnetx, e.qnety), "Sed_Transp_Net_Mag");
    expect_close(get("Sed_Transp_Gross_Mag", i), e.qgross, "Sed_Transp_Gross_Mag");
    expect_close(get("Conc_Norm_Res_Avg", i), e.rsctavg, "Conc_Norm_Res_Avg");
    // Salinity: every update, wet or dry.
    expect_close(get("Salinity_Max", i), e.salmax, "Salinity_Max");
    expect_close(get("Salinity_Min", i), e.salmin, "Salinity_Min");
    expect_close(get("Salinity_Avg", i), e.salavg, "Salinity_Avg");
    expect_close(get("Salinity_Norm_Res", i), e.salres, "Salinity_Norm_Res");
    // Waves.
    expect_close(get("Wave_Height_Max", i), e.hmax, "Wave_Height_Max");
    expect_close(get("Wave_Breaking_Max", i), e.brkmax, "Wave_Breaking_Max");
    expect_close(get("Ursell_Max", i), e.ursell, "Ursell_Max");
    expect_close(vec(wvec, i, 0), e.vecx, "Wave_Height_Mean_Vec x");
    expect_close(vec(wvec, i, 1), e.vecy, "Wave_Height_Mean_Vec y");
    // The direction is constant and of unit length, so the length of the mean vector equals the
    // mean height, 1 in cell 1.
    expect_close(get("Wave_Height_Mean", i), std::hypot(e.vecx, e.vecy), "Wave_Height_Mean");
    expect_close(get("Wave_Period_Mean", i), e.permean, "Wave_Period_Mean");
  }

  // The analytic values of the cell wet throughout.
  expect_close(get("WSE_Max", 1), 0.5, "WSE_Max analytic");
  expect_close(get("WSE_Max_Time", 1), 3.0, "WSE_Max_Time analytic");
  expect_close(get("WSE_Min", 1), -0.5, "WSE_Min analytic");
  expect_close(get("WSE_Min_Time", 1), 9.0, "WSE_Min_Time analytic");
  expect_close(get("WSE_Avg", 1), 0.0, "WSE_Avg analytic");
  expect_close(get("Hydroperiod", 1), 1.0, "Hydroperiod analytic");
  expect_close(vec(res, 1, 0), -0.05, "Current_Residual x analytic");
  // The mean of n over 1 to 24 is 300 / 24 = 12.5, not 12, because the window leaves out n = 0.
  expect_close(vec(res, 1, 1), 0.05 + 0.05 * 12.5 / 24.0, "Current_Residual y analytic");
  expect_close(vec(vmax, 1, 0), -0.35, "Current_Vel_Max x analytic");
  expect_close(get("Current_Vel_Max_Time", 1), 6.0, "Current_Vel_Max_Time analytic");
  expect_close(get("Salinity_Avg", 1), 30.1, "Salinity_Avg analytic");
  expect_close(get("Wave_Period_Mean", 1), 8.0, "Wave_Period_Mean analytic");
  // The cell dry for a third of the updates: wet fraction 2/3 exactly, its
  // lowest wet level -0.433 at 8 h; the cell below zero keeps its negative
  // highest level; the cell never wet is written 0 and 1e20.
  expect_close(get("Hydroperiod", 10), 2.0 / 3.0, "Hydroperiod dry a third");
  expect_close(get("WSE_Min_Time", 10), 8.0, "WSE_Min_Time dry a third");
  expect_close(get("WSE_Max", 30), -1.5, "WSE_Max below zero");
  // Compared exactly, since these are assigned marker values and not sums that pick up rounding.
  // The f suffix matters: the dataset holds the 32-bit neighbour of 1e20.
  EXPECT_EQ(get("WSE_Max", 20), 0.0);
  EXPECT_EQ(get("WSE_Min", 20), 1.0e20f);
  // Negative currents register in the Froude maximum: |u| 0.35 at 6 h.
  expect_close(get("Froude_Max_X", 1), 0.35 / std::sqrt(m.flow.grav * 4.0f), "Froude_Max_X analytic");

  // The first window holds the update at 0 alone.
  const auto first = test::read_kova_series(file, "Simulation/WSE_Max", 1);
  // At n = 0 the sine is 0, so the level is just the offset: 0 in cell 1 and -2 in cell 30.
  EXPECT_FLOAT_EQ(at(m, first.steps.at(0), 1), 0.0f);
  EXPECT_FLOAT_EQ(at(m, first.steps.at(0), 30), -2.0f);
  EXPECT_EQ(at(m, first.steps.at(0), 20), 0.0f);
  const auto hyd = test::read_kova_series(file, "Simulation/Hydroperiod", 1);
  // Cell 10 is still wet at 0. One wet update out of one gives 1, which shows that the fraction is
  // taken over the window's own updates and not over 24.
  EXPECT_EQ(at(m, hyd.steps.at(0), 10), 1.0f);
}
