// Bed-slope diffusion of bed load and the slope corrections of the critical
// shear (Dey) and of the capacity (Bailard).
#include "sediment/sed_slope.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"

namespace zeb {

// Factor on the critical shear for a bed rising by ss along the flow and sloping by sn across it.
// It exceeds 1 uphill and falls downhill: with tanphi 0.6, ss -0.3 and sn 0 it is 0.5^0.75, about
// 0.59. tanphi must be positive.
float CRITSLPCOR_DEY(float ss, float sn, float tanphi) {
  // Slopes at or beyond repose give 0. Without the clamp a negative base with a fractional power
  // would give NaN.
  const float along = std::max(1.0f + ss / tanphi, 0.0f);
  const float across = std::max(1.0f - std::fabs(sn) / tanphi, 0.0f);
  return std::pow(along, 0.75f) * std::pow(across, 0.37f);
}

// Closes both sides of every face by which an exposed hard bottom
// (hardzb >= zb) would lose material to a lower or also exposed neighbour.
void sed_cut_exposed_hard_bottom(const Model& m, Array<float, 2>& a) {
  const auto& sed = m.sed;
  const auto& geo = m.geo;
  for (int j = 1; j <= sed.nhardbottom; ++j) {
    const int c = sed.idhardbottom(j);
    // A cell with erodible material above its hard bottom keeps all its faces open.
    if (sed.hardzb(c) < geo.zb(c)) continue;
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int n = geo.cell2cell(f, c);
      // A higher neighbour that still has erodible material stays connected, so it can supply the
      // exposed cell. Clearing both entries of a closed face keeps the exchange equal on its two
      // sides.
      if (sed.hardzb(n) >= geo.zb(n) || geo.zb(n) < geo.zb(c)) {
        a(f, c) = 0.0f;
        a(geo.kkface(f, c), n) = 0.0f;
      }
    }
  }
}

namespace {

// Column-major (face, cell) or (cell, class) access: a(r, c) as p[r + (c - 1) ld] (1-based).
template <class T>
struct Table {
  // The pointer is set back by one so that r = 1, c = 1 hits the first element. The view owns
  // nothing: the array must be non-empty and must not be reallocated while the view is in use.
  T* p;
  long ld;
  template <class A>
  explicit Table(A& a) : p(&a(1, 1) - 1), ld(a.size(1)) {}
  T& operator()(int r, int c) const { return p[r + (c - 1) * ld]; }
};

}  // namespace

