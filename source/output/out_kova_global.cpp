// Global KOVA solution output: at the output times of each group, the
// group's solution fields into the group's KOVA file, each dataset under
// simlabel + "/" + its name, with times in hours, the run's reference time and
// the null value -999.
//
//   water level   eta = p / g                 [m]    (flow.eta, -999 on dry cells)
//   current speed |U| = sqrt(u^2 + v^2)       [m/s]  (flow.uv)
//   water-level gradient (implicit scheme) d(eta)/dx = dpx / g
//   volume error  100 r / (A h)  [%], r the cell's volume residual
//   streamwise curvature (u^2 dv/dx - v^2 du/dy + u v (dv/dy - du/dx)) / |U|^3   [1/m]
//   percentile diameter  D_p of the mixing layer's size distribution     [mm]
//   normalised roughness z0 / h, total roughness height 30 z0 (Nikuradse) [-], [m]
//
// Datasets of the wet cells only hold -999 on dry cells; "Pressure" and the
// bed datasets hold every active cell.  Full-grid places without an active
// cell are -999 in every dataset.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "friction/fric_lib.h"
#include "main/subsystems.h"
#include "output/out_kova_sed.h"
#include "output/out_lib.h"
#include "output/out_wave_fields.h"
#include "sediment/sed_bed.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The bed datasets: depth below the datum and the change since the start.
void write_bed(Model& m, const std::string& file, const std::string& path, float time, bool change) {
  const auto& geo = m.geo;
  const int n = geo.ncellsD;
  Array<float> w(n);
  for (int i = 1; i <= n; ++i) w(i) = -geo.zb(i);
  WRITESCALH5(m, file, path, "Depth", w, "m", time, 1);
  if (change && geo.zb0.allocated()) {
    for (int i = 1; i <= n; ++i) w(i) = geo.zb(i) - geo.zb0(i);
    WRITESCALH5(m, file, path, "Morphology_Change", w, "m", time, 1);
  }
}

void write_water_level_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  const std::string& file = out.outgrp[kGrpWse].file;
  WRITESCALH5(m, file, path, "Water_Elevation", flow.eta, "m", time, 0);
  if (out.out_presres && flow.rsp.allocated()) WRITESCALH5(m, file, path, "Pres_Norm_Res", flow.rsp, "none", time, 0);
  if (out.out_pres) WRITESCALH5(m, file, path, "Pressure", flow.p, "m^2/s^2", time, 1);
  if (out.out_depth) WRITESCALH5(m, file, path, "Total_Water_Depth", flow.h, "m", time, 0);
  if (out.out_wsegrad) {
    if (m.com.nfsch == 0) {
      Array<float> gx(n), gy(n);
      for (int i = 1; i <= n; ++i) {
        gx(i) = flow.dpx(i) * flow.gravinv;
        gy(i) = flow.dpy(i) * flow.gravinv;
      }
      WRITESCALH5(m, file, path, "detax", gx, "none", time, 0);
      WRITESCALH5(m, file, path, "detay", gy, "none", time, 0);
    } else if (flow.detax.allocated()) {
      WRITESCALH5(m, file, path, "detax", flow.detax, "none", time, 0);
      WRITESCALH5(m, file, path, "detay", flow.detay, "none", time, 0);
    }
  }
  if (out.out_presgrad) {
    WRITESCALH5(m, file, path, "dpx", flow.dpx, "none", time, 1);
    WRITESCALH5(m, file, path, "dpy", flow.dpy, "none", time, 1);
  }
  if (out.out_prescor && flow.pp.allocated()) WRITESCALH5(m, file, path, "Pressure_Correction", flow.pp, "m^2/s^2", time, 1);
  if (out.out_prescorgrad && flow.dppx.allocated()) {
    WRITESCALH5(m, file, path, "dppx", flow.dppx, "m/s^2", time, 1);
    WRITESCALH5(m, file, path, "dppy", flow.dppy, "m/s^2", time, 1);
  }
  if (out.out_volres) {
    // The volume the step left unexplained, in per cent of the water the
    // cell holds; dummy cells are not written.
    Array<float> res(n), w(n);
    res = 0.0f;
    w = 0.0f;
    FLOW_VOLRES(m, res);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const float vol = m.geo.areap(i) * flow.h(i);
      w(i) = vol > 0.0f ? 100.0f * res(i) / vol : 0.0f;
    }
    WRITESCALH5(m, file, path, "Vol_Per_Err", w, "", time, 0);
  }
  if (!out.outgrp[kGrpMorph].active && m.dredge.dredging) {
    // The bed changes by dredging alone: its datasets go to the morphology file.
    write_bed(m, out.outgrp[kGrpMorph].file, path, time, true);
  }
}

