// The sediment step of the implicit solver: once per flow step the per-step
// coefficients (hiding, capacity, vertical and horizontal mixing, boundary
// inflow, adaptation, total-load correction factor), then outer iterations
// of the concentration equation and the bed change until the concentration
// residual settles, then the bed update
//   zb = zb1 + dzb,   dzb = morfac dt (exchange flux) / (rhosed (1 - porosity)),
// the depth and concentration rescaling, the totals, extremes and budget.
//
// With several classes the mixing layer is sorted in every outer iteration,
// the layers beneath are updated after the iterations, and the percentile
// diameters follow; slopes steeper than repose are relaxed after the bed
// update when avalanching is on.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "quasi3d/q3d_lib.h"
#include "schemes/comp_lib.h"
#include "schemes/defcor_lib.h"
#include "sediment/sed_adapt.h"
#include "sediment/sed_bedchange.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_bndzb.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_slope.h"
#include "sediment/sed_step.h"
#include "sediment/sed_wave.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Face diffusivity of the sediment: the flow's face eddy viscosity over the
// Schmidt number plus the constant.
void sed_face_diffusivity(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const float sc = m.sed.schmidt, c0 = m.sed.mixcoefconst;
  const int ncells = geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    for (int f = 1; f <= geo.ncface(i); ++f) flow.visk(f, i) = flow.visktr(f, i) / sc + c0;
}

// Deferred correction of the higher-order schemes for class ks.
void sed_defcor(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const int adv = m.com.advscheme;
  const bool simple = defcor_simple_grid(m);
  const DefcorKind kind = defcor_scalar_kind(adv, simple, m.com.skewcor);
  if (kind == DefcorKind::none) return;
  const int n = m.geo.ncellsD;
  auto& c = sed.wrkc;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) c(i) = sed.Ctk(i, ks);
  const FaceFunction psi = adv_face_function(adv);
  if (kind == DefcorKind::hlpa) {
    DEFCORHLPA(m, c, flow.su);
    return;
  }
  if (kind == DefcorKind::gamma) {
    DEFCORGAMMA(m, psi, c, flow.su);
    return;
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    sed.wrkgx(i) = sed.dCtkx(i, ks);
    sed.wrkgy(i) = sed.dCtky(i, ks);
  }
  if (kind == DefcorKind::hlpa_grad) DEFCORHLPAGRAD(m, c, sed.wrkgx, sed.wrkgy, flow.su);
  else if (kind == DefcorKind::gamma_grad) DEFCORGAMMAGRAD(m, psi, c, sed.wrkgx, sed.wrkgy, flow.su);
  else if (kind == DefcorKind::skew) DEFCORPARAGRAD(m, sed.wrkgx, sed.wrkgy, flow.su);
}

// Whether the deferred correction of the run reads the concentration gradients.
bool sed_defcor_reads_gradients(const Model& m) {
  const DefcorKind kind = defcor_scalar_kind(m.com.advscheme, defcor_simple_grid(m), m.com.skewcor);
  return kind == DefcorKind::hlpa_grad || kind == DefcorKind::gamma_grad || kind == DefcorKind::skew;
}

// The gradients of class ks (dCtkx, dCtky) from its concentrations.
void sed_class_gradients(Model& m, int ks) {
  auto& sed = m.sed;
  const int n = m.geo.ncellsD;
  auto& c = sed.wrkc;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) c(i) = sed.Ctk(i, ks);
  DER_GRAD_EVAL(m, m.der.gcoef_wet, m.der.ilimiter, c, sed.wrkgx, sed.wrkgy);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    sed.dCtkx(i, ks) = sed.wrkgx(i);
    sed.dCtky(i, ks) = sed.wrkgy(i);
  }
}

// Keep the most negative per-cell residual of the classes.
void sed_after_solve(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) sed.rsct(i) = std::min(sed.rsct(i), sed.rscell(i));
}

// The convergence test of the outer iterations; true: stop.
bool sed_converged(Model& m) {
  auto& sed = m.sed;
  if (!(sed.itersed >= sed.maxitsed / 2 || sed.rsctk < 1.0e-13f)) return false;
  if (sed.singlesize) {
    if (sed.rsctk <= sed.conctol) return true;
    const float d = std::fabs(sed.rsctk - sed.rsctk0);
    if (d <= 1.0e-8f || d / std::max(sed.rsctk0, sed.conctol) <= 0.01f) return true;
    sed.rsctk0 = sed.rsctk;
    return false;
  }
  if (sed.rsctk <= sed.conctol && sed.rspbk <= sed.comptol) return true;
  sed.rsctk0 = sed.rsctk;
  sed.rspbk0 = sed.rspbk;
  return false;
}