// Gathers what does not depend on concentration or bed level, so that sed_bedslope_terms can read
// it from compact lists. It must run again after a change in depth, velocity, wet flags or rsk,
// and aslope must be allocated beforehand.
void sed_bedslope_prepare(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const long nmf = sed.aslope.size(1);  // the leading extent of the face coefficients
  const bool par = ncells > kParallelMinItems;
  const Table<const float> fintp(m.interp.fintp), dsxy(geo.dsxy), rsk(sed.rsk);
  const Table<const int> c2c(geo.cell2cell), kxy(geo.kxyface), kk(geo.kkface);
  const float* h = flow.h.data() - 1;
  const float* uv = flow.uv.data() - 1;
  const int* iwet = flow.iwet.data() - 1;
  const int* nxy = geo.nxyface.data() - 1;

  if (sed.slopequ.size(1) != ncells || sed.slopequ.size(2) != nsed) sed.slopequ.allocate(for_overwrite, ncells, nsed);
  if (static_cast<long>(sed.slopefirst.size()) != ncells + 1L) sed.slopefirst.allocate(for_overwrite, ncells + 1);
  int* first = sed.slopefirst.data() - 1;
  // Running sums of the owned faces: the entries of cell i are first[i] up to first[i + 1] - 1,
  // counted from 0. Owned faces 2, 0, 3 give 0, 2, 2, 5. This fixes each cell's range and lets the
  // cells be filled in parallel.
  first[1] = 0;
  for (int i = 1; i <= ncells; ++i) first[i + 1] = first[i] + nxy[i];
  const int nfaces = first[ncells + 1];
  if (static_cast<int>(sed.slopenb.size()) != nfaces) {
    for (auto* a : {&sed.slopenb, &sed.slopeown, &sed.slopeopp}) a->allocate(for_overwrite, std::max(nfaces, 1));
    for (auto* a : {&sed.slopew, &sed.slopeds}) a->allocate(for_overwrite, std::max(nfaces, 1));
  }
  const Table<float> qu(sed.slopequ);
  int* nb = sed.slopenb.data();
  int* own = sed.slopeown.data();
  int* opp = sed.slopeopp.data();
  float* w = sed.slopew.data();
  float* ds = sed.slopeds.data();
#pragma omp parallel for schedule(static) if (par)
  for (int i = 1; i <= ncells; ++i) {
    // rsk is the suspended share, so 1 - rsk leaves the bed-load part; times the concentration it
    // becomes the bed load qbk.
    for (int k = 1; k <= nsed; ++k) qu(i, k) = h[i] * uv[i] * (1.0f - rsk(i, k));
    for (int j = 1, e = first[i]; j <= nxy[i]; ++j, ++e) {
      const int f = kxy(j, i);
      const int n = c2c(f, i);
      nb[e] = n;
      w[e] = fintp(f, i);
      // The product of the wet flags is 0 if either cell is dry, which closes the face.
      ds[e] = static_cast<float>(iwet[n] * iwet[i]) * dsxy(f, i);
      // Offsets from 0 into aslope for the two sides of the face. With nmf = 6, face 2 of cell 3
      // lies at 2 * 6 + 2 - 1 = 13.
      own[e] = static_cast<int>((i - 1) * nmf + f - 1);
      opp[e] = static_cast<int>((n - 1) * nmf + kk(f, i) - 1);
    }
  }
}

// Overwrites Sb with the slope diffusion of each class. aslope is reused from class to class, so
// afterwards it holds the last one. The lists must come from sed_bedslope_prepare.
void sed_bedslope_terms(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  auto& a = sed.aslope;
  const int ncells = geo.ncells;
  const bool par = ncells > kParallelMinItems;
  const Table<const float> ctk(sed.Ctk), qu(sed.slopequ);
  const Table<const int> c2c(geo.cell2cell);
  const Table<float> af(a), qbk(sed.qbk), Sb(sed.Sb);
  const float* zb1 = sed.zb1.data() - 1;
  const float* areap = geo.areap.data() - 1;
  const int* ncface = geo.ncface.data() - 1;
  const int* first = sed.slopefirst.data() - 1;
  const int* nb = sed.slopenb.data();
  const int* own = sed.slopeown.data();
  const int* opp = sed.slopeopp.data();
  const float* wf = sed.slopew.data();
  const float* ds = sed.slopeds.data();
  float* av = a.data();
  const float coef = sed.bedslopecoef;
  constexpr int kRun = 256;  // cells a run of the last pass
  const int nruns = (ncells + kRun - 1) / kRun;

  for (int k = 1; k <= sed.nsed; ++k) {
#pragma omp parallel if (par)
    {
#pragma omp for schedule(static)
      for (int i = 1; i <= ncells; ++i) qbk(i, k) = qu(i, k) * ctk(i, k);

      // Each face once, by its owner, both sides with one value.
#pragma omp for schedule(static)
      for (int i = 1; i <= ncells; ++i) {
        const float qi = qbk(i, k);
        for (int e = first[i]; e < first[i + 1]; ++e) {
          const float qn = qbk(nb[e], k);
          const float w = wf[e];
          // Harmonic mean, weighted by distance share w for the neighbour: loads 2 and 6 with w =
          // 0.5 give 3. A side with practically no bed load closes the face and avoids a division
          // by zero.
          const float qf = qn > 1.0e-10f && qi > 1.0e-10f ? 1.0f / (w / qn + (1.0f - w) / qi) : 0.0f;
          const float v = ds[e] * qf;
          av[own[e]] = v;
          av[opp[e]] = v;
        }
      }

#pragma omp single
      {
        // The face pass has just rewritten every class coefficient, so boundaries and hard bottom
        // are closed anew here. The other threads wait at the end of the single block, before any
        // sum is taken.
        for (const auto& s : m.bnd.bnd_list)
          for (int j = 1; j <= s.ncells; ++j) a(s.faces(j), s.cells(j)) = 0.0f;
        sed_cut_exposed_hard_bottom(m, a);
      }

      // The sums of a run of cells first, then their scaling on whole vectors.
#pragma omp for schedule(static)
      for (int r = 0; r < nruns; ++r) {
        // The last run may be shorter: 600 cells make the runs 1-256, 257-512 and 513-600.
        const int i0 = 1 + r * kRun, i1 = std::min(ncells, i0 + kRun - 1);
        float sum[kRun];
        for (int i = i0; i <= i1; ++i) {
          float s = 0.0f;
          // A higher neighbour adds and a lower one takes away. Equal coefficients on both sides
          // make the gain of one cell the loss of the other.
          for (int f = 1; f <= ncface[i]; ++f) s += af(f, i) * (zb1[c2c(f, i)] - zb1[i]);
          sum[i - i0] = s;
        }
        float* sb = &Sb(i0, k);
        for (int i = i0; i <= i1; ++i) sb[i - i0] = coef / areap[i] * sum[i - i0];
      }
    }
  }
}

