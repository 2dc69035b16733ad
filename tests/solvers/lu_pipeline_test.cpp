// The incomplete LU factors and LUSOL on a team of threads: on grids above
// the parallel threshold LUSOL's rows run on the team, and the factors, the
// permutation and every solved value must be bit for bit those of one
// thread.  And a refill of the stored matrix with the values it holds
// keeps the factors, so a matrix identical to the one just factorised is not
// factorised again.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/omp_grain.h"
#include "krylov_fixtures.h"
#include "solvers/row_pipeline.h"

namespace zeb::krylovtest {
namespace {

enum class Case { poisson_cart, convdiff_cart, convdiff_mesh, weak_diagonals };

const char* case_name(Case c) {
  switch (c) {
    case Case::poisson_cart: return "poisson_cart";
    case Case::convdiff_cart: return "convdiff_cart";
    case Case::convdiff_mesh: return "convdiff_mesh";
    case Case::weak_diagonals: return "weak_diagonals";
  }
  return "";
}

// Everything a factorisation and one LUSOL leave behind.
struct Factors {
  std::vector<float> val, solved;
  std::vector<int> idx, upp, perm;
  bool pivoted = false;
};

std::unique_ptr<Model> make_case(Case c, testsys::LinearSystem& sys) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  if (c == Case::convdiff_mesh)
    testgrids::build_mesh(m, testgrids::lattice_mesh_spec(60, 60, 10.0f, testgrids::MeshKind::mixed, 0.2f));
  else
    square_grid(m, 90);
  krylov_storage(m, 8);
  if (c == Case::poisson_cart)
    sys = testsys::poisson_system(m, smooth_field(m));
  else
    sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  // Weak diagonals in the upper half of the rows: the first column exchange
  // comes well after the first row.
  if (c == Case::weak_diagonals)
    for (int i = m.geo.ncells / 2; i <= m.geo.ncells; i += 7) sys.ap(i) = 0.05f * sys.ap(i);
  COEF2CSR(m, sys.acoef, sys.ap);
  return mp;
}

Factors factorise_and_solve(Model& m, int threads) {
  Threads team(threads);
  const int n = m.geo.ncells;
  int ierr = 0;
  ILUTP(m, n, ierr);
  Factors f;
  const long used = m.solv.luidx(n + 1);
  f.val.assign(m.solv.luval.data(), m.solv.luval.data() + used);
  f.idx.assign(m.solv.luidx.data(), m.solv.luidx.data() + used);
  f.upp.assign(m.solv.luupp.data(), m.solv.luupp.data() + n);
  f.perm.assign(m.solv.luperm.data(), m.solv.luperm.data() + 2L * n);
  f.pivoted = m.solv.lupivoted;
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = std::sin(0.37f * static_cast<float>(i)) + 0.1f;
  f.solved.resize(y.size());
  LUSOL(m, n, y.data(), f.solved.data());
  // In place as well (x is y), as GMRES calls it.
  LUSOL(m, n, y.data(), y.data());
  EXPECT_EQ(std::memcmp(y.data(), f.solved.data(), y.size() * sizeof(float)), 0) << "in-place LUSOL differs";
  return f;
}

// Index of the first value whose bits differ, -1 when none.
template <class T>
long first_difference(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return static_cast<long>(i);
  return -1;
}

class LuPipeline : public ::testing::TestWithParam<Case> {};

TEST_P(LuPipeline, FactorsAndSweepsAreBitIdenticalAtAnyThreadCount) {
  testsys::LinearSystem sys;
  auto mp = make_case(GetParam(), sys);
  Model& m = *mp;
  ASSERT_GT(m.geo.ncells, kParallelMinItems);
  const Factors one = factorise_and_solve(m, 1);
  EXPECT_EQ(one.pivoted, GetParam() == Case::weak_diagonals);
  // The one-thread solve is the inverse of the factors: with this fill the
  // preconditioned vector is close to the exact solve of A z = y.
  // 16 threads: more than the cores of a machine of 8, so a thread is often
  // preempted while others wait for its rows (the waits then sleep).
  for (int threads : {4, 8, 16}) {
    const Factors many = factorise_and_solve(m, threads);
    EXPECT_EQ(many.pivoted, one.pivoted) << threads << " threads";
    EXPECT_EQ(first_difference(many.idx, one.idx), -1) << "factor columns, " << threads << " threads";
    EXPECT_EQ(first_difference(many.upp, one.upp), -1) << "U starts, " << threads << " threads";
    EXPECT_EQ(first_difference(many.perm, one.perm), -1) << "permutation, " << threads << " threads";
    const long dv = first_difference(many.val, one.val);
    EXPECT_EQ(dv, -1) << "factor values, " << threads << " threads: at " << dv << " measured "
                      << (dv >= 0 ? many.val[static_cast<std::size_t>(dv)] : 0.0f) << " expected "
                      << (dv >= 0 ? one.val[static_cast<std::size_t>(dv)] : 0.0f);
    const long ds = first_difference(many.solved, one.solved);
    EXPECT_EQ(ds, -1) << "LUSOL, " << threads << " threads: at " << ds << " measured "
                      << (ds >= 0 ? many.solved[static_cast<std::size_t>(ds)] : 0.0f) << " expected "
                      << (ds >= 0 ? one.solved[static_cast<std::size_t>(ds)] : 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LuPipeline,
                         ::testing::Values(Case::poisson_cart, Case::convdiff_cart, Case::convdiff_mesh,
                                           Case::weak_diagonals),
                         [](const auto& info) { return std::string(case_name(info.param)); });

// A strip two cells wide, so that a few entries a row hold the complete LU
// factors; no dropping, weak diagonals from a third of the rows on, so the
// columns are exchanged from there: on a team LUSOL(A x) gives x back.
TEST(LuPipeline, ExactFactorsOnATeamGiveTheSolutionBack) {
  Threads team(4);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  testgrids::build_cartesian(m, std::vector<float>(2, 1.0f), std::vector<float>(4200, 1.0f));
  const int n = m.geo.ncells;
  ASSERT_GT(n, kParallelMinItems);
  krylov_storage(m, 4);
  m.solv.iludrop = 0.0f;
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  for (int i = n / 3; i <= n; i += 11) sys.ap(i) = 0.05f * sys.ap(i);
  COEF2CSR(m, sys.acoef, sys.ap);
  int ierr = 0;
  ILUTP(m, n, ierr);
  EXPECT_TRUE(m.solv.lupivoted);
  std::vector<float> x(static_cast<std::size_t>(n)), y(x.size()), z(x.size());
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 1.0f + 0.5f * std::sin(1.7f * static_cast<float>(i));
  for (int i = 1; i <= n; ++i) {
    double s = 0.0;
    for (int p = m.solv.iacsr(i); p < m.solv.iacsr(i + 1); ++p)
      s += static_cast<double>(m.solv.acsr(p)) * x[static_cast<std::size_t>(m.solv.jacsr(p) - 1)];
    y[static_cast<std::size_t>(i - 1)] = static_cast<float>(s);
  }
  LUSOL(m, n, y.data(), z.data());
  double worst = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(z[i] - x[i])));
  EXPECT_LT(worst, 1e-3) << "measured max |z - x| " << worst << ", expected below 1e-3";
}

// The plain recursion through the factors as stored: forward in row order,
// backward in reverse row order, each row's terms in entry order; then the
// column permutation undone.
std::vector<float> row_order_solve(const Model& m, const std::vector<float>& y) {
  const auto& solv = m.solv;
  const int n = static_cast<int>(y.size());
  std::vector<float> x(y.size()), out(y.size());
  for (int i = 1; i <= n; ++i) {
    float s = y[static_cast<std::size_t>(i - 1)];
    for (int q = solv.luidx(i); q < solv.luupp(i); ++q)
      s -= solv.luval(q) * x[static_cast<std::size_t>(solv.luidx(q) - 1)];
    x[static_cast<std::size_t>(i - 1)] = s;
  }
  for (int i = n; i >= 1; --i) {
    float s = x[static_cast<std::size_t>(i - 1)];
    for (int q = solv.luupp(i); q < solv.luidx(i + 1); ++q)
      s -= solv.luval(q) * x[static_cast<std::size_t>(solv.luidx(q) - 1)];
    x[static_cast<std::size_t>(i - 1)] = solv.luval(i) * s;
  }
  if (!solv.lupivoted) return x;
  for (int j = 1; j <= n; ++j) out[static_cast<std::size_t>(solv.luperm(j) - 1)] = x[static_cast<std::size_t>(j - 1)];
  return out;
}

// On one thread LUSOL takes the rows in an order of its own, formed once per
// factorisation: its result must be that of the row-order recursion to the
// bit, on a Cartesian grid and a mesh, and again after the matrix changes to
// one whose factors have another pattern and a column exchange (orders kept
// from the first factors would read rows before they are solved).
TEST_P(LuPipeline, OneThreadSweepsMatchTheRowOrderRecursion) {
  Threads one(1);
  testsys::LinearSystem sys;
  auto mp = make_case(GetParam(), sys);
  Model& m = *mp;
  const int n = m.geo.ncells;
  std::vector<float> y(static_cast<std::size_t>(n)), x(y.size());
  for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = std::cos(0.61f * static_cast<float>(i)) - 0.2f;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      for (int i = 3; i <= n; i += 5) sys.ap(i) = 0.03f * sys.ap(i);
      m.solv.ilufill = 5;
      COEF2CSR(m, sys.acoef, sys.ap);
    }
    int ierr = 0;
    ILUTP(m, n, ierr);
    LUSOL(m, n, y.data(), x.data());
    const auto ref = row_order_solve(m, y);
    const long d = first_difference(x, ref);
    EXPECT_EQ(d, -1) << "pass " << pass << " (pivoted " << m.solv.lupivoted << "): at " << d << " measured "
                     << (d >= 0 ? x[static_cast<std::size_t>(d)] : 0.0f) << " expected "
                     << (d >= 0 ? ref[static_cast<std::size_t>(d)] : 0.0f);
    if (pass == 1) { EXPECT_TRUE(m.solv.lupivoted) << "the second matrix exchanges columns"; }
  }
}

