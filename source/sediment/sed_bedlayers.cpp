// The initial bed of a run with several size classes: the composition of
// every bed layer from its record, the layer thicknesses, the mixing layer
// and the split of the initial first layer under it.  The composition steps
// work in millimetres (class sizes and percentile datasets alike); the class
// sizes are in metres from the percentile diameters on.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_init.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

std::string layer_line(int l) { return "  Bed Layer: " + std::to_string(l); }

DPER_DATASET& slot_of(Model& m, BED_LAYER& lay, int p) {
  return lay.dper[static_cast<std::size_t>(m.sed.iperpos[static_cast<std::size_t>(p)] - 1)];
}

// Percentile p of layer l, read once into its slot [mm]; every active value
// must be a positive number.
const Array<float>& percentile_dataset(Model& m, int l, int p) {
  auto& lay = m.sed.bedlay[static_cast<std::size_t>(l - 1)];
  auto& s = slot_of(m, lay, p);
  // The allocation of val marks a slot as read, so later calls skip the file; the check of the
  // values below still runs on each call.
  if (!s.val.allocated()) {
    if (rtrim(s.file).empty())
      DIAG_PRINT_ERROR(m, "Missing percentile dataset for bed layer composition", layer_line(l),
                       "  Percentile: D" + std::to_string(p));
    s.val.allocate(m.geo.ncellsD);
    if (sed_read_cell_dataset(m, std::string(rtrim(s.file)), std::string(rtrim(s.path)), s.val) < 0)
      DPER_READ_ERROR_MSG(m, s.file, s.path);
  }
  // The negated comparison makes NaN fail too; infinity would pass it and needs the isfinite test.
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (!(s.val(i) > 0.0f) || !std::isfinite(s.val(i)))
      DIAG_PRINT_ERROR(m, "Invalid percentile diameters for bed layer composition", layer_line(l),
                       "  Cell: " + std::to_string(i), "  D" + std::to_string(p) + ": " + VSTRLZ(s.val(i), "(f0.4)") +
                       " mm", "  Percentile diameters must be positive");
  return s.val;
}

// The outer percentile of a cell must lie above the inner one.
void require_spread(Model& m, int l, int plo, const Array<float>& lo, int phi, const Array<float>& hi) {
  // Equal diameters are refused as well, since d84 = d16 gives a log-spread of ln sqrt(1) = 0 and
  // leaves the log-normal curve without width.
  for (int i = 1; i <= m.geo.ncells; ++i)
    if (!(hi(i) > lo(i)))
      DIAG_PRINT_ERROR(m, "Invalid percentile diameters for bed layer composition", layer_line(l),
                       "  Cell: " + std::to_string(i),
                       "  D" + std::to_string(plo) + ": " + VSTRLZ(lo(i), "(f0.4)") + " mm  D" + std::to_string(phi) +
                           ": " + VSTRLZ(hi(i), "(f0.4)") + " mm",
                       "  D" + std::to_string(phi) + " must be larger than D" + std::to_string(plo));
}

