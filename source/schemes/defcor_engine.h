// The two face passes shared by the deferred corrections, written once for
// one field (scalars) or two (the velocity pair, which share the neighbour
// test, the flux, the coefficient, the upwind choice and the face geometry).
// See defcor_lib.h for the notation.
#pragma once

#include <omp.h>

#include <array>
#include <cmath>
#include <utility>

#include "core/model.h"
#include "schemes/defcor_lib.h"
#include "core/omp_grain.h"

namespace zeb::defcor {

enum class HighOrder { none, hlpa, face_function };

// Index of the face opposite face k of a four-faced cell (1 N, 2 E, 3 S, 4 W).
inline constexpr std::array<int, 5> kOppFace{0, 3, 4, 1, 2};

// The corrections of one field: the field, its gradient, its work array and
// the source it goes to.
struct Field {
  const Array<float>* phi = nullptr;  // not read by the offset-only correction
  const Array<float>* gx = nullptr;
  const Array<float>* gy = nullptr;
  Array<float>* src = nullptr;
  Array<float, 2> c;
};

template <std::size_t N>
void source_pass(const GEO_DEF& geo, std::array<Field, N>& f) {
#pragma omp for schedule(static)
  for (int i = 1; i <= geo.ncells; ++i)
    for (std::size_t q = 0; q < N; ++q) {
      float sum = 0.0f;
      for (int k = 1; k <= geo.ncface(i); ++k) sum += f[q].c(k, i);
      (*f[q].src)(i) -= sum;
    }
}

template <std::size_t N>
void allocate(const GEO_DEF& geo, std::array<Field, N>& f) {
  for (auto& fq : f) fq.c.allocate(geo.nmaxfaces, geo.ncellsD);  // zeroed: the clear step
}

// The model's kept correction arrays lent to the fields of one pass (no
// allocation once they have the grid's extents), returned when it ends.
template <std::size_t N>
class LentArrays {
 public:
  LentArrays(Model& m, std::array<Field, N>& f) : m_(m), f_(f) {
    static_assert(N <= 2, "two kept arrays");
    const auto& geo = m.geo;
    for (std::size_t q = 0; q < N; ++q) {
      auto& c = m.defcor.c[q];
      if (c.size(1) != geo.nmaxfaces || c.size(2) != geo.ncellsD) c.allocate(geo.nmaxfaces, geo.ncellsD);
      std::swap(c, f[q].c);
    }
  }
  ~LentArrays() {
    for (std::size_t q = 0; q < N; ++q) std::swap(m_.defcor.c[q], f_[q].c);
  }
  LentArrays(const LentArrays&) = delete;
  LentArrays& operator=(const LentArrays&) = delete;

 private:
  Model& m_;
  std::array<Field, N>& f_;
};

// Simple grids: the far-upwind cell is the cell behind the upwind cell.
// far_test: skip a face whose far-upwind cell is a dummy or dry cell.
// Every owned face is written on both its sides, the correction or 0, so
// the kept arrays need no clearing: each cell's faces hold this pass's
// values when the source pass sums them.
template <std::size_t N>
void simple_grid(Model& m, HighOrder ho, bool far_test, FaceFunctionArg psi, std::array<Field, N>& f) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells;
  LentArrays<N> lent(m, f);
#pragma omp parallel if (ncells > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      const bool wet = flow.iwet(i) == 1;
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > ncells) {
          for (std::size_t q = 0; q < N; ++q) f[q].c(k, i) = 0.0f;
          continue;
        }
        const int kk = geo.kkface(k, i);
        float value[N] = {};
        bool written[N] = {};
        auto store = [&] {
          for (std::size_t q = 0; q < N; ++q) {
            f[q].c(k, i) = written[q] ? value[q] : 0.0f;
            f[q].c(kk, nb) = written[q] ? -value[q] : 0.0f;
          }
        };
        if (!wet || flow.iwet(nb) != 1) {
          store();
          continue;
        }
        const float F = flow.flux(k, i);
        int C, D, U;
        if (F >= 0.0f) {
          C = i;
          D = nb;
          U = geo.cell2cell(kOppFace[k], i);
        } else {
          C = nb;
          D = i;
          U = geo.cell2cell(k, nb);
        }
        if (far_test && (U > ncells || flow.iwet(U) != 1)) {
          store();
          continue;
        }
        for (std::size_t q = 0; q < N; ++q) {
          const auto& phi = *f[q].phi;
          const float dDU = phi(D) - phi(U);
          if (std::abs(dDU) <= 1.0e-20f) continue;
          const float x = (phi(C) - phi(U)) / dDU;
          if (!(x > 0.0f && x < 1.0f)) continue;
          if (ho == HighOrder::hlpa) {
            value[q] = F * x * (phi(D) - phi(C));
          } else {
            const float w = m.interp.fintp(k, i);
            value[q] = F * psi(x) * (w * phi(nb) + (1.0f - w) * phi(i) - phi(C));
          }
          written[q] = true;
        }
        store();
      }
    }
    source_pass(geo, f);
  }
}

// The higher-order part of a face from the corrected centre values pi, pn
// (owner, neighbour) and the upwind gradient term g; 0 when a guard fails.
inline float high_order_part(HighOrder ho, FaceFunctionArg psi, float F, float w, float pi, float pn, float g) {
  if (ho == HighOrder::none || std::abs(g) <= 1.0e-10f) return 0.0f;
  const float C = F > 0.0f ? pi : pn;
  const float D = F > 0.0f ? pn : pi;
  const float x = 1.0f - 0.5f * (D - C) / g;
  if (!(x > 0.0f && x < 1.0f)) return 0.0f;
  if (ho == HighOrder::hlpa) return F * x * (D - C);
  return F * psi(x) * (w * pn + (1.0f - w) * pi - C);
}

