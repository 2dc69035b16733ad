// SED_INIT: turns the sediment settings of the cards into a ready sediment
// state.  Grain constants
//   s = rhosed/rhow,  D* = d ((s - 1) g / nu^2)^(1/3),
//   taucr = theta_cr (rhosed - rhow) g d,
// then one class or several with their diameters and limits, the bed layers,
// fall velocities and thresholds, every per-cell array, the hard bottom, the
// settings chosen from others, the boundary drivers and the head of the ramp
// information file.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_bedchange.h"
#include "sediment/sed_beta_lib.h"
#include "sediment/sed_formulas.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_init.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/special_functions.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Allocation comes before the fill because fill can only write to storage that exists; the set-up
// calls this with ncellsD, so the dummy cells start with the same value as the real ones.
void cell_array(Array<float>& a, int n, float v) {
  a.allocate(n);
  a.fill(v);
}
void class_array(Array<float, 2>& a, int n, int nsed, float v) {
  a.allocate(n, nsed);
  a.fill(v);
}

// The D50 dataset of layer 1 of a single-class run into d50 [m].
void read_single_d50(Model& m) {
  // iperpos gives the 1-based slot of a percentile, hence the - 1 when indexing dper. A negative
  // return from the reader stops the run, then the values are checked and scaled from millimetres
  // to metres in place.
  auto& sed = m.sed;
  const auto& slot = sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[50] - 1)];
  const std::string file(rtrim(slot.file)), path(rtrim(slot.path));
  if (sed_read_cell_dataset(m, file, path, sed.d50) < 0) DPER_READ_ERROR_MSG(m, file, path);
  // The negated comparison also catches NaN, which a plain test for values <= 0 would let through.
  // The check precedes the division, so the message still shows the value in millimetres as it was
  // read.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (!(sed.d50(i) > 0.0f) || !std::isfinite(sed.d50(i)))
      DIAG_PRINT_ERROR(m, "Invalid percentile diameters for bed layer composition", "  Bed Layer: 1",
                       "  Cell: " + std::to_string(i), "  D50: " + VSTRLZ(sed.d50(i), "(f0.4)") + " mm",
                       "  File: " + file, "  Path: " + path);
    sed.d50(i) /= 1000.0f;
  }
  // The dummy cells are scaled too, without the check, so that the whole array ends in one unit.
  for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) sed.d50(i) /= 1000.0f;
}

// Fills d50, d90 and the one class diameter in metres, from either a D50 dataset or the grain size
// of the first class record. SED_INIT must have allocated d50 and d90 before the call, as both are
// written here.
void single_class(Model& m) {
  auto& sed = m.sed;
  const int n = m.geo.ncellsD, ncells = m.geo.ncells;
  // With one class its share of the bed is 1 in the single layer held, so code that multiplies by
  // the fraction works unchanged.
  sed.pbk.allocate(n, 1, 1);
  sed.pbk.fill(1.0f);

  const bool has_d50 = !sed.bedlay.empty() &&
                       !rtrim(sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[50] - 1)].file).empty();
  // A D50 dataset on a one-layer bed switches the variable median on by itself; constgrain is
  // tested afterwards and so overrules both this and a setting from the cards.
  if (sed.nlay == 1 && has_d50) sed.vard50 = true;
  if (sed.constgrain) sed.vard50 = false;
  if (sed.vard50) {
    if (!has_d50) {
      // Falling back is possible only when a class record gives a size. With no record, the
      // cleared vard50 leads to the error just below.
      DIAG_PRINT_WARNING(m, "Missing D50 dataset for variable D50", "  Using transport grain size as D50");
      sed.vard50 = false;
    } else {
      read_single_d50(m);
    }
  }
  if (sed.sedclass.empty()) {
    if (!sed.vard50)
      DIAG_PRINT_ERROR(m, "Missing grain size for sediment transport",
                       "  Give a grain size (CONSTANT_GRAIN_SIZE, SEDIMENT_GRAIN_SIZE or TRANSPORT_GRAIN_SIZE)",
                       "  or a D50 dataset of the bed (D50_DATASET)");
    // No class record exists, so one is made. nsed and nlay are set first because the resize calls
    // read them, and sedclass[0] may be written only after its resize.
    sed.d50avgdiam = true;
    sed.nsed = 1;
    sed.nlay = 1;
    SEDCLASS_RESIZE(m);
    BEDLAY_RESIZE(m);
    // The transport size becomes the mean of the cell medians. d50 is already in metres while
    // dchar is kept in millimetres, hence the factor 1000: a mean of 0.0002 m gives dchar = 0.2.
    sed.sedclass[0].dchar = 1000.0f * AVGVAL(ncells, sed.d50.data());
  }
  if (!(sed.sedclass[0].dchar > 0.0f)) DIAG_PRINT_ERROR(m, "Missing grain size for ", "  Size class: 1");
  sed.diam.allocate(sed.nsed);
  sed.diam.fill(sed.sedclass[0].dchar / 1000.0f);
  // Without a dataset the median is uniform and equal to the class diameter. It has to be set
  // before the next loop, which takes d90 as 2.5 times d50: 0.2 mm gives 0.5 mm.
  if (!sed.vard50) sed.d50.fill(sed.diam(1));
  for (int i = 1; i <= n; ++i) sed.d90(i) = 2.5f * sed.d50(i);
}

