/*
 * Turns wave height, period and direction into forcing, dissipation and breaking, on the wave grid
 * or cell by cell on the flow grid. The three wave-grid routines work alike: a first pass fills
 * scratch planes with a stress or an energy flux, a second differences those planes into the
 * m.wavegrid fields. They share the one work_wav buffer, so each call wipes planes the previous
 * one filled. WAVE_RAD_STRESS overwrites the forcing while STOKES_STRESS subtracts from it, so the
 * correction has to come second. WAVEBREAKING needs no planes and takes its formulas from the wave
 * library.
 */
#include "steering/wave_forcing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/wave_lib.h"
#include "waves/wave_wccg.h"

namespace zeb {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Wave number of WCCG at a wave node: its direction, depth, current and the
// angular frequency of its period.
float node_wave_number(float wx, float wy, float h, float u, float v, float T) {
  float cw = 0.0f, cg = 0.0f, sg = 0.0f, k = 0.0f;
  WCCG(std::atan2(wy, wx), h, u, v, kTwoPi / T, cw, cg, sg, k);
  return k;
}

// The wave grid as plain planes: node (i, j), 1-based, at (i-1) + (j-1) ni.
struct Plane {
  int ni = 0, nj = 0;
  long at(int i, int j) const { return (i - 1) + static_cast<long>(j - 1) * ni; }
};

// Clamped centred difference of a plane along x and along y at node (i, j),
// over the spacings dxcw(i), dycw(j).
struct Diff {
  Plane g;
  const float* dxcw;  // one-based
  const float* dycw;
  float dx(const float* s, int i, int j) const {
    // Clamped neighbours make the edges one-sided: with ni = 5, node 1 takes s(2) - s(1) and node
    // 3 takes s(4) - s(2), each over its own dxcw.
    const int ie = std::min(i + 1, g.ni), iw = std::max(i - 1, 1);
    return (s[g.at(ie, j)] - s[g.at(iw, j)]) / dxcw[i];
  }
  float dy(const float* s, int i, int j) const {
    const int jn = std::min(j + 1, g.nj), js = std::max(j - 1, 1);
    return (s[g.at(i, jn)] - s[g.at(i, js)]) / dycw[j];
  }
};

// The wave grid's scratch planes, k of them, zeroed: sized at the first call
// and reused after.
float* scratch_planes(WAVE_WAVEGRID_DEF& wg, int k) {
  const auto n = static_cast<std::size_t>(wg.nwi) * static_cast<std::size_t>(wg.nwj);
  // Room for three planes is taken whatever k is, so later calls on the same grid need no resize.
  // Only the first k planes are cleared. The zeros matter: nodes the callers skip as too shallow
  // are not written, yet their neighbours still difference against them.
  if (wg.work_wav.size() < 3 * n) wg.work_wav.resize(3 * n);
  std::fill_n(wg.work_wav.begin(), static_cast<std::size_t>(k) * n, 0.0f);
  return wg.work_wav.data();
}

Diff wave_diff(Model& m) {
  const auto& wg = m.wavegrid;
  // The pointers are moved back by one so that index 1 is the first spacing, matching the 1-based
  // nodes.
  return Diff{Plane{wg.nwi, wg.nwj}, m.rol.dxcw.data() - 1, m.rol.dycw.data() - 1};
}

}  // namespace

void STOKES_STRESS(Model& m) {
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const float rhow = m.flow.rhow, grav = m.flow.grav;
  const Diff d = wave_diff(m);
  const int ni = wg.nwi, nj = wg.nwj;
  const auto n = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
  float* const sxx = scratch_planes(wg, 3);
  float* const sxy = sxx + n;
  float* const syy = sxy + n;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const float h = fw.h_wav(i, j), H = wg.whgt_wav(i, j), T = wg.wper_wav(i, j);
      if (h < 0.01f || H < 1.0e-4f) continue;
      const float wx = wg.wunitx_wav(i, j), wy = wg.wunity_wav(i, j);
      const float k = node_wave_number(wx, wy, h, fw.u_wav(i, j), fw.v_wav(i, j), T);
      const float c = kTwoPi / k / T;
      const float e = rhow * grav * H * H / 16.0f;
      // With rhow = 1000, grav = 9.81 and H = 2 m, e is 2452.5 J/m^2; at h = 5 m and c = 7 m/s the
      // velocity is 0.07 m/s.
      const float us = e / (rhow * h * c);  // depth-mean mass-flux velocity [m/s]
      const float ux = wx * us, uy = wy * us;
      const long p = d.g.at(i, j);
      // Density already cancelled in us, so the differences of these planes match the forcing in
      // m^2/s^2 without a further division by rhow.
      sxx[p] = h * ux * ux;
      sxy[p] = h * ux * uy;
      syy[p] = h * uy * uy;
    }
  }
  for (int j = 2; j <= nj - 1; ++j) {
    for (int i = 2; i <= ni - 1; ++i) {
      wg.wavestrx_wav(i, j) -= d.dx(sxx, i, j) + d.dy(sxy, i, j);
      wg.wavestry_wav(i, j) -= d.dx(sxy, i, j) + d.dy(syy, i, j);
    }
  }
}

