// The dredge update cycle: the interval bookkeeping, the continuation test and
// triggers of every operation, the report rows and the hard-bottom follow-up.
//
// An operation is idle or dredging.  Idle -> dredging when its trigger fires
// (depth: a source cell shallower than trigger_depth, strict; volume:
// V_src >= trigger_volume; percent: 100 A_shallow / A_total >= trigger_percent;
// periods: start <= t < end).  Dredging -> idle when no source cell lies
// above its target depth (strict), outside the periods, or when a SPECIFIED
// CELL front has passed the last cell; a triggered operation keeps dredging
// until then, whatever its trigger says.
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "dredge/dredge_lib.h"
#include "dredge/dredge_op.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "sediment/sed_bndzb.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

DREDGE_OPERATIONS_TYPE& op_of(Model& m, int k) { return m.dredge.dredge_operations[static_cast<std::size_t>(k - 1)]; }

// Some source cell lies above the depth `depth(n)` (strictly shallower).
template <class Depth>
bool any_shallower(const Model& m, const DREDGE_OPERATIONS_TYPE& op, Depth depth) {
  for (int n = 1; n <= op.nsrc; ++n)
    if (m.geo.zb(op.src_cell(n)) > -depth(n)) return true;
  return false;
}

}  // namespace

float dredge_source_volume(const Model& m, const DREDGE_OPERATIONS_TYPE& op) {
  float v = 0.0f;
  for (int n = 1; n <= op.nsrc; ++n) {
    const int c = op.src_cell(n);
    const float e = op.src_depth(n) + m.geo.zb(c);
    if (e > 0.0f) v += e * dredge_cell_area(m, c);
  }
  return v;
}

void TRIGGER_IT(Model& m, int k) {
  auto& op = op_of(m, k);
  const float t = m.com.timehrs;
  switch (op.trigger_method) {
    case 1:
      if (any_shallower(m, op, [&](int) { return op.trigger_depth; })) op.active = true;
      break;
    case 2:
      if (dredge_source_volume(m, op) >= op.trigger_volume) op.active = true;
      break;
    case 3: {
      float total = 0.0f, shallow = 0.0f;
      for (int n = 1; n <= op.nsrc; ++n) {
        const int c = op.src_cell(n);
        const float a = dredge_cell_area(m, c);
        total += a;
        if (m.geo.zb(c) > -op.trigger_depth) shallow += a;
      }
      if (100.0f * shallow / (total + 1.0e-20f) >= op.trigger_percent) op.active = true;
      break;
    }
    case 4: {
      bool inside = false;
      for (int p = 1; p <= op.ntrigger_periods; ++p)
        if (op.trigger_start(p) <= t && t < op.trigger_end(p)) inside = true;
      op.active = inside;
      break;
    }
    default:
      console_line("Approach specified for triggering dredging is not recognized");
      console_line("Approach specified is: " + list_directed(op.trigger_method));
  }
}

void CANCEL_IT(Model& m, int k) {
  auto& op = op_of(m, k);
  const int n = op.ntrigger_periods;
  const float t = m.com.timehrs;
  if (n < 1) {
    op.active = false;
    return;
  }
  for (int p = 1; p <= n - 1; ++p)
    if (op.trigger_end(p) <= t && t < op.trigger_start(p + 1)) op.active = false;
  if (t >= op.trigger_end(n)) op.active = false;
}

std::string dredge_report_row(const Model& m, int k) {
  const auto& dr = m.dredge;
  const auto& op = dr.dredge_operations[static_cast<std::size_t>(k - 1)];
  std::string row = fmt_f(m.com.timehrs, 15, 4);
  auto field = [&](float v) { row += "," + fmt_e(v, 15, 7); };
  for (int c = 1; c <= 8; ++c) field(dr.dredge_csv_row(k, c));
  if (op.npa > 1)
    for (const auto& a : op.pa) {
      field(a.pa_placed);
      field(a.pa_tot_placed);
    }
  return row;
}

