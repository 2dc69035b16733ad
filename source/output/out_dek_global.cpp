// Global DEK ASCII solution output: at the output times of the groups it
// writes (water level, current, eddy viscosity, sediment, morphology,
// salinity, temperature, waves, wind), one ".dat" file per field under the
// prefix card-file directory + "ASCII_Solutions/" + case name, listed in the
// super file that the output set-up started.
//
// Values go as the model holds them over the active cells (dummy cells too
// in debug mode): no wet/dry selection and no full-grid mapping.  Vectors go
// in local axes; the writer turns them to world axes.  Derived fields are
// formed in work arrays; the model state is left alone:
//   water level of a dummy cell   eta = p / g           [m]
//   water-level gradient          d(eta)/dx = dpx / g   [-]
//   depth                         -zb                   [m]
//   bed change                    zb - zb0              [m]
//   roller energy                 0.5 E_r               [J/m^2]
// The bed-composition, transport, fraction, detailed-wave and friction
// groups have no ASCII form, nor has the current speed.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "output/out_wave_fields.h"

namespace zeb {

namespace {

// One DEK solution step: the prefix, the point count and three work arrays.
struct DekStep {
  Model& m;
  std::string prefix;
  int n;
  Array<float> w1, w2, w3;
  explicit DekStep(Model& model) : m(model), prefix(dek_prefix(model)), n(dek_count(model)) {
    const int nd = std::max(m.geo.ncellsD, 1);
    w1.allocate(nd);
    w2.allocate(nd);
    w3.allocate(nd);
  }
  void scal(const char* name, const char* shortname, const Array<float>& a) {
    if (a.allocated()) WRITE_SCAL_DAT_FILE(m, prefix, name, shortname, dek_values(a, n));
  }
  void vec(const char* name, const char* shortname, const Array<float>& x, const Array<float>& y) {
    if (x.allocated() && y.allocated()) WRITE_VEC_DAT_FILE(m, prefix, name, shortname, dek_values(x, n), dek_values(y, n));
  }
};

void water_level_group(DekStep& s) {
  auto& m = s.m;
  const auto& out = m.out;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  // The model's level over the active cells; a dummy cell's from its pressure.
  for (int i = 1; i <= geo.ncells; ++i) s.w1(i) = flow.eta(i);
  for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) s.w1(i) = flow.p(i) * flow.gravinv;
  s.scal("Water_Elevation", "eta", s.w1);
  if (out.out_presres) s.scal("Pres_Norm_Res", "rsp", flow.rsp);
  if (out.out_pres) s.scal("Pressure", "p", flow.p);
  if (out.out_depth) s.scal("Total_Water_Depth", "h", flow.h);
  if (out.out_wsegrad && flow.dpx.allocated()) {
    for (int i = 1; i <= geo.ncellsD; ++i) {
      s.w2(i) = flow.dpx(i) * flow.gravinv;
      s.w3(i) = flow.dpy(i) * flow.gravinv;
    }
    s.scal("detax", "detax", s.w2);
    s.scal("detay", "detay", s.w3);
  }
  if (out.out_presgrad) {
    s.scal("dpx", "dpx", flow.dpx);
    s.scal("dpy", "dpy", flow.dpy);
  }
  if (out.out_prescor) s.scal("Pressure_Correction", "pp", flow.pp);
  if (out.out_prescorgrad) {
    s.scal("dppx", "dppx", flow.dppx);
    s.scal("dppy", "dppy", flow.dppy);
  }
}

void current_group(DekStep& s) {
  auto& m = s.m;
  const auto& out = m.out;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const bool massflux = flow.waveflux && flow.us.allocated();
  if (massflux) {
    for (int i = 1; i <= geo.ncellsD; ++i) {
      s.w1(i) = flow.u(i) - flow.us(i);
      s.w2(i) = flow.v(i) - flow.vs(i);
    }
    s.vec("Current_Velocity", "vel", s.w1, s.w2);
    if (out.out_totvel) s.vec("Total_Velocity", "totvel", flow.u, flow.v);
  } else {
    s.vec("Current_Velocity", "vel", flow.u, flow.v);
  }
  const bool grads = flow.dux.allocated() && flow.duy.allocated() && flow.dvx.allocated() && flow.dvy.allocated();
  if (out.out_velgrad && grads) {
    s.scal("dux", "dux", flow.dux);
    s.scal("duy", "duy", flow.duy);
    s.scal("dvx", "dvx", flow.dvx);
    s.scal("dvy", "dvy", flow.dvy);
  }
  if (out.out_velcurv && grads && m.der.gcoef_wet.nx.allocated()) {
    CURVXY(m, m.der.gcoef_wet, flow.dux, flow.duy, s.w1, s.w2);
    s.scal("d2udx2", "d2udx2", s.w1);
    s.scal("d2udy2", "d2udy2", s.w2);
    CURVXY(m, m.der.gcoef_wet, flow.dvx, flow.dvy, s.w1, s.w2);
    s.scal("d2vdx2", "d2vdx2", s.w1);
    s.scal("d2vdy2", "d2vdy2", s.w2);
  }
  if (out.out_streamcurv && grads) {
    for (int i = 1; i <= geo.ncellsD; ++i) s.w3(i) = 0.0f;
    for (int i = 1; i <= geo.ncells; ++i) {
      const float u = massflux ? flow.u(i) - flow.us(i) : flow.u(i);
      const float v = massflux ? flow.v(i) - flow.vs(i) : flow.v(i);
      s.w3(i) = STREAMWISE_CURVATURE(u, v, flow.uv(i), flow.dux(i), flow.duy(i), flow.dvx(i), flow.dvy(i));
    }
    s.scal("curv", "curv", s.w3);
  }
  if (out.out_velres) {
    s.scal("Vx_Norm_Res", "rsu", flow.rsu);
    s.scal("Vy_Norm_Res", "rsv", flow.rsv);
  }
}

void sediment_group(DekStep& s) {
  const auto& out = s.m.out;
  const auto& sed = s.m.sed;
  if (out.out_conc) s.scal("Concentration", "Ct", sed.Ct);
  if (sed.isedmodel != 3 && out.out_capac) s.scal("Capacity", "Ctstar", sed.Ctstar);
  s.vec("Total_Sediment_Transport", "Qt", sed.qtx, sed.qty);
  if (out.out_fracsusp) s.scal("Fraction_Suspended", "rs", sed.rs);
}

void morphology_group(DekStep& s) {
  const auto& geo = s.m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) s.w1(i) = -geo.zb(i);
  s.scal("Depth", "dep", s.w1);
  if (s.m.out.out_morph && geo.zb0.allocated()) {
    for (int i = 1; i <= geo.ncellsD; ++i) s.w2(i) = geo.zb(i) - geo.zb0(i);
    s.scal("Morphology_Change", "dzb", s.w2);
  }
}