void composition(Model& m, int l) {
  auto& sed = m.sed;
  auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
  const int nsed = sed.nsed, ncells = m.geo.ncells;
  switch (lay.icomp) {
    case 0:
      // The first layer has no layer above to inherit from; a deeper one is left unfilled here and
      // copied in step 3 of SED_BEDLAYERS_INIT.
      if (l == 1) DIAG_PRINT_ERROR(m, "Bed composition for first layer must be specified");
      break;
    case 1: {
      if (!(lay.sigma > 1.0f))
        DIAG_PRINT_ERROR(m, "Invalid geometric standard deviation for bed layer composition", layer_line(l),
                         "  Sigma: " + VSTRLZ(lay.sigma, "(f0.3)"),
                         "  A D50_SIGMA layer needs a standard deviation above 1 (SIGMA)");
      const auto& d50 = percentile_dataset(m, l, 50);
      BED_D50SIGMA(nsed, ncells, sed.diam, sed.diamlim, d50, lay.sigma, sed.pbk, l);
      break;
    }
    case 2: {
      const auto& d16 = percentile_dataset(m, l, 16);
      const auto& d50 = percentile_dataset(m, l, 50);
      const auto& d84 = percentile_dataset(m, l, 84);
      require_spread(m, l, 16, d16, 84, d84);
      BED_D16D50D84(nsed, ncells, sed.diam, sed.diamlim, d16, d50, d84, sed.pbk, l);
      break;
    }
    case 3: {
      const auto& d35 = percentile_dataset(m, l, 35);
      const auto& d50 = percentile_dataset(m, l, 50);
      const auto& d90 = percentile_dataset(m, l, 90);
      require_spread(m, l, 35, d35, 90, d90);
      BED_D35D50D90(nsed, ncells, sed.diam, sed.diamlim, d35, d50, d90, sed.pbk, l);
      break;
    }
    case 4: {
      if (static_cast<int>(lay.frac.size()) != nsed)
        DIAG_PRINT_ERROR(m, "Number of sediment classes is defined incorrectly", layer_line(l),
                         "  Fractions given: " + std::to_string(lay.frac.size()) +
                             "  Size classes: " + std::to_string(nsed));
      float sum = 0.0f;
      for (float f : lay.frac) sum += f;
      if (!(sum > 0.0f))
        DIAG_PRINT_ERROR(m, "Sediment size class fractions must have a positive sum", layer_line(l));
      // The record itself is normalised, so weights or percentages serve alike (20, 30, 50 become
      // 0.2, 0.3, 0.5), and a layer that inherits the record gets the normalised values.
      for (auto& f : lay.frac) f /= sum;
      for (int k = 1; k <= nsed; ++k)
        for (int i = 1; i <= m.geo.ncellsD; ++i) sed.pbk(i, k, l) = lay.frac[static_cast<std::size_t>(k - 1)];
      break;
    }
    case 5: READ_PBK(m, l, std::string(rtrim(lay.fracfile)), std::string(rtrim(lay.fracpath))); break;
    case 6: BED_PERDIAM(m, l); break;
    default: break;
  }
}

// Thickness column of layer l.
void thickness(Model& m, int l) {
  auto& sed = m.sed;
  auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
  const int n = m.geo.ncellsD;
  // Relies on the caller going from the top layer down, since a layer without a thickness of its
  // own copies the finished column of one above it.
  if (lay.ithick == 1 || lay.ithick == 2) {
    if (!(lay.thick >= 0.0f))
      DIAG_PRINT_ERROR(m, "Invalid bed layer thickness", layer_line(l), "  Thickness: " + VSTRLZ(lay.thick, "(f0.3)"));
    for (int i = 1; i <= n; ++i) sed.db(i, l) = lay.thick;
  } else if (lay.ithick == 3) {
    Array<float> t(n);
    if (sed_read_cell_dataset(m, std::string(rtrim(lay.thickfile)), std::string(rtrim(lay.thickpath)), t) != 0)
      DIAG_PRINT_ERROR(m, "Problem reading bed layer thickness dataset", "  File: " + std::string(rtrim(lay.thickfile)),
                       "  Path: " + std::string(rtrim(lay.thickpath)));
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (!(t(i) >= 0.0f) || !std::isfinite(t(i)))
        DIAG_PRINT_ERROR(m, "Invalid bed layer thickness", layer_line(l), "  Cell: " + std::to_string(i),
                         "  File: " + std::string(rtrim(lay.thickfile)));
    for (int i = 1; i <= n; ++i) sed.db(i, l) = t(i);
  } else if (l == 1) {
    // ithick of the first layer stays 0 here. With no thickness given at all, layer 2 therefore
    // finds no source above, takes dbmax itself and gets code 1, and layer 3 then copies layer 2.
    for (int i = 1; i <= n; ++i) sed.db(i, 1) = sed.dbmax;
    lay.thick = sed.dbmax;
  } else {
    int above = 0;
    for (int j = l - 1; j >= 1 && above == 0; --j)
      if (sed.bedlay[static_cast<std::size_t>(j - 1)].ithick != 0) above = j;
    if (above > 0) {
      // The record says where the thickness came from, as the summary shows it.
      const auto& from = sed.bedlay[static_cast<std::size_t>(above - 1)];
      for (int i = 1; i <= n; ++i) sed.db(i, l) = sed.db(i, above);
      lay.ithick = from.ithick;
      lay.thick = from.thick;
      lay.thickfile = from.thickfile;
      lay.thickpath = from.thickpath;
    } else {
      for (int i = 1; i <= n; ++i) sed.db(i, l) = sed.dbmax;
      lay.ithick = 1;
      lay.thick = sed.dbmax;
    }
  }
}

}  // namespace

