// The pieces of the sediment step on prescribed flows: the flow fixture's
// basin (or a flume with an open west and east end) with the sediment arrays
// the step reads set by the test, so no capacity or adaptation formula is
// involved: CtstarP, alphat, wsfall and btk are the test's.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_step_fixture.h"
#include "main/subsystems.h"
#include "sediment/sed_step.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::sedstep {

// A fresh directory named after the running test.
inline std::string test_dir(const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("sedstep_") + info->test_suite_name() + "_" + info->name() + suffix;
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return zeb::test::fresh_dir(name);
}

// Sediment arrays of nsed classes, each cell holding: no concentration, a
// correction factor of 1, the whole load in suspension, equal fractions in
// the one bed layer, an adaptation coefficient of 1, no hard bottom.
inline void sediment_on(Model& m, int nsed, float ws = 0.01f) {
  auto& sed = m.sed;
  const int n = m.geo.ncellsD;
  sed.sedtrans = true;
  sed.nsed = nsed;
  sed.nlay = 1;
  sed.singlesize = nsed == 1;
  sed.rhosed = 2650.0f;
  sed.poros = 0.4f;
  sed.solidfrac = 0.6f;
  sed.morfac = 1.0f;
  sed.dzbmax = 0.5f;
  sed.schmidt = 1.0f;
  for (auto* a : {&sed.Ctk, &sed.Ctk1, &sed.Ctkstar, &sed.CtstarP, &sed.Sb, &sed.dCtkx, &sed.dCtky, &sed.qbk,
                  &sed.dzbk}) {
    a->allocate(n, nsed);
    a->fill(0.0f);
  }
  for (auto* a : {&sed.btk, &sed.btk1, &sed.rsk, &sed.varsigma}) {
    a->allocate(n, nsed);
    a->fill(1.0f);
  }
  if (m.com.ntsch != 1) {
    sed.Ctk2.allocate(n, nsed);
    sed.Ctk2.fill(0.0f);
    sed.btk2.allocate(n, nsed);
    sed.btk2.fill(1.0f);
  }
  sed.pbk.allocate(n, nsed, 1);
  sed.pbk.fill(1.0f / static_cast<float>(nsed));
  if (nsed > 1) {
    sed.pbk1.allocate(n, nsed);
    sed.pbk1.fill(1.0f / static_cast<float>(nsed));
  }
  for (auto* a : {&sed.Ct, &sed.Ctstar, &sed.rs, &sed.rscell, &sed.rsct, &sed.qtx, &sed.qty, &sed.dzb}) {
    a->allocate(n);
    a->fill(0.0f);
  }
  sed.alphat.allocate(n);
  sed.alphat.fill(1.0f);
  sed.hardzb.allocate(n);
  sed.hardzb.fill(-999.0f);
  sed.zb1 = m.geo.zb;
  m.geo.zb0 = m.geo.zb;
  sed.wsfall.allocate(nsed);
  sed.wsfall.fill(ws);
  sed.diam.allocate(nsed);
  sed.diam.fill(2.0e-4f);
  m.flow.visk.fill(0.0f);
}

// The face of active cell c toward a dummy cell whose outward normal points
// along +x (east) or -x (west).
inline int open_face(const Model& m, int c, bool east) {
  const auto& g = m.geo;
  for (int k = 1; k <= g.ncface(c); ++k)
    if (g.cell2cell(k, c) > g.ncells && (east ? g.fnx(k, c) > 0.5f : g.fnx(k, c) < -0.5f)) return k;
  return 0;
}

// A boundary string of type `type` on the west (east) faces of the given cells.
inline void add_string(Model& m, const std::vector<int>& cells, bool east, int type = 1) {
  BNDSTR_TYPE s;
  s.idnum = static_cast<int>(m.bnd.bnd_list.size()) + 1;
  s.bndtype = type;
  s.ncells = static_cast<int>(cells.size());
  s.cells.allocate(s.ncells);
  s.faces.allocate(s.ncells);
  for (int j = 1; j <= s.ncells; ++j) {
    s.cells(j) = cells[static_cast<std::size_t>(j - 1)];
    s.faces(j) = open_face(m, s.cells(j), east);
    m.flow.iwet(m.geo.cell2cell(s.faces(j), s.cells(j))) = 1;
  }
  m.bnd.bnd_list.push_back(std::move(s));
  m.bnd.nbnd_list = static_cast<int>(m.bnd.bnd_list.size());
}

// A flume of ni x nj cells of dx x dy metres, depth h, with a uniform
// current u along x entering at the west end and leaving at the east end
// (one boundary string at each end); walls along the sides.
struct Flume {
  std::unique_ptr<Model> mp;
  Model& m;
  int ni, nj;
  Flume(int ni_, int nj_, float dx, float dy, float h, float u, float dt, int nsed = 1, bool three_level = false)
      : mp(steptest::basin_on(
            [&](Model& mm) {
              testgrids::build_cartesian(mm, std::vector<float>(static_cast<std::size_t>(ni_), dx),
                                         std::vector<float>(static_cast<std::size_t>(nj_), dy),
                                         std::vector<float>(static_cast<std::size_t>(ni_ * nj_), h));
            },
            dt, 1, three_level)),
        m(*mp),
        ni(ni_),
        nj(nj_) {
    m.run.dgfile = test_dir("_log") + "/ZEB_DIAG.txt";
    m.log.start(m.run.dgfile);
    sediment_on(m, nsed);
    std::vector<int> west, east;
    for (int j = 1; j <= nj; ++j) {
      west.push_back(cell(1, j));
      east.push_back(cell(ni, j));
    }
    add_string(m, west, false);
    add_string(m, east, true);
    current(u);
  }
  // Active cell (i, j), rows of ni cells from the south.
  int cell(int i, int j) const { return (j - 1) * ni + i; }
  // A uniform current along x through every face across x, open ends included.
  void current(float u) {
    auto& f = m.flow;
    const auto& g = m.geo;
    for (int i = 1; i <= g.ncells; ++i) {
      f.u(i) = u;
      f.uv(i) = std::fabs(u);
      for (int k = 1; k <= g.ncface(i); ++k) {
        const int n = g.cell2cell(k, i);
        const bool open = n <= g.ncells || f.iwet(n) == 1;
        f.flux(k, i) = open ? u * f.h(i) * g.dsx(k, i) : 0.0f;
      }
    }
  }
};

// One assembled and solved class: assembly, boundaries, then solves until
// the residual norm is below tol (at most maxsolves).
inline void solve_class(Model& m, int ks, CoefFunction coef = UPWINDCOEF, float tol = 1.0e-7f, int maxsolves = 200) {
  COEFFSOURCESINK_C(m, coef, ks);
  BOUND_C(m, ks);
  const auto su = m.flow.su;
  Array<float> work;
  for (int s = 0; s < maxsolves; ++s) {
    m.flow.su = su;
    sed_solve_class(m, ks, work);
    if (m.com.rsnorm[3] < tol) break;
  }
}

// The new level becomes the old one (sediment and depth).
inline void next_level(Model& m) {
  auto& sed = m.sed;
  if (sed.Ctk2.allocated()) sed.Ctk2 = sed.Ctk1;
  sed.Ctk1 = sed.Ctk;
  if (m.flow.h2.allocated()) m.flow.h2 = m.flow.h1;
  m.flow.h1 = m.flow.h;
}

}  // namespace zeb::sedstep
