// The temperature instance of the scalar-transport design: set-up, boundary
// drivers and terms, and the implicit step with the surface heat exchange
// (salinity/scalar_transport.h, heat_exchange.cpp).
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "salinity/scalar_initial.h"
#include "salinity/scalar_transport.h"
#include "temperature/heat_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

// Width 0 lets each temperature take only the columns it needs, with three decimals, while the
// indices of the extremes in brackets are padded to six.
std::string HeatTraits::stat_line(const scalar::StepStat& st) {
  return "   Avg Temp=" + fmt_f(st.mean, 0, 3) + ", Max Temp(" + fmt_i(st.imax, 6) + ")=" + fmt_f(st.vmax, 0, 3) +
         ", Min Temp(" + fmt_i(st.imin, 6) + ")=" + fmt_f(st.vmin, 0, 3);
}

void HeatTraits::after_eval(Model& m) { HEATDATAINTERPOL(m); }

void HeatTraits::source_hook(Model& m) { HEATFLUXSRC(m); }

// Like the other one-line wrappers here, it only binds a shared scalar template to HeatTraits,
// which picks the temperature arrays, settings and texts. The numerics are therefore changed in
// the templates, not here.
void HEAT_BC_INIT(Model& m) { scalar::bc_init<HeatTraits>(m); }

void HEAT_BND_CHK(Model& m, const std::string& file, const std::string& path, int ncell, const Array<int>& cellids,
                  const Array<int>& faceids, int& count) {
  scalar::bnd_chk<HeatTraits>(m, file, path, ncell, cellids, faceids, count);
}

void BNDHEATEVAL(Model& m) { scalar::bnd_eval<HeatTraits>(m); }

void BOUND_HEAT(Model& m) { scalar::bound<HeatTraits>(m); }

void BOUNDINIT_HEAT(Model& m) { scalar::boundinit<HeatTraits>(m); }

// coef is handed through untouched, so the caller chooses the coefficient function.
void COEFFSOURCESINK_HEAT(Model& m, float (*coef)(float, float)) {
  scalar::coeff_source_sink<HeatTraits>(m, coef);
}

void COEFFINITHEAT(Model& m) { scalar::coeffinit<HeatTraits>(m); }

void HEAT_STEP_STAT(Model& m) { scalar::step_stat<HeatTraits>(m); }

void HEAT_LAPLACE(Model& m) { scalar::laplace<HeatTraits>(m); }

void heat_start_values(Model& m) { scalar::start_values<HeatTraits>(m); }

// Sets up the shared transport state first, then reads the surface heat series, and last settles
// which wind the heat exchange may use.
void HEAT_INIT(Model& m) {
  scalar::init<HeatTraits>(m);
  READ_HEAT_SOLAR_KOVA(m);
  const auto& met = m.met;
  // Wind format 7 holds stresses, from which no speed is taken. The flag needs an active wind
  // field as well, and is assigned either way, so a repeated set-up also clears it.
  m.heat.heat_wind_calm = met.wind_field_on && met.wind_format == 7;
  if (m.heat.heat_wind_calm) {
    DIAG_PRINT_WARNING(m, "The surface heat exchange takes calm air (wind 0 m/s)",
                       "  The wind file gives wind stresses, not wind speeds.");
  }
}

void HEAT_IMP(Model& m) { scalar::imp<HeatTraits>(m); }

}  // namespace zeb