// Class diameters and limits [mm] of a run with several classes.
void class_sizes(Model& m) {
  // Works in two stages: if no record gives a size, the records are first completed from the
  // distribution of layer 1; then diameters and limits are derived from the records by one common
  // path. The caller guarantees at least two classes, which the end limits rely on.
  auto& sed = m.sed;
  const int nsed = sed.nsed, ncells = m.geo.ncells;
  SEDCLASS_RESIZE(m);
  sed.diam.allocate(nsed);
  sed.diamlim.allocate(nsed + 1);
  int codes = 0;
  // A sum of zero means that no record has a size code. A single coded class is enough to skip the
  // distribution, and a class left without a code then stops the run further down.
  for (const auto& c : sed.sedclass) codes += c.idiam;

  if (codes == 0) {
    // No class has a size: the classes span the distribution of layer 1, and
    // their records are completed with the limits found.
    auto& lay = sed.bedlay[0];
    // Reads a percentile dataset on first use and keeps it in the layer's slot, so a percentile
    // already held is neither read nor checked again. Values stay in millimetres here.
    auto slot = [&](int p) -> Array<float>& {
      auto& s = lay.dper[static_cast<std::size_t>(sed.iperpos[p] - 1)];
      if (!s.val.allocated()) {
        s.val.allocate(m.geo.ncellsD);
        if (sed_read_cell_dataset(m, s.file, s.path, s.val) < 0) DPER_READ_ERROR_MSG(m, s.file, s.path);
        for (int i = 1; i <= ncells; ++i)
          if (!(s.val(i) > 0.0f) || !std::isfinite(s.val(i)))
            DIAG_PRINT_ERROR(m, "Invalid percentile diameters for bed layer composition", "  Bed Layer: 1",
                             "  Cell: " + std::to_string(i),
                             "  D" + std::to_string(p) + ": " + VSTRLZ(s.val(i), "(f0.4)") + " mm");
      }
      return s.val;
    };
    // The spread comes from whichever pair of percentiles the composition code names; code 1 uses
    // the sigma already in the record. For D84 = 0.4 and D16 = 0.1 mm, sigma = sqrt(4) = 2.
    if (lay.icomp == 2) {
      lay.sigma = std::sqrt(AVGVAL(ncells, slot(84).data()) / AVGVAL(ncells, slot(16).data()));
    } else if (lay.icomp == 3) {
      // In a log-normal distribution ln(D90/D35) is about 1.67 ln(sigma), so the exponent that
      // recovers sigma is close to 0.6.
      lay.sigma = std::pow(AVGVAL(ncells, slot(90).data()) / AVGVAL(ncells, slot(35).data()), 0.61f);
    } else if (lay.icomp != 1) {
      DIAG_PRINT_ERROR(m, "Cannot determine sediment size class diameters");
    }
    // A sigma of 1 would give classes of zero width, as the whole distribution would sit at the
    // median. The negated test also stops on NaN.
    if (!(lay.sigma > 1.0f))
      DIAG_PRINT_ERROR(m, "Invalid geometric standard deviation for bed layer composition", "  Bed Layer: 1",
                       "  Sigma: " + VSTRLZ(lay.sigma, "(f0.3)"), "  The standard deviation must be above 1");
    D50SIGMA2DIAMLIM(nsed, ncells, slot(50), lay.sigma, sed.diamlim);
    DIAMLIM2DIAM(nsed, sed.diamlim.data(), sed.diam.data());
    for (int k = 1; k <= nsed; ++k) {
      auto& c = sed.sedclass[static_cast<std::size_t>(k - 1)];
      // Code 2 marks the records as given by their limits, which sends them through the limit
      // branches below like limits from the cards.
      c.idiam = 2;
      c.dlow = sed.diamlim(k);
      c.dhigh = sed.diamlim(k + 1);
      c.dchar = sed.diam(k);
    }
  }

  // A class given by its limits gets their geometric mean: 0.1 and 0.4 mm give 0.2 mm.
  for (int k = 1; k <= nsed; ++k) {
    const auto& c = sed.sedclass[static_cast<std::size_t>(k - 1)];
    if (c.idiam == 1) sed.diam(k) = c.dchar;
    else if (c.idiam == 2) sed.diam(k) = std::sqrt(c.dlow * c.dhigh);
    else DIAG_PRINT_ERROR(m, "Missing grain size for ", "  Size class: " + std::to_string(k));
  }
  // Sets the inner limits. Between two classes given by diameter the limit is the geometric mean
  // of the neighbours, so diameters 0.1, 0.2 and 0.4 give 0.141 and 0.283. Where adjoining records
  // disagree on a shared limit, the later class overwrites the earlier one.
  for (int k = 2; k <= nsed; ++k) {
    const auto& c = sed.sedclass[static_cast<std::size_t>(k - 1)];
    if (c.idiam == 1) {
      sed.diamlim(k) = std::sqrt(sed.diam(k) * sed.diam(k - 1));
    } else {
      sed.diamlim(k) = c.dlow;
      sed.diamlim(k + 1) = c.dhigh;
    }
  }
  const auto& first = sed.sedclass.front();
  if (first.idiam == 1) {
    // The first class has no lower neighbour, so its limit is mirrored to keep the diameter the
    // geometric mean of both limits: 0.1 * 0.1 / 0.141 = 0.071. This reads diamlim(2) and
    // therefore has to follow the loop.
    sed.diamlim(1) = sed.diam(1) * sed.diam(1) / sed.diamlim(2);
  } else {
    sed.diamlim(1) = first.dlow;
    sed.diamlim(2) = first.dhigh;
  }
  const auto& last = sed.sedclass.back();
  if (last.idiam == 1) {
    // The same mirroring at the coarse end: 0.4 * 0.4 / 0.283 = 0.566.
    sed.diamlim(nsed + 1) = sed.diam(nsed) * sed.diam(nsed) / sed.diamlim(nsed);
  } else {
    sed.diamlim(nsed) = last.dlow;
    sed.diamlim(nsed + 1) = last.dhigh;
  }
}

