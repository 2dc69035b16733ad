// The wave group of the global KOVA solution output (wet cells only, -999 on
// dry cells), and the roller's fields on the flow cells:
//   Wave_Height, Wave_Period        Hs [m], Tp [s]
//   Wave_Height_Vec                 Hs (ex, ey)                       [m]
//   Wave_Dissipation, Wave_Breaking
//   Wave_Rad_Str, Wave_Rad_Str_Mag  forcing (Fx, Fy), |F|
//   Wave_Bot_Orb_Vel, Wave_Length   [m/s], [m]
//   Wave_Flux_Velocity, _Magnitude  wave mass-flux velocity (us, vs), |us|  [m/s]
//   Roller_Energy                   0.5 E_r on the flow cells
//   Roller_Stress                   roller stress from the wave grid
//   Roller_Dissipation              roller dissipation from the wave grid
#include "output/out_wave_fields.h"

#include <cmath>

#include "core/model.h"
#include "output/out_lib.h"
#include "steering/steering.h"

namespace zeb {

namespace {

bool to_flow_cells(const Model& m, const Array<float, 2>& field) {
  return field.allocated() && m.wavegrid.intpcell_wavfl.allocated() && m.wavegrid.intpcoef_wavfl.allocated();
}

}  // namespace

bool roller_energy_cells(const Model& m, Array<float>& w) {
  const auto& e = m.wave.rolener_fl;
  if (!e.allocated()) return false;
  for (int i = 1; i <= m.geo.ncellsD; ++i) w(i) = 0.5f * e(i);
  return true;
}

bool roller_stress_cells(Model& m, Array<float>& wx, Array<float>& wy) {
  const auto& rol = m.rol;
  if (!to_flow_cells(m, rol.rolstrx) || !rol.rolstry.allocated()) return false;
  INTERP_VEC_WAVFL(m, rol.rolstrx, rol.rolstry, wx, wy);
  return true;
}

bool roller_dissipation_cells(Model& m, Array<float>& w) {
  if (!to_flow_cells(m, m.rol.roldiss)) return false;
  INTERP_SCAL_WAVFL(m, m.rol.roldiss, w);
  return true;
}

void write_wave_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& wave = m.wave;
  const auto& flow = m.flow;
  const std::string& file = out.outgrp[kGrpWave].file;
  const int n = m.geo.ncellsD, na = m.geo.ncells;
  auto scal = [&](const char* name, const Array<float>& a, const char* units) {
    if (a.allocated()) WRITESCALH5(m, file, path, name, a, units, time, 0);
  };
  auto vec = [&](const char* name, const Array<float>& x, const Array<float>& y, const char* units) {
    if (x.allocated() && y.allocated()) WRITEVECH5(m, file, path, name, x, y, units, time, 0);
  };
  Array<float> w1(n), w2(n), w3(n);
  // The magnitude of a vector over the active cells; the dummy cells keep 0.
  auto magnitude = [&](const Array<float>& x, const Array<float>& y) {
    for (int i = 1; i <= na; ++i) w3(i) = std::sqrt(x(i) * x(i) + y(i) * y(i));
  };
  scal("Wave_Height", wave.Whgt, "m");
  scal("Wave_Period", wave.Wper, "s");
  if (wave.Whgt.allocated() && wave.wunitx.allocated() && wave.wunity.allocated()) {
    for (int i = 1; i <= n; ++i) {
      w1(i) = wave.Whgt(i) * wave.wunitx(i);
      w2(i) = wave.Whgt(i) * wave.wunity(i);
    }
    vec("Wave_Height_Vec", w1, w2, "m");
  }
  if (out.out_wavediss) scal("Wave_Dissipation", wave.wavediss, "none");
  if (out.out_wavebrkindex) scal("Wave_Breaking", wave.wavebrk, "none");
  if (out.out_waverad && wave.wavestrx.allocated() && wave.wavestry.allocated()) {
    vec("Wave_Rad_Str", wave.wavestrx, wave.wavestry, "none");
    magnitude(wave.wavestrx, wave.wavestry);
    scal("Wave_Rad_Str_Mag", w3, "none");
  }
  if (out.out_waveorbvel) scal("Wave_Bot_Orb_Vel", wave.Worb, "m/s");
  if (out.out_wavelength) scal("Wave_Length", wave.Wlen, "m");
  if (out.out_wavevel && flow.us.allocated() && flow.vs.allocated()) {
    vec("Wave_Flux_Velocity", flow.us, flow.vs, "m/s");
    if (out.out_wavevelmag) {
      w3 = 0.0f;
      magnitude(flow.us, flow.vs);
      scal("Wave_Flux_Velocity_Magnitude", w3, "m/s");
    }
  }
  if (out.out_rolenergy && roller_energy_cells(m, w1)) scal("Roller_Energy", w1, "");
  if (out.out_rolstress && roller_stress_cells(m, w1, w2)) vec("Roller_Stress", w1, w2, "m/s");
  if (out.out_roldiss && roller_dissipation_cells(m, w1)) scal("Roller_Dissipation", w1, "");
}

}  // namespace zeb
