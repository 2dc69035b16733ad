// The coupling grids of the coupled run (mode 3), set up once after the first
// run of the inline wave model: the cache paths, the flow-cell fields, the
// wave-grid fields sized from the wave model's grid, the wave model's depth
// as the first still-water and total depth on the wave grid, the base depth
// of the bed methods, and the wave grid's spacing, origin and angle.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model.h"
#include "input/series_checks.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"

namespace zeb {

void WAVE_WAVEGRID_INIT(Model& m) {
  auto& wg = m.wavegrid;
  wg.xc_wav.allocate(wg.nwi);
  wg.yc_wav.allocate(wg.nwj);
  wg.xc_wav.fill(0.0f);
  wg.yc_wav.fill(0.0f);
  wg.dx_wav.allocate(wg.nwi);
  wg.dy_wav.allocate(wg.nwj);
  for (Array<float, 2>* a : {&wg.whgt_wav, &wg.wper_wav, &wg.wunitx_wav, &wg.wunity_wav, &wg.wbrk_wav, &wg.wdiss_wav,
                             &wg.wavestrx_wav, &wg.wavestry_wav}) {
    a->allocate(wg.nwi, wg.nwj);
    a->fill(0.0f);
  }
}

void FLOW_WAVEGRID_INIT(Model& m) {
  const auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  const int nmax = std::max(m.geo.nmaxcellnode, 1);
  for (Array<float, 2>* a : {&fw.dep_wav, &fw.h_wav, &fw.eta_wav, &fw.u_wav, &fw.v_wav}) {
    a->allocate(wg.nwi, wg.nwj);
    a->fill(0.0f);
  }
  fw.intpcell_flwav.allocate(Bounds(0, nmax), wg.nwi, wg.nwj);
  fw.intpcoef_flwav.allocate(nmax, wg.nwi, wg.nwj);
  fw.intpcell_flwav.fill(0);
  fw.intpcoef_flwav.fill(0.0f);
}

void STEER_INIT(Model& m) {
  auto& run = m.run;
  auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  const auto& w = m.waveglobal;

  wg.wavflfile = run.wavepath + "Intpcoef_wavfl.bin";
  wg.flwavfile = run.flowpath + "Intpcoef_flwav.bin";
  WAVE_FLGRID_INIT(m);
  wg.nwi = w.niw;
  wg.nwj = w.njw;
  wg.nwij = wg.nwi * wg.nwj;
  WAVE_WAVEGRID_INIT(m);
  FLOW_WAVEGRID_INIT(m);
  for (int j = 1; j <= wg.nwj; ++j)
    for (int i = 1; i <= wg.nwi; ++i) fw.dep_wav(i, j) = fw.h_wav(i, j) = w.depw(i, j);

  // The bed reaches the wave model only when it can change.
  if (!m.sed.sedtrans && !m.geo.bathyupdate) {
    run.wavezbmethod = 0;
  } else {
    if (run.wavezbmethod < 0) run.wavezbmethod = 1;
    if (run.wavezbmethod >= 1) {
      fw.depw0.allocate(wg.nwi, wg.nwj);
      for (int j = 1; j <= wg.nwj; ++j)
        for (int i = 1; i <= wg.nwi; ++i) fw.depw0(i, j) = w.depw(i, j);
    }
  }

  for (int i = 1; i <= wg.nwi; ++i) wg.dx_wav(i) = w.dxw[static_cast<std::size_t>(i - 1)];
  for (int j = 1; j <= wg.nwj; ++j) wg.dy_wav(j) = w.dyw[static_cast<std::size_t>(j - 1)];
  // Node centres: half a width in from the edge, then a mean width apart.
  wg.xc_wav(1) = 0.5f * wg.dx_wav(1);
  for (int i = 2; i <= wg.nwi; ++i) wg.xc_wav(i) = wg.xc_wav(i - 1) + 0.5f * (wg.dx_wav(i - 1) + wg.dx_wav(i));
  wg.yc_wav(1) = 0.5f * wg.dy_wav(1);
  for (int j = 2; j <= wg.nwj; ++j) wg.yc_wav(j) = wg.yc_wav(j - 1) + 0.5f * (wg.dy_wav(j - 1) + wg.dy_wav(j));

  wg.xorigin_wav = w.x0w[0];
  wg.yorigin_wav = w.x0w[1];
  wg.azimuth_wav = w.x0w[2];
}

void wave_check_grid_overlap(Model& m) {
  const auto& g = m.geo;
  const auto& wg = m.wavegrid;
  const auto& run = m.run;
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  double lx = 0.0, ly = 0.0, wmax = 0.0;
  for (int i = 1; i <= wg.nwi; ++i) lx += wg.dx_wav(i), wmax = std::max(wmax, static_cast<double>(wg.dx_wav(i)));
  for (int j = 1; j <= wg.nwj; ++j) ly += wg.dy_wav(j), wmax = std::max(wmax, static_cast<double>(wg.dy_wav(j)));
  // How far beyond its edge the wave grid's fields reach the flow cells.
  const double reach = run.extrapmode_wavfl == 2 ? 2.0 * wmax : std::max(0.0, static_cast<double>(run.extrapdist_wavfl));
  const double cw = std::cos(wg.azimuth_wav * kDeg), sw = std::sin(wg.azimuth_wav * kDeg);
  const double cf = std::cos(g.azimuth * kDeg), sf = std::sin(g.azimuth * kDeg);
  const bool cartesian = g.ncellsimple > 0;
  double best = std::numeric_limits<double>::infinity();
  int nearest = 0;
  double bx = 0.0, by = 0.0;
  for (int c = 1; c <= g.ncells; ++c) {
    // The cell centre in projected coordinates (mesh centres are given so).
    const double x = g.x(c), y = g.y(c);
    const double X = cartesian ? g.xorigin + x * cf - y * sf : x;
    const double Y = cartesian ? g.yorigin + x * sf + y * cf : y;
    const double dX = X - wg.xorigin_wav, dY = Y - wg.yorigin_wav;
    const double u = dX * cw + dY * sw, v = dY * cw - dX * sw;
    const double du = std::max({0.0, -u, u - lx}), dv = std::max({0.0, -v, v - ly});
    const double d = std::hypot(du, dv);
    if (d < best) best = d, nearest = c, bx = X, by = Y;
    if (d == 0.0) return;
  }
  if (nearest == 0 || best <= reach) return;
  const std::string sim = run.wavepath + run.wavesimfile;
  DIAG_PRINT_ERROR(m, "The wave grid lies nowhere near the flow grid: no wave would reach a flow cell.",
                   "  Wave grid (" + sim + "): origin " + in_number_text(wg.xorigin_wav) + ", " +
                       in_number_text(wg.yorigin_wav) + " m, angle " + in_number_text(wg.azimuth_wav) + " deg, " +
                       in_number_text(lx) + " by " + in_number_text(ly) + " m",
                   "  The flow cell nearest to it, cell " + std::to_string(nearest) + " at " + in_number_text(bx) +
                       ", " + in_number_text(by) + " m, lies " + in_number_text(best) + " m from its edge;",
                   "  the waves reach " + in_number_text(reach) +
                       " m beyond the edge (the wave-to-flow extrapolation distance).",
                   "  Check the origin and angle of the wave grid in the simulation file's header and those of the "
                   "flow grid.");
}

}  // namespace zeb
