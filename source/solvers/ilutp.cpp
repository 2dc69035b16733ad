// Incomplete LU factors of the stored matrix, the preconditioner of the
// Krylov solvers.
//
// ILUTP computes L U ~ A Q row by row (Q a column permutation): each row is
// eliminated with the finished rows above it, multipliers of magnitude up to
// the drop tolerance iludrop are dropped, U entries up to iludrop times the
// row's mean absolute entry are dropped, and at most ilufill L entries and
// ilufill-1 off-diagonal U entries (the largest) are kept.  A U entry more
// than 1/ilupivot times the diagonal in magnitude is swapped in as pivot.
// L has a unit diagonal that is not stored.
//
// Factor layout (modified sparse rows, n = ncells rows):
//   luval(1..n)   1/u(i,i)            luidx(1..n+1) first off-diagonal position of row i
//   luval(p), luidx(p), p >= n+2: the off-diagonal entries and their pivoted
//   column positions, row i from luidx(i): its L entries, then from luupp(i)
//   its U entries, up to luidx(i+1)-1.
//
// The stored column numbers jacsr stay those of the matrix: each
// factorisation starts from the identity permutation, and LUSOL maps its
// result back from pivoted positions to cells.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model.h"
#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"

namespace zeb {

namespace {

// Makes room in the factor arrays for fill limit ilufill (an allocation only
// when a larger fill limit than the set-up's is in force).
void ensure_factor_capacity(SOLV_DEF& solv, int n) {
  const long need = ilu_capacity(n, solv.ilufill);
  if (static_cast<long>(solv.luval.size()) < need) solv.luval.allocate(need);
  if (static_cast<long>(solv.luidx.size()) < need) solv.luidx.allocate(need);
  if (static_cast<long>(solv.luperm.size()) < 2L * n) solv.luperm.allocate(2L * n);
  if (static_cast<long>(solv.iluw.size()) < n + 1L) solv.iluw.allocate(n + 1L);
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
}

// QSPLIT's partial sort, inlined where the factorisation calls it.
[[gnu::always_inline]] inline void split_by_magnitude(float* a, int* ind, int m, int ncut) {
  if (ncut < 1 || ncut > m) return;
  // One-based view.
  float* av = a - 1;
  int* iv = ind - 1;
  int first = 1, last = m;
  for (;;) {
    int mid = first;
    const float key = std::fabs(av[mid]);
    for (int j = first + 1; j <= last; ++j) {
      if (std::fabs(av[j]) > key) {
        ++mid;
        std::swap(av[mid], av[j]);
        std::swap(iv[mid], iv[j]);
      }
    }
    std::swap(av[mid], av[first]);
    std::swap(iv[mid], iv[first]);
    if (mid == ncut) return;
    if (mid > ncut)
      last = mid - 1;
    else
      first = mid + 1;
  }
}

}  // namespace

void QSPLIT(float* a, int* ind, int m, int ncut) { split_by_magnitude(a, ind, m, ncut); }

namespace {

// The settings and the stored matrix a factorisation reads (one-based views).
struct FactorInput {
  int n = 0, lfil = 0;
  float droptol = 0.0f, permtol = 0.0f;
  const float* a = nullptr;
  const int* ja = nullptr;
  const int* ia = nullptr;
};

// Where the finished rows are read from during the elimination: the U part
// of row j is val/idx over positions ubeg[j] .. uend[j]-1 (idx the matrix
// columns), its inverse pivot alu[j].
struct FinishedRows {
  const float* val;
  const int* idx;
  const int* ubeg;
  const int* uend;
};

// One thread's row buffer (one-based): w and jw(1..n) the buffer, jw(n+c)
// the buffer position of column c, 0 between rows.
struct RowBuffer {
  float* w;
  int* jw;
};

// The smallest of the distinct column numbers jw(lo..hi), lo <= hi, and its
// position k.  Two running minima over alternate positions halve the chain
// of dependent compares.
[[gnu::always_inline]] inline int smallest_column(const int* jw, int lo, int hi, int& k) {
  int c0 = jw[lo], k0 = lo, c1 = c0, k1 = lo;
  int j = lo + 1;
  for (; j < hi; j += 2) {
    if (jw[j] < c0) c0 = jw[j], k0 = j;
    if (jw[j + 1] < c1) c1 = jw[j + 1], k1 = j + 1;
  }
  if (j == hi && jw[j] < c0) c0 = jw[j], k0 = j;
  if (c1 < c0) c0 = c1, k0 = k1;
  k = k0;
  return c0;
}

// Factorises row ii into the buffer and writes its kept L entries, then its
// U entries, at positions p.. of (outval, outidx), its inverse pivot at
// alu[ii].  When the row's pivot moves a column, pivot(ii, j) swaps the
// permutation (j the pivoted position).  Returns the position after the
// row's last entry, ustart its first U position.  Unmoved says that no
// column has moved yet (iperm the identity), so the unpacking and the
// elimination read column numbers as they stand.
template <bool Unmoved, class Pivot>
long factor_row(const FactorInput& f, int ii, const int* iperm, RowBuffer b, const FinishedRows& done, float* alu,
                float* outval, int* outidx, long p, long& ustart, Pivot&& pivot) {
  auto position = [iperm, n = f.n](int column) { return Unmoved ? column : iperm[n + column]; };
  const int n = f.n;
  const float* a = f.a;
  const int* ja = f.ja;
  float* w = b.w;
  int* jw = b.jw;
  int* at = jw + n;  // at[c]: the buffer position of column c, 0 when absent
  const int j1 = f.ia[ii], j2 = f.ia[ii + 1] - 1;
  float tnorm = 0.0f;  // the row's mean absolute entry, summed as it is unpacked

  // Unpack the row into the buffer: L part at 1..lenl, diagonal at ii,
  // U part at ii+1.. .
  int lenl = 0, lenu = 1;
  jw[ii] = ii;
  w[ii] = 0.0f;
  jw[n + ii] = ii;
  for (int j = j1; j <= j2; ++j) {
    const int c = position(ja[j]);
    const float t = a[j];
    tnorm += std::fabs(t);
    if (c < ii) {
      ++lenl;
      jw[lenl] = c;
      w[lenl] = t;
      jw[n + c] = lenl;
    } else if (c == ii) {
      w[ii] = t;
    } else {
      ++lenu;
      const int q = ii + lenu - 1;
      jw[q] = c;
      w[q] = t;
      jw[n + c] = q;
    }
  }
  tnorm /= static_cast<float>(j2 - j1 + 1);

  // Eliminate the L part in ascending column order; fill-in below the
  // diagonal joins the L part and is eliminated in turn.  Position jj is
  // done with once its row is taken (a kept multiplier may later overwrite
  // it), so only the entry it held moves to where the smallest one was.
  // The columns in the buffer are distinct, so the smallest pending one is
  // unique however it is searched for: the entries already pending are
  // searched as soon as a row is taken, apart from that row's subtractions
  // (the core runs both at once), and the fill-in the subtractions add is
  // compared as it arrives.
  int jj = 0, len = 0, next_at = 0;
  int next = lenl >= 1 ? smallest_column(jw, 1, lenl, next_at) : 0;
  while (jj < lenl) {
    ++jj;
    const int jrow = next, k = next_at;
    const float wk = w[k];
    if (k != jj) {
      const int j = jw[jj];
      jw[k] = j;
      at[j] = k;
      w[k] = w[jj];
    }
    at[jrow] = 0;
    next = jj < lenl ? smallest_column(jw, jj + 1, lenl, next_at) : std::numeric_limits<int>::max();
    const float fact = wk * alu[jrow];
    if (std::fabs(fact) <= f.droptol) continue;
    const float* uval = done.val + done.ubeg[jrow];
    const int* ucol = done.idx + done.ubeg[jrow];
    const int ulen = done.uend[jrow] - done.ubeg[jrow];
    for (int q = 0; q < ulen; ++q) {
      const float s = fact * uval[q];
      const int c = position(ucol[q]);
      const int pos = at[c];
      if (pos != 0) {
        w[pos] -= s;
      } else if (c >= ii) {
        ++lenu;
        const int r = ii + lenu - 1;
        jw[r] = c;
        at[c] = r;
        w[r] = -s;
      } else {
        ++lenl;
        jw[lenl] = c;
        at[c] = lenl;
        w[lenl] = -s;
        if (c < next) next = c, next_at = lenl;
      }
    }
    ++len;
    w[len] = fact;
    jw[len] = jrow;
  }

  // L part: the largest lfil multipliers.
  int keep = std::min(len, f.lfil);
  split_by_magnitude(w + 1, jw + 1, len, keep);
  for (int k = 1; k <= keep; ++k) {
    outval[p] = w[k];
    outidx[p] = Unmoved ? jw[k] : iperm[jw[k]];
    ++p;
  }
  ustart = p;

  // U part: drop the small entries, keep the largest lfil-1.  The position
  // map of the U part is cleared on the way (it is 0 between rows).
  int mcount = 0;
  const float utol = f.droptol * tnorm;
  jw[n + ii] = 0;
  for (int k = 1; k <= lenu - 1; ++k) {
    // Kept entries move down over the dropped ones (a store in place when
    // none has been dropped yet, and one that the next kept entry overwrites
    // when this one is dropped).
    const float t = w[ii + k];
    const int c = jw[ii + k];
    jw[n + c] = 0;
    w[ii + mcount + 1] = t;
    jw[ii + mcount + 1] = c;
    mcount += std::fabs(t) > utol;
  }
  lenu = mcount + 1;
  keep = std::min(lenu, f.lfil);
  split_by_magnitude(w + ii + 1, jw + ii + 1, mcount, keep);

  // Pivot: the largest kept U entry when it beats the diagonal by the
  // pivoting tolerance.
  int imax = ii;
  float xmax = std::fabs(w[ii]);
  const float xmax0 = xmax;
  for (int k = ii + 1; k <= ii + keep - 1; ++k) {
    const float t = std::fabs(w[k]);
    if (t > xmax && t * f.permtol > xmax0) imax = k, xmax = t;
  }
  if (imax != ii) {
    pivot(ii, jw[imax]);
    std::swap(w[ii], w[imax]);
  }

  // Positions are the columns until a column moves, this row's pivot included.
  if (Unmoved && imax == ii) {
    for (int k = ii + 1; k <= ii + keep - 1; ++k, ++p) {
      outidx[p] = jw[k];
      outval[p] = w[k];
    }
  } else {
    for (int k = ii + 1; k <= ii + keep - 1; ++k, ++p) {
      outidx[p] = iperm[jw[k]];
      outval[p] = w[k];
    }
  }

  // A zero pivot after dropping becomes a small multiple of the row's
  // size; a row with no nonzero entry at all gets a unit pivot.
  if (w[ii] == 0.0f) w[ii] = (0.0001f + f.droptol) * tnorm;
  if (w[ii] == 0.0f) w[ii] = 1.0f;
  alu[ii] = static_cast<float>(1.0 / static_cast<double>(w[ii]));
  return p;
}

}  // namespace

void ILUTP(Model& m, int n, int& ierr) {
  auto& solv = m.solv;
  const SolverPartScope part(solv, SolverPart::factorisation);
  ierr = 0;
  ensure_factor_capacity(solv, n);
  const FactorInput f{n, solv.ilufill, solv.iludrop, solv.ilupivot, solv.acsr.data() - 1, solv.jacsr.data() - 1,
                      solv.iacsr.data() - 1};

  int* iperm = solv.luperm.data() - 1;  // 1..n column of position; n+c: position of column c
  float* alu = solv.luval.data() - 1;
  int* jlu = solv.luidx.data() - 1;
  int* ju = solv.luupp.data() - 1;
  const RowBuffer b{solv.iluw.data() - 1, solv.ilujw.data() - 1};

  if (n >= 0) jlu[1] = static_cast<int>(n + 2);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    b.jw[n + i] = 0;
    iperm[i] = i;
    iperm[n + i] = i;
  }

