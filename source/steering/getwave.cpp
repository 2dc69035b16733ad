// The wave model's results brought to the flow cells after each coupled wave
// run, as the next-time wave fields (valid at twave2):
//   1. the result of each wave-grid node read from the node of the
//      computational grid of the last pass (orientation case imod), the
//      direction and forcing turned by imod x 90 degrees from the
//      computational frame into the wave grid's own, so that the mass-flux
//      correction and the roller work in the frame of the grid they
//      differentiate on; period at least 1 s; dissipation -rhow D where the
//      model reports breaking;
//   2. the mass-flux momentum taken off the forcing (wave mass flux on);
//   3. breaking only where the dissipation exceeds brkdissmin, smoothed with
//      the dry nodes counted as breaking; dissipation, forcing and period
//      smoothed; forcing only where waves break, with the alongshore
//      forcing given up offshore of the breakers carried along the
//      cross-shore transects to where they break (wave_forcing_where_breaking);
//   4. the roller stress added (roller on);
//   5. bilinear interpolation to the cells, height and breaking at least 0
//      and period at least 1 s in the active cells, and one turn of the
//      direction and forcing by azimuth - azimuth_wav into the flow frame.
// The wave model's own result planes are read, never changed.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "roller/rol_lib.h"
#include "steering/steering.h"
#include "steering/wave_forcing.h"
#include "utilities/smoothing.h"
#include "utilities/time_lib.h"
#include "waves/wave_orient.h"

namespace zeb {

namespace {

// (x, y) at angle phi turned to angle phi + q x 90 degrees, exactly.
inline void quarter_turn(int q, float& x, float& y) {
  const float ox = x, oy = y;
  switch (q) {
    case 1: x = -oy, y = ox; break;
    case 2: x = -ox, y = -oy; break;
    case 3: x = oy, y = -ox; break;
    default: break;
  }
}

void report_date(int kdate) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, flag = 0;
  INDEX2CALENDAR(kdate, year, month, day, hour, minute, second, flag);
  if (year < 2000 && kdate <= 10000000) {
    console_line("  Wave index = " + fmt_i(kdate, 10));
    return;
  }
  char b[64];
  std::snprintf(b, sizeof b, "  Wave date = %4d %02d %02d %02d %02d %02d", year, month, day, hour, minute, second);
  console_line(b);
}

// The results of the last pass on the wave grid.
void copy_results(Model& m) {
  const auto& w = m.waveglobal;
  auto& wg = m.wavegrid;
  const int ni = wg.nwi, nj = wg.nwj, imod = w.imod;
  const float rhow = m.flow.rhow;
  const int q = ((imod % 4) + 4) % 4;
  const WaveOrient orient(imod, ni, nj);
#pragma omp parallel for schedule(static) if (static_cast<long>(ni) * nj > kParallelMinItems)
  for (int i = 1; i <= ni; ++i) {
    for (int j = 1; j <= nj; ++j) {
      const WaveCell s = orient.local(i, j);
      wg.whgt_wav(i, j) = w.hsw(s.i, s.j);
      wg.wper_wav(i, j) = std::max(w.tpw(s.i, s.j), 1.0f);
      const float dir = w.dirw(s.i, s.j) * 0.017453292f;
      float ux = std::cos(dir), uy = std::sin(dir);
      float fx = w.sxw(s.i, s.j), fy = w.syw(s.i, s.j);
      quarter_turn(q, ux, uy);
      quarter_turn(q, fx, fy);
      wg.wunitx_wav(i, j) = ux;
      wg.wunity_wav(i, j) = uy;
      const int ibr = w.ibrw(s.i, s.j);
      wg.wbrk_wav(i, j) = std::max(static_cast<float>(ibr), 0.0f);
      wg.wdiss_wav(i, j) = -(rhow * w.dissw(s.i, s.j) * static_cast<float>(ibr));
      wg.wavestrx_wav(i, j) = fx;
      wg.wavestry_wav(i, j) = fy;
    }
  }
}

}  // namespace

void GETWAVE(Model& m) {
  const auto& run = m.run;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& wave = m.wave;
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const auto& w = m.waveglobal;
  const int ni = wg.nwi, nj = wg.nwj;

  console_line(" Starting wave-to-flow interpolation");
  console_line("  imod=" + fmt_i(w.imod, 3));
  wave.waveidx = w.kdate;
  report_date(wave.waveidx);

  copy_results(m);
  if (flow.waveflux) STOKES_STRESS(m);

  // Breaking where the dissipation is above the threshold, spread by
  // smoothing with the dry nodes counted as breaking.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (wg.wdiss_wav(i, j) <= run.brkdissmin) wg.wbrk_wav(i, j) = 0.0f;
  for (int pass = 1; pass <= run.nsmooth_brk; ++pass) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        if (fw.h_wav(i, j) <= flow.hdry) wg.wbrk_wav(i, j) = 1.0f;
    SMOOTH_WAVEGRID_SCAL(m, wg.wbrk_wav, 1, 0);
  }
  if (run.nsmooth_diss > 0) SMOOTH_WAVEGRID_SCAL(m, wg.wdiss_wav, run.nsmooth_diss, 0);
  if (run.nsmooth_stress > 0) SMOOTH_WAVEGRID_VEC(m, wg.wavestrx_wav, wg.wavestry_wav, run.nsmooth_stress);
  wave_forcing_where_breaking(m);
  if (run.nsmooth_per > 0) SMOOTH_WAVEGRID_SCAL(m, wg.wper_wav, run.nsmooth_per, 0);
  if (m.rol.roller) ROL_SOLVE(m);

  INTERP_VEC_WAVFL(m, wg.wavestrx_wav, wg.wavestry_wav, wave.wavestrx2, wave.wavestry2);
  INTERP_SCAL_WAVFL(m, wg.whgt_wav, wave.Whgt2);
  INTERP_SCAL_WAVFL(m, wg.wper_wav, wave.Wper2);
  INTERP_VEC_WAVFL(m, wg.wunitx_wav, wg.wunity_wav, wave.wunitx2, wave.wunity2);
  INTERP_SCAL_WAVFL(m, wg.wbrk_wav, wave.wavebrk2);
  INTERP_SCAL_WAVFL(m, wg.wdiss_wav, wave.wavediss2);

  const int nc = geo.ncells, nd = geo.ncellsD;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    wave.Whgt2(i) = std::max(wave.Whgt2(i), 0.0f);
    wave.wavebrk2(i) = std::max(wave.wavebrk2(i), 0.0f);
    wave.Wper2(i) = std::max(wave.Wper2(i), 1.0f);
  }

  // The one turn into the flow frame.
  const float th = geo.azimuth - wg.azimuth_wav;
  ROTATE_VECTOR(nd, nd, th, wave.wavestrx2.data(), wave.wavestry2.data());
  ROTATE_VECTOR(nd, nd, th, wave.wunitx2.data(), wave.wunity2.data());

  console_line(" Wave-to-flow interpolation complete");
}

}  // namespace zeb
