// The per-step quasi-3D routines over the active cells: dispersion terms,
// surface and wave-weighted currents and the concentration-weighted
// deviations of the sediment classes.
#include <cmath>

#include "core/model.h"
#include "friction/fric_lib.h"
#include "quasi3d/q3d.h"
#include "quasi3d/q3d_cell.h"
#include "quasi3d/q3d_lib.h"

namespace zeb {

namespace {

// The surface deviation of the surf-zone coefficients.
void surf_uds(const Model& m, const Q3dCoef& c, double& dx, double& dy) {
  // Only the value 1 means quadratic; any other value takes the logarithmic route, as in Q3D_FLOW.
  // A set with c7 = 0 is still valid there, since that routine hands it to the quadratic formula.
  if (m.q3d.q3dsurfprof == 1) {
    Q3D_FLOW_UDS_SURFQUAD(c, dx, dy);
  } else {
    Q3D_FLOW_UDS_SURFLOG(c, dx, dy);
  }
}

// The surface deviation of the streamwise family; false when it has none.
bool stream_uds(const Model& m, double U, double V, const Q3dStreamParams& p, double& dx, double& dy) {
  if (m.q3d.q3dstreamprof == 1) {
    Q3D_FLOW_UDS_LOGLOGLIN(U, V, p.Ax, p.Ay, p.zb, p.Wx, p.Wy, p.zs, dx, dy);
    return true;
  }
  if (m.q3d.q3dstreamprof == 2) {
    // The power law needs an exponent, so the roughness zb is converted to mb first. No ms is
    // needed: the surface layer's shape is 1 at the surface whatever its exponent, while the bed
    // layer adds U/mb, so U = 0.7 and mb = 7 give 0.1.
    const double mb = FRIC_CONV_NLENGTH2POW(static_cast<float>(p.zb));
    Q3D_FLOW_UDS_POWPOWLIN(U, V, p.Ax, p.Ay, mb, p.Wx, p.Wy, dx, dy);
    return true;
  }
  return false;
}

}  // namespace

// The surf-zone test picks the profile family cell by cell. The wave-current correction has to
// come last, because the dispersion routines assign Dxx, Dxy and Dyy and would overwrite it.
void Q3D_FLOW(Model& m) {
  auto& q3d = m.q3d;
  const auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    // Zero is the final result for a dry cell and for a streamwise option other than 1 or 2, as
    // neither reaches a dispersion routine.
    double Dxx = 0, Dxy = 0, Dyy = 0;
    if (flow.iwet(i) != 0) {
      const double h = flow.h(i);
      double U = 0, V = 0, tbx = 0, tby = 0, dx = 0, dy = 0;
      bool uds = false;
      q3d_bed_stress(m, i, true, U, V, tbx, tby);
      if (q3d_surf_zone(m, i)) {
        double tsx = 0, tsy = 0, ustars = 0, nu = 0, nub = 0, slope = 0;
        q3d_surface_stress(m, i, tsx, tsy, ustars);
        Q3dCoef c{};
        q3d_surf_coef(m, i, tsx, tsy, tbx, tby, ustars, c, nu, nub, slope);
        if (q3d.q3dsurfprof == 1) {
          Q3D_FLOW_DISP_SURFQUAD(h, c, Dxx, Dxy, Dyy);
        } else {
          Q3D_FLOW_DISP_SURFLOG(h, c, Dxx, Dxy, Dyy);
        }
        if (q3d.q3dwavcur) {
          surf_uds(m, c, dx, dy);
          uds = true;
        }
      } else {
        const Q3dStreamParams p = q3d_stream_params(m, i, U, V);
        if (q3d.q3dstreamprof == 1) {
          Q3D_FLOW_DISP_LOGLOGLIN(h, U, V, p.Ax, p.Ay, p.zb, p.Wx, p.Wy, p.zs, Dxx, Dxy, Dyy);
        } else if (q3d.q3dstreamprof == 2) {
          const double mb = FRIC_CONV_NLENGTH2POW(static_cast<float>(p.zb));
          const double ms = FRIC_CONV_NLENGTH2POW(static_cast<float>(p.zs));
          Q3D_FLOW_DISP_POWPOWLIN(h, U, V, p.Ax, p.Ay, mb, p.Wx, p.Wy, ms, Dxx, Dxy, Dyy);
        }
        if (q3d.q3dwavcur) uds = stream_uds(m, U, V, p, dx, dy);
      }
      if (uds) {
        q3d.q3dudsx(i) = static_cast<float>(dx);
        q3d.q3dudsy(i) = static_cast<float>(dy);
        // Takes the unrounded dx, dy, not the floats just stored. With fac = 1, h = 2, us = -0.1
        // and dx = 0.3, Dxx changes by -2 * 2 * (-0.1) * 0.3 = +0.12: a mass-flux velocity opposed
        // to the surface deviation raises the term.
        Q3D_FLOW_WAVCUR(q3d.q3dwavcurfac, h, dx, dy, flow.us(i), flow.vs(i), Dxx, Dxy, Dyy);
      }
    }
    // Stored for dry cells too, so a cell that falls dry does not keep the terms of an earlier
    // step.
    q3d.q3ddxx(i) = static_cast<float>(Dxx);
    q3d.q3ddxy(i) = static_cast<float>(Dxy);
    q3d.q3ddyy(i) = static_cast<float>(Dyy);
  }
}

