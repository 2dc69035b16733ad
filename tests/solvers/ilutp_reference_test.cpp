// The incomplete LU factors against a plain row-order transcription of the
// threshold factorisation with column pivoting: a dense working row, the
// next column found by a linear search, each finished row's U part
// subtracted entry by entry, the partial sort by magnitude for the fill
// limits.  However ILUTP lays out its work, every factor value, column,
// U start and the permutation must be bit for bit the plain loop's.
#include <cstring>
#include <random>

#include "krylov_fixtures.h"

namespace zeb::krylovtest {
namespace {

// Partial sort of a(0..m-1) by magnitude, ind alongside: the ncut largest
// first (quick-select on the first element of the range).
void split_reference(float* a, int* ind, int m, int ncut) {
  if (ncut < 1 || ncut > m) return;
  int first = 0, last = m - 1;
  for (;;) {
    int mid = first;
    const float key = std::fabs(a[mid]);
    for (int j = first + 1; j <= last; ++j)
      if (std::fabs(a[j]) > key) {
        ++mid;
        std::swap(a[mid], a[j]);
        std::swap(ind[mid], ind[j]);
      }
    std::swap(a[mid], a[first]);
    std::swap(ind[mid], ind[first]);
    if (mid == ncut - 1) return;
    if (mid > ncut - 1)
      last = mid - 1;
    else
      first = mid + 1;
  }
}

struct PlainFactors {
  std::vector<float> val;  // inverse pivots 1..n, then the rows' entries
  std::vector<int> idx, upp, perm;
  bool pivoted = false;
};

// Row by row, in the layout of the factors in store (one-based positions).
PlainFactors plain_ilutp(const Model& m) {
  const auto& s = m.solv;
  const int n = m.geo.ncells, lfil = s.ilufill;
  const float droptol = s.iludrop, permtol = s.ilupivot;
  PlainFactors f;
  f.val.assign(static_cast<std::size_t>(n) + 2, 0.0f);
  f.idx.assign(static_cast<std::size_t>(n) + 2, 0);
  f.upp.assign(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> col(static_cast<std::size_t>(n) + 1), pos(static_cast<std::size_t>(n) + 1);  // position <-> column
  for (int i = 1; i <= n; ++i) col[i] = pos[i] = i;
  f.idx[1] = n + 2;
  for (int ii = 1; ii <= n; ++ii) {
    // The working row by position: L list, diagonal, U list in arrival order.
    std::vector<int> lcol, ucol;
    std::vector<float> lval, uval;
    float diag = 0.0f, tnorm = 0.0f;
    const int j1 = s.iacsr(ii), j2 = s.iacsr(ii + 1);
    for (int q = j1; q < j2; ++q) tnorm += std::fabs(s.acsr(q));
    tnorm /= static_cast<float>(j2 - j1);
    for (int q = j1; q < j2; ++q) {
      const int c = pos[s.jacsr(q)];
      if (c < ii) lcol.push_back(c), lval.push_back(s.acsr(q));
      else if (c == ii) diag = s.acsr(q);
      else ucol.push_back(c), uval.push_back(s.acsr(q));
    }
    std::vector<float> mult;
    std::vector<int> mrow;
    std::vector<bool> used(lcol.size(), false);
    for (;;) {
      // Smallest pending L position.
      int k = -1;
      for (std::size_t t = 0; t < lcol.size(); ++t)
        if (!used[t] && (k < 0 || lcol[t] < lcol[static_cast<std::size_t>(k)])) k = static_cast<int>(t);
      if (k < 0) break;
      used[static_cast<std::size_t>(k)] = true;
      const int jrow = lcol[static_cast<std::size_t>(k)];
      const float fact = lval[static_cast<std::size_t>(k)] * f.val[static_cast<std::size_t>(jrow)];
      if (std::fabs(fact) <= droptol) continue;
      for (int q = f.upp[jrow]; q < f.idx[jrow + 1]; ++q) {
        const float sub = fact * f.val[static_cast<std::size_t>(q)];
        const int c = pos[f.idx[static_cast<std::size_t>(q)]];
        auto hit = [&](std::vector<int>& cs, std::vector<float>& vs) {
          for (std::size_t t = 0; t < cs.size(); ++t)
            if (cs[t] == c) return vs[t] -= sub, true;
          return false;
        };
        if (c == ii) diag -= sub;
        else if (c > ii) {
          if (!hit(ucol, uval)) ucol.push_back(c), uval.push_back(-sub);
        } else if (!hit(lcol, lval)) {
          lcol.push_back(c), lval.push_back(-sub), used.push_back(false);
        }
      }
      mult.push_back(fact), mrow.push_back(jrow);
    }
    const int lkeep = std::min(static_cast<int>(mult.size()), lfil);
    split_reference(mult.data(), mrow.data(), static_cast<int>(mult.size()), lkeep);
    for (int t = 0; t < lkeep; ++t) f.val.push_back(mult[t]), f.idx.push_back(col[mrow[t]]);
    f.upp[ii] = static_cast<int>(f.val.size());
    // U: drop the small, keep the largest lfil-1, pivot on the largest.
    const float utol = droptol * tnorm;
    std::vector<float> ukept;
    std::vector<int> ukcol;
    for (std::size_t t = 0; t < ucol.size(); ++t)
      if (std::fabs(uval[t]) > utol) ukept.push_back(uval[t]), ukcol.push_back(ucol[t]);
    const int ukeep = std::min(static_cast<int>(ukept.size()) + 1, lfil);
    split_reference(ukept.data(), ukcol.data(), static_cast<int>(ukept.size()), ukeep);
    int imax = -1;
    float xmax = std::fabs(diag);
    const float xmax0 = xmax;
    for (int t = 0; t < ukeep - 1; ++t)
      if (std::fabs(ukept[t]) > xmax && std::fabs(ukept[t]) * permtol > xmax0) imax = t, xmax = std::fabs(ukept[t]);
    if (imax >= 0) {
      const int c = ukcol[imax];
      std::swap(col[ii], col[c]);
      pos[col[ii]] = ii;
      pos[col[c]] = c;
      std::swap(diag, ukept[imax]);
      f.pivoted = true;
    }
    for (int t = 0; t < ukeep - 1; ++t) f.val.push_back(ukept[t]), f.idx.push_back(col[ukcol[t]]);
    if (diag == 0.0f) diag = (0.0001f + droptol) * tnorm;
    if (diag == 0.0f) diag = 1.0f;
    f.val[static_cast<std::size_t>(ii)] = static_cast<float>(1.0 / static_cast<double>(diag));
    f.idx[static_cast<std::size_t>(ii) + 1] = static_cast<int>(f.val.size());
  }
  // Columns as pivoted positions.
  if (f.pivoted)
    for (std::size_t q = static_cast<std::size_t>(n) + 2; q < f.idx.size(); ++q) f.idx[q] = pos[f.idx[q]];
  f.perm.assign(col.begin() + 1, col.end());
  f.perm.insert(f.perm.end(), pos.begin() + 1, pos.end());
  return f;
}

template <class T>
long first_difference(const T* a, const T* b, long count) {
  for (long i = 0; i < count; ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
  return -1;
}

// How the stored values are rewritten after the assembly (the pattern stays).
enum class Values {
  assembled,  // the convection-diffusion matrix as assembled
  ties,       // -1 off the diagonal, 4 on it, 1/4 on every 5th diagonal of the upper half
  signed_zero_rows,  // magnitudes from {0.5, 1, 1.5, 2} (many ties) of either sign, every 11th
                     // diagonal 0, every 17th row all zero
};

struct RefCase {
  const char* name;
  bool mesh;
  int side;  // cells along a side of the square grid
  int fill;
  float weak;  // diagonal scale of every 7th row of the upper half (1: none)
  Values values;
  int threads;
  bool pivots;  // the factorisation exchanges at least one column
};

void rewrite_values(Model& m, Values kind) {
  auto& s = m.solv;
  const int n = m.geo.ncells;
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> pick(1, 4);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 1; i <= n; ++i)
    for (int q = s.iacsr(i); q < s.iacsr(i + 1); ++q) {
      const bool diag = s.jacsr(q) == i;
      float v = s.acsr(q);
      if (kind == Values::ties) {
        v = !diag ? -1.0f : (i > n / 2 && i % 5 == 0 ? 0.25f : 4.0f);
      } else if (kind == Values::signed_zero_rows) {
        v = 0.5f * static_cast<float>(pick(gen)) * (sign(gen) != 0 ? -1.0f : 1.0f);
        if (diag) v = i % 11 == 0 ? 0.0f : 8.0f * v;
        if (i % 17 == 0) v = 0.0f;
      }
      s.acsr(q) = v;
    }
}

class IlutpReference : public ::testing::TestWithParam<RefCase> {};

TEST_P(IlutpReference, FactorsAreThoseOfThePlainRowLoop) {
  const RefCase rc = GetParam();
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  if (rc.mesh)
    testgrids::build_mesh(m, testgrids::lattice_mesh_spec(30, 30, 10.0f, testgrids::MeshKind::mixed, 0.2f));
  else
    square_grid(m, rc.side);
  krylov_storage(m, rc.fill);
  auto sys = testsys::convection_diffusion_system(m, smooth_field(m), vortex(m, 1.0), 0.5);
  const int n = m.geo.ncells;
  for (int i = n / 2; i <= n; i += 7) sys.ap(i) = rc.weak * sys.ap(i);
  COEF2CSR(m, sys.acoef, sys.ap);
  rewrite_values(m, rc.values);
  if (rc.threads > 1) {
    ASSERT_GT(n, kParallelMinItems) << "the rows must run on the team";
  }
  Threads team(rc.threads);
  int ierr = 0;
  ILUTP(m, n, ierr);
  const PlainFactors ref = plain_ilutp(m);
  const auto& s = m.solv;
  ASSERT_EQ(s.luidx(n + 1), ref.idx[static_cast<std::size_t>(n) + 1]) << "factor length";
  EXPECT_EQ(s.lupivoted, ref.pivoted);
  EXPECT_EQ(ref.pivoted, rc.pivots) << "the cases meant to pivot do, the others do not";
  const long used = ref.idx[static_cast<std::size_t>(n) + 1] - 1;
  const long dv = first_difference(s.luval.data(), ref.val.data() + 1, used);
  EXPECT_EQ(dv, -1) << "value at " << dv + 1 << ": measured " << (dv >= 0 ? s.luval.data()[dv] : 0.0f)
                    << " expected " << (dv >= 0 ? ref.val[static_cast<std::size_t>(dv) + 1] : 0.0f);
  EXPECT_EQ(first_difference(s.luidx.data(), ref.idx.data() + 1, used), -1) << "columns";
  EXPECT_EQ(first_difference(s.luupp.data(), ref.upp.data() + 1, n), -1) << "U starts";
  EXPECT_EQ(first_difference(s.luperm.data(), ref.perm.data(), 2L * n), -1) << "permutation";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IlutpReference,
    ::testing::Values(RefCase{"cart_fill8", false, 40, 8, 1.0f, Values::assembled, 1, false},
                      RefCase{"cart_fill3", false, 40, 3, 1.0f, Values::assembled, 1, false},
                      RefCase{"mesh_fill8", true, 0, 8, 1.0f, Values::assembled, 1, false},
                      RefCase{"cart_pivoting", false, 40, 8, 0.05f, Values::assembled, 1, true},
                      RefCase{"mesh_pivoting_fill35", true, 0, 35, 0.02f, Values::assembled, 1, true},
                      RefCase{"cart_ties_fill3", false, 40, 3, 1.0f, Values::ties, 1, true},
                      RefCase{"cart_signed_zero_rows", false, 40, 8, 1.0f, Values::signed_zero_rows, 1, true},
                      RefCase{"team_cart_fill8", false, 80, 8, 1.0f, Values::assembled, 4, false},
                      RefCase{"team_cart_ties_fill3", false, 80, 3, 1.0f, Values::ties, 4, true},
                      RefCase{"team_cart_signed_zero_rows", false, 80, 8, 1.0f, Values::signed_zero_rows, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

// QSPLIT against the plain partial sort on short rows of every kind the
// factorisation gives it: ties in magnitude, signed zeros, every cut.
TEST(Qsplit, SameOrderAsThePlainPartialSort) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> pick(-4, 4);
  for (int trial = 0; trial < 3000; ++trial) {
    const int mlen = 1 + trial % 20;
    std::vector<float> a0(static_cast<std::size_t>(mlen));
    for (auto& v : a0) v = 0.5f * static_cast<float>(pick(gen));  // many ties, +0 and -0
    for (int ncut = 0; ncut <= mlen + 1; ++ncut) {
      std::vector<float> a = a0, b = a0;
      std::vector<int> ia(a.size()), ib(a.size());
      for (int i = 0; i < mlen; ++i) ia[static_cast<std::size_t>(i)] = ib[static_cast<std::size_t>(i)] = i;
      QSPLIT(a.data(), ia.data(), mlen, ncut);
      split_reference(b.data(), ib.data(), mlen, ncut);
      ASSERT_EQ(ia, ib) << "length " << mlen << ", cut " << ncut << ", trial " << trial;
      ASSERT_EQ(first_difference(a.data(), b.data(), mlen), -1) << "length " << mlen << ", cut " << ncut;
    }
  }
}

}  // namespace
}  // namespace zeb::krylovtest
