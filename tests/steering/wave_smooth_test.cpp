// Smoothing of wave fields on the wave grid and on the flow cells, and the
// NaN scan of wave-grid fields.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/model.h"
#include "steering/wave_smooth.h"
#include "support/grids.h"

using namespace zeb;

namespace {

std::unique_ptr<Model> wave_model(int ni, int nj) {
  auto m = std::make_unique<Model>();
  m->wavegrid.nwi = ni;
  m->wavegrid.nwj = nj;
  m->flow.hdry = 0.05f;
  m->flowwavegrid.h_wav.allocate(ni, nj);
  m->flowwavegrid.h_wav.fill(3.0f);
  return m;
}

double grid_sum(const Array<float, 2>& f) {
  double s = 0.0;
  for (float v : f) s += v;
  return s;
}

// A fixed pseudo-random integer pattern 0..n-1.
int pattern(int i, int j, int n) { return (i * 7919 + j * 104729 + i * j * 31) % n; }

}  // namespace

// A spike of 6 spreads as 2 at the spike and 1 at each neighbour; at a corner
// the node keeps 4 (its two missing neighbours count as itself).
TEST(WaveSmooth, SpikesInsideAndAtTheCorner) {
  auto m = wave_model(5, 4);
  Array<float, 2> f(5, 4);
  f(3, 2) = 6.0f;
  f(1, 4) = 6.0f;
  SMOOTH_WAVEGRID_SCAL(*m, f, 1, 0);
  Array<float, 2> e(5, 4);
  e(3, 2) = 2;
  e(2, 2) = e(4, 2) = e(3, 1) = e(3, 3) = 1;
  e(1, 4) = 4;
  e(2, 4) = e(1, 3) = 1;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(f(i, j), e(i, j)) << "node " << i << "," << j;
}

// The stencil is conservative: one pass over integers times 6 is exact
// arithmetic, so the grid sum is kept to the bit, edges included; several
// passes keep it to rounding.  A constant field stays constant.
TEST(WaveSmooth, UnmaskedKeepsTheGridSum) {
  auto m = wave_model(7, 5);
  Array<float, 2> f(7, 5);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 7; ++i) f(i, j) = 6.0f * static_cast<float>(pattern(i, j, 50));
  const double before = grid_sum(f);
  SMOOTH_WAVEGRID_SCAL(*m, f, 1, 0);
  EXPECT_EQ(grid_sum(f), before);
  SMOOTH_WAVEGRID_SCAL(*m, f, 9, 0);
  EXPECT_NEAR(grid_sum(f), before, 1e-6 * before) << "sum after ten passes " << grid_sum(f) << " expected " << before;

  Array<float, 2> c(7, 5), cy(7, 5);
  c.fill(2.5f);
  cy.fill(-1.25f);
  SMOOTH_WAVEGRID_VEC(*m, c, cy, 4);
  SMOOTH_WAVEGRID_SCAL(*m, c, 3, 1);
  for (float v : c) EXPECT_EQ(v, 2.5f);
  for (float v : cy) EXPECT_EQ(v, -1.25f);
}

// The vector form smooths each component as the scalar form does.
TEST(WaveSmooth, VectorIsTwoScalars) {
  auto m = wave_model(6, 6);
  Array<float, 2> x(6, 6), y(6, 6);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      x(i, j) = static_cast<float>(pattern(i, j, 13)) * 0.37f;
      y(i, j) = static_cast<float>(pattern(j, i, 11)) * -0.21f;
    }
  Array<float, 2> xs = x, ys = y;
  SMOOTH_WAVEGRID_VEC(*m, x, y, 3);
  SMOOTH_WAVEGRID_SCAL(*m, xs, 3, 0);
  SMOOTH_WAVEGRID_SCAL(*m, ys, 3, 0);
  EXPECT_EQ(x.storage(), xs.storage());
  EXPECT_EQ(y.storage(), ys.storage());
}

// Masked: dry nodes keep their values; a wet node counts a dry neighbour as
// itself.  Zero passes and unknown methods change nothing.
TEST(WaveSmooth, MaskedLeavesDryNodes) {
  auto m = wave_model(4, 3);
  auto& h = m->flowwavegrid.h_wav;
  h(2, 2) = 0.05f;  // at hdry: dry
  h(4, 1) = 0.0f;
  Array<float, 2> f(4, 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) f(i, j) = static_cast<float>(i + 4 * j);
  const Array<float, 2> f0 = f;
  for (int passes : {0, -2}) {
    SMOOTH_WAVEGRID_SCAL(*m, f, passes, 0);
    SMOOTH_WAVEGRID_SCAL(*m, f, passes, 1);
  }
  SMOOTH_WAVEGRID_SCAL(*m, f, 3, 2);
  SMOOTH_WAVEGRID_SCAL(*m, f, 3, -1);
  EXPECT_EQ(f.storage(), f0.storage());

  SMOOTH_WAVEGRID_SCAL(*m, f, 1, 1);
  // Node (2,1): itself 6, neighbours east 7, west 5 (wet), north (2,2) dry -> 6,
  // south clamped -> itself 6: 6/3 + (7 + 5 + 6 + 6)/6 = 6.
  EXPECT_FLOAT_EQ(f(2, 1), 6.0f);
  // Node (3,2): itself 11, east 12, west (2,2) dry -> 11, north 15, south 7:
  // 11/3 + (12 + 11 + 15 + 7)/6 = 11.1666...
  EXPECT_NEAR(f(3, 2), 11.0 / 3 + 45.0 / 6, 1e-5);
  for (int pass = 0; pass < 5; ++pass) SMOOTH_WAVEGRID_SCAL(*m, f, 2, 1);
  EXPECT_EQ(f(2, 2), f0(2, 2));
  EXPECT_EQ(f(4, 1), f0(4, 1));
}