void write_current_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  const std::string& file = out.outgrp[kGrpVel].file;
  const Array<float>& uv = flow.uv;
  if (out.out_velmag) WRITESCALH5(m, file, path, "Current_Magnitude", uv, "m/s", time, 0);
  // With the wave mass flux in u and v, the current is what is left without it.
  Array<float> cu, cv;
  const bool massflux = flow.waveflux && flow.us.allocated();
  if (massflux) {
    cu.allocate(n);
    cv.allocate(n);
    for (int i = 1; i <= n; ++i) {
      cu(i) = flow.u(i) - flow.us(i);
      cv(i) = flow.v(i) - flow.vs(i);
    }
    WRITEVECH5(m, file, path, "Current_Velocity", cu, cv, "m/s", time, 0);
    if (out.out_totvel) {
      WRITEVECH5(m, file, path, "Total_Flux_Velocity", flow.u, flow.v, "m/s", time, 0);
      if (out.out_totvelmag) {
        Array<float> w(n);
        for (int i = 1; i <= m.geo.ncells; ++i) w(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
        WRITESCALH5(m, file, path, "Total_Flux_Velocity_Magnitude", w, "m/s", time, 0);
      }
    }
  } else {
    WRITEVECH5(m, file, path, "Current_Velocity", flow.u, flow.v, "m/s", time, 0);
  }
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
      const float u = massflux ? cu(i) : flow.u(i), v = massflux ? cv(i) : flow.v(i);
      const float s = std::max(uv(i), 1.0e-6f);
      w(i) = (u * u * flow.dvx(i) - v * v * flow.duy(i) + u * v * (flow.dvy(i) - flow.dux(i))) / (s * s * s);
    }
    WRITESCALH5(m, file, path, "Streamwise_Curvature", w, "1/m", time, 0);
  }
  if (out.out_velres && flow.rsu.allocated()) {
    WRITESCALH5(m, file, path, "Vx_Norm_Res", flow.rsu, "none", time, 0);
    WRITESCALH5(m, file, path, "Vy_Norm_Res", flow.rsv, "none", time, 0);
  }
}

// Wind and air pressure.  The stress datasets hold the stress itself,
// rho_w times the kinematic stress the model keeps [N/m^2].
void write_met_group(Model& m, const std::string& path, float time, bool& header) {
  const auto& out = m.out;
  const auto& met = m.met;
  const auto& geo = m.geo;
  const int n = geo.ncellsD;
  const std::string& file = out.outgrp[kGrpMet].file;
  if ((met.wind_field_on || met.wind_sta_on) && met.windx.allocated()) {
    PRINT_OUTPUT_HEADER(m, header);
    if (met.wind_format != 7) {
      WRITEVECH5(m, file, path, "Wind_Velocity", met.windx, met.windy, "m/s", time, 1);
      if (out.out_windmag) {
        Array<float> w(n);
        for (int i = 1; i <= geo.ncells; ++i) w(i) = std::sqrt(met.windx(i) * met.windx(i) + met.windy(i) * met.windy(i));
        WRITESCALH5(m, file, path, "Wind_Magnitude", w, "m/s", time, 1);
      }
    }
    if (met.tauwindx.allocated() && (out.out_windstress || out.out_windstressmag)) {
      const float rhow = m.flow.rhow;
      Array<float> tx(n), ty(n);
      for (int i = 1; i <= n; ++i) {
        tx(i) = rhow * met.tauwindx(i);
        ty(i) = rhow * met.tauwindy(i);
      }
      if (out.out_windstress) WRITEVECH5(m, file, path, "Wind_Stress", tx, ty, "N/m^2", time, 1);
      if (out.out_windstressmag) {
        Array<float> w(n);
        for (int i = 1; i <= geo.ncells; ++i) w(i) = std::sqrt(tx(i) * tx(i) + ty(i) * ty(i));
        WRITESCALH5(m, file, path, "Wind_Stress_Magnitude", w, "N/m^2", time, 1);
      }
    }
  } else if (met.wind_curve_on) {
    PRINT_OUTPUT_HEADER(m, header);
    Array<float> wx(n), wy(n), w(n);
    wx.fill(met.windx0);
    wy.fill(met.windy0);
    w.fill(std::sqrt(met.windx0 * met.windx0 + met.windy0 * met.windy0));
    WRITEVECH5(m, file, path, "Wind_Velocity", wx, wy, "m/s", time, 1);
    WRITESCALH5(m, file, path, "Wind_Magnitude", w, "m/s", time, 1);
  }
  if (out.out_atmpres && met.pressatm.allocated()) WRITESCALH5(m, file, path, "Atm_Pressure", met.pressatm, "Pa", time, 1);
  if (out.out_atmpresgrad && met.pressatmdx.allocated()) {
    WRITESCALH5(m, file, path, "Atm_Pressure_GradX", met.pressatmdx, "Pa/m", time, 1);
    WRITESCALH5(m, file, path, "Atm_Pressure_GradY", met.pressatmdy, "Pa/m", time, 1);
  }
}