void WRITEDREDGETS(Model& m, int k) {
  auto& dr = m.dredge;
  std::FILE* f = static_cast<std::size_t>(k) <= dr.dredge_csv_file.size()
                     ? dr.dredge_csv_file[static_cast<std::size_t>(k - 1)].get()
                     : nullptr;
  if (f != nullptr) {
    const std::string row = dredge_report_row(m, k);
    std::fprintf(f, "%s\n", row.c_str());
    // Each row reaches the disk at once: a run stopped later keeps its report.
    if (std::fflush(f) != 0 || std::ferror(f) != 0)
      DIAG_PRINT_ERROR(m, "Could not write file: ", dredge_report_file(m, k));
  }
  for (int c = 1; c <= 10; ++c) dr.dredge_csv_row(k, c) = 0.0f;
  // The per-area volumes of this update belong to this row only.
  for (auto& a : op_of(m, k).pa) a.pa_placed = 0.0f;
}

void DREDGE_HARDBOTTOM(Model& m) {
  auto& sed = m.sed;
  const auto& zb = m.geo.zb;
  for (int i = 1; i <= sed.nhardbottom; ++i) {
    const int c = sed.idhardbottom(i);
    if (-zb(c) > sed.hardbottomdepth(i)) sed.hardbottomdepth(i) = -zb(c);
    // The elevation the sediment step limits erosion by follows as well.
    if (sed.hardzb.allocated() && zb(c) < sed.hardzb(c)) sed.hardzb(c) = zb(c);
  }
}

void dredge_update(Model& m) {
  auto& dr = m.dredge;
  const auto& zb = m.geo.zb;
  const int ncells = m.geo.ncells;
  // The bed change of the update is kept apart from the sediment step's: the
  // dredged material leaves the sediment budget by the dredge's own ledger.
  const bool keep = dr.dredge_dzb.allocated();
  if (keep)
    for (int i = 1; i <= ncells; ++i) dr.dredge_dzb(i) -= zb(i);
  for (int k = 1; k <= dr.ndredge_operations; ++k) {
    auto& op = op_of(m, k);
    // 1. Source volume.
    const float vsrc = dredge_source_volume(m, op);
    dr.dredge_csv_row(k, 7) = vsrc;
    dr.dredge_csv_row(k, 8) = vsrc;
    // 2. Continuation: some source cell still above its target depth.
    if (op.active) op.active = op.nsrc >= 1 && any_shallower(m, op, [&](int n) { return op.src_depth(n); });
    // 3. Trigger of an idle operation.
    if (!op.active) TRIGGER_IT(m, k);
    // 4. Removal and placement.
    if (op.active && op.trigger_method == 4) CANCEL_IT(m, k);
    if (op.active) {
      DREDGE_IT(m, k, dr.dredge_frac_work);
      PLACEMENT_ALLOCATION(m, k, dr.dredge_frac_work);
    }
    // 5. Totals.
    dr.dredge_csv_row(k, 4) = op.tot_dredged;
    dr.dredge_csv_row(k, 5) = op.tot_placed;
    dr.dredge_csv_row(k, 6) = op.tot_excess;
    // 6. Report.
    if (dr.dredge_diagnostics) WRITEDREDGETS(m, k);
    // 7. Hard bottom.
    if (m.sed.hardbottom) DREDGE_HARDBOTTOM(m);
  }
  if (keep)
    for (int i = 1; i <= ncells; ++i) dr.dredge_dzb(i) += zb(i);
}

void dredge_bed_refresh(Model& m) {
  auto& geo = m.geo;
  BNDZB(m);
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, geo.zb, geo.dzbx, geo.dzby);
  INTERP_SCAL_CELL2FACE(m, geo.zb, 0, geo.zbk, &geo.dzbx, &geo.dzby);
}

void DREDGE_EVAL(Model& m) {
  auto& dr = m.dredge;
  dr.dredge_elapsed += m.com.dt;
  if (dr.dredge_elapsed < dr.dredge_interval) return;
  dredge_update(m);
  dr.dredge_elapsed = 0.0f;
  // The flow reads the bed at the faces: the next step carries its
  // discharge through the dredged and filled depths.
  dredge_bed_refresh(m);
}

void DREDGE_OP(Model& m) { dredge_update(m); }

}  // namespace zeb