void BEDSLOPE(Model& m) {
  sed_bedslope_prepare(m);
  sed_bedslope_terms(m);
}

// Scales varsigma in place, so the values must be set afresh before each call or the factors pile
// up. Cells with hardly any flow have no usable direction and stay unchanged.
void BEDSLOPECOR_DEY(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const float tanphi = sed.tanrepose;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!(flow.uv(i) > 1.0e-4f)) continue;
    const float u = std::max(flow.uv(i), 1.0e-5f);
    // The bed gradient projected on the flow direction, positive uphill, and then on its normal.
    // For u = 3, v = 4, speed 5 and a gradient of 0.1 in x, ss is 0.06 and sn is -0.08.
    const float ss = (geo.dzbx(i) * flow.u(i) + geo.dzby(i) * flow.v(i)) / u;
    const float sn = (geo.dzby(i) * flow.u(i) - geo.dzbx(i) * flow.v(i)) / u;
    const float f = CRITSLPCOR_DEY(ss, sn, tanphi);
    for (int k = 1; k <= nsed; ++k) sed.varsigma(i, k) *= f;
  }
}

// Corrects the two parts of the capacity separately and then updates the total and rsk together.
// Since sed_bedslope_prepare reads rsk, lists prepared earlier hold the old share.
void BEDSLOPECOR_BAILARD(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const auto& uelwc = m.fric.uelwc;
  const int ncells = geo.ncells, nsed = sed.nsed;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!(flow.uv(i) > 1.0e-4f)) continue;
    const float slope = (geo.dzbx(i) * flow.u(i) + geo.dzby(i) * flow.v(i)) / flow.uv(i);
    const float fbed = std::max(1.0f - sed.slopecoefbed * slope, 0.0f);
    for (int k = 1; k <= nsed; ++k) {
      const float c = sed.CtstarP(i, k);
      if (!(c >= 1.0e-5f)) continue;
      const float r = sed.rsk(i, k);
      // The suspended part reacts more strongly the larger uelwc is against the fall velocity; an
      // uphill slope can reduce it to 0 but not below.
      const float fsus = std::max(1.0f - sed.slopecoefsus * uelwc(i) * slope / sed.wsfall(k), 0.0f);
      const float sus = fsus * r * c;
      const float cnew = (1.0f - r) * fbed * c + sus;
      sed.CtstarP(i, k) = cnew;
      // With r = 0.4, c = 1, fbed = 0.8 and fsus = 0.9, sus is 0.36, the total 0.84 and the new
      // share about 0.43. The lower bound avoids 0/0 when both factors are 0.
      sed.rsk(i, k) = sus / std::max(cnew, 1.0e-6f);
    }
  }
}

}  // namespace zeb