// "D 5", "D10", ... "D95": the letter and the percentile in two columns.
std::string percentile_name(int p) { return std::string(p < 10 ? "D " : "D") + std::to_string(p); }

// Group 10: the bed composition of a graded bed: D50 of the mixing layer
// [mm], the other percentiles in use (D90 first), then for each layer its
// thickness and class fractions.
void write_bedcomp_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& sed = m.sed;
  if (!sed.sedtrans || !sed.d50.allocated()) return;
  const std::string& file = out.outgrp[kGrpBedcomp].file;
  const int n = m.geo.ncellsD;
  Array<float> w(n);
  for (int i = 1; i <= n; ++i) w(i) = sed.d50(i) * 1000.0f;
  WRITESCALH5(m, file, path, "D50", w, "mm", time, 1);
  // The percentiles of the mixing layer need its fractions and class limits.
  const bool graded = !sed.singlesize && sed.pbk.allocated() && sed.logdiamlim.allocated();
  auto in_use = [&](int p) { return graded && sed.perflag[static_cast<std::size_t>(sed.iperpos[p] - 1)]; };
  if (in_use(90) && sed.d90.allocated()) {
    for (int i = 1; i <= n; ++i) w(i) = sed.d90(i) * 1000.0f;
    WRITESCALH5(m, file, path, "D90", w, "mm", time, 1);
  }
  for (int p : SED_DEF::iper) {
    if (p == 50 || p == 90 || !in_use(p)) continue;
    w.fill(0.0f);
    SEDPERCENTILE(m, p, w);
    for (int i = 1; i <= n; ++i) w(i) *= 1000.0f;
    WRITESCALH5(m, file, path, percentile_name(p), w, "mm", time, 1);
  }
  if (!(out.out_thickness || out.out_bedfrac) || !sed.db.allocated() || !sed.pbk.allocated()) return;
  for (int l = 1; l <= sed.nlay; ++l) {
    const std::string layer = " (" + std::to_string(l) + ")";
    if (out.out_thickness) {
      for (int i = 1; i <= n; ++i) w(i) = sed.db(i, l);
      WRITESCALH5(m, file, path, "Thickness" + layer, w, "m", time, 1);
    }
    if (out.out_bedfrac)
      for (int k = 1; k <= sed.nsed; ++k) {
        for (int i = 1; i <= n; ++i) w(i) = sed.pbk(i, k, l);
        const std::string cls = (k < 10 ? "_0" : "_") + std::to_string(k);
        WRITESCALH5(m, file, path, "Fraction" + cls + layer, w, "none", time, 1);
      }
  }
}