// The one-thread sweeps keep a lean copy of the factors: columns as 16-bit
// offsets from the row and 8-bit counts of entries per row.  Factors that do
// not fit it take the other layouts: a matrix whose rows read rows 33000
// apart (columns as they stand), and a dense one whose rows keep more than
// 255 entries with fill limit 300 (row order from the factors).  Each
// result must be that of the row-order recursion to the bit.
enum class Layout { narrow, wide_offsets, long_rows };

// The stored matrix of n rows, row i coupled to the rows cols(i) returns
// (ascending, without i) with off-diagonal values -0.9/count and a unit
// diagonal plus a little of the row, so the rows dominate.
template <class Cols>
void stored_matrix(Model& m, int n, Cols&& cols) {
  auto& solv = m.solv;
  long nnz = 0;
  for (int i = 1; i <= n; ++i) nnz += 1 + static_cast<long>(cols(i).size());
  solv.acsr.allocate(nnz);
  solv.jacsr.allocate(nnz);
  solv.iacsr.allocate(n + 1);
  solv.luupp.allocate(n);
  int q = 1;
  for (int i = 1; i <= n; ++i) {
    solv.iacsr(i) = q;
    const auto c = cols(i);
    bool diagonal = false;
    auto put = [&](int j, float v) { solv.jacsr(q) = j, solv.acsr(q) = v, ++q; };
    for (int j : c) {
      if (j > i && !diagonal) put(i, 1.0f + 0.01f * static_cast<float>(i % 7)), diagonal = true;
      put(j, -0.9f / static_cast<float>(c.size()) * (1.0f + 0.1f * std::sin(0.3f * static_cast<float>(i + j))));
    }
    if (!diagonal) put(i, 1.0f + 0.01f * static_cast<float>(i % 7));
  }
  solv.iacsr(n + 1) = q;
  lu_blocks(solv, n);
  solv.lucurrent = false;
}

