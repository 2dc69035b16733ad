/*
 * Lays a synthetic wave pass straight into the model's wave storage and marches it, with no input
 * files. The build step writes input depths and options first, derives the local grid and
 * structure data from them, then puts the incident energy into one direction bin. The march step
 * works on that storage, so it needs a finished build. Screen output is captured in both: the
 * build drops it, the march returns it.
 */
#include "waves/wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_pass_grid.h"
#include "waves/wave_prep_incident.h"
#include "waves/wave_prep_spectrum.h"

namespace zeb::test {

std::function<float(int, int)> plane_beach(float h0, float slope, float dx) {
  // Column 1 gets h0 itself; with slope 0.02 and dx 10, column 3 is 0.4 m shallower. Varying
  // column widths are not taken into account.
  return [=](int i, int) { return h0 - slope * dx * static_cast<float>(i - 1); };
}

int wave_fixture_bin(const WaveFixture& f) {
  // With 35 bins the spacing is 5 degrees, so direction 0 gives bin 18. Directions must round to
  // bins 1 to ndir, which leaves out -90 and 90.
  const float dth = 180.0f / static_cast<float>(f.ndir + 1);
  return static_cast<int>(std::lround((f.dir + 90.0f) / dth));
}

void wave_fixture_build(Model& m, const WaveFixture& f) {
  auto& w = m.waveglobal;
  ::testing::internal::CaptureStdout();
  wave_allocate_grid(w, f.ni, f.nj);
  w.dxcell = f.dx;
  std::fill(w.dxw.begin(), w.dxw.end(), f.dx);
  // Columns beyond the end of the list keep the uniform width, and surplus entries are ignored.
  std::copy(f.dxs.begin(), f.dxs.begin() + std::min<std::size_t>(f.dxs.size(), w.dxw.size()), w.dxw.begin());
  std::fill(w.dyw.begin(), w.dyw.end(), f.dy);
  for (int j = 1; j <= f.nj; ++j)
    for (int i = 1; i <= f.ni; ++i) w.dtot(i, j) = f.depth(i, j);
  w.depw = w.dtot;
  w.depstr = w.dtot;
  w.dmaxw = 0.0f;
  for (int j = 1; j <= f.nj; ++j)
    for (int i = 1; i <= f.ni; ++i) w.dmaxw = std::max(w.dmaxw, w.dtot(i, j));
  w.nstr367 = f.breakwaters;
  w.nstr45 = f.mounds;
  w.nrunup = f.runup;

  // Options and the record.
  w.isolv = f.isolv;
  w.iproc = f.iproc;
  w.icur = f.u != 0.0f || f.v != 0.0f ? 1 : 0;
  w.iark = f.iark;
  w.ark = f.ark;
  w.akap = f.akap;
  w.nonln = f.nonln;
  w.iwvbk = f.iwvbk;
  w.imud = f.imud;
  w.iarkr = f.iarkr;
  w.arkr = f.arkr;
  w.irs = f.irs;
  w.ipass = 0;
  w.itms = 1;
  w.wlev = 0.0f;
  w.wspd = f.wspd;
  w.wdir = f.wdir;
  w.hs0 = f.hs;
  std::fill(w.dcolmin.begin(), w.dcolmin.end(), 999.0f);
  std::fill(w.efac.begin(), w.efac.end(), 1.0f);
  std::fill(w.dshift.begin(), w.dshift.end(), 0.0f);
  std::fill(w.rfac.begin(), w.rfac.end(), 1.0f);

  // The grid of the pass.
  wave_local_grid(w, 0);
  w.fric.fill(f.fric);
  w.fmud.fill(f.fmud);
  w.ucur.fill(0.0f);
  w.vcur.fill(0.0f);
  for (int j = 1; j <= f.nj; ++j)
    for (int i = f.ucol; i <= f.ni; ++i) {
      w.ucur(i, j) = f.u;
      w.vcur(i, j) = f.v;
    }
  wave_working_depth(m);
  wave_structure_cells(m);
  wave_corner_fields(m);
  wave_reflection_lists(m);
  w.nic = w.nicor - 1;
  w.njc = w.njcor - 1;

  // Bins and the spectrum: all energy in one direction bin, spread over the
  // frequencies in equal parts.
  w.nfw = static_cast<int>(f.freqs.size());
  // At least one frequency is required: the count divides the energy below, and the first entry
  // sets the peak.
  std::copy(f.freqs.begin(), f.freqs.end(), w.fw.begin());
  wave_bin_widths(w);
  w.idir1 = 1;
  w.ndw = f.ndir;
  w.dth = 180.0f / static_cast<float>(f.ndir + 1) * w.deg2rad;
  for (int d = 1; d <= w.ndw; ++d) {
    // Same spacing as wave_fixture_bin, so its result indexes this table: bin 18 of 35 lies at
    // angle 0.
    w.thb[d - 1] = static_cast<float>(d) * w.dth - w.pio2;
    w.cthb[d - 1] = std::cos(w.thb[d - 1]);
    w.sthb[d - 1] = std::sin(w.thb[d - 1]);
  }
  w.ndin = f.ndir;
  if (f.wspd >= 0.1f) wave_wind_weights(w);
  w.ein.fill(0.0f);
  const int kd = wave_fixture_bin(f);
  // Inverts hs = 4 sqrt(E): hs 0.1 gives 0.000625 in total, shared by the frequencies.
  const float e = (f.hs / 4.0f) * (f.hs / 4.0f) / static_cast<float>(w.nfw);
  for (int k = 1; k <= w.nfw; ++k) w.ein(k, kd) = e;
  w.hcoef = 4.0f;
  w.fpin = f.freqs[0];
  w.tpk = 1.0f / w.fpin;
  w.wlen0 = 1.56f * w.tpk * w.tpk;
  w.ipkf = 1;
  // The peak direction is the bin's centre, not the requested angle: 7 degrees becomes 5 with 35
  // bins.
  w.thpk = w.thpk2 = w.thb[kd - 1];
  std::fill(w.hsrow.begin(), w.hsrow.end(), w.hs0);
  std::fill(w.thrw.begin(), w.thrw.end(), w.thpk);
  w.ifwdr = w.iark >= 1 ? 1 : 0;
  w.ibwdr = w.iarkr >= 1 ? 1 : 0;
  w.ibrw.fill(0);
  ::testing::internal::GetCapturedStdout();
}

std::string wave_fixture_march(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  // An existing march state is reused, but allocation still runs on every call to follow the
  // current grid.
  if (!w.march) w.march = std::make_shared<WaveMarch>();
  wave_march_allocate(m, *w.march);
  ::testing::internal::CaptureStdout();
  INITL(w, *w.march);
  SETIN(m, *w.march, copy, wave_lim(w));
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace zeb::test