// Group 13: bed friction and roughness of the wet cells.  Without waves the
// apparent roughness is the bed's own: z/h = exp(-1 - kappa / sqrt(cd)).
// The bedform heights exist with the dynamic roughness method only.
void write_friction_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& fric = m.fric;
  const auto& flow = m.flow;
  if (!fric.taub.allocated() || !flow.h.allocated()) return;
  const std::string& file = out.outgrp[kGrpFric].file;
  const int n = m.geo.ncellsD, nc = m.geo.ncells;
  Array<float> w(n);
  w.fill(0.0f);
  if (out.out_meanbedshear) WRITESCALH5(m, file, path, "Bed_Shear_Stress_Mean", fric.taub, "Pa", time, 0);
  if (out.out_normapprough) {
    for (int i = 1; i <= nc; ++i) w(i) = FRIC_NORMAPPROUGH(fric.uelwc(i), flow.uv(i), fric.cfrict(i));
    WRITESCALH5(m, file, path, "Norm_App_Rough", w, "-", time, 0);
  }
  if (out.out_normrough) {
    for (int i = 1; i <= nc; ++i) w(i) = flow.h(i) > 0.0f ? fric.rough(i) / flow.h(i) : 0.0f;
    WRITESCALH5(m, file, path, "Norm_Rough", w, "-", time, 0);
  }
  if (out.out_roughtot) {
    for (int i = 1; i <= nc; ++i) w(i) = 30.0f * fric.rough(i);
    WRITESCALH5(m, file, path, "Roughness_Height_Total", w, "-", time, 0);
  }
  const struct {
    bool on;
    const char* name;
    const Array<float>& a;
  } heights[] = {{out.out_roughripple, "Roughness_Height_Ripple", fric.rhripple},
                 {out.out_roughmegaripple, "Roughness_Height_Megaripple", fric.rhmegarip},
                 {out.out_roughdune, "Roughness_Height_Dune", fric.rhdune},
                 {out.out_roughgrain, "Roughness_Height_Grain", fric.rhgrain},
                 {out.out_roughtrans, "Roughness_Height_Transport_Current", fric.rhtrans}};
  for (const auto& r : heights)
    if (r.on && r.a.allocated()) WRITESCALH5(m, file, path, r.name, r.a, "-", time, 0);
  if (out.out_manning) WRITESCALH5(m, file, path, "Mannings_Coefficient", fric.coefman, "-", time, 0);
}

}  // namespace

void WRITE_OUTPUT_KOVA(Model& m, bool& header) {
  auto& out = m.out;
  const std::string path = std::string(rtrim(out.simlabel)) + "/";
  out_each_due_time(m, kGrpWse, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    write_water_level_group(m, path, m.com.timehrs);
  });
  out_each_due_time(m, kGrpVel, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    write_current_group(m, path, m.com.timehrs);
  });
  out_each_due_time(m, kGrpEddy, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    WRITESCALH5(m, out.outgrp[kGrpEddy].file, path, "Eddy_Viscosity", m.flow.vis, "m^2/s", m.com.timehrs, 0);
  });
  if (m.sed.sedtrans) {
    out_each_due_time(m, kGrpSed, [&] {
      PRINT_OUTPUT_HEADER(m, header);
      write_sed_group(m, path, m.com.timehrs);
    });
  }
  out_each_due_time(m, kGrpMorph, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    write_bed(m, out.outgrp[kGrpMorph].file, path, m.com.timehrs, out.out_morph);
  });
  out_each_due_time(m, kGrpSalt, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    WRITESCALH5(m, out.outgrp[kGrpSalt].file, path, "Salinity", m.sal.sal, "ppt", m.com.timehrs, 0);
  });
  out_each_due_time(m, kGrpTemperature, [&] {
    WRITESCALH5(m, out.outgrp[kGrpTemperature].file, path, "Temperature", m.heat.heat, "c", m.com.timehrs, 0);
  });
  out_each_due_time(m, kGrpWave, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    write_wave_group(m, path, m.com.timehrs);
  });
  out_each_due_time(m, kGrpMet, [&] { write_met_group(m, path, m.com.timehrs, header); });
  out_each_due_time(m, kGrpBedcomp, [&] { write_bedcomp_group(m, path, m.com.timehrs); });
  out_each_due_time(m, kGrpFric, [&] { write_friction_group(m, path, m.com.timehrs); });
}

}  // namespace zeb
