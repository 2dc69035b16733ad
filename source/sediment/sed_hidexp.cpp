// Hiding and exposure in a mixed bed: the factor varsigma(i,k) on the
// critical shear of class k in cell i, from the class diameter and a
// representative diameter of the mixing layer, limited to
// [hidexpmin, hidexpmax] (upper limit first, so the lower one wins when they
// cross).  The mean diameter dm = sum_k pbk(i,k,1) diam(k) serves Egiazaroff,
// Ashida-Michiue and Hayashi; Parker takes the cell's d50; Wu the whole
// mixing-layer composition.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "core/model.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_lib.h"
#include "sediment/sed_transport.h"

namespace zeb {

namespace {

inline float limit(const SED_DEF& sed, float xi) { return std::max(std::min(xi, sed.hidexpmax), sed.hidexpmin); }

// One factor per class of the cell's fraction-weighted mean diameter.
template <class Form>
void hiding_of_mean_diameter(Model& m, Form form) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    float dm = 0.0f;
    for (int k = 1; k <= nsed; ++k) dm += sed.pbk(i, k, 1) * sed.diam(k);
    for (int k = 1; k <= nsed; ++k) sed.varsigma(i, k) = limit(sed, form(sed.diam(k), dm));
  }
}

}  // namespace

void HIDEXPEGIAZAROFF(Model& m) { hiding_of_mean_diameter(m, HIDEXP_EGIAZAROFF); }
void HIDEXPASHIDAMICHIUE(Model& m) { hiding_of_mean_diameter(m, HIDEXP_ASHIDA_MICHIUE); }
void HIDEXPHAYASHI(Model& m) { hiding_of_mean_diameter(m, HIDEXP_HAYASHI); }

void HIDEXPPARKER(Model& m) {
  auto& sed = m.sed;
  const long nsed = sed.nsed, npairs = static_cast<long>(m.geo.ncells) * nsed;
#pragma omp parallel for schedule(static)
  for (long n = 0; n < npairs; ++n) {
    const int k = static_cast<int>(n % nsed) + 1, i = static_cast<int>(n / nsed) + 1;
    sed.varsigma(i, k) = limit(sed, HIDEXP_PARKER(sed.diam(k), sed.d50(i), sed.hidexpcoef));
  }
}

// Wu's factors are a function of the cell's fractions alone: a cell whose
// fractions are bit for bit those of the thread's previous cell (a uniform
// bed, a single class) takes that cell's factors.
void HIDEXPWU(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const float* diam = &sed.diam(1);
#pragma omp parallel
  {
    std::array<std::uint32_t, kSedMaxClasses> frac, last;  // this thread's cell fractions, as bits
    std::array<float, kSedMaxClasses> xi;                    // the factors of the fractions `last`
    bool known = false;
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      bool same = known;
      for (int k = 1; k <= nsed; ++k) {
        frac[k - 1] = std::bit_cast<std::uint32_t>(sed.pbk(i, k, 1));
        same = same && frac[k - 1] == last[k - 1];
      }
      if (!same) {
        std::array<float, kSedMaxClasses> p;
        for (int k = 1; k <= nsed; ++k) p[k - 1] = std::bit_cast<float>(frac[k - 1]);
        for (int k = 1; k <= nsed; ++k) xi[k - 1] = limit(sed, HIDEXP_WU(nsed, diam, k, p.data(), sed.hidexpcoef));
        std::copy_n(frac.begin(), nsed, last.begin());
        known = true;
      }
      for (int k = 1; k <= nsed; ++k) sed.varsigma(i, k) = xi[k - 1];
    }
  }
}

void sed_hiding(Model& m) {
  switch (m.sed.ihidexpform) {
    case 1: HIDEXPEGIAZAROFF(m); return;
    case 2: HIDEXPPARKER(m); return;
    case 3: HIDEXPWU(m); return;
    case 4: HIDEXPASHIDAMICHIUE(m); return;
    case 5: HIDEXPHAYASHI(m); return;
    default: break;
  }
  // No formula: a neutral factor, renewed each step.
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i)
    for (int k = 1; k <= nsed; ++k) sed.varsigma(i, k) = 1.0f;
}

}  // namespace zeb
