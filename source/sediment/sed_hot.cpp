// The sediment side of a continued run.
//
// The hot-start file keeps concentrations, bed, bed layers and the total-load
// correction factors.  A file without the factors: the first step's factor
// becomes the previous levels' too, so the stored load h C/b is not rescaled
// by the set-up's constant factor.  An equilibrium start (no concentrations in the file)
// evaluates the friction of the restored flow before the capacity, which
// reads the bed shear stress.
#include <cmath>

#include "core/model.h"
#include "main/subsystems.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_step.h"

namespace zeb {

bool sed_first_step_after_hot_start(const Model& m) {
  if (m.hot.coldstart) return false;
  const double start = (m.com.timesec - m.com.dtime) / 3600.0;
  return std::fabs(start - static_cast<double>(m.hot.hotbegintime)) < 1.0e-6;
}

void sed_hot_start_btk(Model& m) {
  auto& sed = m.sed;
  if (m.hot.hotbtkread || !sed_first_step_after_hot_start(m)) return;
  const int n = sed.btk.allocated() ? sed.btk.size(1) : 0;
  for (int k = 1; k <= sed.nsed; ++k)
    for (int i = 1; i <= n; ++i) {
      if (sed.btk1.allocated()) sed.btk1(i, k) = sed.btk(i, k);
      if (sed.btk2.allocated()) sed.btk2(i, k) = sed.btk(i, k);
    }
}

void sed_hot_equilibrium(Model& m) {
  auto& sed = m.sed;
  FRIC_EVAL(m);
  sed_hiding(m);
  sed_capacity(m);
  const int n = m.geo.ncellsD;
  for (int k = 1; k <= sed.nsed; ++k)
    for (int i = 1; i <= n; ++i) {
      sed.Ctkstar(i, k) = sed.CtstarP(i, k) * sed.pbk(i, k, 1);
      sed.Ctk(i, k) = sed.Ctkstar(i, k);
      sed.Ctk1(i, k) = sed.Ctk(i, k);
    }
}

}  // namespace zeb
