// Bed change with sorting of the mixing layer: the class balance of the
// mixing layer solved implicitly in every wet cell (see sed_graded.h).
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_graded.h"

namespace zeb {

namespace {

constexpr float kFracFloor = 1.0e-20f;  // floor of a fraction that divides or enters a normalising sum
constexpr int kSortVectors = 8;         // per-class vectors of one thread

int team_size(bool par) { return par ? std::max(1, omp_get_max_threads()) : 1; }

}  // namespace

void sed_graded_work_alloc(Model& m) {
  auto& sed = m.sed;
  const int threads = std::max(1, omp_get_max_threads());
  sed.sortwork.allocate(sed.nsed, kSortVectors, threads);
  sed.layshift.allocate(sed.nsed * std::max(sed.nlay - 3, 1), threads);
}

// The work arrays cover the team that a call is about to start (a run may
// raise its thread count after the set-up); they grow only then.
void sed_graded_work_ensure(Model& m, bool par) {
  const auto& sed = m.sed;
  const int threads = team_size(par);
  if (!sed.sortwork.allocated() || sed.sortwork.size(1) != sed.nsed || sed.sortwork.size(3) < threads ||
      !sed.layshift.allocated() || sed.layshift.size(1) < sed.nsed * std::max(sed.nlay - 3, 1) ||
      sed.layshift.size(2) < threads)
    sed_graded_work_alloc(m);
}

void BEDCHANGESORT(Model& m) { sed_bedchangesort(m, 0.5f); }

void sed_bedchangesort(Model& m, float wnew) {
  auto& sed = m.sed;
  const auto& iwet = m.flow.iwet;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const bool par = ncells > kParallelMinItems;
  sed_graded_work_ensure(m, par);

  const float f = sed.morfac * m.com.dt;        // morphologic time step [s]
  const float rs = sed.rhosed * sed.solidfrac;  // bed mass per volume [kg/m^3]
  float rmax = -std::numeric_limits<float>::infinity();

#pragma omp parallel if (par) reduction(max : rmax)
  {
    float* w = &sed.sortwork(1, 1, omp_get_thread_num() + 1);
    float* P = w;              // capacity per unit fraction [kg/m^3]
    float* a = w + nsed;       // alphat ws [m/s]
    float* E = w + 2 * nsed;   // diagonal of the class balance
    float* Q = w + 3 * nsed;   // class volume of the mixing layer before the exchange [m]
    float* B = w + 4 * nsed;   // coupling to the total bed change
    float* R = w + 5 * nsed;   // right-hand side of the class balance
    float* X = w + 6 * nsed;   // composition crossing the bottom of the mixing layer
    float* p0 = w + 7 * nsed;  // fractions of the previous outer iteration

#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      if (iwet(i) == 0) {
        sed.dzb(i) = 0.0f;
        for (int k = 1; k <= nsed; ++k) sed.dzbk(i, k) = 0.0f;
        continue;
      }
      const float mm = sed.db(i, 1), m1 = sed.db1(i, 1);
      // The mixing layer's bottom moves down into layer 2 (takes up its
      // material), or up (hands its old material down).
      const bool up = sed.dzb(i) - mm + m1 < 0.0f;
      for (int k = 0; k < nsed; ++k) {
        X[k] = up ? sed.pbk(i, k + 1, 2) : sed.pbk1(i, k + 1);
        sed.pbkint(i, k + 1) = X[k];
      }
      float sr = 0.0f, sb = 0.0f;
      const float alpha = sed.alphat(i);
      for (int k = 0; k < nsed; ++k) {
        const int kk = k + 1;
        p0[k] = sed.pbk(i, kk, 1);
        P[k] = sed.Ctkstar(i, kk) / std::max(p0[k], kFracFloor);
        a[k] = alpha * sed.wsfall(kk);
        E[k] = rs * mm + a[k] * f * P[k];
        Q[k] = sed.pbk1(i, kk) * m1 + (mm - m1) * X[k];
        B[k] = a[k] * f * P[k] * X[k];
        R[k] = ((sed.Ctk(i, kk) * mm - P[k] * Q[k]) * a[k] + sed.Sb(i, kk) * mm) * f;
        sr += R[k] / E[k];
        sb += B[k] / E[k];
      }
      const float dz = sr / (1.0f - sb);
      sed.dzb(i) = dz;
      const float r = dz - mm + m1;
      float sum = 0.0f;
      for (int k = 0; k < nsed; ++k) {
        const int kk = k + 1;
        const float dzk = (B[k] * dz + R[k]) / E[k];
        sed.dzbk(i, kk) = dzk;
        const float p = (sed.pbk1(i, kk) * m1 + dzk - X[k] * r) / mm;
        // Relaxed with the previous iteration (weight wnew of the new
        // fraction); a negative fraction is clipped.
        Q[k] = std::max(wnew * p + (1.0f - wnew) * p0[k], 0.0f);
        sum += std::max(Q[k], kFracFloor);
      }
      const bool any = sum > static_cast<float>(nsed) * kFracFloor;
      float res = 0.0f;
      for (int k = 0; k < nsed; ++k) {
        const float p = any ? Q[k] / sum : p0[k];
        sed.pbk(i, k + 1, 1) = p;
        res = std::max(res, std::fabs(p - p0[k]));
      }
      rmax = std::max(rmax, res);
    }
  }
  sed.rspbk = std::max(sed.rspbk, rmax);
}

}  // namespace zeb