// A grid large enough for a team of threads gives the one-thread bits.
TEST(WaveSmooth, ThreadCountDoesNotMatter) {
  auto m = wave_model(130, 90);
  for (int j = 1; j <= 90; j += 7)
    for (int i = 1; i <= 130; i += 5) m->flowwavegrid.h_wav(i, j) = 0.0f;
  Array<float, 2> a(130, 90);
  for (int j = 1; j <= 90; ++j)
    for (int i = 1; i <= 130; ++i) a(i, j) = std::sin(0.1f * i) * std::cos(0.07f * j) + 0.01f * pattern(i, j, 17);
  const int saved = omp_get_max_threads();
  Array<float, 2> results[2][2];
  const int teams[2] = {1, 4};
  for (int t = 0; t < 2; ++t) {
    omp_set_num_threads(teams[t]);
    for (int method = 0; method < 2; ++method) {
      results[t][method] = a;
      SMOOTH_WAVEGRID_SCAL(*m, results[t][method], 5, method);
    }
  }
  omp_set_num_threads(saved);
  EXPECT_EQ(results[0][0].storage(), results[1][0].storage());
  EXPECT_EQ(results[0][1].storage(), results[1][1].storage());
}

// Flow cells: each wet active cell takes the mean of itself and its wet
// active neighbours, the neighbours found here from the cell centres (10 m
// apart along an axis) rather than from the connectivity.
TEST(WaveSmooth, FlowCellsAverageWetNeighbours) {
  Model m;
  testgrids::cartesian_block(m);
  const auto& geo = m.geo;
  const int nc = geo.ncells, nd = geo.ncellsD;
  m.flow.iwet.allocate(nd);
  m.flow.iwet.fill(1);  // dummy cells wet: they must still not count
  // Dry: cell 4; cell 1 becomes isolated when its active neighbours are dry.
  Array<float> f(nd), g(nd);
  for (int i = 1; i <= nd; ++i) {
    f(i) = static_cast<float>(pattern(i, 3, 23));
    g(i) = -2.0f * f(i) + 1.0f;
  }
  const auto neighbours = [&](int i, int j) {
    const double dx = std::fabs(geo.x(i) - geo.x(j)), dy = std::fabs(geo.y(i) - geo.y(j));
    return (std::fabs(dx - 10) < 1e-3 && dy < 1e-3) || (std::fabs(dy - 10) < 1e-3 && dx < 1e-3);
  };
  for (int j = 1; j <= nc; ++j)
    if (neighbours(1, j)) m.flow.iwet(j) = 0;
  m.flow.iwet(4) = 0;
  Array<float> expf(nd), expg(nd);
  for (int i = 1; i <= nd; ++i) {
    expf(i) = f(i);
    expg(i) = g(i);
    if (i > nc || m.flow.iwet(i) == 0) continue;
    double sf = f(i), sg = g(i);
    int n = 1;
    for (int j = 1; j <= nc; ++j)
      if (j != i && m.flow.iwet(j) == 1 && neighbours(i, j)) {
        sf += f(j);
        sg += g(j);
        ++n;
      }
    expf(i) = static_cast<float>(sf / n);
    expg(i) = static_cast<float>(sg / n);
  }
  Array<float> fs = f;
  SMOOTH_FLOWGRID_SCAL(m, fs, 1);
  SMOOTH_FLOWGRID_VEC(m, f, g, 1);
  for (int i = 1; i <= nd; ++i) {
    EXPECT_NEAR(fs(i), expf(i), 1e-5) << "scalar, cell " << i;
    EXPECT_NEAR(f(i), expf(i), 1e-5) << "vector x, cell " << i;
    EXPECT_NEAR(g(i), expg(i), 1e-5) << "vector y, cell " << i;
  }
  EXPECT_EQ(fs(1), static_cast<float>(pattern(1, 3, 23)));  // isolated wet cell keeps its value
  EXPECT_EQ(fs(4), static_cast<float>(pattern(4, 3, 23)));  // dry cell keeps its value
  Array<float> z = fs;
  SMOOTH_FLOWGRID_SCAL(m, z, 0);
  EXPECT_EQ(z.storage(), fs.storage());
}

TEST(WaveSmooth, NanScan) {
  auto m = wave_model(3, 4);
  Array<float, 2> f(3, 4);
  f.fill(1.5f);
  int ierr = 5;
  testing::internal::CaptureStdout();
  CHECK_WAVE_VAR(*m, 3, 4, f, "whgt_wav", ierr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ierr, 0);

  f(2, 3) = std::nanf("");
  f(3, 1) = std::nanf("");
  testing::internal::CaptureStdout();
  CHECK_WAVE_VAR(*m, 3, 4, f, "whgt_wav", ierr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(f(2, 3), 0.0f);
  EXPECT_EQ(f(3, 1), 0.0f);
  EXPECT_EQ(f(1, 1), 1.5f);
  const auto a = out.find("whgt_wav(    2    3)=");
  const auto b = out.find("whgt_wav(    3    1)=");
  EXPECT_NE(a, std::string::npos) << out;
  EXPECT_NE(b, std::string::npos) << out;
  EXPECT_LT(a, b) << "columns are scanned first: " << out;
}