// Telescoping and mesh grids: the far-upwind value from the upwind cell's
// gradient, and the offset term on joint and polygonal cells.  With ho none
// only the offset term is formed (the simple-cell loop has nothing to do).
// poly_skip_boundary: skip a polygonal cell any of whose faces leads to a
// dummy cell.
template <std::size_t N>
void gradient_grid(Model& m, HighOrder ho, FaceFunctionArg psi, std::array<Field, N>& f, bool poly_skip_boundary) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells;
  const bool with_weights = ho == HighOrder::face_function;
  allocate(geo, f);

  // The faces of the two directions of a simple or joint cell: x faces
  // (east/west, tangent along y) then y faces (north/south, tangent along x).
  auto directional_faces = [&](int i, bool joint) {
    for (int dir = 0; dir < 2; ++dir) {
      const int nf = dir == 0 ? geo.nxface(i) : geo.nyface(i);
      for (int j = 1; j <= nf; ++j) {
        const int k = dir == 0 ? geo.kxface(j, i) : geo.kyface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > ncells || flow.iwet(nb) != 1) continue;
        const int kk = geo.kkface(k, i);
        const float F = flow.flux(k, i);
        const float a = joint ? flow.acoef(k, i) : 0.0f;
        const float w = with_weights ? m.interp.fintp(k, i) : 0.0f;
        // Which side is offset: a property of the face geometry.
        int side = 0;
        float rp_own = 0.0f, rp_nb = 0.0f;
        if (joint) {
          rp_own = dir == 0 ? geo.rpy(k, i) : geo.rpx(k, i);
          rp_nb = dir == 0 ? geo.rpy(kk, nb) : geo.rpx(kk, nb);
          if (std::abs(rp_own) > 1.0e-6f) side = 1;
          else if (std::abs(rp_nb) > 1.0e-6f) side = 2;
        }
        const float dn_up = F > 0.0f ? (dir == 0 ? geo.dnx(k, i) : geo.dny(k, i))
                                     : (dir == 0 ? geo.dnx(kk, nb) : geo.dny(kk, nb));
        const int up = F > 0.0f ? i : nb;
        for (std::size_t q = 0; q < N; ++q) {
          const auto& gt = dir == 0 ? *f[q].gy : *f[q].gx;  // tangential gradient
          float t = 0.0f, si = 0.0f, sn = 0.0f;
          if (side == 1) {
            si = rp_own * gt(i);
            t = (a + F) * si;
          } else if (side == 2) {
            sn = rp_nb * gt(nb);
            t = -a * sn;
          }
          float value = t;
          if (ho != HighOrder::none) {
            const auto& phi = *f[q].phi;
            const auto& gn = dir == 0 ? *f[q].gx : *f[q].gy;  // gradient along the normal
            value += high_order_part(ho, psi, F, w, phi(i) + si, phi(nb) + sn, dn_up * gn(up));
          }
          // Simple cells store a face only when it carries a correction;
          // joint cells store every face that passed the neighbour test.
          if (joint || value != 0.0f) {
            f[q].c(k, i) = value;
            f[q].c(kk, nb) = -value;
          }
        }
      }
    }
  };

#pragma omp parallel if (geo.ncells > kParallelMinItems)
  {
    if (ho != HighOrder::none) {
#pragma omp for schedule(static)
      for (int n = 1; n <= geo.ncellsimple; ++n) {
        const int i = geo.idcellsimple(n);
        if (flow.iwet(i) == 1) directional_faces(i, false);
      }
    }
#pragma omp for schedule(static)
    for (int n = 1; n <= geo.ncelljoint; ++n) {
      const int i = geo.idcelljoint(n);
      if (flow.iwet(i) == 1) directional_faces(i, true);
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= geo.ncellpoly; ++i) {
      if (flow.iwet(i) != 1) continue;
      if (poly_skip_boundary) {
        bool boundary = false;
        for (int k = 1; k <= geo.ncface(i); ++k) boundary = boundary || geo.cell2cell(k, i) > ncells;
        if (boundary) continue;
      }
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > ncells || flow.iwet(nb) != 1) continue;
        const int kk = geo.kkface(k, i);
        const float F = flow.flux(k, i);
        const float a = flow.acoef(k, i);
        const float w = with_weights ? m.interp.fintp(k, i) : 0.0f;
        const int up = F > 0.0f ? i : nb;
        const float dnx = F > 0.0f ? geo.dnx(k, i) : geo.dnx(kk, nb);
        const float dny = F > 0.0f ? geo.dny(k, i) : geo.dny(kk, nb);
        for (std::size_t q = 0; q < N; ++q) {
          const auto& gx = *f[q].gx;
          const auto& gy = *f[q].gy;
          const float si = geo.rpx(k, i) * gx(i) + geo.rpy(k, i) * gy(i);
          const float sn = geo.rpx(kk, nb) * gx(nb) + geo.rpy(kk, nb) * gy(nb);
          float value = (a + F) * si - a * sn;
          if (ho != HighOrder::none) {
            const auto& phi = *f[q].phi;
            value += high_order_part(ho, psi, F, w, phi(i) + si, phi(nb) + sn, dnx * gx(up) + dny * gy(up));
          }
          f[q].c(k, i) = value;
          f[q].c(kk, nb) = -value;
        }
      }
    }
    source_pass(geo, f);
  }
}

}  // namespace zeb::defcor