TEST(LusolLayout, EveryLayoutMatchesTheRowOrderRecursion) {
  Threads one(1);
  for (Layout layout : {Layout::narrow, Layout::wide_offsets, Layout::long_rows}) {
    Model m;
    const int span = layout == Layout::long_rows ? 0 : 33000;
    const int n = layout == Layout::long_rows ? 400 : 40000;
    const int width = layout == Layout::narrow ? 100 : span;
    stored_matrix(m, n, [&](int i) {
      std::vector<int> c;
      if (layout == Layout::long_rows) {
        for (int j = 1; j <= n; ++j)
          if (j != i) c.push_back(j);
        return c;
      }
      for (int j : {i - width, i - 1, i + 1, i + width})
        if (j >= 1 && j <= n) c.push_back(j);
      return c;
    });
    m.solv.ilufill = layout == Layout::long_rows ? 300 : 8;
    m.solv.iludrop = layout == Layout::long_rows ? 0.0f : 0.001f;
    m.solv.ilupivot = 0.5f;
    int ierr = 0;
    ILUTP(m, n, ierr);
    std::vector<float> y(static_cast<std::size_t>(n)), x(y.size());
    for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = std::cos(0.61f * static_cast<float>(i)) - 0.2f;
    LUSOL(m, n, y.data(), x.data());
    EXPECT_EQ(m.solv.lulaidout, layout != Layout::long_rows) << static_cast<int>(layout);
    if (layout != Layout::long_rows) { EXPECT_EQ(m.solv.lunarrow, layout == Layout::narrow) << static_cast<int>(layout); }
    const auto ref = row_order_solve(m, y);
    const long d = first_difference(x, ref);
    EXPECT_EQ(d, -1) << "layout " << static_cast<int>(layout) << ": at " << d << " measured "
                     << (d >= 0 ? x[static_cast<std::size_t>(d)] : 0.0f) << " expected "
                     << (d >= 0 ? ref[static_cast<std::size_t>(d)] : 0.0f);
  }
}