  // The rows in order, on one thread: a row reads the rows of the grid row
  // before it, so on a team each would be read from another thread's cache
  // as soon as it is written, and the pipelined schedule that shared the
  // rows among threads did not beat one thread at any team size.
  bool pivoted = false;
  long p = jlu[1];
  const FinishedRows compact{alu, jlu, ju, jlu + 1};
  auto pivot = [&](int ii, int j) {
    std::swap(iperm[ii], iperm[j]);
    iperm[n + iperm[ii]] = ii;
    iperm[n + iperm[j]] = j;
    pivoted = true;
  };
  // Until a row moves a column the permutation is the identity.
  auto rows = [&]<bool Unmoved>(int ii) {
    long ustart = p;
    p = factor_row<Unmoved>(f, ii, iperm, b, compact, alu, alu, jlu, p, ustart, pivot);
    ju[ii] = static_cast<int>(ustart);
    jlu[ii + 1] = static_cast<int>(p);
  };
  int ii = 1;
  for (; ii <= n && !pivoted; ++ii) rows.template operator()<true>(ii);
  for (; ii <= n; ++ii) rows.template operator()<false>(ii);

  // Column numbers of the factors from matrix columns to pivoted positions.
  if (pivoted)
    for (long k = n + 2; k < jlu[n + 1]; ++k) jlu[k] = iperm[n + jlu[k]];
  solv.lupivoted = pivoted;
  solv.lucurrent = true;
  solv.lufill = solv.ilufill;
  solv.ludrop = solv.iludrop;
  solv.lupiv = solv.ilupivot;
  solv.lurows = n;
  ++solv.lufactors;
}

