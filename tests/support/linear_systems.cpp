#include "support/linear_systems.h"

#include <algorithm>
#include <cmath>

namespace zeb::testsys {

namespace {

LinearSystem allocate(const Model& m) {
  const auto& geo = m.geo;
  LinearSystem s;
  s.acoef.allocate(geo.nmaxfaces, geo.ncellsD);
  for (auto* a : {&s.sp, &s.su, &s.ap, &s.exact}) a->allocate(geo.ncellsD);
  return s;
}

// Centre of face k of cell i.
std::pair<double, double> face_centre(const GEO_DEF& geo, int k, int i) {
  return {static_cast<double>(geo.x(i)) + geo.rx(k, i), static_cast<double>(geo.y(i)) + geo.ry(k, i)};
}

// phi* at the active cells and, through their boundary faces, at the dummies.
void set_exact(const Model& m, const Field& phistar, LinearSystem& s) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    s.exact(i) = static_cast<float>(phistar(geo.x(i), geo.y(i)));
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int j = geo.cell2cell(k, i);
      if (j > geo.ncells) {
        const auto [xf, yf] = face_centre(geo, k, i);
        s.exact(j) = static_cast<float>(phistar(xf, yf));
      }
    }
  }
}

// ap and su from acoef and sp, so that phi* solves the system exactly.
void close_system(const Model& m, LinearSystem& s) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    float sum = 0.0f;
    double nb = 0.0;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      sum += s.acoef(k, i);
      nb += static_cast<double>(s.acoef(k, i)) * s.exact(geo.cell2cell(k, i));
    }
    s.ap(i) = sum - s.sp(i);
    s.su(i) = static_cast<float>(static_cast<double>(s.ap(i)) * s.exact(i) - nb);
  }
}

// Diffusion coefficient ds/dn, taken once per face so both sides agree.
void diffusion(const Model& m, double d, LinearSystem& s) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int j = geo.cell2cell(k, i);
      if (j < i)
        s.acoef(k, i) = s.acoef(geo.kkface(k, i), j);
      else
        s.acoef(k, i) = static_cast<float>(d * geo.dsxy(k, i));
    }
}

}  // namespace

LinearSystem poisson_system(const Model& m, const Field& phistar) {
  LinearSystem s = allocate(m);
  set_exact(m, phistar, s);
  diffusion(m, 1.0, s);
  close_system(m, s);
  return s;
}

LinearSystem convection_diffusion_system(const Model& m, const Field& phistar, const Field& psi, double diffusivity) {
  const auto& geo = m.geo;
  LinearSystem s = allocate(m);
  set_exact(m, phistar, s);
  diffusion(m, diffusivity, s);
  // Face fluxes from the stream function: the face runs counter-clockwise
  // around cell i along t = (-ny, nx), from a = c - t ds/2 to b = c + t ds/2,
  // and the outflow through it is psi(b) - psi(a).
  Array<float, 2> flux(geo.nmaxfaces, geo.ncellsD);
  for (int i = 1; i <= geo.ncells; ++i)
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int j = geo.cell2cell(k, i);
      if (j < i) {
        flux(k, i) = -flux(geo.kkface(k, i), j);
        continue;
      }
      const auto [xc, yc] = face_centre(geo, k, i);
      const double h = 0.5 * geo.ds(k, i), tx = -geo.fny(k, i), ty = geo.fnx(k, i);
      flux(k, i) = static_cast<float>(psi(xc + tx * h, yc + ty * h) - psi(xc - tx * h, yc - ty * h));
    }
  for (int i = 1; i <= geo.ncells; ++i) {
    float net = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      s.acoef(k, i) += std::max(-flux(k, i), 0.0f);
      net += flux(k, i);
    }
    s.sp(i) = -net;
  }
  close_system(m, s);
  return s;
}

Array<float> start_field(const Model& m, const LinearSystem& s, float value) {
  Array<float> phi = s.exact;
  for (int i = 1; i <= m.geo.ncells; ++i) phi(i) = value;
  return phi;
}

double residual_norm(const Model& m, const LinearSystem& s, const Array<float>& phi) {
  const auto& geo = m.geo;
  double sum = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) {
    double r = static_cast<double>(s.su(i)) - static_cast<double>(s.ap(i)) * phi(i);
    for (int k = 1; k <= geo.ncface(i); ++k) r += static_cast<double>(s.acoef(k, i)) * phi(geo.cell2cell(k, i));
    sum += r * r;
  }
  return std::sqrt(sum);
}

double max_relative_error(const Model& m, const LinearSystem& s, const Array<float>& phi) {
  double err = 0.0, scale = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    err = std::max(err, std::fabs(static_cast<double>(phi(i)) - s.exact(i)));
    scale = std::max(scale, std::fabs(static_cast<double>(s.exact(i))));
  }
  return scale > 0.0 ? err / scale : err;
}

}  // namespace zeb::testsys
