// Scalar slope limiters: LIMITSLOPE, BJLIM, LCDLIM and the dispatcher
// SLOPELIM.  The algorithms are described in slope_limiters.h; the one-cell
// kernels are in limiter_kernels.h.
#include "derivatives/slope_limiters.h"

#include <cstddef>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/limiter_kernels.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace limiter_kernels {

// LIMITSLOPE reads the spacing ratios of every simple and joint cell; the
// derivative set-up sizes them when a limiter is chosen.
void check_spacing_ratios(Model& m) {
  const auto& geo = m.geo;
  const auto& der = m.der;
  if (geo.ncellsimple + geo.ncelljoint <= 0) return;
  const auto need = static_cast<std::size_t>(geo.ncellsD);
  if (der.dxratio.size() < need || der.dyratio.size() < need)
    DIAG_PRINT_ERROR(m, "Slope limiter spacing ratios dxratio and dyratio are not set up",
                     "  Cells: " + list_directed(geo.ncellsD), "  dxratio size: " + list_directed(static_cast<long>(der.dxratio.size())),
                     "  dyratio size: " + list_directed(static_cast<long>(der.dyratio.size())));
}

}  // namespace limiter_kernels

namespace {

namespace lk = limiter_kernels;

// Applies a one-cell kernel to the gradient (gx, gy) of every simple, joint
// and polygonal cell, each kind in its own loop of one parallel region (a
// kernel writes its own cell only).
template <class Simple, class Joint, class Poly>
void limit_cells(const GEO_DEF& geo, Array<float>& dphix, Array<float>& dphiy, Simple simple, Joint joint,
                 Poly poly) {
  const int nsimple = geo.ncellsimple, njoint = geo.ncelljoint, npoly = geo.ncellpoly;
  auto apply = [&](int p, auto&& kernel) {
    float gx = dphix(p), gy = dphiy(p);
    kernel(p, gx, gy);
    dphix(p) = gx;
    dphiy(p) = gy;
  };
#pragma omp parallel if (nsimple + njoint + npoly > kParallelMinItems)
  {
#pragma omp for schedule(static) nowait
    for (int n = 1; n <= nsimple; ++n) apply(geo.idcellsimple(n), simple);
#pragma omp for schedule(static) nowait
    for (int n = 1; n <= njoint; ++n) apply(geo.idcelljoint(n), joint);
#pragma omp for schedule(static)
    for (int p = 1; p <= npoly; ++p) apply(p, poly);
  }
}

// LIMITSLOPE leaves polygonal cells as they are.
constexpr auto kUnchanged = [](int, float&, float&) {};

template <class F>
void limitslope_run(Model& m, F psi, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  lk::check_spacing_ratios(m);
  const auto& geo = m.geo;
  const auto& der = m.der;
  limit_cells(
      geo, dphix, dphiy,
      [&](int p, float& gx, float& gy) { lk::slope_simple(geo, der.dxratio, der.dyratio, psi, phi, p, gx, gy); },
      [&](int p, float& gx, float& gy) { lk::slope_joint(geo, der.dxratio, der.dyratio, psi, phi, p, gx, gy); },
      kUnchanged);
}

template <class F>
void bjlim_run(Model& m, F f, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  const auto& geo = m.geo;
  auto all_faces = [&](int p, float& gx, float& gy) { lk::bj_all_faces(geo, f, phi, p, gx, gy); };
  limit_cells(
      geo, dphix, dphiy,
      [&](int p, float& gx, float& gy) {
        lk::bj_axis(geo, f, phi, p, geo.nxface, geo.kxface, geo.rx, gx);
        lk::bj_axis(geo, f, phi, p, geo.nyface, geo.kyface, geo.ry, gy);
      },
      all_faces, all_faces);
}

template <class F>
void lcdlim_run(Model& m, F f, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  const auto& geo = m.geo;
  limit_cells(
      geo, dphix, dphiy,
      [&](int p, float& gx, float& gy) {
        lk::lcd_axis(geo, f, phi, p, geo.nxface, geo.kxface, geo.rx, gx);
        lk::lcd_axis(geo, f, phi, p, geo.nyface, geo.kyface, geo.ry, gy);
      },
      // joint cells: the threshold test; polygonal cells: the bound test
      [&](int p, float& gx, float& gy) { lk::lcd_all_faces<true>(geo, f, phi, p, gx, gy); },
      [&](int p, float& gx, float& gy) { lk::lcd_all_faces<false>(geo, f, phi, p, gx, gy); });
}

}  // namespace

void LIMITSLOPE(Model& m, SlopeFunction slopefunction, const Array<float>& phi, Array<float>& dphix,
                Array<float>& dphiy) {
  limitslope_run(m, slopefunction, phi, dphix, dphiy);
}

void BJLIM(Model& m, SlopeFunction limitfunction, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  bjlim_run(m, limitfunction, phi, dphix, dphiy);
}

void LCDLIM(Model& m, SlopeFunction limitfunction, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy) {
  lcdlim_run(m, limitfunction, phi, dphix, dphiy);
}

void SLOPELIM(Model& m, const Array<float>& phi, int limiter, Array<float>& dphix, Array<float>& dphiy) {
  switch (limiter) {
    case 1: limitslope_run(m, lk::kMinmodSlope, phi, dphix, dphiy); break;
    case 2: limitslope_run(m, lk::kVanLeerSlope, phi, dphix, dphiy); break;
    case 3: limitslope_run(m, lk::kVanAlbadaSlope, phi, dphix, dphiy); break;
    case 4: limitslope_run(m, lk::kMusclSlope, phi, dphix, dphiy); break;
    case 5: bjlim_run(m, lk::kMinmodFun, phi, dphix, dphiy); break;
    case 6: bjlim_run(m, lk::kVenkatakrishnan, phi, dphix, dphiy); break;
    case 7: lcdlim_run(m, lk::kMinmodFun, phi, dphix, dphiy); break;
    case 8: lcdlim_run(m, lk::kVenkatakrishnan, phi, dphix, dphiy); break;
    default: break;  // no limiting
  }
}

}  // namespace zeb