// The implicit step factorises its systems in turn, each keeping its
// pattern, so LUSOL keeps the orders of the last few patterns and takes them
// up again when a factorisation's entries stand in the same columns.  A
// sequence of matrices on one record: couplings to the rows w away (w 100,
// or 33000 for columns as they stand), chains to the rows next to a row or
// two away (no fill; as many entries in every row, other columns), and a
// pattern seen before with new values (the matrix scaled by a power of two,
// which keeps every drop and pivot decision; the values of the patterns
// between are in the layout meanwhile).  Each solve must be that of the
// row-order recursion to the bit, and a pattern seen before must be taken
// up again while in store.
enum class Couple { width100, width33000, chain1, chain2 };

TEST(LusolLayout, PatternsInStoreServeLaterFactorisationsOfTheSamePattern) {
  Threads one(1);
  struct Step {
    Couple couple;
    float scale;  // of the matrix
    int reused;   // step whose pattern this one takes up again, -1 none
  };
  const Step steps[] = {{Couple::width100, 1.0f, -1},  {Couple::chain1, 1.0f, -1},    {Couple::width100, 2.0f, 0},
                        {Couple::chain2, 1.0f, -1},    {Couple::chain1, 2.0f, 1},     {Couple::width33000, 1.0f, -1},
                        {Couple::chain2, 0.5f, 3},     {Couple::width33000, 4.0f, 5}, {Couple::width100, 0.5f, -1}};
  const int n = 40000;
  Model m;
  std::vector<int> slot;
  long entries[2][2] = {};  // L and U entries of the two chains
  for (std::size_t s = 0; s < std::size(steps); ++s) {
    const Step st = steps[s];
    stored_matrix(m, n, [&](int i) {
      std::vector<int> c;
      const int w = st.couple == Couple::width100 ? 100 : 33000;
      const int far = st.couple == Couple::chain2 ? 2 : 1;
      if (st.couple == Couple::chain1 || st.couple == Couple::chain2) {
        if (i > 2) c.push_back(i - far);
        if (i < n - 1) c.push_back(i + far);
        return c;
      }
      for (int j : {i - w, i - 1, i + 1, i + w})
        if (j >= 1 && j <= n) c.push_back(j);
      return c;
    });
    for (int i = 1; i <= n; ++i)
      for (int q = m.solv.iacsr(i); q < m.solv.iacsr(i + 1); ++q) m.solv.acsr(q) *= st.scale;
    m.solv.ilufill = 8;
    m.solv.iludrop = 0.001f;
    m.solv.ilupivot = 0.5f;
    int ierr = 0;
    ILUTP(m, n, ierr);
    std::vector<float> y(static_cast<std::size_t>(n)), x(y.size());
    for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = std::cos(0.61f * static_cast<float>(i + s)) - 0.2f;
    LUSOL(m, n, y.data(), x.data());
    slot.push_back(m.solv.lupattern);
    const auto& pat = m.solv.lupatterns[static_cast<std::size_t>(m.solv.lupattern)];
    if (st.couple == Couple::chain1 || st.couple == Couple::chain2) {
      const int c = st.couple == Couple::chain2;
      entries[c][0] = pat.lower, entries[c][1] = pat.upper;
    }
    EXPECT_EQ(m.solv.lunarrow, st.couple != Couple::width33000) << "step " << s;
    if (st.reused >= 0) {
      EXPECT_EQ(slot[s], slot[static_cast<std::size_t>(st.reused)]) << "step " << s << " takes up step " << st.reused;
    }
    const auto ref = row_order_solve(m, y);
    const long d = first_difference(x, ref);
    EXPECT_EQ(d, -1) << "step " << s << ": at " << d << " measured " << (d >= 0 ? x[static_cast<std::size_t>(d)] : 0.0f)
                     << " expected " << (d >= 0 ? ref[static_cast<std::size_t>(d)] : 0.0f);
  }
  // The two chains hold as many L and U entries: only their columns tell
  // them apart.
  EXPECT_EQ(entries[0][0], entries[1][0]);
  EXPECT_EQ(entries[0][1], entries[1][1]);
  EXPECT_EQ(entries[0][0], n - 2L);
}

