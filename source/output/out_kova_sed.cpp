// The sediment group of the global KOVA solution output, wet cells only
// (-999 on dry cells):
//   Concentration      Ct = sum_k Ctk                       [kg/m^3]
//   Capacity           Ctstar = sum_k Ctkstar               [kg/m^3]
//   Concentration_kk, Capacity_kk   each class              [kg/m^3]
//   Total_Sediment_Transport (qtx, qty)                     [kg/m/s]
//   Fraction_Suspended rs                                   [-]
//   Conc_Res           rsct (debug mode)
//   alphat             adaptation coefficient               [-]
//   Wave_Sed_Trans_Onshore  w = sum_k Qws, Wave_Sed_Trans (wunitx w, wunity w)
#include "output/out_kova_sed.h"

#include "output/out_lib.h"

namespace zeb {

namespace {

std::string class_suffix(int k) { return std::string(k < 10 ? "_0" : "_") + std::to_string(k); }

}  // namespace

void write_sed_group(Model& m, const std::string& path, float time) {
  const auto& out = m.out;
  const auto& sed = m.sed;
  if (!sed.sedtrans || !sed.Ct.allocated()) return;
  const std::string& file = out.outgrp[kGrpSed].file;
  const int n = m.geo.ncellsD;
  const bool capacity = sed.isedmodel != 3;
  if (out.out_conc) WRITESCALH5(m, file, path, "Concentration", sed.Ct, "kg/m^3", time, 0);
  if (capacity && out.out_capac) WRITESCALH5(m, file, path, "Capacity", sed.Ctstar, "kg/m^3", time, 0);
  if (out.out_concfrac && sed.nsed > 0) {
    Array<float> w(n);
    for (int k = 1; k <= sed.nsed; ++k) {
      for (int i = 1; i <= n; ++i) w(i) = sed.Ctk(i, k);
      WRITESCALH5(m, file, path, "Concentration" + class_suffix(k), w, "kg/m^3", time, 0);
      if (!capacity) continue;
      for (int i = 1; i <= n; ++i) w(i) = sed.Ctkstar(i, k);
      WRITESCALH5(m, file, path, "Capacity" + class_suffix(k), w, "kg/m^3", time, 0);
    }
  }
  WRITEVECH5(m, file, path, "Total_Sediment_Transport", sed.qtx, sed.qty, "kg/m/s", time, 0);
  if (out.out_fracsusp) WRITESCALH5(m, file, path, "Fraction_Suspended", sed.rs, "none", time, 0);
  if (m.diag.debug_mode && sed.rsct.allocated()) WRITESCALH5(m, file, path, "Conc_Res", sed.rsct, "-", time, 0);
  if (out.out_adapttot && sed.alphat.allocated()) WRITESCALH5(m, file, path, "alphat", sed.alphat, "", time, 0);
  const auto& wave = m.wave;
  if (sed.wavesedtrans && sed.Qws.allocated() && wave.wunitx.allocated()) {
    Array<float> w(n), wx(n), wy(n);
    w = 0.0f;
    wx = 0.0f;
    wy = 0.0f;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      for (int k = 1; k <= sed.nsed; ++k) w(i) += sed.Qws(i, k);
      wx(i) = wave.wunitx(i) * w(i);
      wy(i) = wave.wunity(i) * w(i);
    }
    WRITESCALH5(m, file, path, "Wave_Sed_Trans_Onshore", w, "m^2/s", time, 0);
    WRITEVECH5(m, file, path, "Wave_Sed_Trans", wx, wy, "m^2/s", time, 0);
  }
}

}  // namespace zeb
