// Bed change with sorting, against the defining pair of equations solved as
// a linear system (independent of the closed form the routine uses):
//   m p_k - m1 p1_k = d_k + X_k ((m - m1) - sum_j d_j)
//   d_k = f/(rho_s s) (a_k (C_k - P_k p_k) + Sb_k)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sediment/sed_bedchange.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_graded_fixture.h"

using namespace zeb;
using zeb::test::GradedBed;

namespace {

// Dense Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double q = a[r][c] / a[c][c];
      for (std::size_t j = c; j < n; ++j) a[r][j] -= q * a[c][j];
      b[r] -= q * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t r = n; r-- > 0;) {
    double s = b[r];
    for (std::size_t j = r + 1; j < n; ++j) s -= a[r][j] * x[j];
    x[r] = s / a[r][r];
  }
  return x;
}

struct SortCase {
  const char* name;
  float m, m1, dprev;            // mixing layer new and old [m], dzb on entry [m]
  std::vector<float> p0, p1, p2; // fractions: this iteration, previous step, layer 2
  std::vector<float> c, cstar;   // Ctk, Ctkstar [kg/m^3]
  std::vector<float> sb;         // Sb [kg/m^2/s]
};

// The reference: unrelaxed fractions and class changes, the crossing
// composition, then the relaxed, clipped and normalised fractions.
struct Reference {
  std::vector<double> p, d, x, pnew;
  double dzb = 0.0;
};

Reference reference(const SortCase& k, const GradedBed& g) {
  const auto& sed = g.m.sed;
  const std::size_t n = k.p0.size();
  Reference r;
  r.x = std::vector<double>(n);
  for (std::size_t j = 0; j < n; ++j) r.x[j] = k.dprev - k.m + k.m1 < 0.0f ? k.p2[j] : k.p1[j];
  const double gfac = static_cast<double>(sed.morfac) * g.m.com.dt / (sed.rhosed * sed.solidfrac);
  std::vector<std::vector<double>> a(2 * n, std::vector<double>(2 * n, 0.0));
  std::vector<double> b(2 * n);
  for (std::size_t j = 0; j < n; ++j) {
    const double ak = static_cast<double>(sed.alphat(1)) * sed.wsfall(static_cast<int>(j) + 1);
    const double pk = k.cstar[j] / std::max(static_cast<double>(k.p0[j]), 1e-20);
    a[j][j] = k.m;
    a[j][n + j] = -1.0;
    for (std::size_t i = 0; i < n; ++i) a[j][n + i] += r.x[j];
    b[j] = static_cast<double>(k.m1) * k.p1[j] + r.x[j] * (k.m - k.m1);
    a[n + j][n + j] = 1.0;
    a[n + j][j] = gfac * ak * pk;
    b[n + j] = gfac * (ak * k.c[j] + k.sb[j]);
  }
  const auto s = solve(a, b);
  r.p.assign(s.begin(), s.begin() + static_cast<long>(n));
  r.d.assign(s.begin() + static_cast<long>(n), s.end());
  double sum = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    r.dzb += r.d[j];
    r.pnew.push_back(std::max(0.5 * r.p[j] + 0.5 * k.p0[j], 0.0));
    sum += std::max(r.pnew.back(), 1e-20);
  }
  for (auto& p : r.pnew) p /= sum;
  return r;
}

void load(GradedBed& g, const SortCase& k, int i = 1) {
  auto& sed = g.m.sed;
  g.m.flow.iwet(2) = 0;  // the second cell of the fixture takes no part
  sed.db(i, 1) = k.m;
  sed.db1(i, 1) = k.m1;
  sed.dzb(i) = k.dprev;
  for (int j = 1; j <= sed.nsed; ++j) {
    const auto u = static_cast<std::size_t>(j - 1);
    sed.pbk(i, j, 1) = k.p0[u];
    sed.pbk1(i, j) = k.p1[u];
    sed.pbk(i, j, 2) = k.p2[u];
    sed.Ctk(i, j) = k.c[u];
    sed.Ctkstar(i, j) = k.cstar[u];
    sed.Sb(i, j) = k.sb[u];
    sed.wsfall(j) = 0.01f * static_cast<float>(j);
  }
}

}  // namespace

