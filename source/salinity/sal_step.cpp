// The salinity instance of the scalar-transport design: set-up, boundary
// drivers and terms, and the implicit step (scalar_transport.h).
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "salinity/sal_lib.h"
#include "salinity/scalar_initial.h"
#include "salinity/scalar_transport.h"

namespace zeb {

// Binds the shared scalar templates to SalTraits, so that each routine here is a named entry to
// one of them. SAL_INIT must run before SAL_IMP, since it builds the drivers, allocates the fields
// and stores the start values of the boundary ramp. SAL_IMP then updates the boundary values,
// assembles, applies the boundary terms, iterates and ends with the statistics line formatted by
// stat_line.
std::string SalTraits::stat_line(const scalar::StepStat& st) {
  return "   salavg=" + fmt_f(st.mean, 6, 3) + ", salmax(" + fmt_i(st.imax, 6) + ")=" + fmt_f(st.vmax, 6, 3) +
         ", salmin(" + fmt_i(st.imin, 6) + ")=" + fmt_f(st.vmin, 6, 3);
}

// Runs last in the boundary terms, when the driver faces are already folded into source and
// diagonal and their coefficients are zero.
void SalTraits::structure_hook(Model& m) { STRUCT_SAL(m); }

void SAL_BC_INIT(Model& m) { scalar::bc_init<SalTraits>(m); }

void SAL_BND_CHK(Model& m, const std::string& file, const std::string& path, int ncell, const Array<int>& cellids,
                 const Array<int>& faceids, int& count) {
  scalar::bnd_chk<SalTraits>(m, file, path, ncell, cellids, faceids, count);
}

void BNDSALEVAL(Model& m) { scalar::bnd_eval<SalTraits>(m); }

void BOUND_SAL(Model& m) { scalar::bound<SalTraits>(m); }

void COEFFSOURCESINK_SAL(Model& m, float (*coef)(float, float)) {
  scalar::coeff_source_sink<SalTraits>(m, coef);
}

void COEFFINITSAL(Model& m) { scalar::coeffinit<SalTraits>(m); }

void BOUNDINIT_SAL(Model& m) { scalar::boundinit<SalTraits>(m); }

void SAL_LAPLACE(Model& m) { scalar::laplace<SalTraits>(m); }

void SAL_STEP_STAT(Model& m) { scalar::step_stat<SalTraits>(m); }

void sal_start_values(Model& m) { scalar::start_values<SalTraits>(m); }

void SAL_INIT(Model& m) { scalar::init<SalTraits>(m); }

void SAL_IMP(Model& m) { scalar::imp<SalTraits>(m); }

}  // namespace zeb
