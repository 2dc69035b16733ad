// Set-up of the explicit transport records, once before the first step: the
// salinity and sediment records with each cell's water volume and zero flux
// sums, the arrays of the legacy sediment formulations, the coefficient array
// of the shared sediment routines, and the cohesive flux-boundary tables.
// On telescoping grids the face-flux sums of the x and y faces as well.
#include <algorithm>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_sed_load.h"
#include "explicit/exp_sed_step.h"
#include "explicit/exp_transport.h"

namespace zeb {

namespace {

// Makes a record array of ncellsD records unwritten, then lets the team
// write every record, active cells by the split of the step's cell loops, so
// that each page lies with the thread that works on it.
template <class Rec, class Fill>
void first_fill(Model& m, Array<Rec>& a, Fill&& fill) {
  const int nc = m.geo.ncells;
  const int nd = std::max(m.geo.ncellsD, 0);
  if (!a.allocated() || static_cast<int>(a.size()) != nd) a.allocate(for_overwrite, nd);
  if (nd == 0) return;
  Rec* r = a.data() - 1;
#pragma omp parallel if (nc > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, nc);
    for (int i = lo; i <= hi; ++i) fill(r[i], i);
  }
  for (int i = nc + 1; i <= nd; ++i) fill(r[i], i);
}

void sediment_records(Model& m) {
  const ExpVolume vol(m);
  const float* eta = m.flow.eta.data() - 1;
  first_fill(m, m.exp.tr.sedrec, [&](SEDREC_TYPE& r, int i) {
    r = SEDREC_TYPE{};
    r.sed_vol = vol(i, eta[i]);
  });
}

// Face-flux sums of one direction, faces 0..n (face 0 stays 0), first
// filled by the team as the face loops split them.
void face_sums(Array<float>& a, int n) {
  a.allocate(for_overwrite, Bounds(0, n));
  float* p = a.data();
  p[0] = 0.0f;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int f = 1; f <= n; ++f) p[f] = 0.0f;
}

}  // namespace

void INITIALIZE_TRANSPORT_TEL(Model& m) {
  auto& t = m.exp.tel;
  INITIALIZE_TRANSPORT(m);
  if (m.sal.saltrans) {
    face_sums(t.salqx_tel, t.nfacex_tel);
    face_sums(t.salqy_tel, t.nfacey_tel);
  }
  if (m.sed.sedtrans) {
    face_sums(t.sedqx_tel, t.nfacex_tel);
    face_sums(t.sedqy_tel, t.nfacey_tel);
  }
}

void INITIALIZE_TRANSPORT(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  auto& sed = m.sed;
  const int nd = std::max(m.geo.ncellsD, 0);

  // 1. Salinity records.
  if (m.sal.saltrans) {
    const ExpVolume vol(m);
    const float* eta = m.flow.eta.data() - 1;
    first_fill(m, tr.salrec, [&](SALREC_TYPE& r, int i) {
      r.sal_diff = 0.0f;
      r.sal_vol = static_cast<double>(vol(i, eta[i]));
      r.sal_qx_sum = 0.0;
      r.sal_qy_sum = 0.0;
    });
    g.saltimer_exp = 0.0f;
  }

  // 2. Sediment records and the shared routines' coefficient array.
  if (sed.sedtrans) {
    sediment_records(m);
    if (!m.flow.acoef.allocated()) m.flow.acoef.allocate(for_overwrite, m.geo.nmaxfaces, nd);
  }
  if (sed.sedtrans || g.isedform == 3) exp_sed_shares(m);
  g.sedtimer_exp = 0.0f;

  // 3. Arrays of the legacy formulations (Watanabe, Lund-DRUX, A-D).
  if (g.sed_legacy) {
    tr.qsx_exp.allocate(nd);
    tr.qsy_exp.allocate(nd);
    tr.dzb_exp.allocate(nd);
    g.sedtimer_exp = 0.0f;
    g.morphtimer_exp = 0.0f;
    if (g.isedform == 3) {
      sediment_records(m);
      if (!sed.Ct.allocated()) sed.Ct.allocate(nd);
    }
    if (!sed.qty.allocated()) sed.qty.allocate(nd);
    if (!sed.qtx.allocated()) sed.qtx.allocate(nd);
    if (g.isedform == 3 && !sed.rs.allocated()) sed.rs.allocate(nd);
  }

  // 4. A cohesive boundary file without flux strings has nothing to feed.
  if (m.bnd.nbnd_q == 0) tr.cohes_flowbc = false;

  // 5. The cohesive flux-boundary tables.
  if (tr.cohes_flowbc) exp_read_cohesive_bc(m);

  // The stability figures of the sediment interval.
  exp_sed_stability_report(m);
}

}  // namespace zeb
