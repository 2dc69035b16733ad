// The explicit non-equilibrium sediment step on Cartesian grids (SED_EXP):
// the library's hiding, capacity, adaptation and correction factor, the
// boundary state, one explicit update per class, the bed change over the
// interval, the bed update with its large-change warning, avalanching, bed
// slopes, totals and boundary beds.  The equations are in exp_sed_step.h.
//
// The library routines take the step com.dt as the length of the bed change;
// here that length is the sediment interval T, so com.dt holds T while the
// step runs and the bed change dzb is applied as it stands.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_load.h"
#include "explicit/exp_sed_step.h"
#include "explicit/exp_sed_sorting.h"
#include "sediment/sed_adapt.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_bedchange.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_slope.h"
#include "sediment/sed_step.h"
#include "sediment/sed_wave.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Fields of the sediment record.
inline float& qx_sum(SEDREC_TYPE& r) { return r.sed_qx_sum; }
inline float& qy_sum(SEDREC_TYPE& r) { return r.sed_qy_sum; }
inline float& vol(SEDREC_TYPE& r) { return r.sed_vol; }

// Restores com.dt when the step ends, however it ends.
struct StepLength {
  float& dt;
  float saved;
  StepLength(float& d, float t) : dt(d), saved(d) { dt = t; }
  ~StepLength() { dt = saved; }
};

// The capacities of the step: hiding, slope corrections, capacity formula,
// vertical mixing, the 200 kg/m^3 cap.
void capacities(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
  sed_hiding(m);
  if (sed.ibedslope == 1) BEDSLOPECOR_DEY(m);
  sed_capacity(m);
  if (sed.icapac != 1) sed_vertical_mixing(m);
  if (sed.ibedslope == 2) BEDSLOPECOR_BAILARD(m);
  const int nsed = sed.nsed;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = std::min(sed.CtstarP(i, k), 200.0f);
}

}  // namespace

void exp_sed_bed_update(Model& m) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells;
  auto large = [&](int i) { return std::fabs(sed.dzb(i)) > 0.5f * flow.h(i); };
  int any = 0;
#pragma omp parallel for schedule(static) reduction(| : any) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) any |= large(i) ? 1 : 0;
  for (int i = 1; any && i <= ncells; ++i) {
    if (large(i)) {
      DIAG_PRINT_WARNING(m, "Large bed change");
      PRINT_SEDVAR(m, i, 1);
    }
  }
  // A step's change may be near the spacing of single precision at the
  // bed's elevation: the rounding remainder is carried to the next update,
  // so the bed held, zb + zbrem, is the exact sum of the changes.
  const bool rem = sed.zbrem.allocated();
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const double z = static_cast<double>(geo.zb(i)) + sed.dzb(i) + (rem ? sed.zbrem(i) : 0.0);
    geo.zb(i) = static_cast<float>(z);
    if (rem) sed.zbrem(i) = z - geo.zb(i);
  }
}

namespace {

// The previous interval's state: the bed, and for the budget the
// concentrations, correction factors and depths (from the volumes the
// records hold).
void keep_previous_level(Model& m) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  auto& geo = m.geo;
  const int n = geo.ncellsD, nsed = sed.nsed;
  if (!sed.Ctk1.allocated()) sed.Ctk1.allocate(n, nsed);
  if (!sed.btk1.allocated()) sed.btk1.allocate(n, nsed);
  if (!flow.h1.allocated()) flow.h1.allocate(n);
  const SEDREC_TYPE* rec = m.exp.tr.sedrec.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  const float* zb = geo.zb.data() - 1;
  float* h1 = flow.h1.data() - 1;
  float* zb1 = sed.zb1.data() - 1;
#pragma omp parallel if (n > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, n);
    if (lo <= hi) {
      for (int k = 1; k <= nsed; ++k) {
        std::copy(&sed.Ctk(lo, k), &sed.Ctk(hi, k) + 1, &sed.Ctk1(lo, k));
        std::copy(&sed.btk(lo, k), &sed.btk(hi, k) + 1, &sed.btk1(lo, k));
      }
    }
    for (int i = lo; i <= hi; ++i) {
      h1[i] = rec[i].sed_vol / (dx[i] * dy[i]);
      zb1[i] = zb[i];
    }
  }
}

}  // namespace