// LUSOL on a team runs from a copy of the factors laid out for the team,
// made at a later threaded sweep after each factorisation.  On patterns of
// a quarter of a million rows (some hundred groups of blocks, so every
// thread hands rows on to others many times a sweep) its result at 2, 3, 4
// and 8 threads, and at one thread from the team's layout, must be the
// one-thread result to the bit: a Cartesian grid
// (columns kept as 16-bit offsets), then on the same model a matrix whose
// factors have another pattern and column exchanges (the copy of the first
// factors must not be used), and an irregular matrix whose rows read rows
// far apart and scattered (columns as they stand, chunks that wait for
// several earlier groups).
TEST(LusolTeam, LaidOutSweepsOnATeamMatchOneThread) {
  auto cartesian = std::make_unique<Model>();
  square_grid(*cartesian, 500);
  krylov_storage(*cartesian, 8);
  auto sys = testsys::poisson_system(*cartesian, smooth_field(*cartesian));
  auto irregular = std::make_unique<Model>();
  const int nirr = 200000;
  stored_matrix(*irregular, nirr, [&](int i) {
    std::vector<int> c;
    const int scattered = static_cast<int>((static_cast<long>(i) * 7919) % nirr) + 1;
    for (int j : {i - 33000, i - 1, i + 1, i + 33000, i % 17 == 0 ? scattered : 0})
      if (j >= 1 && j <= nirr && j != i) c.push_back(j);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
  });
  struct Pass {
    const char* name;
    Model* m;
    bool pivoted, narrow;
  };
  for (const Pass& pass : {Pass{"cartesian", cartesian.get(), false, true},
                           Pass{"cartesian, new pattern, pivoted", cartesian.get(), true, true},
                           Pass{"irregular, pivoted", irregular.get(), true, false}}) {
    SCOPED_TRACE(pass.name);
    Model& m = *pass.m;
    auto& solv = m.solv;
    const int n = pass.m == irregular.get() ? nirr : m.geo.ncells;
    if (pass.pivoted && pass.m == cartesian.get()) {
      for (int i = 3; i <= n; i += 5) sys.ap(i) = 0.03f * sys.ap(i);
      solv.ilufill = 5;
    }
    if (pass.m == cartesian.get()) COEF2CSR(m, sys.acoef, sys.ap);
    // Weak diagonals: the factorisation exchanges columns.
    if (pass.m == irregular.get())
      for (int i = 1; i <= n; i += 13)
        for (int p = solv.iacsr(i); p < solv.iacsr(i + 1); ++p)
          if (solv.jacsr(p) == i) solv.acsr(p) *= 0.05f;
    std::vector<float> y(static_cast<std::size_t>(n)), one(y.size());
    for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = std::cos(0.61f * static_cast<float>(i)) - 0.2f;
    {
      Threads t(1);
      int ierr = 0;
      ILUTP(m, n, ierr);
      LUSOL(m, n, y.data(), one.data());
    }
    EXPECT_EQ(solv.lupivoted, pass.pivoted);
    // The first sweeps on a team run from the factors, the later ones from
    // the team's layout (so every thread count runs twice); then one thread
    // again, from the team's layout of the same factors.
    for (int threads : {2, 3, 4, 8, 2, 3, 4, 8, 1}) {
      Threads t(threads);
      std::vector<float> x(y.size());
      LUSOL(m, n, y.data(), x.data());
      const long d = first_difference(x, one);
      EXPECT_EQ(d, -1) << threads << " threads: at " << d << " measured "
                       << (d >= 0 ? x[static_cast<std::size_t>(d)] : 0.0f) << " expected "
                       << (d >= 0 ? one[static_cast<std::size_t>(d)] : 0.0f);
    }
    // The team ran from its copy of these factors, in the layout expected.
    EXPECT_TRUE(solv.luteam.usable);
    EXPECT_EQ(solv.luteam.factors, solv.lufactors);
    EXPECT_EQ(solv.luteam.fwd.narrow && solv.luteam.bwd.narrow, pass.narrow);
  }
}