void ilutp_refresh(Model& m, int n) {
  const auto& solv = m.solv;
  if (solv.lucurrent && solv.lurows == n && solv.lufill == solv.ilufill && solv.ludrop == solv.iludrop &&
      solv.lupiv == solv.ilupivot)
    return;
  int ierr = 0;
  ILUTP(m, n, ierr);
}

void ILU0(Model& m, int n) {
  auto& solv = m.solv;
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
  // The factors take the matrix's pattern: positions up to its entry count + 1.
  const long need = static_cast<long>(solv.iacsr(n + 1)) + 1;
  if (static_cast<long>(solv.luval.size()) < need) solv.luval.allocate(need);
  if (static_cast<long>(solv.luidx.size()) < need) solv.luidx.allocate(need);
  float* alu = solv.luval.data() - 1;
  int* jlu = solv.luidx.data() - 1;
  int* ju = solv.luupp.data() - 1;
  const float* a = solv.acsr.data() - 1;
  const int* ja = solv.jacsr.data() - 1;
  const int* ia = solv.iacsr.data() - 1;
  int* iw = solv.ilujw.data() - 1;

  long p = n + 2;
  jlu[1] = n + 2;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) iw[i] = 0;

  for (int ii = 1; ii <= n; ++ii) {
    const long js = p;
    for (int q = ia[ii]; q < ia[ii + 1]; ++q) {
      const int c = ja[q];
      if (c == ii) {
        alu[ii] = a[q];
        iw[c] = ii;
        ju[ii] = static_cast<int>(p);
      } else {
        alu[p] = a[q];
        jlu[p] = c;
        iw[c] = static_cast<int>(p);
        ++p;
      }
    }
    jlu[ii + 1] = static_cast<int>(p);
    for (long q = js; q < ju[ii]; ++q) {
      const int jrow = jlu[q];
      const float tl = alu[q] * alu[jrow];
      alu[q] = tl;
      for (int r = ju[jrow]; r < jlu[jrow + 1]; ++r) {
        const int pos = iw[jlu[r]];
        if (pos != 0) alu[pos] -= tl * alu[r];
      }
    }
    // A zero pivot (a row with no nonzero entry) becomes a unit pivot.
    alu[ii] = alu[ii] == 0.0f ? 1.0f : 1.0f / alu[ii];
    iw[ii] = 0;
    for (long q = js; q < p; ++q) iw[jlu[q]] = 0;
  }
  solv.lupivoted = false;
  solv.lucurrent = false;
  ++solv.lufactors;
}

}  // namespace zeb