// Fall velocity and threshold of motion of every class.
void class_properties(Model& m) {
  // Expects diam in metres, so it runs after the single-class or bed-layer set-up has converted
  // the sizes. It also needs dstarfac from the derived constants.
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const int nsed = sed.nsed;
  for (auto* a : {&sed.wsfall, &sed.dstark, &sed.thetacr, &sed.taucr}) a->allocate(nsed);
  sed.coreyshape.allocate(nsed);
  for (int k = 1; k <= nsed; ++k) {
    const auto& c = sed.sedclass[static_cast<std::size_t>(k - 1)];
    // SEDIMENT_COREY_SHAPE_FACTOR is every class's factor unless its block gives one.
    sed.coreyshape(k) = c.corey_given ? c.corey : sed.coreyshape0;
    sed.dstark(k) = sed.diam(k) * sed.dstarfac;
    if (c.ifall == 1) sed.wsfall(k) = c.wsuser;
    else if (c.ifall == 3) sed.wsfall(k) = FALLVEL_WU_WANG(flow.viscos, sed.coreyshape(k), sed.diam(k), sed.dstark(k));
    else sed.wsfall(k) = FALLVEL_SOULSBY(flow.viscos, sed.diam(k), sed.dstark(k), 0.0f);
    if (sed.wsfall(k) < 0.0f) DIAG_PRINT_ERROR(m, "Problem specifying sediment fall velocity");

    // The stress that corresponds to a Shields number of 1, used to turn either threshold into the
    // other. For 2650 and 1000 kg/m^3 and d = 0.2 mm it is 3.24 Pa, so a Shields number of 0.05
    // means 0.162 Pa. The density check in SED_INIT keeps it positive.
    const float delta = (sed.rhosed - flow.rhow) * flow.grav * sed.diam(k);
    if (c.icrit == 1) {
      sed.thetacr(k) = c.shieldscr;
      sed.taucr(k) = sed.thetacr(k) * delta;
    } else if (c.icrit == 2) {
      sed.taucr(k) = c.taucrit;
      sed.thetacr(k) = sed.taucr(k) / delta;
    } else if (c.icrit == 4) {
      sed.thetacr(k) = SHIELDS_WUWANG(sed.dstark(k));
      sed.taucr(k) = sed.thetacr(k) * delta;
    } else {
      sed.thetacr(k) = SHIELDS_SOULSBY(sed.dstark(k));
      sed.taucr(k) = sed.thetacr(k) * delta;
    }
    if (sed.thetacr(k) < 0.0f || sed.taucr(k) < 0.0f) DIAG_PRINT_ERROR(m, "Problem specifying incipient motion");
  }
}