// The rows of the sweeps run written out entry by entry where they hold the
// common counts of entries, by a loop otherwise.  On a mesh (rows of many
// counts), with weak diagonals (column exchanges) and dropping, and a
// right-hand side holding zeros of both signs and negative values, LUSOL on
// one thread, on a team from the factors and on a team from the team's
// layout must give the row-order recursion's bits.
TEST(LusolRows, IrregularCountsAndSignedZerosAtOneThreadAndOnATeam) {
  testsys::LinearSystem sys;
  auto mp = make_case(Case::convdiff_mesh, sys);
  Model& m = *mp;
  const int n = m.geo.ncells;
  for (int i = 5; i <= n; i += 9) sys.ap(i) = 0.2f * sys.ap(i);
  COEF2CSR(m, sys.acoef, sys.ap);
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    y[static_cast<std::size_t>(i)] = i % 5 == 0 ? -0.0f : i % 5 == 1 ? 0.0f : std::cos(0.61f * static_cast<float>(i)) - 0.4f;
  {
    Threads one(1);
    int ierr = 0;
    ILUTP(m, n, ierr);
  }
  EXPECT_TRUE(m.solv.lupivoted);
  int common = 0, other = 0;  // rows of 7 or 8 L entries, and the others
  for (int i = 1; i <= n; ++i) {
    const int c = m.solv.luupp(i) - m.solv.luidx(i);
    ++(c == 7 || c == 8 ? common : other);
  }
  EXPECT_GT(common, 0);
  EXPECT_GT(other, 0);
  const auto ref = row_order_solve(m, y);
  // One thread, then four sweeps on a team of 4 (the first from the factors,
  // the later from the team's layout), then one thread from that layout.
  for (int threads : {1, 4, 4, 4, 4, 1}) {
    Threads t(threads);
    std::vector<float> x(y.size());
    LUSOL(m, n, y.data(), x.data());
    const long d = first_difference(x, ref);
    EXPECT_EQ(d, -1) << threads << " threads: at " << d << " measured " << (d >= 0 ? x[static_cast<std::size_t>(d)] : 0.0f)
                     << " expected " << (d >= 0 ? ref[static_cast<std::size_t>(d)] : 0.0f);
  }
  EXPECT_TRUE(lusol_team_current(m.solv, n)) << "the team's layout served the later sweeps";
}