// Needs the final composition codes, so it runs after the layers have inherited theirs; an
// inherited code or isset flag counts like a layer's own. Layers given by fractions mark nothing.
void sed_percentiles_in_use(Model& m) {
  auto& sed = m.sed;
  sed.perflag.fill(false);
  auto use = [&](int p) { sed.perflag[static_cast<std::size_t>(sed.iperpos[static_cast<std::size_t>(p)] - 1)] = true; };
  for (const auto& lay : sed.bedlay) {
    switch (lay.icomp) {
      case 1: use(50); break;
      case 2: for (int p : {16, 50, 84}) use(p); break;
      case 3: for (int p : {35, 50, 90}) use(p); break;
      case 6:
        for (std::size_t k = 0; k < lay.dper.size(); ++k)
          if (lay.dper[k].isset) sed.perflag[k] = true;
        break;
      default: break;
    }
  }
  for (int p : sed_median_pair(m)) use(p);
}

// Only the composition code of the first layer decides; an empty layer list falls back to 35 and
// 90.
std::array<int, 2> sed_median_pair(const Model& m) {
  const auto& sed = m.sed;
  const bool d16_d84 = !sed.bedlay.empty() && sed.bedlay.front().icomp == 2;
  return d16_d84 ? std::array<int, 2>{16, 84} : std::array<int, 2>{35, 90};
}

// Derives icomp from the datasets and fractions a layer holds. A code already set is kept, and a
// defined layer with neither input stays at 0, which later makes it inherit from above.
void sed_layer_composition_codes(Model& m) {
  auto& sed = m.sed;
  for (int l = 1; l <= static_cast<int>(sed.bedlay.size()); ++l) {
    auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
    if (!lay.defined || lay.icomp != 0) continue;
    std::vector<int> given;
    for (int k = 1; k <= 13; ++k)
      if (lay.dper[static_cast<std::size_t>(k - 1)].isset) given.push_back(SED_DEF::iper[static_cast<std::size_t>(k - 1)]);
    auto has = [&](int p) { return std::find(given.begin(), given.end(), p) != given.end(); };
    const std::size_t n = given.size();
    if (n == 0) {
      if (!lay.frac.empty()) lay.icomp = 4;
    } else if (n == 1) {
      // A lone dataset must be D50. A sigma of exactly 1 still gets code 1 here and is turned down
      // in composition.
      if (!has(50) || !(lay.sigma >= 1.0f))
        DIAG_PRINT_ERROR(m, "Could not determine bed layer composition mode for ", layer_line(l));
      lay.icomp = 1;
    } else if (n == 2) {
      DIAG_PRINT_ERROR(m, "Invalid number of input percentile diameter datasets for ", layer_line(l));
    } else if (n == 3) {
      // Only the outer pair is tested: 16, 50, 84 gives 2 and 35, 50, 90 gives 3, while 16, 50, 90
      // gives 6. For codes 2 and 3, composition asks for D50 separately.
      lay.icomp = has(16) && has(84) ? 2 : has(35) && has(90) ? 3 : 6;
    } else {
      lay.icomp = 6;
    }
  }
}

