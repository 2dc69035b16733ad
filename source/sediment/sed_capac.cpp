// Transport capacity by van Rijn (2007, simplified), Soulsby-van Rijn
// (Soulsby 1997) and Watanabe (1987) with the van Rijn split, and the entry
// that chooses the capacity formula.  Per cell i and class k, with the class
// diameter as d50 and d90 and the hiding factor f = varsigma(i,k):
//   van Rijn, Soulsby   CtstarP = min(rho_s (sb qb + ss qs) / (U h), capmax),
//                       rsk = ss qs / (sb qb + ss qs)
//   Watanabe            CtstarP = min(((1 - rsk) sb + rsk ss) rho_s qt / (U h), capmax),
//                       rsk the suspended share of the van Rijn loads
// (sb, ss the bed- and suspended-load scale factors).  An inactive cell
// gets CtstarP 0 and rsk 1.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_transport.h"

namespace zeb {

namespace {

// The frame of the three drivers: a parallel loop over the active cells;
// cell(i) is called for an active cell, an inactive one gets 0 and 1.
template <class Active, class Cell>
void capacity_cells(Model& m, Active active, Cell cell) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    if (active(i)) {
      cell(i);
    } else {
      for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.0f, sed.rsk(i, k) = 1.0f;
    }
  }
}

// The van Rijn loads of cell i and class k in the form of the run.
inline void vanrijn(const Model& m, bool waves, int i, int k, float& qb, float& qs) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const float d = sed.diam(k);
  if (waves)
    SEDTRANS_WAVCUR_VANRIJN(flow.grav, flow.h(i), flow.uv(i), m.wave.Worb(i), m.wave.Wper(i), sed.specgrav, d, d,
                            sed.dstark(k), sed.varsigma(i, k), qb, qs);
  else
    SEDTRANS_CUR_VANRIJN(flow.grav, flow.h(i), flow.uv(i), sed.specgrav, d, d, sed.dstark(k), sed.varsigma(i, k), qb,
                         qs);
}

// Scaled loads into CtstarP and rsk; floor of U h in the division.
inline void store(SED_DEF& sed, int i, int k, float qb, float qs, float uh) {
  qb *= sed.scalebed;
  qs *= sed.scalesus;
  sed.CtstarP(i, k) = std::min(sed.rhosed * (qb + qs) / uh, sed.capmax);
  sed.rsk(i, k) = qs / (qb + qs + 1.0e-15f);
}

}  // namespace

void SEDCAPAC_VANRIJN(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const bool waves = sed_wave_forms(m);
  capacity_cells(
      m, [&](int i) { return flow.iwet(i) != 0; },
      [&](int i) {
        const float uh = std::max(flow.uv(i) * flow.h(i), 1.0e-15f);
        for (int k = 1; k <= sed.nsed; ++k) {
          float qb, qs;
          vanrijn(m, waves, i, k, qb, qs);
          store(sed, i, k, qb, qs, uh);
        }
      });
}

void SEDCAPAC_SOULSBY(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const bool waves = sed_wave_forms(m);
  capacity_cells(
      m, [&](int i) { return flow.iwet(i) != 0; },
      [&](int i) {
        const float h = flow.h(i), U = flow.uv(i);
        float cd = 0.0f, urms = 0.0f;
        if (waves) {
          // Drag of a bed roughness length of 0.6 mm; rms orbital velocity.
          const float a = 0.4f / (std::log(h / std::min(0.0006f, h)) - 1.0f);
          cd = a * a;
          urms = wave.Worbrep(i) / 1.4142135f;
        }
        const float uh = std::max(U * h, 1.0e-5f);
        for (int k = 1; k <= sed.nsed; ++k) {
          const float d = sed.diam(k);
          float qb, qs;
          if (waves)
            SEDTRANS_WAVCUR_SOULSBY(flow.grav, h, U, cd, urms, sed.specgrav, d, d, sed.dstark(k), sed.varsigma(i, k),
                                    qb, qs);
          else
            SEDTRANS_CUR_SOULSBY(flow.grav, h, U, sed.specgrav, d, d, sed.dstark(k), sed.varsigma(i, k), qb, qs);
          store(sed, i, k, qb, qs, uh);
        }
      });
}

void SEDCAPAC_WATANABE(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const auto& fric = m.fric;
  const bool waves = sed_wave_forms(m);
  capacity_cells(
      m, [&](int i) { return static_cast<float>(flow.iwet(i)) * flow.uv(i) > 1.0e-4f; },
      [&](int i) {
        float taumax = fric.taub(i);
        if (waves) {
          const float phi = std::fabs(wave.Wang(i) - std::atan2(flow.v(i), flow.u(i)));
          SHEARWATANABECW(flow.rhow, sed.d50(i), fric.taub(i), phi, wave.Worb(i), wave.Wper(i), taumax);
        }
        const float uh = std::max(flow.uv(i) * flow.h(i), 1.0e-15f);
        for (int k = 1; k <= sed.nsed; ++k) {
          float qt, qb, qs;
          SEDTRANS_WAVCUR_WATANABE(sed.acoefwatn, flow.uv(i), taumax, sed.taucr(k), sed.varsigma(i, k), qt);
          vanrijn(m, waves, i, k, qb, qs);
          const float rsk = qs / std::max(qb + qs, 1.0e-15f);
          sed.rsk(i, k) = rsk;
          sed.CtstarP(i, k) =
              std::min(((1.0f - rsk) * sed.scalebed + rsk * sed.scalesus) * (sed.rhosed * qt / uh), sed.capmax);
        }
      });
}

bool sed_wave_forms(const Model& m) {
  const auto& w = m.wave;
  return m.run.runmode >= 3 && w.Worb.allocated() && w.Worbrep.allocated() && w.Wper.allocated() &&
         w.Wang.allocated() && w.Wlen.allocated() && w.Whgt.allocated() && w.wavediss.allocated();
}

void sed_capacity(Model& m) {
  switch (m.sed.icapac) {
    case 1: SEDCAPAC_LUNDDRUX(m); return;
    case 2: SEDCAPAC_VANRIJN(m); return;
    case 3: SEDCAPAC_WATANABE(m); return;
    case 4: SEDCAPAC_SOULSBY(m); return;
    case 5: WUCAPAC(m); return;
    case 6: SEDCAPAC_CSHORE(m); return;
    default: return;
  }
}

}  // namespace zeb