// A refill with the values the stored matrix holds keeps the factors; a
// changed value, a changed fill limit or ILU0 makes the next refresh
// factorise again, to exactly what ILUTP gives.
TEST(Ilutp, RefreshFactorisesOnlyWhatChanged) {
  Threads one(1);
  auto mp = make_model(Grid::cart16);
  Model& m = *mp;
  krylov_storage(m, 8);
  const int n = m.geo.ncells;
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  COEF2CSR(m, sys.acoef, sys.ap);
  int ierr = 0;
  ILUTP(m, n, ierr);
  const float pivot1 = m.solv.luval(1);
  const float marker = -12345.0f;
  auto refreshed = [&] {
    m.solv.luval(1) = marker;  // a refactorisation overwrites it
    ilutp_refresh(m, n);
    return m.solv.luval(1) != marker;
  };
  COEF2CSR(m, sys.acoef, sys.ap);
  EXPECT_FALSE(refreshed()) << "same values through COEF2CSR";
  ILU_CR(m, sys.acoef, sys.ap);
  EXPECT_FALSE(refreshed()) << "same values through ILU_CR";
  sys.ap(n) *= 1.5f;
  COEF2CSR(m, sys.acoef, sys.ap);
  EXPECT_TRUE(refreshed()) << "a changed diagonal";
  EXPECT_EQ(m.solv.luval(1), pivot1);
  sys.ap(n) /= 1.5f;
  ILU_CR(m, sys.acoef, sys.ap);
  EXPECT_TRUE(refreshed()) << "the diagonal changed back";
  m.solv.ilufill = 4;
  EXPECT_TRUE(refreshed()) << "a new fill limit";
  EXPECT_FALSE(refreshed()) << "nothing changed since";
  ILU0(m, n);
  EXPECT_TRUE(refreshed()) << "after ILU0";
}

// Two GMRES solves of systems with the same matrix (the momentum pair) give
// what a model that factorises afresh gives, to the bit.
TEST(Ilutp, SecondSolveWithTheSameMatrixMatchesAFreshFactorisation) {
  Threads one(1);
  auto run = [](bool fresh_each_time) {
    auto mp = make_model(Grid::telescoping);
    Model& m = *mp;
    krylov_storage(m, 8);
    auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
    std::vector<float> out;
    for (float shift : {0.0f, 0.7f}) {
      Array<float> su = sys.su;
      for (int i = 1; i <= m.geo.ncells; ++i) su(i) += shift * sys.ap(i);
      Array<float> phi = testsys::start_field(m, sys);
      if (fresh_each_time) m.solv.lucurrent = false;
      PGMRES(m, 5, sys.acoef, sys.ap, su, phi);
      for (int i = 1; i <= m.geo.ncells; ++i) out.push_back(phi(i));
    }
    return out;
  };
  const auto kept = run(false), fresh = run(true);
  EXPECT_EQ(first_difference(kept, fresh), -1);
}

}  // namespace
}  // namespace zeb::krylovtest
