// Debug-mode tests of assembled linear systems.
//
// CHECK_MOMENTUM: the U and V momentum systems must hold numbers only, and a
// face with a dry cell on either side must carry neither flux (|F| <= 1e-15)
// nor coefficient (|a| < 1e-15).  CHECK_VARIABLES: a scalar system
// (acoef, su, sp) must hold numbers only; the flow step runs the same test on
// the pressure-correction system before its solve (equation index 1), and
// the sediment (4), salinity and temperature (5) steps on theirs.
//
// Each test reports every offending cell (with its diagnostic block, through
// DIAG_PRINT_VAR), writes the debug datasets once, and leaves solv.solvstat
// at 0 when it found anything, 1 otherwise.  The run goes on.
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/model.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"

namespace zeb {

void CHECK_MOMENTUM(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& solvstat = m.solv.solvstat;
  solvstat = 1;
  for (int i = 1; i <= geo.ncells; ++i) {
    struct Term {
      const Array<float>& a;
      const char* name;
      const char* comp;
      int eq;
    };
    const Term terms[] = {{flow.su, "su", "U", 2}, {flow.sv, "sv", "V", 3}, {flow.spu, "spu", "U", 2},
                          {flow.spv, "spv", "V", 3}};
    for (const Term& t : terms) {
      if (!ISNANKIND(t.a(i))) continue;
      DIAG_PRINT_WARNING(m, std::string("Source term ") + t.name + "(i) = NaN",
                         std::string("for ") + t.comp + " velocity component");
      DIAG_PRINT_VAR(m, i, t.eq);
      solvstat = 0;
    }
    for (int k = 1; k <= geo.ncface(i); ++k) {
      if (ISNANKIND(flow.acoef(k, i))) {
        DIAG_PRINT_WARNING(m, "Coefficient term acoef(k,i) = NaN", "for velocity fields");
        DIAG_PRINT_VAR(m, i, 2);
        solvstat = 0;
      }
      if (flow.iwet(i) * flow.iwet(geo.cell2cell(k, i)) == 0) {
        if (std::fabs(flow.flux(k, i)) > 1.0e-15f) {
          DIAG_PRINT_WARNING(m, "Non-zero flux between at dry boundary");
          DIAG_PRINT_VAR(m, i, 2);
          solvstat = 0;
        }
        if (std::fabs(flow.acoef(k, i)) >= 1.0e-15f) {
          DIAG_PRINT_WARNING(m, "Non-zero coefficient at dry boundary for velocity fields");
          DIAG_PRINT_VAR(m, i, 2);
          solvstat = 0;
        }
      }
    }
  }
  if (solvstat == 0) WRITE_DEBUG(m);
}

void CHECK_VARIABLES(Model& m, int ieq) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& solvstat = m.solv.solvstat;
  solvstat = 1;
  bool written = false;
  auto finding = [&](const char* text, int i) {
    console_line(std::string(" ") + text);
    DIAG_PRINT_VAR(m, i, ieq);
    solvstat = 0;
  };
  for (int i = 1; i <= geo.ncells; ++i) {
    if (ISNANKIND(flow.su(i))) finding("su(i)=NaN", i);
    if (ISNANKIND(flow.sp(i))) finding("sp(i)=NaN", i);
    for (int k = 1; k <= geo.ncface(i); ++k)
      if (ISNANKIND(flow.acoef(k, i))) finding("acoef(k,i)=NaN", i);
    if (solvstat == 0 && !written) {
      WRITE_DEBUG(m);
      written = true;
    }
  }
}

}  // namespace zeb
