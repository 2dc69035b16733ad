// The cell recursions and the solvers give the same bits on any number of
// threads.  The grids are large enough for the threaded paths (more than
// 4096 cells per thread at eight threads), and the references are plain
// serial loops or the same solve on one thread.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/fixed_sum.h"
#include "core/model.h"
#include "core/thread_wait.h"
#include "solvers/five_point.h"
#include "solvers/krylov_lib.h"
#include "solvers/solv_lib.h"
#include "solvers/wavefront.h"
#include "support/grids.h"
#include "support/linear_systems.h"

namespace zeb {
namespace {

constexpr int kNi = 230, kNj = 160;  // 36,800 cells, less a few land cells

// A Cartesian grid of 10 m cells with scattered land cells, so that rows of
// active cells differ in length.
void island_grid(Model& m) {
  std::vector<int> type(static_cast<std::size_t>(kNi * kNj), 1);
  for (int j = 3; j <= kNj; j += 17)
    for (int i = 1 + j % 13; i <= kNi; i += 29) type[static_cast<std::size_t>(kNi * (j - 1) + i - 1)] = 0;
  testgrids::build_cartesian(m, std::vector<float>(kNi, 10.0f), std::vector<float>(kNj, 10.0f), {}, type);
}

bool same_bits(const Array<float>& a, const Array<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Index of the first entry that differs, 0 if none.
int first_difference(const Array<float>& a, const Array<float>& b) {
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::memcmp(a.data() + k, b.data() + k, sizeof(float)) != 0) return static_cast<int>(k) + 1;
  return 0;
}

// The threaded sweeps run from a few thousand cells per thread on, on the
// whole team however busy the machine is.
class ThreadCount : public ::testing::Test {
 protected:
  void SetUp() override {
    Wavefront::min_cells_per_thread = kParallelMinItems + 1;
    team_follows_free_processors = false;
  }
  void TearDown() override {
    omp_set_num_threads(1);
    Wavefront::min_cells_per_thread = kGrain;
    team_follows_free_processors = true;
  }
  const int kGrain = Wavefront::min_cells_per_thread;
};

// The incomplete-Cholesky application (forward recursion, scaling, backward
// recursion) run on the wavefront schedule against the serial loops.
TEST_F(ThreadCount, PreconditionerSweepsAreTheSerialRecursion) {
  Model m;
  island_grid(m);
  const int n = m.geo.ncells, nD = m.geo.ncellsD;
  ASSERT_GT(n, 8 * (kParallelMinItems + 1));
  const testsys::LinearSystem sys = testsys::poisson_system(m, [](double x, double y) { return std::sin(x * 1e-3) * y; });
  const fivepoint::Faces f = fivepoint::faces(m, sys.acoef);
  std::vector<float> d(static_cast<std::size_t>(nD + 1), 0.0f), y(d.size());
  for (int i = 1; i <= n; ++i) {
    d[static_cast<std::size_t>(i)] = 1.0f / (sys.ap(i) + 0.37f * static_cast<float>(i % 7));
    y[static_cast<std::size_t>(i)] = std::cos(0.01f * static_cast<float>(i));
  }
  auto apply = [&](Wavefront* wave) {
    Array<float> z(nD + 1);  // entry i at z(i + 1)
    float* zp = z.data();
    auto fwd = [&](int i) {
      zp[i] = (f.aW(i) * zp[f.W(i)] + y[static_cast<std::size_t>(i)] + f.aS(i) * zp[f.S(i)]) * d[static_cast<std::size_t>(i)];
      return 0.0f;
    };
    auto bwd = [&](int i) {
      zp[i] = (f.aN(i) * zp[f.N(i)] + (f.aE(i) * zp[f.E(i)] + zp[i] / d[static_cast<std::size_t>(i)])) *
              d[static_cast<std::size_t>(i)];
      return std::fabs(zp[i]);
    };
    float zmax = 0.0f;
    if (wave == nullptr) {
      for (int i = 1; i <= n; ++i) fwd(i);
      for (int i = n; i >= 1; --i) zmax = std::max(zmax, bwd(i));
    } else {
      wave->forward(fwd);
      zmax = wave->backward(bwd);
    }
    z(1) = zmax;  // entry 0 is unused by the sweeps: it carries the maximum
    return z;
  };
  const Array<float> serial = apply(nullptr);
  // 16 threads: more than the cores of a machine of 8, so threads are
  // preempted while others wait for them (the waits then sleep).
  for (int threads : {1, 4, 8, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    omp_set_num_threads(threads);
    Wavefront::min_cells_per_thread = std::min(kParallelMinItems + 1, n / threads);
    Wavefront wave;
    wave.prepare(m);
    EXPECT_EQ(wave.threads(), threads);
    for (int repeat = 0; repeat < 3; ++repeat) {
      const Array<float> z = apply(&wave);
      const int k = first_difference(z, serial);
      ASSERT_EQ(k, 0) << "entry " << k << ": " << z(k) << ", serial " << serial(k);
    }
  }
}

// The block sums: one block is the serial sum; more are summed block by
// block, in block order, on any team.
TEST_F(ThreadCount, FixedSumsAddBlocksInOrder) {
  const int n = 5 * kSumBlock + 123;
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 1.0f / static_cast<float>(i + 1) * ((i % 3) - 1.0f);
  auto term = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
  float serial = 0.0f;
  for (int i = 0; i < kSumBlock; ++i) serial += v[static_cast<std::size_t>(i)];
  float blocks = 0.0f;
  for (int b = 0; b * kSumBlock < n; ++b) {
    float s = 0.0f;
    for (int i = b * kSumBlock; i < std::min(n, (b + 1) * kSumBlock); ++i) s += v[static_cast<std::size_t>(i)];
    blocks += s;
  }
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    omp_set_num_threads(threads);
    EXPECT_EQ(fixed_item_sum(0, kSumBlock, term), serial);
    EXPECT_EQ(fixed_item_sum(0, n, term), blocks);
    float team = 0.0f;
#pragma omp parallel
    {
      const float t = team_fixed_sum<float>(0, n, [&](int i0, int i1) {
        float s = 0.0f;
        for (int i = i0; i < i1; ++i) s += term(i);
        return s;
      });
#pragma omp single
      team = t;
    }
    EXPECT_EQ(team, blocks);
  }
}

using Solver = void (*)(Model&, int, const FaceCoef&, const CellField&, const CellField&, CellField&);

struct Named {
  const char* name;
  Solver solve;
  bool krylov;
};

void sor18(Model& m, int it, const FaceCoef& a, const CellField& ap, const CellField& su, CellField& phi) {
  GAUSS_SEIDEL_SOR(m, it, 1.8f, a, ap, su, phi);
}
void ssor18(Model& m, int it, const FaceCoef& a, const CellField& ap, const CellField& su, CellField& phi) {
  SOLV_SSOR(m, it, 1.8f, a, ap, su, phi);
}
void gsor18(Model& m, int it, const FaceCoef& a, const CellField& ap, const CellField& su, CellField& phi) {
  SOLV_SOR(m, it, 1.8f, a, ap, su, phi);
}

// Each solver, a few iterations on a convection-diffusion system (Poisson for
// conjugate gradients), at 1, 4 and 8 threads, and at 4 again on the schedule
// kept from the first time: the iterates agree bit for bit.
TEST_F(ThreadCount, SolversGiveTheSameBitsOnAnyTeam) {
  const Named solvers[] = {{"SIP5", SIP5, false},          {"ICCG5", ICCG5, false},
                           {"ICCGSTAB5", ICCGSTAB5, false}, {"PBICGSTAB", PBICGSTAB, true},
                           {"PGMRES", PGMRES, true},        {"GAUSS_SEIDEL", GAUSS_SEIDEL, false},
                           {"GAUSS_SEIDEL_SOR", sor18, false}, {"SOLV_SGS", SOLV_SGS, false},
                           {"SOLV_SSOR", ssor18, false},    {"SOLV_SSORAC", SOLV_SSORAC, false},
                           {"SOLV_GS", SOLV_GS, false},     {"SOLV_SOR", gsor18, false}};
  Model m;
  island_grid(m);
  m.solv.ilufill = 8;
  m.solv.iludrop = 0.001f;
  m.solv.ilupivot = 0.5f;
  solv_csr_alloc(m);
  const auto phistar = [](double x, double y) { return std::sin(x * 2e-3) + 1e-3 * y; };
  const testsys::LinearSystem poisson = testsys::poisson_system(m, phistar);
  const testsys::LinearSystem convdiff = testsys::convection_diffusion_system(
      m, phistar, [](double x, double y) { return 0.5 * std::sin(x * 3e-3) * std::cos(y * 2e-3); }, 0.2);
  for (const Named& s : solvers) {
    const testsys::LinearSystem& sys = std::string(s.name) == "ICCG5" ? poisson : convdiff;
    Array<float> ref;
    for (int threads : {1, 4, 8, 4}) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(threads) + " threads");
      omp_set_num_threads(threads);
      Array<float> phi = testsys::start_field(m, sys);
      m.solv.solvstat = 1;
      s.solve(m, 6, sys.acoef, sys.ap, sys.su, phi);
      s.solve(m, 6, sys.acoef, sys.ap, sys.su, phi);
      if (threads == 1) {
        ref = phi;
        EXPECT_LT(testsys::residual_norm(m, sys, phi),
                  testsys::residual_norm(m, sys, testsys::start_field(m, sys)));
        continue;
      }
      const int k = first_difference(phi, ref);
      EXPECT_TRUE(same_bits(phi, ref)) << "cell " << k << ": " << phi(k) << ", one thread " << ref(k);
    }
  }
}

}  // namespace
}  // namespace zeb