// The bed of the step: large changes reported, zb = zb1 + dzb, slopes and face values.
void sed_bed_update(Model& m) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  const auto& flow = m.flow;
  const int ncells = geo.ncells;
  auto large = [&](int i) {
    const float a = std::fabs(sed.dzb(i));
    return flow.iwet(i) == 1 && (a > 0.5f * flow.h(i) || a > sed.dzbmax);
  };
  // The first cell with a large change is found by all threads; the
  // warnings follow in cell order from there.
  int first = ncells + 1;
#pragma omp parallel for schedule(static) reduction(min : first) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    if (large(i)) first = std::min(first, i);
  for (int i = first; i <= ncells; ++i) {
    if (large(i)) {
      DIAG_PRINT_WARNING(m, "Large bed change");
      PRINT_SEDVAR(m, i, 1);
    }
  }
  // The bed is stored in single precision, whose spacing (2.4e-7 m near
  // 2 m) is the size of a step's change at morfac 1: plain rounding would
  // drop or double such changes and lose sediment.  The rounding remainder
  // is carried into the next step, so the bed held, zb + zbrem, is the exact
  // sum of the changes.
  const bool carried = sed.zbrem.allocated();
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const double z = static_cast<double>(sed.zb1(i)) + sed.dzb(i) + (carried ? sed.zbrem(i) : 0.0);
    geo.zb(i) = static_cast<float>(z);
    if (carried) sed.zbrem(i) = z - geo.zb(i);
  }
  if (sed.useaval) AVALANCHE(m);
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, geo.zb, geo.dzbx, geo.dzby);
  INTERP_SCAL_CELL2FACE(m, geo.zb, 0, geo.zbk, &geo.dzbx, &geo.dzby);
  SED_CONCDEPTHCHANGE(m);
}

void sed_zero_bed_change(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) sed.dzb(i) = 0.0f;
  if (sed.nsed >= 2 && sed.dzbk.allocated()) {
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i)
      for (int k = 1; k <= sed.nsed; ++k) sed.dzbk(i, k) = 0.0f;
  }
}

}  // namespace

// Depth-mean vertical eddy viscosity over the Schmidt number, every class.
// Without waves and wind the surface shear velocity is 0 in every cell.
void sed_vertical_mixing(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const int ncells = m.geo.ncells;
  const bool calm = q3d_no_surface_stress(m);
  const double g = flow.grav;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    float ustars = 0.0f;
    if (!calm) {
      float tsx = 0.0f, tsy = 0.0f;
      SURFACE_WINDWAVE_STRESS(m, i, tsx, tsy, ustars);
    }
    const double ustar = fric.ustar.allocated() ? fric.ustar(i) : 0.0;
    const float nu = static_cast<float>(q3d_eddyvert_mean(m.q3d, g, flow.h(i), ustar, ustars));
    for (int k = 1; k <= sed.nsed; ++k) sed.epsvk(i, k) = nu / sed.schmidt;
  }
}