TEST(SedBedChangeSort, AgainstTheClassBalances) {
  const std::vector<SortCase> cases = {
      {"two classes, class 1 above capacity", 0.02f, 0.02f, 0.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.7f},
       {1.5f, 0.8f}, {0.5f, 0.8f}, {0.0f, 0.0f}},
      {"three classes, thicker layer, deposition", 0.03f, 0.02f, 0.001f, {0.2f, 0.3f, 0.5f}, {0.25f, 0.25f, 0.5f},
       {0.6f, 0.3f, 0.1f}, {0.4f, 0.9f, 0.2f}, {0.1f, 0.6f, 0.4f}, {0.0f, 1e-4f, -2e-5f}},
      {"three classes, bottom moves down into layer 2", 0.02f, 0.02f, -1e-4f, {0.2f, 0.3f, 0.5f},
       {0.2f, 0.3f, 0.5f}, {0.6f, 0.3f, 0.1f}, {0.0f, 0.1f, 0.2f}, {0.5f, 0.6f, 0.8f}, {0.0f, 0.0f, 0.0f}},
      {"thinner layer, erosion", 0.01f, 0.02f, 0.0f, {0.3f, 0.3f, 0.4f}, {0.3f, 0.3f, 0.4f}, {0.1f, 0.1f, 0.8f},
       {0.0f, 0.0f, 0.0f}, {0.9f, 0.3f, 0.6f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& k : cases) {
    const int n = static_cast<int>(k.p0.size());
    GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), n, 5);
    load(g, k);
    auto& sed = g.m.sed;
    sed.rspbk = 0.0f;
    BEDCHANGESORT(g.m);
    const auto r = reference(k, g);
    EXPECT_NEAR(sed.dzb(1), r.dzb, 1e-5 * std::fabs(r.dzb) + 1e-12) << k.name;
    double sum = 0.0, dsum = 0.0, res = 0.0;
    for (int j = 1; j <= n; ++j) {
      const auto u = static_cast<std::size_t>(j - 1);
      EXPECT_NEAR(sed.dzbk(1, j), r.d[u], 1e-5 * std::fabs(r.d[u]) + 1e-12) << k.name << " class " << j;
      EXPECT_NEAR(sed.pbk(1, j, 1), r.pnew[u], 2e-6) << k.name << " class " << j;
      EXPECT_EQ(sed.pbkint(1, j), r.x[u]) << k.name;
      EXPECT_GE(sed.pbk(1, j, 1), 0.0f) << k.name;
      sum += sed.pbk(1, j, 1);
      dsum += sed.dzbk(1, j);
      res = std::max(res, std::fabs(sed.pbk(1, j, 1) - static_cast<double>(k.p0[u])));
    }
    EXPECT_NEAR(sum, 1.0, 1e-6) << k.name;
    EXPECT_NEAR(dsum, sed.dzb(1), 1e-6 * std::fabs(sed.dzb(1)) + 1e-12) << k.name;
    EXPECT_NEAR(sed.rspbk, res, 1e-7) << k.name;
  }
}

// Class 2 at capacity, class 1 above it, fractions 0.5 and 0.5 now and before,
// unchanged mixing layer: class 1 rises by exactly half of its unrelaxed
// change, and the fractions still sum to 1.
TEST(SedBedChangeSort, HalfOfTheUnrelaxedChange) {
  const SortCase k{"", 0.02f, 0.02f, 0.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                   {1.5f, 0.8f}, {0.5f, 0.8f}, {0.0f, 0.0f}};
  GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), 2, 5);
  load(g, k);
  BEDCHANGESORT(g.m);
  const auto r = reference(k, g);
  const auto& sed = g.m.sed;
  EXPECT_GT(r.p[0], 0.5);
  EXPECT_NEAR(sed.pbk(1, 1, 1) - 0.5, 0.5 * (r.p[0] - 0.5), 1e-4 * (r.p[0] - 0.5));
  EXPECT_NEAR(sed.pbk(1, 1, 1) + sed.pbk(1, 2, 1), 1.0, 1e-6);
}

// Equilibrium: unchanged mixing layer, fractions as before, C = C*, no Sb:
// nothing moves and the residual is 0 (values exact in binary).  A dry cell
// is set to no change and leaves the residual alone.
TEST(SedBedChangeSort, EquilibriumAndDryCells) {
  GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), 3, 5);
  const SortCase k{"", 0.0625f, 0.0625f, 0.0f, {0.25f, 0.25f, 0.5f}, {0.25f, 0.25f, 0.5f}, {0.5f, 0.25f, 0.25f},
                   {1.0f, 2.0f, 0.5f}, {1.0f, 2.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
  load(g, k, 1);
  load(g, k, 2);
  auto& sed = g.m.sed;
  sed.Ctk(2, 1) = 5.0f;  // far from equilibrium, but dry
  sed.dzb(2) = 0.3f;
  g.m.flow.iwet(2) = 0;
  sed.rspbk = 0.0f;
  BEDCHANGESORT(g.m);
  EXPECT_EQ(sed.dzb(1), 0.0f);
  EXPECT_EQ(sed.rspbk, 0.0f);
  EXPECT_EQ(sed.dzb(2), 0.0f);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(sed.dzbk(1, j), 0.0f);
    EXPECT_EQ(sed.dzbk(2, j), 0.0f);
    EXPECT_EQ(sed.pbk(1, j, 1), k.p0[static_cast<std::size_t>(j - 1)]);
    EXPECT_EQ(sed.pbk(2, j, 1), k.p0[static_cast<std::size_t>(j - 1)]);
  }
  g.m.flow.iwet(1) = 0;
  sed.rspbk = 0.125f;
  BEDCHANGESORT(g.m);
  EXPECT_EQ(sed.rspbk, 0.125f);
}

