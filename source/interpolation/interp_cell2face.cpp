// Cell values to face values.
//
// Each face is computed once, by the active cell that owns it (nxyface,
// kxyface), and stored on both sides: phik(k,i) and phik(kk,nb).  With
// w = fintp(k,i), L = w phi(nb) + (1 - w) phi(i); the methods differ only in
// what they do beside dry cells (iwet = 0).  The skewness correction then
// adds, on faces owned by joint telescoping cells and by mesh cells, the
// tangential part of the cell gradients (interp_lib.h).
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "interpolation/interp_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

float clip(float f, float a, float b) { return std::clamp(f, std::min(a, b), std::max(a, b)); }

}  // namespace

void INTERP_SCAL_CELL2FACE(Model& m, const Array<float>& phi, int method, Array<float, 2>& phik,
                           const Array<float>* dphix, const Array<float>* dphiy) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& iwet = m.flow.iwet;
  const int ncells = geo.ncells;

  // The owned faces of cell i, each handed to f(k, nb, kk, w).
  auto owned = [&](int i, auto&& f) {
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i);
      f(k, geo.cell2cell(k, i), geo.kkface(k, i), fintp(k, i));
    }
  };
  auto store = [&](int i, int k, int nb, int kk, float f) {
    phik(k, i) = f;
    phik(kk, nb) = f;
  };

  switch (method) {
    case 0:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        owned(i, [&](int k, int nb, int kk, float w) { store(i, k, nb, kk, w * phi(nb) + (1.0f - w) * phi(i)); });
      break;
    case 1:  // each face is written by its owner alone: any order gives the same values
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        owned(i, [&](int k, int nb, int kk, float w) {
          store(i, k, nb, kk, face_value_wet_linear(w, phi(nb), phi(i), iwet(i) == 1, iwet(nb) == 1));
        });
      break;
    case 2:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        owned(i, [&](int k, int nb, int kk, float w) {
          const float f = nb > ncells && iwet(nb) != 1 ? phi(i) : w * phi(nb) + (1.0f - w) * phi(i);
          store(i, k, nb, kk, f);
        });
      break;
    case 3:
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        owned(i, [&](int k, int nb, int kk, float w) {
          const float f = iwet(i) == 1 && iwet(nb) == 1 ? w * phi(nb) + (1.0f - w) * phi(i) : 0.0f;
          store(i, k, nb, kk, f);
        });
      break;
    case -1: {
      const auto& gx = *dphix;
      const auto& gy = *dphiy;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i)
        owned(i, [&](int k, int nb, int kk, float w) {
          const bool wi = iwet(i) == 1, wn = iwet(nb) == 1;
          const float ei = phi(i) + geo.rx(k, i) * gx(i) + geo.ry(k, i) * gy(i);
          const float en = phi(nb) + geo.rx(kk, nb) * gx(nb) + geo.ry(kk, nb) * gy(nb);
          float f;
          if (wi && wn) f = clip(w * en + (1.0f - w) * ei, phi(i), phi(nb));
          else if (wi) f = ei;
          else if (wn) f = en;
          else f = 0.5f * (phi(i) + phi(nb));
          store(i, k, nb, kk, f);
        });
      break;
    }
    default:
      break;  // phik keeps what it holds
  }

  if (!m.com.skewcor || dphiy == nullptr || dphix == nullptr) return;
  const auto& gx = *dphix;
  const auto& gy = *dphiy;

  // Joint telescoping cells: the gradient along the face, no wet/dry test.
#pragma omp parallel for schedule(static) if (geo.ncelljoint > kParallelMinItems)
  for (int j = 1; j <= geo.ncelljoint; ++j) {
    const int i = geo.idcelljoint(j);
    owned(i, [&](int k, int nb, int kk, float w) {
      float c;
      if (std::abs(geo.fnx(k, i)) > 0.999f) c = w * geo.rpy(kk, nb) * gy(nb) + (1.0f - w) * geo.rpy(k, i) * gy(i);
      else c = w * geo.rpx(kk, nb) * gx(nb) + (1.0f - w) * geo.rpx(k, i) * gx(i);
      store(i, k, nb, kk, clip(phik(k, i) + c, phi(i), phi(nb)));
    });
  }

  // Mesh cells.
#pragma omp parallel for schedule(static) if (geo.ncellpoly > kParallelMinItems)
  for (int i = 1; i <= geo.ncellpoly; ++i)
    owned(i, [&](int k, int nb, int kk, float w) {
      const bool wi = iwet(i) == 1, wn = iwet(nb) == 1;
      const float f0 = phik(k, i);
      float f = f0;
      if (wi && wn) {
        const float c = w * (geo.rpx(kk, nb) * gx(nb) + geo.rpy(kk, nb) * gy(nb)) +
                        (1.0f - w) * (geo.rpx(k, i) * gx(i) + geo.rpy(k, i) * gy(i));
        f = clip(f0 + c, phi(i), phi(nb));
      } else if (wi) {
        f = f0 + geo.rx(k, i) * gx(i) + geo.ry(k, i) * gy(i);
      } else if (wn) {
        f = f0 + geo.rx(kk, nb) * gx(nb) + geo.ry(kk, nb) * gy(nb);
      }
      store(i, k, nb, kk, f);
    });
}

void INTERP2FACEGRAD(Model& m, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy,
                     Array<float, 2>& phik) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& iwet = m.flow.iwet;
  const int ncells = geo.ncells;

#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i), nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
      const float w = fintp(k, i);
      const float f = iwet(nb) == 1 ? w * phi(nb) + (1.0f - w) * phi(i) : phi(i);
      phik(i, k) = f;
      phik(nb, kk) = f;
    }

#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    float sx = 0.0f, sy = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      sx += geo.dsx(k, i) * phik(i, k);
      sy += geo.dsy(k, i) * phik(i, k);
    }
    dphix(i) = sx / geo.areap(i);
    dphiy(i) = sy / geo.areap(i);
  }
}

}  // namespace zeb
