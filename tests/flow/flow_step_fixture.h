// A closed basin prepared for the implicit flow step: a shared test grid,
// the flow arrays, every active cell wet and every wall ghost dry, a level
// water surface at 0 m, no friction, face weights, gradient sets and the
// solver storage.  The set-up is written out here (not taken from the
// hydrodynamic initialisation), so the tests see exactly this state.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "flow/flow_wetdry.h"
#include "geospatial/geo_bathy.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"
#include "support/grids.h"

namespace zeb::steptest {

enum class Grid { square, telescoping, mixed_mesh, jittered_mesh, channel, islands, wide };

inline const char* grid_name(Grid g) {
  switch (g) {
    case Grid::square: return "square";
    case Grid::telescoping: return "telescoping";
    case Grid::mixed_mesh: return "mixed_mesh";
    case Grid::jittered_mesh: return "jittered_mesh";
    case Grid::channel: return "channel";
    case Grid::islands: return "islands";
    case Grid::wide: return "wide";
  }
  return "";
}

// square: 8 x 6 cells of 10 m over an uneven bed (depths 2 to 4 m); wide:
// the same bed pattern on 72 x 64 cells, more than kParallelMinItems, so its
// cell loops run on a team of threads; channel: 20 x 3 cells of 10 m, 2 m
// deep; the shared telescoping grid and meshes keep their own sloping beds.
inline void make_grid(Model& m, Grid g) {
  switch (g) {
    case Grid::square:
    case Grid::wide: {
      const int ni = g == Grid::square ? 8 : 72, nj = g == Grid::square ? 6 : 64;
      std::vector<float> depths;
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) depths.push_back(2.0f + 0.5f * static_cast<float>((7 * i + 3 * j) % 5));
      testgrids::build_cartesian(m, std::vector<float>(ni, 10.0f), std::vector<float>(nj, 10.0f), depths);
      break;
    }
    case Grid::channel:
      testgrids::build_cartesian(m, std::vector<float>(20, 10.0f), std::vector<float>(3, 10.0f),
                                 std::vector<float>(60, 2.0f));
      break;
    case Grid::islands: {
      // 10 x 8 cells of 10 m over an irregular bed 1 to 4.5 m deep, with an
      // island of three cells whose bed stands 0.5 m above the water, a
      // one-cell islet at 0.2 m and a shoal 0.02 m deep (below the drying
      // depth): all three are dry in water at rest.
      std::vector<float> depths;
      for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 10; ++i) {
          float d = 1.0f + 0.5f * static_cast<float>((5 * i + 3 * j * j) % 8);
          if ((j == 4 && (i == 4 || i == 5)) || (j == 5 && i == 4)) d = -0.5f;
          if (j == 2 && i == 8) d = -0.2f;
          if (j == 7 && i == 2) d = 0.02f;
          depths.push_back(d);
        }
      testgrids::build_cartesian(m, std::vector<float>(10, 10.0f), std::vector<float>(8, 10.0f), depths);
      break;
    }
    case Grid::telescoping: testgrids::telescoping(m); break;
    case Grid::mixed_mesh: testgrids::mixed_mesh(m); break;
    case Grid::jittered_mesh: {
      auto spec = testgrids::lattice_mesh_spec(6, 5, 10.0f, testgrids::MeshKind::mixed, 0.2f);
      for (auto& n : spec.nodes) n.depth = 3.0f + 0.05f * n.x - 0.02f * n.y;
      testgrids::build_mesh(m, spec);
      break;
    }
  }
}

using Field = std::function<double(double x, double y)>;

// Water level eta(x, y) [m] as the new and the old levels; depths and the
// face values of p follow.
inline void set_level(Model& m, const Field& eta) {
  auto& geo = m.geo;
  auto& flow = m.flow;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    flow.p(i) = flow.grav * static_cast<float>(eta(geo.x(i), geo.y(i)));
    flow.h(i) = std::max(flow.hmin, flow.p(i) * flow.gravinv - geo.zb(i));
  }
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  flow_held_depths(m);
  if (flow.p2.allocated()) {
    flow.p2 = flow.p;
    flow.h2 = flow.h;
  }
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, flow.p, flow.dpx, flow.dpy);
  INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk, &flow.dpx, &flow.dpy);
  flow_face_depth_gradient(m);
}