void wave_group(DekStep& s) {
  const auto& out = s.m.out;
  const auto& wave = s.m.wave;
  s.scal("Wave_Height", "Hs", wave.Whgt);
  s.scal("Wave_Period", "Tp", wave.Wper);
  if (wave.Whgt.allocated() && wave.wunitx.allocated()) {
    for (int i = 1; i <= s.m.geo.ncellsD; ++i) {
      s.w1(i) = wave.Whgt(i) * wave.wunitx(i);
      s.w2(i) = wave.Whgt(i) * wave.wunity(i);
    }
    s.vec("Wave_Vector", "wav", s.w1, s.w2);
  }
  if (out.out_wavediss) s.scal("Wave_Dissipation", "wdiss", wave.wavediss);
  if (out.out_wavebrkindex) s.scal("Wave_Breaking", "wbrkind", wave.wavebrk);
  if (out.out_waverad) s.vec("Wave_Stress", "rad", wave.wavestrx, wave.wavestry);
  if (out.out_waveorbvel) s.scal("Wave_Bot_Orb_Vel", "wOrb", wave.Worb);
  if (out.out_wavelength) s.scal("Wave_Length", "wLen", wave.Wlen);
  if (out.out_wavevel) s.vec("Wave_Flux_Velocity", "wvel", s.m.flow.us, s.m.flow.vs);
  if (out.out_rolenergy && roller_energy_cells(s.m, s.w1)) s.scal("Roller_Energy", "rolenergy", s.w1);
  if (out.out_rolstress && roller_stress_cells(s.m, s.w1, s.w2)) s.vec("Roller_Stress", "rolstress", s.w1, s.w2);
  if (out.out_roldiss && roller_dissipation_cells(s.m, s.w1)) s.scal("Roller_Dissipation", "roldiss", s.w1);
}

void met_group(DekStep& s, bool& header) {
  auto& m = s.m;
  const auto& met = m.met;
  if (met.wind_field_on || met.wind_sta_on) {
    PRINT_OUTPUT_HEADER(m, header);
    if (met.wind_format != 7) s.vec("Wind_Velocity", "wind", met.windx, met.windy);
    if (m.out.out_windstress) s.vec("Wind_Stress", "wndstr", met.tauwindx, met.tauwindy);
  } else if (met.wind_curve_on) {
    PRINT_OUTPUT_HEADER(m, header);
  }
}

}  // namespace

void WRITE_OUTPUT_SUP(Model& m, bool& header) {
  DekStep s(m);
  out_each_due_time(m, kGrpWse, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    water_level_group(s);
  });
  out_each_due_time(m, kGrpVel, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    current_group(s);
  });
  out_each_due_time(m, kGrpEddy, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    s.scal("Eddy_Viscosity", "vis", m.flow.vis);
  });
  out_each_due_time(m, kGrpSed, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    sediment_group(s);
  });
  out_each_due_time(m, kGrpMorph, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    morphology_group(s);
  });
  out_each_due_time(m, kGrpSalt, [&] { s.scal("Salinity", "sal", m.sal.sal); });
  out_each_due_time(m, kGrpTemperature, [&] { s.scal("Temperature", "temp", m.heat.heat); });
  out_each_due_time(m, kGrpWave, [&] {
    PRINT_OUTPUT_HEADER(m, header);
    wave_group(s);
  });
  out_each_due_time(m, kGrpMet, [&] { met_group(s, header); });
}

}  // namespace zeb