// Must run once per set-up, since diam and diamlim are converted from millimetres to metres in
// place. On return db and db1 agree, so the first step starts with equal old and new thicknesses.
void SED_BEDLAYERS_INIT(Model& m) {
  auto& sed = m.sed;
  const int n = m.geo.ncellsD, ncells = m.geo.ncells, nsed = sed.nsed, nlay = sed.nlay;

  // 1. Arrays.
  sed.dzbk.allocate(n, nsed);
  sed.pbk.allocate(n, nsed, nlay);
  sed.pbk1.allocate(n, nsed);
  sed.pbkint.allocate(n, nsed);

  // 2. Compositions of the defined layers.  A fractions card for the bed
  // marks every layer; the layers below the first hold no fractions of
  // their own and take those above them (step 3).
  sed_layer_composition_codes(m);
  for (int l = 2; l <= nlay; ++l) {
    auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
    if (lay.icomp == 4 && lay.frac.empty()) lay.icomp = 0;
  }
  for (int l = 1; l <= nlay; ++l)
    if (sed.bedlay[static_cast<std::size_t>(l - 1)].defined || l == 1) composition(m, l);

  // 3. A layer without composition takes that of the nearest layer above.
  for (int l = 2; l <= nlay; ++l) {
    auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
    if (lay.icomp != 0) continue;
    int src = 0;
    for (int j = l - 1; j >= 1 && src == 0; --j)
      if (sed.bedlay[static_cast<std::size_t>(j - 1)].icomp != 0) src = j;
    if (src == 0) continue;
    const auto& from = sed.bedlay[static_cast<std::size_t>(src - 1)];
    for (int k = 1; k <= nsed; ++k)
      for (int i = 1; i <= n; ++i) sed.pbk(i, k, l) = sed.pbk(i, k, src);
    lay.icomp = from.icomp;
    lay.frac = from.frac;
    lay.fracfile = from.fracfile;
    lay.fracpath = from.fracpath;
    // The values in val stay with the source layer: the fractions are already copied, and the
    // record only tells where they came from.
    for (std::size_t s = 0; s < lay.dper.size(); ++s) {
      lay.dper[s].file = from.dper[s].file;
      lay.dper[s].path = from.dper[s].path;
      lay.dper[s].isset = from.dper[s].isset;
    }
  }

  // 4. Class sizes in metres; percentile diameters of the mixing layer.
  for (int k = 1; k <= nsed; ++k) sed.diam(k) /= 1000.0f;
  // The conversion must come after the compositions and before the logarithms: a limit of 0.2 mm
  // becomes 0.0002 m with logarithm -8.52, against -1.61 for the millimetre value.
  for (int k = 1; k <= nsed + 1; ++k) sed.diamlim(k) /= 1000.0f;
  for (int k = 1; k <= nsed; ++k)
    for (int i = 1; i <= n; ++i) sed.pbk1(i, k) = sed.pbk(i, k, 1);
  sed.logdiamlim.allocate(nsed + 1);
  for (int k = 1; k <= nsed + 1; ++k) sed.logdiamlim(k) = std::log(sed.diamlim(k));
  SEDPERCENTILE(m, 50, sed.d50);
  SEDPERCENTILE(m, 90, sed.d90);
  sed_percentiles_in_use(m);

  // 5. Layer thicknesses.
  sed.db.allocate(n, nlay);
  sed.db1.allocate(n, nlay);
  for (int l = 1; l <= nlay; ++l) thickness(m, l);

  // 6. The mixing layer.
  sed.db1 = sed.db;
  // MIXING_LAYER replaces db(:, 1), while db1 keeps the full initial thickness from which step 7
  // subtracts it.
  MIXING_LAYER(m);

  // 7. The rest of the initial first layer becomes layer 2 when it is at
  // least dbmin thick; the two deepest layers merge to make room.
  std::vector<float> frac(static_cast<std::size_t>(nsed) * static_cast<std::size_t>(nlay));
  for (int i = 1; i <= ncells; ++i) {
    const float first = sed.db1(i, 1);
    const float rest = first - sed.db(i, 1);
    // The slack of 1e-6 m admits layers that miss the limit only by rounding. With dbmin = 0.05 m,
    // a first layer of 0.5 m under a mixing layer of 0.1 m leaves 0.4 m and is split; a first
    // layer of 0.08 m is below 2 dbmin = 0.1 m and stays whole.
    if (!(2.0f * sed.dbmin <= first + 1.0e-6f && rest + 1.0e-6f >= sed.dbmin)) {
      // Unsplit, the mixing layer takes the whole first layer, also where the computed thickness
      // exceeds it, so the bed neither gains nor loses material.
      sed.db(i, 1) = first;
      continue;
    }
    auto f = [&](int k, int l) -> float& {
      return frac[static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(nsed) * static_cast<std::size_t>(l - 1)];
    };
    // A snapshot of the cell's fractions, since pbk is overwritten while the layers move down.
    for (int l = 1; l <= nlay; ++l)
      for (int k = 1; k <= nsed; ++k) f(k, l) = sed.pbk(i, k, l);
    // Weighting by thickness keeps the volume of each class: 0.5 m with fraction 0.2 and 1.5 m
    // with 0.6 give (0.1 + 0.9) / 2 = 0.5. Two empty layers keep the bottom composition, which
    // avoids 0 / 0.
    const float a = sed.db1(i, nlay - 1), b = sed.db1(i, nlay);
    sed.db(i, nlay) = a + b;
    for (int k = 1; k <= nsed; ++k)
      sed.pbk(i, k, nlay) = a + b > 0.0f ? (a * f(k, nlay - 1) + b * f(k, nlay)) / (a + b) : f(k, nlay);
    // With nlay = 5, old layer 3 goes to 4 and old layer 2 to 3, while old 4 and 5 have merged in
    // 5; with nlay = 3 nothing moves here.
    for (int l = nlay - 2; l >= 2; --l) {
      sed.db(i, l + 1) = sed.db1(i, l);
      for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, l + 1) = f(k, l);
    }
    // The remainder keeps the old first-layer composition, and so does the mixing layer, whose
    // fractions are left untouched.
    sed.db(i, 2) = rest;
    for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, 2) = f(k, 1);
  }

  // 8.
  sed.db1 = sed.db;
}

}  // namespace zeb
