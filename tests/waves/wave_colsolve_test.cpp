// The column solvers against a direct solve in double precision of random
// diagonally dominant systems: each off-diagonal coefficient is -u d / 8
// (u uniform in 0.01..1, above the magnitude 1e-4 below which the relaxation
// drops a coupling), so the couplings take at most half of the diagonal and
// the solution of the M-matrix is positive (0.5 .. 10 for right-hand sides of
// d .. 5 d), the partial coupling sums staying far below the reset at 100.
// Slots at the edges of the grid couple nothing, by numbers <= 0 or > neq;
// with reflection, slot 2 of the first row and slot 3 of the last row
// couple bin k to the mirrored bin nk + 1 - k of the same row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "wave_colsolve_fixture.h"

using namespace zeb;
using namespace zeb::coltest;

namespace {

struct Case {
  const char* name;
  int nrows, nk;  // grid rows, bins
  int js, je;     // rows solved
  bool reflect;
  ColumnLimits lim;  // the model's (tolerance 1e-6), or a looser solve's (1e-3)
};

const ColumnLimits kModel = column_limits();
constexpr ColumnLimits kLoose{1e-3f, 1000, 500};

const Case kCases[] = {
    {"one row one bin", 1, 1, 1, 1, false, kLoose},
    {"one row one bin, tolerance 1e-6", 1, 1, 1, 1, false, kModel},
    {"one row of 4 bins, both halos reflecting", 1, 4, 1, 1, true, kLoose},
    {"3 x 5 reflecting", 3, 5, 1, 3, true, kLoose},
    {"3 x 5 rows 3..5 of 6, tolerance 1e-6", 6, 5, 3, 5, true, kModel},
    {"500 x 36 reflecting", 500, 36, 1, 500, true, kLoose},
    {"500 x 36 reflecting, tolerance 1e-6", 500, 36, 1, 500, true, kModel},
    {"500 x 36 open", 500, 36, 1, 500, false, kLoose},
};

// Fills rows js..je of c with a random system; returns its matrix in band
// form (half-width nk: rows and reflections stay within nk of the diagonal)
// and right-hand side, in double precision.
struct Band {
  int n = 0, w = 0;
  std::vector<double> a, b;  // a[(i) * (2w+1) + (j - i + w)], 0-based
  double& at(int i, int j) { return a[static_cast<std::size_t>(i) * (2 * w + 1) + (j - i + w)]; }
};

Band random_system(Column& c, const Case& k, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const int nk = k.nk, nr = k.je - k.js + 1, neq = nr * nk;
  Band band;
  band.n = neq;
  band.w = nk;
  band.a.assign(static_cast<std::size_t>(neq) * (2 * nk + 1), 0.0);
  band.b.assign(neq, 0.0);
  const int none[] = {0, -3, neq + 1, neq + 40};  // slot numbers that couple nothing
  int pick = 0;
  for (int r = 1; r <= nr; ++r) {
    for (int kk = 1; kk <= nk; ++kk) {
      const int n = (r - 1) * nk + kk;
      const float d = 1.0f + u(gen);
      c.plain(n, d, d * (1.0f + 4.0f * u(gen)));
      const int mirror = (r - 1) * nk + (nk + 1 - kk);
      const bool reflects = k.reflect && mirror != n;
      const int target[5] = {0, r > 1 ? n - nk : (reflects ? mirror : none[pick++ % 4]),
                             r < nr ? n + nk : (reflects ? mirror : none[pick++ % 4]),
                             kk > 1 ? n - 1 : none[pick++ % 4], kk < nk ? n + 1 : none[pick++ % 4]};
      for (int q = 2; q <= 5; ++q) c.couple(n, q, -(0.01f + 0.99f * u(gen)) * d / 8.0f, target[q - 1]);
      band.at(n - 1, n - 1) = c.cs.amat(1, n);
      for (int q = 2; q <= 5; ++q)
        if (target[q - 1] >= 1 && target[q - 1] <= neq) band.at(n - 1, target[q - 1] - 1) += c.cs.amat(q, n);
      band.b[n - 1] = c.cs.bvec(n);
    }
  }
  return band;
}

// Gaussian elimination without pivoting (the rows are diagonally dominant).
std::vector<double> direct_solve(Band s) {
  const int n = s.n, w = s.w;
  for (int p = 0; p < n; ++p) {
    for (int i = p + 1; i <= std::min(n - 1, p + w); ++i) {
      const double f = s.at(i, p) / s.at(p, p);
      if (f == 0.0) continue;
      for (int j = p; j <= std::min(n - 1, p + w); ++j) s.at(i, j) -= f * s.at(p, j);
      s.b[i] -= f * s.b[p];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double r = s.b[i];
    for (int j = i + 1; j <= std::min(n - 1, i + w); ++j) r -= s.at(i, j) * x[j];
    x[i] = r / s.at(i, i);
  }
  return x;
}

// Solves every case with solver s and compares with the direct solution;
// returns the solutions (ecol) for further comparison.
std::vector<Array<float, 2>> check_against_direct(Solver s) {
  std::vector<Array<float, 2>> results;
  unsigned seed = 1;
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << solver_name(s) << ", " << k.name);
    Column c(k.nrows, k.nk, k.lim);
    const std::vector<double> x = direct_solve(random_system(c, k, seed++));
    const Outcome o = solve(c, s, k.js, k.je);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_EQ(o.screen, "");
    const double tol = k.lim.tol;
    double worst = 0.0, wmin = 1e30, wmax = 0.0;
    for (int j = 1; j <= k.nrows; ++j) {
      for (int kk = 1; kk <= k.nk; ++kk) {
        const float e = c.ecol(j, kk);
        if (j < k.js || j > k.je) {
          EXPECT_EQ(e, kUntouched) << "row " << j << " outside the rows solved";
          continue;
        }
        const double ref = x[(j - k.js) * k.nk + kk - 1];
        worst = std::max(worst, std::fabs(e - ref) / ref);
        wmin = std::min(wmin, ref), wmax = std::max(wmax, ref);
      }
    }
    EXPECT_LE(worst, tol) << "largest relative error " << worst << ", tolerance " << tol << " (solution "
                          << wmin << " .. " << wmax << ")";
    results.push_back(c.ecol);
  }
  return results;
}

bool same_bits(const Array<float, 2>& a, const Array<float, 2>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

// At one thread GSR's sweep is the serial sweep in increasing order: the
// same bits as GSM, which solves the same systems on the calling thread.
// At four threads the blocks read each other's fresh values and the answer
// still meets the tolerance.
TEST(ColumnSolve, GsrAgreesWithTheDirectSolve) {
  const auto serial = check_against_direct(Solver::gsm);
  const auto one = check_against_direct(Solver::gsr1);
  ASSERT_EQ(one.size(), serial.size());
  for (std::size_t i = 0; i < one.size(); ++i)
    EXPECT_TRUE(same_bits(one[i], serial[i])) << kCases[i].name << ": GSR at 1 thread differs from the serial sweep";
  check_against_direct(Solver::gsr4);
}

TEST(ColumnSolve, GsmAgreesWithTheDirectSolve) { check_against_direct(Solver::gsm); }

TEST(ColumnSolve, AdiAgreesWithTheDirectSolve) { check_against_direct(Solver::adi); }
