// The debug dump of a failing step: when the implicit flow step or the
// sediment step finds a failed solve or a divergent model, the whole state is
// written as one more step of the debug datasets, under simlabel + "_diag/"
// in the diagnostic KOVA file, and on meshes with DEK ASCII output on, as
// eleven ASCII datasets beside the solution files.  No time list applies:
// every call writes, at the current time timehrs.
//
// Derived fields are formed in work arrays; the model state is left alone:
//   water level   eta = iwet p/g + (1 - iwet)(-999)   [m]
//   depth         -zb                                 [m]
// The ASCII debug datasets have short names of their own, so that their
// steps never land in the solution files of the same prefix.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_init.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kWet = 0;  // values of wet cells only
constexpr int kAll = 1;  // values of every active cell

struct DebugKova {
  Model& m;
  std::string file, path;
  Array<float> w1, w2, w3, zero;
  explicit DebugKova(Model& model)
      : m(model), file(model.out.diagfile), path(std::string(rtrim(model.out.simlabel)) + "_diag/") {
    const int n = std::max(m.geo.ncellsD, 1);
    w1.allocate(n);
    w2.allocate(n);
    w3.allocate(n);
    zero.allocate(n);
    w1 = 0.0f;
    w2 = 0.0f;
    w3 = 0.0f;
    zero = 0.0f;
  }
  // A field the model has not allocated is written as zeros: the dump keeps its datasets.
  const Array<float>& or_zero(const Array<float>& a) const { return a.allocated() ? a : zero; }
  void scal(const char* name, const Array<float>& a, const char* units, int select) {
    WRITESCALH5(m, file, path, name, or_zero(a), units, m.com.timehrs, select);
  }
  void vec(const char* name, const Array<float>& x, const Array<float>& y, const char* units, int select) {
    WRITEVECH5(m, file, path, name, or_zero(x), or_zero(y), units, m.com.timehrs, select);
  }
};

void flow_datasets(DebugKova& d) {
  auto& m = d.m;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int n = geo.ncellsD;
  for (int i = 1; i <= n; ++i) d.w1(i) = -geo.zb(i);
  d.scal("Depth_Debug", d.w1, "m", kAll);
  for (int i = 1; i <= n; ++i) d.w1(i) = static_cast<float>(flow.iwet(i));
  d.scal("Wet_Debug", d.w1, "m", kAll);
  d.scal("Total_Depth_Debug", flow.h, "m", kAll);
  for (int i = 1; i <= n; ++i) {
    const float wet = static_cast<float>(flow.iwet(i));
    d.w1(i) = wet * flow.p(i) * flow.gravinv + (1.0f - wet) * (-999.0f);
  }
  d.scal("Water_Elevation_Debug", d.w1, "m", kWet);
  d.vec("Current_Velocity_Debug", flow.u, flow.v, "m/s", kWet);
  d.scal("dux_Debug", flow.dux, "m/s", kWet);
  d.scal("duy_Debug", flow.duy, "m/s", kWet);
  d.scal("dvx_Debug", flow.dvx, "m/s", kWet);
  d.scal("dvy_Debug", flow.dvy, "m/s", kWet);
  d.scal("Current_Magnitude_Debug", flow.uv, "m/s", kWet);
  d.scal("Eddy_Viscosity_Debug", flow.vis, "m^2/s", kWet);
  d.scal("Pressure_Debug", flow.p, "m^2/s^2", kAll);
  d.scal("dpx_Debug", flow.dpx, "m/s^2", kAll);
  d.scal("dpy_Debug", flow.dpy, "m/s^2", kAll);
  d.scal("Pressure_Correction_Debug", flow.pp, "m^2/s^2", kAll);
  d.scal("dppx_Debug", flow.dppx, "m/s^2", kAll);
  d.scal("dppy_Debug", flow.dppy, "m/s^2", kAll);
  d.scal("Vx_Norm_Res", flow.rsu, "none", kAll);
  d.scal("Vy_Norm_Res", flow.rsv, "none", kAll);
  d.scal("Pres_Norm_Res", flow.rsp, "none", kAll);
}

void sediment_datasets(DebugKova& d) {
  auto& m = d.m;
  const auto& sed = m.sed;
  const int n = m.geo.ncellsD;
  d.scal("Concentration_Debug", sed.Ct, "kg/m^3", kWet);
  if (sed.isedmodel != 3) d.scal("Capacity_Debug", sed.Ctstar, "kg/m^3", kWet);
  d.vec("Total_Sediment_Transport_Debug", sed.qtx, sed.qty, "m^2/s", kWet);
  d.scal("alphat_Debug", sed.alphat, "", kWet);
  if (sed.iadapttot > 4) {
    d.scal("vLsus_Debug", sed.vLsus, "", kWet);
    d.scal("vLtot_Debug", sed.vLtot, "", kWet);
  }
  // The first size class of the correction factors.
  for (int i = 1; i <= n; ++i) {
    d.w1(i) = sed.btk.allocated() ? sed.btk(i, 1) : 0.0f;
    d.w2(i) = sed.bsk.allocated() ? sed.bsk(i, 1) : 0.0f;
  }
  d.scal("Beta_t_Debug", d.w1, "", kWet);
  d.scal("Beta_s_Debug", d.w2, "", kWet);
  if (!sed.singlesize && sed.d50.allocated()) {
    for (int i = 1; i <= n; ++i) d.w1(i) = sed.d50(i) * 1000.0f;
    d.scal("D50", d.w1, "mm", kAll);
    // Beside the median, the two percentiles the first input bed layer was
    // described by: d16 and d84, or d35 and d90 for any other composition.
    for (int p : sed_median_pair(m)) {
      d.w2 = 0.0f;
      SEDPERCENTILE(m, p, d.w2);
      for (int i = 1; i <= n; ++i) d.w2(i) *= 1000.0f;
      d.scal(p == 16 ? "D16" : p == 84 ? "D84" : p == 35 ? "D35" : "D90", d.w2, "mm", kAll);
    }
  }
}