void Q3D_FLOW_VEL_SURFACE(Model& m, Array<float>& usurf, Array<float>& vsurf) {
  auto& q3d = m.q3d;
  const auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (flow.iwet(i) == 0) {
      usurf(i) = vsurf(i) = 0.0f;
      continue;
    }
    double U = 0, V = 0, tbx = 0, tby = 0, dx = 0, dy = 0;
    q3d_bed_stress(m, i, true, U, V, tbx, tby);
    // The run mode picks the family for all cells at once here, unlike the test per cell in
    // Q3D_FLOW.
    if (m.run.runmode < 3) {
      const Q3dStreamParams p = q3d_stream_params(m, i, U, V);
      if (stream_uds(m, U, V, p, dx, dy)) {
        q3d.q3dudsx(i) = static_cast<float>(dx);
        q3d.q3dudsy(i) = static_cast<float>(dy);
      }
    } else {
      double tsx = 0, tsy = 0, ustars = 0, nu = 0, nub = 0, slope = 0;
      q3d_surface_stress(m, i, tsx, tsy, ustars);
      Q3dCoef c{};
      q3d_surf_coef(m, i, tsx, tsy, tbx, tby, ustars, c, nu, nub, slope);
      surf_uds(m, c, dx, dy);
      q3d.q3dudsx(i) = static_cast<float>(dx);
      q3d.q3dudsy(i) = static_cast<float>(dy);
    }
    usurf(i) = static_cast<float>(U + q3d.q3dudsx(i));
    vsurf(i) = static_cast<float>(V + q3d.q3dudsy(i));
  }
}

// Uses the surface-driven families in all wet cells, with no surf-zone or run-mode test, and
// leaves the stored surface deviations alone.
void Q3D_FLOW_VEL_WEIGHTED(Model& m, Array<float>& uw, Array<float>& vw) {
  const auto& q3d = m.q3d;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (flow.iwet(i) == 0) {
      uw(i) = vw(i) = 0.0f;
      continue;
    }
    // Without a wave field the weighting is uniform (k = 0): the depth mean.
    const double k = wave.Wlen.allocated() ? 6.2831855 / wave.Wlen(i) : 0.0;
    double U = 0, V = 0, tbx = 0, tby = 0, dx = 0, dy = 0;
    q3d_bed_stress(m, i, true, U, V, tbx, tby);
    double tsx = 0, tsy = 0, ustars = 0, nu = 0, nub = 0, slope = 0;
    q3d_surface_stress(m, i, tsx, tsy, ustars);
    Q3dCoef c{};
    q3d_surf_coef(m, i, tsx, tsy, tbx, tby, ustars, c, nu, nub, slope);
    if (q3d.q3dsurfprof == 1) {
      // With k = 0 both weights vanish and dx = dy = 0. For a wave length of 10 and h = 2, k is
      // 0.628 and A = 2kh = 2.51, which gives dx = 0.177 c1 + 0.162 c3.
      Q3D_FLOW_UDE_SURFQUAD(flow.h(i), c, k, dx, dy);
    } else {
      Q3D_FLOW_UDE_SURFLOG(flow.h(i), c, k, dx, dy);
    }
    uw(i) = static_cast<float>(U + dx);
    vw(i) = static_cast<float>(V + dy);
  }
}

void Q3D_SED(Model& m) {
  auto& q3d = m.q3d;
  const auto& flow = m.flow;
  const auto& sed = m.sed;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (flow.iwet(i) == 0) {
      for (int k = 1; k <= sed.nsed; ++k) q3d.q3dsedx(i, k) = q3d.q3dsedy(i, k) = 0.0f;
      continue;
    }
    const double h = flow.h(i);
    double U = 0, V = 0, tbx = 0, tby = 0;
    q3d_bed_stress(m, i, false, U, V, tbx, tby);
    double tsx = 0, tsy = 0, ustars = 0;
    q3d_surface_stress(m, i, tsx, tsy, ustars);
    // The concentration integral is written for the quadratic profile, so the mean viscosity and
    // quadratic coefficients serve here whatever q3dsurfprof says. They do not depend on the
    // sediment class and are computed once per cell.
    const double nu = Q3D_EDDYVERT_MEAN(m, h, m.fric.ustar(i), ustars);
    Q3dCoef c{};
    Q3D_FLOW_COEF_SURFQUAD(h, flow.rhow, tsx, tsy, tbx, tby, nu, c);
    for (int k = 1; k <= sed.nsed; ++k) {
      double sx = 0, sy = 0;
      // Each class differs through P = h ws / eps. With h = 2 and ws = eps = 0.02, P = 2 and the
      // result is Cr (-0.063 c1 - 0.068 c3): negative for positive coefficients, since the weight
      // lies near the bed. A mixing coefficient of zero or less gives 0.
      Q3D_SED_SURFQUAD(h, c, sed.crefk(i, k), sed.wsfall(k), sed.epsvk(i, k), sx, sy);
      q3d.q3dsedx(i, k) = static_cast<float>(sx);
      q3d.q3dsedy(i, k) = static_cast<float>(sy);
    }
  }
}

}  // namespace zeb
