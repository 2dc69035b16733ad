// The flow state handed to the wave model before each coupled wave run, on
// the wave grid in its own (file) orientation:
//   coverage  c  = everwet of the cells around the node (1 off the flow grid),
//   depth     d  by the bed method (kept, -zb, d0 + (zb0 - zb), or the bed
//                 update datasets),
//   level     eta by the water-level method (0, p/g, the boundary level at
//                 the next wave time, or p/g - tide(flow time) + tide(wave time)),
//   current   (u, v) = R(azimuth - azimuth_wav) (u - us, v - vs), the current
//                 without the wave and roller mass flux turned into the wave
//                 grid's frame; a node off the flow grid takes the current
//                 of its nearest flow cell (0 where that cell is dry), so
//                 that waves reach the flow cells through the current the
//                 edge cells carry and not across a shear that the flow
//                 does not have (a flow strip inside a wider wave grid
//                 then gives the current of a wave grid matched to it),
//   h = d + eta.
// A node is dry where h < hdry, where no wet cell reaches it (coverage below
// 0.001) or where the level, current or depth could not be interpolated
// (the missing value): the wave model then gets level and current 0 and
// keeps its own depth there.  The depth is handed over only where the
// coverage exceeds 0.95.
#include <cmath>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "geospatial/geo_bathy.h"
#include "interpolation/interp_lib.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr float kMissing = -999.0f;

bool missing(float v) { return v == kMissing; }

// A node whose interpolated value is missing counts as uncovered.
void flag_missing(const Array<float, 2>& f, Array<float, 2>& covw) {
  const long n = static_cast<long>(f.size());
  const float* a = f.data();
  float* c = covw.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (long k = 0; k < n; ++k)
    if (missing(a[k])) c[k] = kMissing;
}

}  // namespace