void wave_datasets(DebugKova& d) {
  auto& m = d.m;
  const auto& wave = m.wave;
  const auto& geo = m.geo;
  d.scal("Wave_Height_Debug", wave.Whgt, "m/s", kWet);
  d.scal("Wave_Period_Debug", wave.Wper, "s", kWet);
  d.w1 = 0.0f;
  d.w2 = 0.0f;
  if (wave.Whgt.allocated() && wave.wunitx.allocated()) {
    for (int i = 1; i <= geo.ncells; ++i) {
      d.w1(i) = wave.Whgt(i) * wave.wunitx(i);
      d.w2(i) = wave.Whgt(i) * wave.wunity(i);
    }
  }
  d.vec("Wave_Height_Vec", d.w1, d.w2, "m", kWet);
  d.vec("Wave_Rad_Stress_Debug", wave.wavestrx, wave.wavestry, "none", kWet);
  if (wave.wavestrx.allocated() && wave.wavestry.allocated()) {
    for (int i = 1; i <= geo.ncellsD; ++i)
      d.w3(i) = std::sqrt(wave.wavestrx(i) * wave.wavestrx(i) + wave.wavestry(i) * wave.wavestry(i));
  }
  d.scal("Wave_Rad_Str_Mag_Debug", d.w3, "none", kWet);
}

void wind_dataset(DebugKova& d) {
  const auto& met = d.m.met;
  if (met.wind_curve_on) {
    d.w1 = met.tauwindx0;
    d.w2 = met.tauwindy0;
    d.vec("Wind_Stress_Debug", d.w1, d.w2, "none", kWet);
  } else if (met.wind_field_on) {
    d.vec("Wind_Stress_Debug", met.tauwindx, met.tauwindy, "none", kWet);
  }
}

}  // namespace

void WRITE_DEBUG_KOVA(Model& m) {
  // No debug file is named before the output set-up names it (a step run
  // alone): there is nothing to write to.
  if (rtrim(m.out.diagfile).empty()) return;
  DebugKova d(m);
  flow_datasets(d);
  if (m.sed.sedtrans) sediment_datasets(d);
  if (m.run.waveon) wave_datasets(d);
  wind_dataset(d);
}

void WRITE_DEBUG_SUP(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const std::string prefix = dek_prefix(m);
  const int n = dek_count(m);
  Array<float> zero(std::max(geo.ncellsD, 1)), depth(std::max(geo.ncellsD, 1));
  zero = 0.0f;
  for (int i = 1; i <= geo.ncellsD; ++i) depth(i) = -geo.zb(i);
  auto v = [&](const Array<float>& a) { return dek_values(a.allocated() ? a : zero, n); };
  WRITE_SCAL_DAT_FILE(m, prefix, "Pressure_Debug", "pres", v(flow.p));
  WRITE_SCAL_DAT_FILE(m, prefix, "dpx_Debug", "dpx_debug", v(flow.dpx));
  WRITE_SCAL_DAT_FILE(m, prefix, "dpy_Debug", "dpy_debug", v(flow.dpy));
  WRITE_SCAL_DAT_FILE(m, prefix, "Pressure_Correction_Debug", "pp_debug", v(flow.pp));
  WRITE_SCAL_DAT_FILE(m, prefix, "Depth_Debug", "depth", v(depth));
  WRITE_SCAL_DAT_FILE(m, prefix, "Total_Depth_Debug", "totdep_debug", v(flow.h));
  WRITE_SCAL_DAT_FILE(m, prefix, "Eddy_Viscosity_Debug", "vis_debug", v(flow.vis));
  WRITE_VEC_DAT_FILE(m, prefix, "Current_Velocity_Debug", "vel_debug", v(flow.u), v(flow.v));
  WRITE_SCAL_DAT_FILE(m, prefix, "Vx_Norm_Res", "rsu_debug", v(flow.rsu));
  WRITE_SCAL_DAT_FILE(m, prefix, "Vy_Norm_Res", "rsv_debug", v(flow.rsv));
  WRITE_SCAL_DAT_FILE(m, prefix, "Pres_Norm_Res", "rsp_debug", v(flow.rsp));
}

void WRITE_DEBUG(Model& m) {
  WRITE_DEBUG_KOVA(m);
  if (m.geo.ncellpoly > 0 && m.out.write_sup) WRITE_DEBUG_SUP(m);
}

}  // namespace zeb