void WAVE_RAD_STRESS(Model& m) {
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const float rhow = m.flow.rhow, grav = m.flow.grav;
  const Diff d = wave_diff(m);
  const int ni = wg.nwi, nj = wg.nwj;
  const auto n = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
  float* const sxx = scratch_planes(wg, 3);
  float* const sxy = sxx + n;
  float* const syy = sxy + n;
  const bool team = static_cast<long>(n) > kParallelMinItems;
#pragma omp parallel if (team)
  {
#pragma omp for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      for (int i = 1; i <= ni; ++i) {
        const float h = fw.h_wav(i, j);
        if (h < 0.01f) continue;
        const float wx = wg.wunitx_wav(i, j), wy = wg.wunity_wav(i, j), H = wg.whgt_wav(i, j);
        const float k = node_wave_number(wx, wy, h, fw.u_wav(i, j), fw.v_wav(i, j), wg.wper_wav(i, j));
        // The cap keeps sinh within float range and costs nothing: at kh = 10 the ratio below is
        // about 4e-8, lost beside 0.5.
        const float kh = std::min(k * h, 10.0f);
        const float cn = 0.5f + kh / std::sinh(2.0f * kh);
        const float e = rhow * grav * H * H / 16.0f;
        const long p = d.g.at(i, j);
        // In very shallow water cn tends to 1, so a wave along x gives sxx = 1.5 e and syy = 0.5
        // e.
        sxx[p] = e * (cn * (1.0f + wx * wx) - 0.5f);
        syy[p] = e * (cn * (1.0f + wy * wy) - 0.5f);
        sxy[p] = e * cn * wx * wy;
      }
    }
#pragma omp for schedule(static)
    // The barrier that ends the loop above must stay: the differences read rows j - 1 and j + 1,
    // which another thread may have filled.
    for (int j = 1; j <= nj; ++j) {
      for (int i = 1; i <= ni; ++i) {
        wg.wavestrx_wav(i, j) = (-d.dx(sxx, i, j) - d.dy(sxy, i, j)) / rhow;
        wg.wavestry_wav(i, j) = (-d.dy(syy, i, j) - d.dx(sxy, i, j)) / rhow;
      }
    }
  }
}

void WAVE_DISSIPATION(Model& m) {
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const float rhow = m.flow.rhow, grav = m.flow.grav;
  const Diff d = wave_diff(m);
  const int ni = wg.nwi, nj = wg.nwj;
  const auto n = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
  float* const flux = scratch_planes(wg, 1);
  const bool team = static_cast<long>(n) > kParallelMinItems;
#pragma omp parallel if (team)
  {
#pragma omp for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      for (int i = 1; i <= ni; ++i) {
        const float h = fw.h_wav(i, j);
        if (h < 0.01f) continue;
        const float T = wg.wper_wav(i, j), H = wg.whgt_wav(i, j);
        const float k = node_wave_number(wg.wunitx_wav(i, j), wg.wunity_wav(i, j), h, fw.u_wav(i, j),
                                         fw.v_wav(i, j), T);
        const float len = kTwoPi / k, kh = k * h;
        const float e = rhow * grav * H * H / 16.0f;
        // The bracket times len / T is the group speed relative to the water: half the phase speed
        // in deep water, all of it in shallow water.
        flux[d.g.at(i, j)] = e * (kh / std::sinh(2.0f * kh) + 0.5f) * len / T;
      }
    }
#pragma omp for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      for (int i = 1; i <= ni; ++i) {
        const float div = -d.dx(flux, i, j) - d.dy(flux, i, j);
        // Updated in place, with the larger estimate kept before the breaking factor applies: 40
        // stored and 60 from the flux give 60 where wbrk_wav is 1, and 0 where it is 0.
        wg.wdiss_wav(i, j) = std::max(wg.wdiss_wav(i, j), std::fabs(div)) * wg.wbrk_wav(i, j);
      }
    }
  }
}

// T must be above zero, as both the angular frequency and the peak frequency divide by it. Entries
// of qb and rate beyond ncells are left untouched.
void WAVEBREAKING(Model& m, const Array<float>& H, const Array<float>& T, const Array<float>& dir,
                  const Array<float>& h, const Array<float>& u, const Array<float>& v, Array<float>& qb,
                  Array<float>& rate) {
  const auto& geo = m.geo;
  // The flow-side height carries the start-up ramp; undo it and turn the
  // significant height into Hrms.
  const float s = std::sqrt(std::max(m.com.ramp, 1.0e-5f)) * 1.4142135f;
  // With ramp = 0.25, s is 0.7071, so a ramped height of 1 m (2 m before the ramp) gives Hrms =
  // 1.414 m. The floor on the ramp avoids dividing by zero at the start.
  for (int i = 1; i <= geo.ncells; ++i) {
    const float th = dir(i);
    const float k = WAVENUMBER(m, kTwoPi / T(i), th, h(i), u(i), v(i));
    const float slope = geo.dzbx(i) * std::cos(th) + geo.dzby(i) * std::sin(th);
    float hmax = 0.0f, d = 0.0f;
    int ibrk = 0;
    WAVE_HMAX(h(i), slope, k, hmax);
    WAVEBREAK_BJ78(hmax, H(i) / s, 1.0f / T(i), qb(i), d, ibrk, rate(i));
  }
}

}  // namespace zeb