// Writes the head of the ramp information file, replacing an earlier run's.
void ramp_file_head(Model& m) {
  auto& sed = m.sed;
  // Truncation drops the rows of an earlier run. The first row states a factor of 1 at time 0. The
  // stream is tested after the writes, so a failed open and a failed write both end in the one
  // warning, and the run goes on.
  std::ofstream f(setup_file(m, sed.morfacrampfile), std::ios::trunc);
  f << "Accel. Factor    Time(hrs)\n";
  f << "  " << fmt_f(1.0, 8, 4) << "      " << fmt_f(0.0, 10, 5) << '\n';
  if (!f) DIAG_PRINT_WARNING(m, "Could not write the file: " + sed.morfacrampfile);
}

}  // namespace

void SED_INIT(Model& m) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  const auto& flow = m.flow;
  const int n = geo.ncellsD, ncells = geo.ncells;

  // 1. Derived constants.
  if (!(sed.rhosed > flow.rhow))
    DIAG_PRINT_ERROR(m, "The sediment density must be above the water density",
                     "  Sediment density: " + VSTRLZ(sed.rhosed, "(f0.2)") + " kg/m^3",
                     "  Water density: " + VSTRLZ(flow.rhow, "(f0.2)") + " kg/m^3");
  sed.specgrav = sed.rhosed / flow.rhow;
  sed.solidfrac = 1.0f - sed.poros;
  sed.redgrav = (sed.specgrav - 1.0f) * flow.grav;
  // D* is proportional to d, so the value for a diameter of 1 m serves as a factor:
  // class_properties multiplies it by the diameter in metres.
  sed.dstarfac = DIAM2DSTAR(flow.grav, flow.viscos, sed.specgrav, 1.0f);

  // 2. Median and d90 of each cell.
  cell_array(sed.d50, n, 0.0f);
  cell_array(sed.d90, n, 0.0f);

  // 3-10. One class, or several with their bed layers.
  if (sed.nsed <= 1 && sed.singlesize) {
    single_class(m);
  } else {
    // Reached with fewer than two classes only when the run is not flagged as single size; five
    // classes are then used, and class_sizes can rely on two or more.
    if (sed.nsed <= 1) sed.nsed = 5;
    sed.singlesize = false;
    if (sed.nlay < 5) sed.nlay = 5;
    BEDLAY_RESIZE(m);
    // Keeps the upper layer thickness at five times the lower one or more: dbmin = 0.05 raises a
    // dbmax of 0.1 to 0.25.
    sed.dbmax = std::max(sed.dbmax, 5.0f * sed.dbmin);
    if (sed.mixconst) sed.dmconst = std::max(sed.dmconst, sed.dmmin);
    // The codes must be settled first because class_sizes picks its percentile pair from the code
    // of layer 1. The bed-layer set-up comes last, as it takes sizes in millimetres and returns
    // them in metres.
    sed_layer_composition_codes(m);
    class_sizes(m);
    SED_BEDLAYERS_INIT(m);
  }

  // 11. Class properties.
  class_properties(m);

  // 12. Concentrations and transport.
  const int nsed = sed.nsed;
  for (auto* a : {&sed.Ctk, &sed.Ctk1, &sed.Ctkstar, &sed.CtstarP, &sed.crefk, &sed.epsvk, &sed.dCtkx, &sed.dCtky})
    class_array(*a, n, nsed, 0.0f);
  // The second older level exists only for ntsch 2; code that touches it has to make the same
  // test.
  if (m.com.ntsch == 2) class_array(sed.Ctk2, n, nsed, 0.0f);
  class_array(sed.rsk, n, nsed, 1.0f);
  for (auto* a : {&sed.Ct, &sed.Ctstar, &sed.rscell, &sed.rsct, &sed.qtx, &sed.qty, &sed.dzb, &sed.wrkc, &sed.wrkgx,
                  &sed.wrkgy})
    cell_array(*a, n, 0.0f);
  cell_array(sed.rs, n, 1.0f);
  // The bed change of a step is added to zb1, so it must start from the current bed.
  sed.zb1 = geo.zb;
  // Allocating the remainder is what turns on its carry-over in the bed update, which tests for
  // the allocation.
  sed.zbrem.allocate(n);
  sed.zbrem = 0.0;
  // An initial bed that is already held is kept, so it is not replaced by the present one.
  if (!geo.zb0.allocated()) geo.zb0 = geo.zb;

  // 13. Adaptation.
  cell_array(sed.alphat, n, 1.0f);
  if (sed.iadapttot == 5 || sed.iadapttot == 6) {
    cell_array(sed.vLbed, n, sed.Lbed);
    cell_array(sed.vLsus, n, sed.Lsus);
  }
  if (sed.iadapttot == 3 || sed.iadapttot == 5 || sed.iadapttot == 6) {
    cell_array(sed.vLtot, n, sed.Ltot);
    if (sed.iadapttot == 3) {
      const std::string file(rtrim(sed.adaptlenfile)), path(rtrim(sed.adaptlenpath));
      // Here a nonzero return of either sign stops the run, unlike the D50 reader, which stops on
      // negative ones.
      if (sed_read_cell_dataset(m, file, path, sed.vLtot) != 0)
        DIAG_PRINT_ERROR(m, "Problem reading adaptation length dataset", "  File: " + file, "  Path: " + path);
      for (int i = 1; i <= ncells; ++i)
        if (!(sed.vLtot(i) > 0.0f) || !std::isfinite(sed.vLtot(i)))
          DIAG_PRINT_ERROR(m, "Invalid adaptation length", "  File: " + file, "  Path: " + path,
                           "  Cell: " + std::to_string(i), "  Adaptation lengths must be positive");
    }
  }

  // 14. The critical bed slope of avalanching.
  sed.tanrepose = std::tan(sed.reposeangle * 0.017453292f);

  // 15. Bed-slope and bed-load arrays.
  class_array(sed.Sb, n, nsed, 0.0f);
  // Negative values mean no slope correction; the step acts on 1 and 2.
  sed.ibedslope = std::max(sed.ibedslope, 0);
  class_array(sed.qbk, n, nsed, 0.0f);

  // 16. Hiding and exposure; the factor exists whatever the formula, neutral
  // until a formula sets it.
  if (sed.ihidexpform < 0) sed.ihidexpform = sed.nsed == 1 && sed.vard50 ? 2 : 3;
  class_array(sed.varsigma, n, nsed, 1.0f);
  // A negative coefficient means none was given, and the default follows the capacity formula:
  // icapac 3 takes the third entry, 0.5.
  if (sed.hidexpcoef < 0.0f) {
    static constexpr float kCoef[] = {1.0f, 0.3f, 0.5f, 0.3f, 0.6f, 1.0f};
    if (sed.icapac >= 1 && sed.icapac <= 6) sed.hidexpcoef = kCoef[sed.icapac - 1];
  }

  // 17. Hard bottom.
  cell_array(sed.hardzb, n, -999.0f);
  if (sed.hardbottom) HARDBOTTOM_READ(m);
  // Comes after the dataset is read, so that the sills of tide gates raise the levels read and are
  // not overwritten by them.
  STRUCT_HARDZB(m);

  // 18. Ramp information file.
  if (sed.writemorfacramp && sed.morfacrampdur >= 0.0f) ramp_file_head(m);

  // 19. Outer iterations.
  if (sed.maxitsed < 0)
    sed.maxitsed = static_cast<int>(0.15f * std::sqrt(static_cast<float>(ncells) / 1000.0f) *
                                    std::pow(static_cast<float>(nsed), 1.2f) * std::pow(sed.morfac, 0.8f)) +
                   18;
  // An automatic limit starts at 18, so this floor affects given values only. With 100000 cells, 5
  // classes and morfac 10 the automatic limit is 65 + 18 = 83. The convergence test compares the
  // iteration count with half of this limit.
  sed.maxitsed = std::max(sed.maxitsed, 5);
  sed.maxitsed0 = sed.maxitsed;

  // 20. Budgets.
  if (sed.sedbalance) {
    sed.budstep.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
    sed.budtotal.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
    sed.budstep2.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
  }

  // 21. Wave-related transport.
  if (m.run.runmode < 3) sed.wavesedtrans = false;
  if (sed.wavesedtrans) {
    // The user scales are multiplied once here. The onshore factor goes with roller and asymmetry,
    // the offshore one with undertow, which is split into suspended and bed parts.
    sed.coefroll = sed.scalesus * sed.scaleonshore * sed.scaleroller;
    sed.coefasym = sed.scalebed * sed.scaleonshore * sed.scalewaveasym;
    sed.coefundsus = sed.scalesus * sed.scaleoffshore * sed.scaleundertow;
    sed.coefundbed = sed.scalebed * sed.scaleoffshore * sed.scaleundertow;
    class_array(sed.Qws, n, nsed, 0.0f);
    class_array(sed.QwsP, n, nsed, 0.0f);
  }

  // 22. Watanabe coefficient.
  sed.acoefwatn = sed.acoefwat / flow.rhow * flow.gravinv;

  // 23. Boundary drivers.
  SEDBND_INIT(m);

  // 24. Total-load correction.
  class_array(sed.btk, n, nsed, sed.btkconst);
  // The older levels start equal to the current factor, so the first step sees no change in time.
  class_array(sed.btk1, n, nsed, sed.btkconst);
  if (m.com.ntsch == 2) class_array(sed.btk2, n, nsed, sed.btkconst);
  if (sed.ibtk >= 1) BS_INIT(m);
  class_array(sed.bsk, n, nsed, sed.btkconst);
  class_array(sed.ubk, n, nsed, 0.0f);

  // 25. Vertical mixing.
  if (sed.constmix) sed.schmidt = 1.0e25f;
  else sed.mixcoefconst = 0.0f;

  // 26. Capacity limit.
  sed.capmax = std::min(sed.capmax, sed.solidfrac * sed.rhosed);

  // Work arrays of the exchange with the bed, of sorting and of avalanching.
  sed_exchange_alloc(m);
  if (!sed.singlesize) sed_graded_work_alloc(m);
  if (sed.useaval) sed_aval_work_alloc(m);
}

}  // namespace zeb