void SED_IMP(Model& m) {
  auto& sed = m.sed;
  auto& com = m.com;
  auto& flow = m.flow;

  // 1-3. Hiding (varsigma = 1 without a formula), Dey's slope correction, capacity.
  sed_hiding(m);
  if (sed.ibedslope == 1) BEDSLOPECOR_DEY(m);
  sed_capacity(m);
  // 4-5. Vertical and horizontal mixing.
  if (sed.icapac != 1) sed_vertical_mixing(m);
  sed_face_diffusivity(m);
  // 6-7. Bailard's slope correction, boundary inflow.
  if (sed.ibedslope == 2) BEDSLOPECOR_BAILARD(m);
  SEDBND_EVAL(m);
  // 8. Morphology switch.
  sed.morphramp = !(sed.tstartmorph > com.timehrs || sed.morfac < 1.0e-6f);
  // 9. Bed-layer bookkeeping due in this step.
  const bool bedcomp = sed.calcbedcomp && sed.tstartbedcomp <= com.timehrs;
  // 10-11. Adaptation and the total-load correction factor.
  ADAPTCOEF(m);
  if (sed.ibtk == 1) BTKLOGEXP(m);
  else if (sed.ibtk == 2) BTKLOGROUSE(m);
  sed_hot_start_btk(m);
  // 12. Mixing-layer thickness.
  if (sed.nsed > 1) MIXING_LAYER(m);

  // 13. Banner.
  const bool two = sed.nsed > 1 && sed.sedcoupling;
  const std::string banner = sed_iter_banner(two);
  console_line(banner);

  // 14. Outer iterations.  The first assembles each class's rows; the
  // others keep the part that does not depend on the concentrations (with
  // one class and no structures the whole matrix stands, and only the
  // sources are renewed).  The gradients follow every solve when the
  // deferred correction reads them, else once after the iterations (the
  // totals read them).
  const CoefFunction coef = adv_coef_function(com.advscheme, AdvEquation::scalar);
  const bool gradients_each = sed_defcor_reads_gradients(m);
  const bool matrix_stands = sed_matrix_stands(m);
  const int ncells = m.geo.ncells;
  if (sed.calcbedslope) sed_bedslope_prepare(m);
  unsigned long solves = 0;  // the solve count after the last solve of the step
  sed.rsctk0 = 0.0f;
  sed.rspbk0 = 0.0f;
  sed.itersed = 1;
  while (sed.itersed <= sed.maxitsed) {
    sed.rsctk = 0.0f;
    sed.rspbk = 0.0f;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
    for (int i = 1; i <= ncells; ++i) sed.rsct(i) = 0.0f;
    for (int ks = 1; ks <= sed.nsed; ++ks) {
      if (sed.itersed == 1) COEFFSOURCESINK_C(m, coef, ks);
      else if (matrix_stands) sed_class_sources(m, ks);
      else sed_class_rows(m, ks);
      sed_defcor(m, ks);
      BOUND_C(m, ks);
      if (m.diag.debug_mode) CHECK_VARIABLES(m, 4);
      // A standing matrix is the one the solver stores unless something was
      // solved since the last iteration's solve.
      if (sed.itersed > 1 && matrix_stands && m.solv.nsolves == solves) m.solv.matrix_kept = true;
      sed_solve_class(m, ks, sed.wrkc, true);  // the solution clipped to [0, capmax]
      solves = m.solv.nsolves;
      if (m.solv.solvstat == 0) {
        WRITE_DEBUG(m);
        DIAG_PRINT_ERROR(m, "The sediment concentration solve failed", "  Size class: " + std::to_string(ks),
                         "  Time: " + VSTRLZ(com.timehrs, "(f0.4)") + " hrs");
      }
      sed.rsctk = std::max(sed.rsctk, com.rsnorm[3]);
      sed_after_solve(m);
      if (gradients_each) sed_class_gradients(m, ks);
    }
    if (sed.calcbedslope) sed_bedslope_terms(m);
    if (sed.wavesedtrans) SED_WAVE(m);
    if (sed.singlesize) BEDCHANGE(m);
    else BEDCHANGESORT(m);
    STRUCT_DZB(m);
    CHECK_HARDBOTTOM(m);
    if (sed.itersed == 1 || sed.itersed % 10 == 0) console_line(sed_iter_line(sed.itersed, sed.rsctk, two, sed.rspbk));
    if (sed_converged(m)) break;
    ++sed.itersed;
  }
  if (!gradients_each)
    for (int ks = 1; ks <= sed.nsed; ++ks) sed_class_gradients(m, ks);

  // 15-16. Final residual; the layers beneath the mixing layer.
  com.rsnorm[3] = sed.rsctk;
  if (!sed.singlesize && bedcomp) BEDGRAD(m);
  // 17. Log lines.
  const std::string line = sed_iter_line(sed.itersed, sed.rsctk, two, sed.rspbk);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {banner, line});
  if (sed.itersed % 10 != 0 && sed.itersed < sed.maxitsed - 1) console_line(line);

  // 18. Percentile diameters of the mixing layer.
  if (!sed.singlesize) {
    SEDPERCENTILE(m, 50, sed.d50);
    SEDPERCENTILE(m, 90, sed.d90);
  }
  // 19. Bed update.
  if (sed.morphramp) sed_bed_update(m);
  else sed_zero_bed_change(m);

  // 20. Totals, extremes, budget, dummy-cell bed.
  SED_TOTAL(m);
  SED_STEP_STAT(m);
  if (sed.sedbalance && sed.morphramp) SED_BALANCE(m);
  BNDZB(m);
  (void)flow;
}

void SED_CONCDEPTHCHANGE(Model& m) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const float hdry = flow.hdry, gi = flow.gravinv;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float h0 = flow.h(i);
    flow.h(i) = std::max(hdry, flow.p(i) * gi - geo.zb(i));
    if (flow.h(i) > 2.0f * hdry && h0 > 2.0f * hdry)
      for (int k = 1; k <= nsed; ++k) sed.Ctk(i, k) = sed.Ctk(i, k) * h0 / flow.h(i);
  }
}

}  // namespace zeb