// With three_level the step uses the three-level time scheme of weight 1;
// iturb is the turbulence model the arrays are allocated for.
// The grid comes from the builder `grid` (a shared test grid or one drawn by
// the test).
inline std::unique_ptr<Model> basin_on(const std::function<void(Model&)>& grid, float dt = 10.0f, int nthreads = 1,
                                       bool three_level = false, int iturb = 0) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  grid(m);
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto& com = m.com;
  omp_set_num_threads(nthreads);
  com.nthreads = nthreads;
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  DER_DEFAULT(m);
  m.run.runmode = 2;
  com.nfsch = 0;
  com.ntsch = three_level ? 2 : 1;
  com.wtsch = three_level ? 1.0f : -1.0f;
  com.ctsch = 1.0f + 0.5f * com.wtsch;
  com.ctsch1 = 1.0f + com.wtsch;
  com.ctsch2 = 0.5f * com.wtsch;
  com.dtime = dt;
  com.dt = dt;
  com.ramp = 1.0f;
  com.skewcor = geo.ncelljoint > 0 || geo.ncellpoly > 0;
  flow.gravinv = 1.0f / flow.grav;
  flow.hmin = flow.hdry;
  flow.iturb = iturb;
  flow.ponding = true;  // a closed basin: its water is reached by no boundary string
  FLOW_ALLOC(m);
  const int n = geo.ncellsD;
  flow.fcor.allocate(n);
  // No bed friction: a constant Manning coefficient of 0.
  FRIC_DEFAULT(m);
  SED_DEFAULT(m);
  m.fric.ifric = 2;
  m.fric.fricconst = true;
  m.fric.fricval = 0.0f;
  FRIC_INIT(m);
  for (int i = 1; i <= n; ++i) flow.iwet(i) = i <= geo.ncells ? 1 : 0;
  flow.iwet1 = flow.iwet;
  bnd_wall_faces(m);  // every face toward a dummy cell is a wall
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  geo_bed_slopes_and_faces(m);  // bed elevation at the faces
  SOLV_INIT(m);
  solv_default_iterations(m);
  com.maxiter = 20;
  com.rsnorm0.fill(1.0e10f);
  set_level(m, [](double, double) { return 0.0; });
  return mp;
}

inline std::unique_ptr<Model> basin(Grid g, float dt = 10.0f, int nthreads = 1, bool three_level = false,
                                    int iturb = 0) {
  return basin_on([g](Model& m) { make_grid(m, g); }, dt, nthreads, three_level, iturb);
}

// The end of a step: the new level becomes the old one (and the old one
// the level before it, in the three-level scheme).
inline void end_step(Model& m) {
  auto& flow = m.flow;
  if (m.com.ntsch == 2) {
    flow.u2 = flow.u1;
    flow.v2 = flow.v1;
    flow.p2 = flow.p1;
    flow.h2 = flow.h1;
  }
  flow.u1 = flow.u;
  flow.v1 = flow.v;
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  flow.pp.fill(0.0f);
  flow.dppx.fill(0.0f);
  flow.dppy.fill(0.0f);
}

// Steps of the time loop around FLOW_IMP, the screen output swallowed.
inline void run_steps(Model& m, int nsteps) {
  testing::internal::CaptureStdout();
  for (int s = 0; s < nsteps; ++s) {
    m.com.ntime += 1;
    m.com.timesec += m.com.dtime;
    m.com.ctime = static_cast<float>(m.com.timesec);
    FLOW_IMP(m);
    end_step(m);
  }
  testing::internal::GetCapturedStdout();
}

// Water volume of the active cells [m^3], in double precision.
inline double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    v += static_cast<double>(m.geo.areap(i)) * (m.flow.p(i) * m.flow.gravinv - m.geo.zb(i));
  return v;
}

template <class F>
double max_abs(const Model& m, F f) {
  double r = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) r = std::max(r, std::fabs(static_cast<double>(f(i))));
  return r;
}

}  // namespace zeb::steptest