void SETWAVE(Model& m) {
  auto& run = m.run;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& wave = m.wave;
  const auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  auto& w = m.waveglobal;
  const int ni = wg.nwi, nj = wg.nwj, nd = geo.ncellsD;
  const long nn = static_cast<long>(ni) * nj;
  auto scal = [&](const Array<float>& phi, Array<float, 2>& phiw, int method) {
    INTERP_SCAL_TEL2CART(nd, phi, flow.iwet, ni, nj, fw.intpcell_flwav, fw.intpcoef_flwav, phiw, kMissing, method);
  };

  console_blank();
  console_line(" Starting flow-to-wave interpolation");

  // Coverage by the cells wet since the last wave run.
  Array<float, 2> covw(ni, nj);
  covw.fill(1.0f);
  scal(wave.everwet, covw, 0);

  // Still-water depth.
  Array<float> cell(nd);
  switch (run.wavezbmethod) {
    case 1:
      fw.dep_wav = fw.depw0;
      for (int i = 1; i <= nd; ++i) cell(i) = -geo.zb(i);
      scal(cell, fw.dep_wav, 2);
      break;
    case 2:
      fw.dep_wav.fill(0.0f);
      for (int i = 1; i <= nd; ++i) cell(i) = geo.zb0(i) - geo.zb(i);
      scal(cell, fw.dep_wav, 1);
      for (long k = 0; k < nn; ++k) {
        float& d = fw.dep_wav.data()[k];
        if (!missing(d)) d += fw.depw0.data()[k];
      }
      break;
    case 3:
      fw.dep_wav = fw.depw0;
      cell.fill(0.0f);
      GEO_BATHY_UPDATE(m, cell, 1);
      scal(cell, fw.dep_wav, 2);
      break;
    default:
      break;
  }
  if (run.wavezbmethod >= 1 && run.wavezbmethod <= 3) {
    flag_missing(fw.dep_wav, covw);
    // A node without a depth from the flow keeps the wave model's own.
    for (long k = 0; k < nn; ++k)
      if (missing(fw.dep_wav.data()[k])) fw.dep_wav.data()[k] = fw.depw0.data()[k];
  }

  // Water level.
  const float ginv = flow.gravinv;
  switch (run.wavewlmethod) {
    case 0:
      DIAG_PRINT_MESSAGE(m, "   wse(wave_time,wave_grid) = 0.0 m");
      fw.eta_wav.fill(0.0f);
      break;
    case 1:
      DIAG_PRINT_MESSAGE(m, "   wse(wave_time,wave_grid) = wse(flow_time,flow_grid)");
      scal(flow.p, fw.eta_wav, 3);
      flag_missing(fw.eta_wav, covw);
      for (long k = 0; k < nn; ++k) fw.eta_wav.data()[k] *= ginv;
      break;
    case 2:
      DIAG_PRINT_MESSAGE(m, "   wse(wave_time,wave_grid) = tide(wave_time) =" + list_directed(wave.tide2) + " m");
      fw.eta_wav.fill(wave.tide2);
      break;
    default:
      DIAG_PRINT_MESSAGE(m, "   wse(wave_time,wave_grid) = wse(flow_time,flow_grid)",
                         "            + tide(wave_time) - tide(flow_time)",
                         " " + std::string("   tide(flow_time) = ") + list_directed(wave.tide1) +
                             "tide(wave_time) = " + list_directed(wave.tide2) + " m");
      scal(flow.p, fw.eta_wav, 3);
      flag_missing(fw.eta_wav, covw);
      for (long k = 0; k < nn; ++k) fw.eta_wav.data()[k] = fw.eta_wav.data()[k] * ginv - wave.tide1 + wave.tide2;
      break;
  }

  // Current without the mass flux, turned into the wave grid's frame.
  if (run.wavevelmethod == 0) {
    DIAG_PRINT_MESSAGE(m, "   vel(wave_time,wave_grid)=0.0");
    fw.u_wav.fill(0.0f);
    fw.v_wav.fill(0.0f);
  } else {
    DIAG_PRINT_MESSAGE(m, "   vel(wave_time,wave_grid)=vel(flow_time,flow_grid)");
    const bool flux = flow.us.allocated() && flow.vs.allocated();
    for (int i = 1; i <= nd; ++i) {
      wave.ucur_fl(i) = flow.u(i) - (flux ? flow.us(i) : 0.0f);
      wave.vcur_fl(i) = flow.v(i) - (flux ? flow.vs(i) : 0.0f);
    }
    INTERP_VEC_TEL2CART(nd, wave.ucur_fl, wave.vcur_fl, flow.iwet, ni, nj, fw.intpcell_flwav, fw.intpcoef_flwav,
                        fw.u_wav, fw.v_wav, kMissing, kCarriedOut);
    flag_missing(fw.u_wav, covw);
    flag_missing(fw.v_wav, covw);
    const float th = (geo.azimuth - w.x0w[2]) * 0.017453292f;
    const float c = std::cos(th), s = std::sin(th);
    float *u = fw.u_wav.data(), *v = fw.v_wav.data();
#pragma omp parallel for schedule(static) if (nn > kParallelMinItems)
    for (long k = 0; k < nn; ++k) {
      const float uo = u[k], vo = v[k];
      u[k] = c * uo - s * vo;
      v[k] = s * uo + c * vo;
    }
  }

  // Total depth, dry nodes, and the hand-over to the wave model.
  const float hdry = flow.hdry;
  const bool bed = run.wavezbmethod > 0;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      float& h = fw.h_wav(i, j);
      h = fw.dep_wav(i, j) + fw.eta_wav(i, j);
      if (hdry > h || covw(i, j) < 0.001f) {
        h = 1.0e-5f;
        covw(i, j) = 0.0f;
        fw.eta_wav(i, j) = 0.0f;
        fw.u_wav(i, j) = 0.0f;
        fw.v_wav(i, j) = 0.0f;
      }
      w.etaw(i, j) = fw.eta_wav(i, j);
      w.ucw(i, j) = fw.u_wav(i, j);
      w.vcw(i, j) = fw.v_wav(i, j);
      if (bed && covw(i, j) > 0.95f) w.depw(i, j) = fw.dep_wav(i, j);
    }

  console_line(" Flow-to-wave interpolation complete");
  console_blank();
}

}  // namespace zeb
