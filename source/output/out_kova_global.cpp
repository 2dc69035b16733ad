// Global KOVA solution output: at the output times of each group, the
// group's solution fields into the group's KOVA file, each dataset under
// simlabel + "/" + its name, with times in hours, the run's reference time and
// the null value -999.
//
//   water level   eta = p / g                 [m]    (-999 on dry cells)
//   current speed |U| = sqrt(u^2 + v^2)       [m/s]
//   streamwise curvature (u^2 dv/dx - v^2 du/dy + u v (dv/dy - du/dx)) / |U|^3   [1/m]
//
// Datasets of the wet cells only hold -999 on dry cells; "Pressure" and the
// bed datasets hold every active cell.  Full-grid places without an active
// cell are -999 in every dataset.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void out_water_level(const Model& m, Array<float>& eta) {
  const auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  if (eta.size() != static_cast<std::size_t>(n)) eta.allocate(n);
  for (int i = 1; i <= n; ++i) eta(i) = flow.iwet(i) == 1 ? flow.p(i) * flow.gravinv : kOutNull;
}

void out_track_maxeta(Model& m) {
  auto& out = m.out;
  const auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  if (!out.maxeta.allocated()) out.maxeta.allocate(n);  // starts at 0
  for (int i = 1; i <= n; ++i)
    if (flow.iwet(i) == 1) out.maxeta(i) = std::max(out.maxeta(i), flow.p(i) * flow.gravinv);
}

namespace {

// The bed datasets: depth below the datum and the change since the start.
void write_bed(Model& m, const std::string& file, const std::string& path, float time) {
  const auto& geo = m.geo;
  const int n = geo.ncellsD;
  Array<float> w(n);
  for (int i = 1; i <= n; ++i) w(i) = -geo.zb(i);
  WRITESCALH5(m, file, path, "Depth", w, "m", time, 1);
  if (m.out.out_morph && geo.zb0.allocated()) {
    for (int i = 1; i <= n; ++i) w(i) = geo.zb(i) - geo.zb0(i);
    WRITESCALH5(m, file, path, "Morphology_Change", w, "m", time, 1);
  }
}

void write_water_level_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& flow = m.flow;
  const std::string& file = out.outgrp[kGrpWse].file;
  Array<float> eta;
  out_water_level(m, eta);
  WRITESCALH5(m, file, path, "Water_Elevation", eta, "m", time, 0);
  if (out.out_pres) WRITESCALH5(m, file, path, "Pressure", flow.p, "m^2/s^2", time, 1);
  if (out.out_depth) WRITESCALH5(m, file, path, "Total_Water_Depth", flow.h, "m", time, 0);
  if (!out.outgrp[kGrpMorph].active && m.dredge.dredging) {
    // The bed changes by dredging alone: its datasets go to the morphology file.
    Array<float> depth(m.geo.ncellsD);
    for (int i = 1; i <= m.geo.ncellsD; ++i) depth(i) = -m.geo.zb(i);
    WRITESCALH5(m, out.outgrp[kGrpMorph].file, path, "Depth", depth, "m", time, 1);
    if (m.geo.zb0.allocated()) {
      for (int i = 1; i <= m.geo.ncellsD; ++i) depth(i) = m.geo.zb(i) - m.geo.zb0(i);
      WRITESCALH5(m, out.outgrp[kGrpMorph].file, path, "Morphology_Change", depth, "m", time, 1);
    }
  }
}

void write_current_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  const std::string& file = out.outgrp[kGrpVel].file;
  Array<float> uv(n);
  for (int i = 1; i <= n; ++i) uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
  if (out.out_velmag) WRITESCALH5(m, file, path, "Current_Magnitude", uv, "m/s", time, 0);
  WRITEVECH5(m, file, path, "Current_Velocity", flow.u, flow.v, "m/s", time, 0);
  const bool grads = flow.dux.allocated() && flow.duy.allocated() && flow.dvx.allocated() && flow.dvy.allocated();
  if (out.out_velgrad && grads) {
    WRITESCALH5(m, file, path, "dux", flow.dux, "none", time, 0);
    WRITESCALH5(m, file, path, "duy", flow.duy, "none", time, 0);
    WRITESCALH5(m, file, path, "dvx", flow.dvx, "none", time, 0);
    WRITESCALH5(m, file, path, "dvy", flow.dvy, "none", time, 0);
  }
  if (out.out_velcurv && grads && m.der.gcoef_wet.nx.allocated()) {
    Array<float> cx(n), cy(n);
    CURVXY(m, m.der.gcoef_wet, flow.dux, flow.duy, cx, cy);
    WRITESCALH5(m, file, path, "d2udx2", cx, "1/m/s", time, 0);
    WRITESCALH5(m, file, path, "d2udy2", cy, "1/m/s", time, 0);
    CURVXY(m, m.der.gcoef_wet, flow.dvx, flow.dvy, cx, cy);
    WRITESCALH5(m, file, path, "d2vdx2", cx, "1/m/s", time, 0);
    WRITESCALH5(m, file, path, "d2vdy2", cy, "1/m/s", time, 0);
  }
  if (out.out_streamcurv && grads) {
    Array<float> w(n);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const float u = flow.u(i), v = flow.v(i);
      const float s = std::max(uv(i), 1.0e-6f);
      w(i) = (u * u * flow.dvx(i) - v * v * flow.duy(i) + u * v * (flow.dvy(i) - flow.dux(i))) / (s * s * s);
    }
    WRITESCALH5(m, file, path, "Streamwise_Curvature", w, "1/m", time, 0);
  }
}

}  // namespace

void WRITE_OUTPUT_KOVA(Model& m, bool& header) {
  auto& out = m.out;
  const std::string path = std::string(rtrim(out.simlabel)) + "/";
  if (CHECK_TIME_LIST(m, kGrpWse)) {
    PRINT_OUTPUT_HEADER(m, header);
    write_water_level_group(m, path, m.com.timehrs);
  }
  if (CHECK_TIME_LIST(m, kGrpVel)) {
    PRINT_OUTPUT_HEADER(m, header);
    write_current_group(m, path, m.com.timehrs);
  }
  if (CHECK_TIME_LIST(m, kGrpMorph)) {
    PRINT_OUTPUT_HEADER(m, header);
    write_bed(m, out.outgrp[kGrpMorph].file, path, m.com.timehrs);
  }
  // The eddy viscosity, sediment, salinity, temperature, wave, wind,
  // bed-composition and friction groups write the fields of their
  // subsystems, which do not exist yet: their time lists are still followed,
  // so that the announcement and the snapped clock are those of the full model.
  for (int k : {kGrpEddy, kGrpSed, kGrpSalt, kGrpTemperature, kGrpWave, kGrpMet, kGrpBedcomp, kGrpFric})
    CHECK_TIME_LIST(m, k);
}

void WRITE_OUTPUT(Model& m) {
  auto& out = m.out;
  bool header = false;
  if (out.out_maxwse) out_track_maxeta(m);
  if (out.write_kova) WRITE_OUTPUT_KOVA(m, header);
}

void write_max_water_level(Model& m) {
  auto& out = m.out;
  if (!out.write_kova) return;
  if (!out.maxeta.allocated()) out_track_maxeta(m);
  const std::string path = std::string(rtrim(out.simlabel)) + "/";
  WRITESCALH5(m, out.outgrp[kGrpWse].file, path, "Maximum Water_Elevation", out.maxeta, "m", m.com.timehrs, 1);
}

}  // namespace zeb