// A class scarce in the mixing layer eroded (by a bed-slope term) beyond
// what it holds: its
// fraction is clipped at 0 rather than left negative; the others sum to 1.
TEST(SedBedChangeSort, NegativeFractionClipped) {
  const SortCase k{"", 0.01f, 0.01f, 0.0f, {0.01f, 0.49f, 0.5f}, {0.01f, 0.49f, 0.5f}, {0.01f, 0.49f, 0.5f},
                   {0.0f, 0.5f, 0.5f}, {0.005f, 0.5f, 0.5f}, {-0.01f, 0.0f, 0.0f}};
  GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), 3, 5);
  load(g, k);
  const auto r = reference(k, g);
  ASSERT_LT(0.5 * r.p[0] + 0.5 * 0.01, 0.0) << "the case must produce a negative fraction";
  BEDCHANGESORT(g.m);
  const auto& sed = g.m.sed;
  EXPECT_EQ(sed.pbk(1, 1, 1), 0.0f);
  EXPECT_NEAR(sed.pbk(1, 2, 1) + sed.pbk(1, 3, 1), 1.0, 1e-6);
}

// A bed of one class in three: the same bed change as the one-class routine.
TEST(SedBedChangeSort, OneClassOfThreeIsTheOneClassBedChange) {
  GradedBed g(zeb::test::uniform_cells(5, 4, 10.0f, 10.0f), 3, 5);
  auto& sed = g.m.sed;
  zeb::test::Lcg rnd(7);
  for (int i = 1; i <= g.ncells(); ++i) {
    for (int l = 1; l <= 5; ++l) {
      sed.pbk(i, 1, l) = 1.0f;
      sed.pbk(i, 2, l) = sed.pbk(i, 3, l) = 0.0f;
    }
    sed.pbk1(i, 1) = 1.0f;
    sed.pbk1(i, 2) = sed.pbk1(i, 3) = 0.0f;
    sed.Ctk(i, 1) = 2.0f * rnd.next();
    sed.Ctkstar(i, 1) = 2.0f * rnd.next();
    sed.Sb(i, 1) = 1e-4f * (rnd.next() - 0.5f);
    sed.alphat(i) = 0.5f + rnd.next();
    sed.db(i, 1) = 0.01f + 0.02f * rnd.next();
    sed.dzb(i) = 1e-3f * (rnd.next() - 0.5f);
  }
  BEDCHANGESORT(g.m);
  const Array<float> sorted = sed.dzb;
  BEDCHANGE(g.m);
  for (int i = 1; i <= g.ncells(); ++i) {
    EXPECT_NEAR(sorted(i), sed.dzb(i), 1e-4f * std::fabs(sed.dzb(i)) + 1e-9f) << i;
    EXPECT_EQ(sed.pbk(i, 1, 1), 1.0f) << i;
    EXPECT_EQ(sed.pbk(i, 2, 1), 0.0f) << i;
  }
}

// One and four threads give the same bed, bit for bit (a grid large enough
// for the loop to run in parallel).
TEST(SedBedChangeSort, ThreadCountChangesNothing) {
  std::vector<Array<float, 3>> pbk;
  std::vector<Array<float, 2>> dzbk;
  std::vector<float> res;
  for (int threads : {1, 4}) {
    GradedBed g(zeb::test::uniform_cells(80, 60, 10.0f, 10.0f), 3, 5);
    auto& sed = g.m.sed;
    zeb::test::Lcg rnd(11);
    for (int i = 1; i <= g.ncells(); ++i) {
      float s = 0.0f, s1 = 0.0f, s2 = 0.0f;
      for (int j = 1; j <= 3; ++j) {
        s += sed.pbk(i, j, 1) = 0.1f + rnd.next();
        s1 += sed.pbk1(i, j) = 0.1f + rnd.next();
        s2 += sed.pbk(i, j, 2) = 0.1f + rnd.next();
        sed.Ctk(i, j) = rnd.next();
        sed.Ctkstar(i, j) = rnd.next();
      }
      for (int j = 1; j <= 3; ++j) {
        sed.pbk(i, j, 1) /= s;
        sed.pbk1(i, j) /= s1;
        sed.pbk(i, j, 2) /= s2;
      }
      sed.db(i, 1) = 0.01f + 0.02f * rnd.next();
      sed.dzb(i) = 1e-3f * (rnd.next() - 0.5f);
      if (rnd.next() < 0.1f) g.m.flow.iwet(i) = 0;
    }
    sed.rspbk = 0.0f;
    zeb::test::with_threads(threads, [&] { BEDCHANGESORT(g.m); });
    pbk.push_back(sed.pbk);
    dzbk.push_back(sed.dzbk);
    res.push_back(sed.rspbk);
  }
  EXPECT_EQ(res[0], res[1]);
  EXPECT_GT(res[0], 0.0f);
  for (std::size_t e = 0; e < pbk[0].size(); ++e) ASSERT_EQ(pbk[0].data()[e], pbk[1].data()[e]) << e;
  for (std::size_t e = 0; e < dzbk[0].size(); ++e) ASSERT_EQ(dzbk[0].data()[e], dzbk[1].data()[e]) << e;
}
