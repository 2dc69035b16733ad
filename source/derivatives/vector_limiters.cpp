// Vector slope limiters: the scalar algorithms of slope_limiters.h applied to
// the current (u, v) in one pass over the cells, u with (dux, duy) and v with
// (dvx, dvy).  The two components are limited independently: no factor is
// shared between u and v and nothing is formed from the vector's magnitude or
// direction.  On a simple cell BJLIMVEC and LCDLIMVEC limit the four
// components separately (dux, dvx over the owned x faces, duy, dvy over the
// owned y faces); on joint and polygonal cells one factor per component pair.
// LCDLIMVEC tests its joint cells with the bound test of its simple cells.
#include <cstddef>

#include "core/model.h"
#include "derivatives/limiter_kernels.h"
#include "derivatives/slope_limiters.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

namespace lk = limiter_kernels;

// The cell loops of one family: simple(p, gx, gy, field), joint(...) and
// poly(...) limit one field's gradient at cell p.
template <class Simple, class Joint, class Poly>
void vector_pass(const GEO_DEF& geo, const Array<float>& u, const Array<float>& v, Array<float>& dux, Array<float>& duy,
                 Array<float>& dvx, Array<float>& dvy, Simple simple, Joint joint, Poly poly) {
  const int nsimple = geo.ncellsimple, njoint = geo.ncelljoint, npoly = geo.ncellpoly;
  auto apply = [&](auto&& kernel, int p) {
    float gx = dux(p), gy = duy(p);
    kernel(u, p, gx, gy);
    dux(p) = gx;
    duy(p) = gy;
    gx = dvx(p), gy = dvy(p);
    kernel(v, p, gx, gy);
    dvx(p) = gx;
    dvy(p) = gy;
  };
#pragma omp parallel if (nsimple + njoint + npoly > kParallelMinItems)
  {
#pragma omp for schedule(static) nowait
    for (int n = 1; n <= nsimple; ++n) apply(simple, geo.idcellsimple(n));
#pragma omp for schedule(static) nowait
    for (int n = 1; n <= njoint; ++n) apply(joint, geo.idcelljoint(n));
#pragma omp for schedule(static)
    for (int p = 1; p <= npoly; ++p) apply(poly, p);
  }
}

// A group the family does not visit.
constexpr auto kSkip = [](const Array<float>&, int, float&, float&) {};

template <class F>
void limitslopevec_run(Model& m, F psi, const Array<float>& u, const Array<float>& v, Array<float>& dux,
                       Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  lk::check_spacing_ratios(m);
  const auto& geo = m.geo;
  const auto& der = m.der;
  vector_pass(
      geo, u, v, dux, duy, dvx, dvy,
      [&](const Array<float>& phi, int p, float& gx, float& gy) {
        lk::slope_simple(geo, der.dxratio, der.dyratio, psi, phi, p, gx, gy);
      },
      [&](const Array<float>& phi, int p, float& gx, float& gy) {
        lk::slope_joint(geo, der.dxratio, der.dyratio, psi, phi, p, gx, gy);
      },
      kSkip);
}

template <class F>
void bjlimvec_run(Model& m, F f, const Array<float>& u, const Array<float>& v, Array<float>& dux, Array<float>& duy,
                  Array<float>& dvx, Array<float>& dvy) {
  const auto& geo = m.geo;
  auto all_faces = [&](const Array<float>& phi, int p, float& gx, float& gy) {
    lk::bj_all_faces(geo, f, phi, p, gx, gy);
  };
  vector_pass(
      geo, u, v, dux, duy, dvx, dvy,
      [&](const Array<float>& phi, int p, float& gx, float& gy) {
        lk::bj_axis(geo, f, phi, p, geo.nxface, geo.kxface, geo.rx, gx);
        lk::bj_axis(geo, f, phi, p, geo.nyface, geo.kyface, geo.ry, gy);
      },
      all_faces, all_faces);
}

template <class F>
void lcdlimvec_run(Model& m, F f, const Array<float>& u, const Array<float>& v, Array<float>& dux, Array<float>& duy,
                   Array<float>& dvx, Array<float>& dvy) {
  const auto& geo = m.geo;
  auto all_faces = [&](const Array<float>& phi, int p, float& gx, float& gy) {
    lk::lcd_all_faces<false>(geo, f, phi, p, gx, gy);
  };
  vector_pass(
      geo, u, v, dux, duy, dvx, dvy,
      [&](const Array<float>& phi, int p, float& gx, float& gy) {
        lk::lcd_axis(geo, f, phi, p, geo.nxface, geo.kxface, geo.rx, gx);
        lk::lcd_axis(geo, f, phi, p, geo.nyface, geo.kyface, geo.ry, gy);
      },
      all_faces, all_faces);
}

}  // namespace

void LIMITSLOPEVEC(Model& m, SlopeFunction slopefunction, const Array<float>& u, const Array<float>& v,
                   Array<float>& dux, Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  limitslopevec_run(m, slopefunction, u, v, dux, duy, dvx, dvy);
}

void BJLIMVEC(Model& m, SlopeFunction limitfunction, const Array<float>& u, const Array<float>& v, Array<float>& dux,
              Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  bjlimvec_run(m, limitfunction, u, v, dux, duy, dvx, dvy);
}

void LCDLIMVEC(Model& m, SlopeFunction limitfunction, const Array<float>& u, const Array<float>& v, Array<float>& dux,
               Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  lcdlimvec_run(m, limitfunction, u, v, dux, duy, dvx, dvy);
}

// Indices 7 and 8 limit the velocity pair with LCDLIMVEC, as the scalar
// services limit with LCDLIM, so a user who chose LCD or LCDV gets limited
// velocity gradients too.
void SLOPELIMVEC(Model& m, const Array<float>& u, const Array<float>& v, int limiter, Array<float>& dux,
                 Array<float>& duy, Array<float>& dvx, Array<float>& dvy) {
  switch (limiter) {
    case 1: limitslopevec_run(m, lk::kMinmodSlope, u, v, dux, duy, dvx, dvy); break;
    case 2: limitslopevec_run(m, lk::kVanLeerSlope, u, v, dux, duy, dvx, dvy); break;
    case 3: limitslopevec_run(m, lk::kVanAlbadaSlope, u, v, dux, duy, dvx, dvy); break;
    case 4: limitslopevec_run(m, lk::kMusclSlope, u, v, dux, duy, dvx, dvy); break;
    case 5: bjlimvec_run(m, lk::kMinmodFun, u, v, dux, duy, dvx, dvy); break;
    case 6: bjlimvec_run(m, lk::kVenkatakrishnan, u, v, dux, duy, dvx, dvy); break;
    case 7: lcdlimvec_run(m, lk::kMinmodFun, u, v, dux, duy, dvx, dvy); break;
    case 8: lcdlimvec_run(m, lk::kVenkatakrishnan, u, v, dux, duy, dvx, dvy); break;
    default: break;  // no limiting
  }
}

}  // namespace zeb
