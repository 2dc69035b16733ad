// Shared pieces of the wave-coupling tests: an independent root of the linear
// dispersion relation and a model on the 5 x 4 Cartesian block with the flow
// fields the coupling reads.
#pragma once

#include <cmath>

#include "core/model.h"
#include "support/grids.h"

namespace zeb::test {

// Wave number k [1/m] of (omega - k U)^2 = g k tanh(k h), omega = 2 pi / T,
// on the branch omega - k U > 0, by bisection in double precision.
inline double dispersion_k(double T, double h, double U = 0.0, double g = 9.81) {
  const double omega = 2.0 * M_PI / T;
  auto f = [&](double k) {
    const double s = omega - k * U;
    return s * s - g * k * std::tanh(k * h);
  };
  // The first sign change from small k upwards (an opposing current has a
  // second, short-wave root further on), then bisection.
  double lo = 1e-6, hi = lo;
  while (f(hi) > 0.0 && hi < 1e3) {
    lo = hi;
    hi *= 1.01;
  }
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The block with still water: depths from its grid, no current, every cell wet.
struct WaveBlock {
  Model m;
  WaveBlock() {
    testgrids::cartesian_block(m);
    auto& flow = m.flow;
    flow.grav = 9.81f;
    flow.rhow = 1025.0f;
    flow.hdry = 0.05f;
    const int nd = m.geo.ncellsD;
    for (Array<float>* a : {&flow.h, &flow.u, &flow.v, &flow.us, &flow.vs, &flow.p}) a->allocate(nd);
    flow.iwet.allocate(nd);
    flow.iwet.fill(1);
    for (int i = 1; i <= nd; ++i) flow.h(i) = -m.geo.zb(i);
  }
};

}  // namespace zeb::test