void exp_sed_interval(Model& m, bool tel) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  auto& g = m.exp.g;
  auto& rec = m.exp.tr.sedrec;
  const float T = g.sedtimer_exp;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const StepLength length(m.com.dt, T);

  // 1-6. Bed kept, capacities; the previous interval's level for the budget.
  keep_previous_level(m);
  exp_sed_keep_layers(m);
  capacities(m);
  // 7-10. Boundary state, bed-change switch, adaptation, correction, mixing layer.
  if (tel) ZSEDBND_EVAL_EXP_TEL(m);
  else ZSEDBND_EVAL_EXP(m);
  sed.morphramp = m.com.timehrs >= sed.tstartmorph && sed.morfac >= 1.0e-6f;
  ADAPTCOEF(m);
  exp_sed_stability_check(m, T, true);
  if (sed.ibtk == 1) BTKLOGEXP(m);
  else if (sed.ibtk == 2) BTKLOGROUSE(m);
  if (nsed > 1) MIXING_LAYER(m);
  sed.rsctk0 = 0.0f;
  sed.rspbk0 = 0.0f;

  // 11-12. Interval means of the face fluxes; the classes: the class
  // capacity, then the update (the budget sums what leaves the domain).
  exp_sed_efflux_start(m);
  if (tel) {
    exp_sed_mean_fluxes_tel(m, T);
    for (int k = 1; k <= nsed; ++k) {
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
      for (int i = 1; i <= ncells; ++i) sed.Ctkstar(i, k) = sed.pbk(i, k, 1) * sed.CtstarP(i, k);
      exp_sed_class_tel(m, k, T);
    }
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i)
      if (g.activity_exp(i, 3)) vol(rec(i)) = (g.etan_exp(i) - geo.zb(i)) * geo.dx(i) * geo.dy(i);
  } else {
    // The ghost cells' sums here, the active cells' in the first class's pass.
    for (const auto& s : m.bnd.bnd_q)
      for (int j = 1; j <= s.ncells; ++j) {
        const int c = s.cells(j);
        if (c <= ncells) continue;
        qx_sum(rec(c)) /= T;
        qy_sum(rec(c)) /= T;
      }
    exp_sed_classes(m, T);
  }

  // 13. Bed-slope and wave terms of the exchange.
  if (sed.calcbedslope) BEDSLOPE(m);
  if (sed.wavesedtrans) SED_WAVE(m);
  // 14-15. Bed change with the concentrations the exchange used (the new ones).
  if (sed.morphramp) {
    if (sed.singlesize) BEDCHANGE(m);
    else sed_bedchangesort(m, 1.0f);
    if (!sed.singlesize) exp_sed_sorted_exchange(m, T);
    STRUCT_DZB(m);
    CHECK_HARDBOTTOM(m);
    if (!sed.singlesize) BEDGRAD(m);
  } else {
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i) sed.dzb(i) = 0.0f;
  }
  if (!sed.singlesize) {
    SEDPERCENTILE(m, 50, sed.d50);
    SEDPERCENTILE(m, 90, sed.d90);
  }
  // 16. Bed update, while bed change is on.
  if (sed.morphramp) exp_sed_bed_update(m);
  // 17. Avalanching, bed slopes, totals, extremes, budget.
  if (sed.useaval) AVALANCHE(m);
  if (sed.morphramp || sed.useaval) {
    exp_sed_after_bed_change(m);
    exp_sed_keep_loads(m);
  }
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, geo.zb, geo.dzbx, geo.dzby);
  SED_TOTAL(m);
  SED_STEP_STAT(m);
  if (sed.sedbalance && sed.morphramp) SED_BALANCE(m);
  // 18. Boundary beds.
  if (tel) ZBNDZB_EXP_TEL(m);
  else ZBNDZB_EXP(m);
  exp_sed_after_bed_change(m);
}

float* exp_sed_shares(Model& m) {
  auto& a = m.exp.tr.sed_share;
  const int nd = std::max(m.geo.ncellsD, 0);
  if (static_cast<int>(a.size()) != nd) {
    a.allocate(nd);
    a = 1.0f;
  }
  return a.data() - 1;
}

void exp_sed_limit_ghost_faces(Model& m, float* cfx, float* cfy, const float* share) {
  const auto& c2c = m.geo.cell2cell;
  exp_for_river_ghosts(m, [&](int i, bool yface) {
    if (yface) cfy[i] *= share[cfy[i] > 0.0f ? c2c(3, i) : i];
    else cfx[i] *= share[cfx[i] > 0.0f ? c2c(4, i) : i];
  });
}

void exp_sed_keep_loads(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  auto& rec = m.exp.tr.sedrec;
  const int ncells = geo.ncells, nsed = sed.nsed;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!g.activity_exp(i, 3)) continue;
    const float v = (g.etan_exp(i) - geo.zb(i)) * geo.dx(i) * geo.dy(i);
    const float v0 = rec(i).sed_vol;
    if (v == v0) continue;
    const float r = v0 / v;
    for (int k = 1; k <= nsed; ++k) sed.Ctk(i, k) *= r;
    rec(i).sed_vol = v;
  }
}

void SED_EXP(Model& m) { exp_sed_interval(m, false); }
void SED_EXP_TEL(Model& m) { exp_sed_interval(m, true); }

void exp_sed_check_setup(Model& m) {
  const auto& sed = m.sed;
  // The non-equilibrium step runs on telescoping grids whatever the formulation.
  if (!sed.sedtrans || (m.exp.g.sed_legacy && m.geo.igridtype == 0)) return;
  if (sed.icapac < 1 || sed.icapac > 5)
    DIAG_PRINT_ERROR(m, "The explicit sediment step does not compute the transport capacity " +
                            std::string(sed.icapac >= 1 && sed.icapac <= 6 ? kCapacityNames[sed.icapac - 1] : "chosen"),
                     "  Card: TRANSPORT_FORMULA",
                     "  Use LUND-DRUX, VAN_RIJN, WATANABE, SOULSBY or WU, or SOLUTION_SCHEME IMPLICIT");
}

void exp_sed_after_bed_change(Model& m) {
  auto& geo = m.geo;
  auto& g = m.exp.g;
  if (geo.igridtype != 1) {
    UPDATEDUMMYCELLS(m);
    return;
  }
  const auto& pair = g.tel_ghost_pair;
  for (int k = 1; k <= g.nghost_tel; ++k) geo.zb(pair(2, k)) = geo.zb(pair(1, k));
  const int nd = geo.ncellsD;
  const float film = 0.1f * g.hdry_exp;
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i)
    if (g.etan_exp(i) - geo.zb(i) <= film) g.etan_exp(i) = geo.zb(i) + film;
}

}  // namespace zeb
