// Water temperature transport: the temperature instance of the
// scalar-transport design (salinity/scalar_transport.h), its routines, and
// the surface heat exchange (heat_exchange.cpp).
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "core/model.h"
#include "temperature/heat_def.h"

namespace zeb {

struct CardStream;

namespace scalar {
struct StepStat;
}

// The temperature instance: its state, fields, texts and hooks.
struct HeatTraits {
  using State = HEAT_DEF;
  static State& state(Model& m) { return m.heat; }
  static Array<float>& c(State& s) { return s.heat; }
  static Array<float>& c1(State& s) { return s.heat1; }
  static Array<float>& c2(State& s) { return s.heat2; }
  static Array<float>& dcx(State& s) { return s.dheatx; }
  static Array<float>& dcy(State& s) { return s.dheaty; }
  static Array<float>& src(State& s) { return s.suheat; }
  static Array<float>& rs(State& s) { return s.rsheat; }
  static Array<float>& work(State& s) { return s.heatwork; }
  static std::vector<HEAT_DRIVER>& drivers(State& s) { return s.heat_str; }
  static int& nstr(State& s) { return s.nheatstr; }
  static std::vector<std::string>& blocks(State& s) { return s.heatblockwhere; }
  static int maxit(const State& s) { return s.maxitheat; }
  static float tol(const State& s) { return s.tolheat; }
  static float schmidt(const State& s) { return s.schmidtheat; }
  static float ic(const State& s) { return s.heatic; }
  static int icopt(const State& s) { return s.heaticopt; }
  static const std::string& icfile(const State& s) { return s.heaticfile; }
  static const std::string& icpath(const State& s) { return s.heaticpath; }
  static const std::string& scatfile(const State& s) { return s.heatscatfile; }
  static int& nscat(State& s) { return s.nheatscat; }
  static Array<float, 2>& scat(State& s) { return s.heatscat; }
  static bool on(const State& s) { return s.heattrans; }

  static constexpr const char* quantity = "temperature";
  static constexpr const char* times_prop = "Temp_Times";
  static constexpr const char* values_prop = "Temperature";
  static constexpr const char* curve_infix = "_temp_";
  static constexpr bool text_bid = false;  // boundary temperatures come from KOVA strings only
  static constexpr const char* block_word = "Temperature";
  static constexpr const char* missing_msg = "Heat must be specified at multi-wse boundary conditions";
  static constexpr const char* count_msg = "Problem determining the temperature boundary conditions";
  static constexpr const char* ic_dataset_msg = "Check path for temperature initial concentration dataset";
  static constexpr const char* scat_missing_msg = "Temperature initial condition scatterset not found: ";
  static constexpr const char* scat_card_msg = "  Check ZEB-Flow card: TEMPERATURE_IC_ASCII";
  static constexpr const char* outside_msg =
      "Found temperature initial condition measurement point outside of computational grid";
  static constexpr const char* init_header1 = "Temperature Initial Condition";
  static constexpr const char* init_header2 = "          iteration  Residual";
  static constexpr const char* heading = "Temperature: iteration     residual";
  static constexpr const char* switch_label = "Temperature Transfer:";
  static constexpr const char* ic_label = "  Initial Water Temperature:";
  static constexpr const char* maxit_label = "  Temperature Max Iterations:";

  static std::string stat_line(const scalar::StepStat& st);
  static void after_eval(Model& m);      // HEATDATAINTERPOL
  static void source_hook(Model& m);     // HEATFLUXSRC
  static void structure_hook(Model&) {}  // structures exchange no heat
};

void HEAT_BND_BLOCK(Model& m, CardStream& cs);
void HEATSTR_RESIZE(Model& m);

void HEAT_BC_INIT(Model& m);
void HEAT_BND_CHK(Model& m, const std::string& file, const std::string& path, int ncell, const Array<int>& cellids,
                  const Array<int>& faceids, int& count);
void BNDHEATEVAL(Model& m);
void BOUND_HEAT(Model& m);
void BOUNDINIT_HEAT(Model& m);
void COEFFSOURCESINK_HEAT(Model& m, float (*coef)(float, float));
void COEFFINITHEAT(Model& m);
void HEAT_STEP_STAT(Model& m);
void HEAT_LAPLACE(Model& m);
// Every driver cell's start value from the temperature field (set-up and hot start).
void heat_start_values(Model& m);

// ---- Surface heat exchange ---------------------------------------------------
// The heat data of the model-parameter file (group kHeatDataGroup).
void READ_HEAT_SOLAR_KOVA(Model& m);
// The same five series from an open text stream: the count, then per record
// time [h], air temperature, dew point [deg C], cloud cover [0..1] and solar
// radiation [W/m^2].  No run reads such a file.
void READ_HEAT_SOLAR(Model& m, CardStream& cs);
// airtemp, dewpt, cloudcov, solarrad at the current time.
void HEATDATAINTERPOL(Model& m);
// The surface exchange of every active cell into suheat and sp.
void HEATFLUXSRC(Model& m);

// Saturation vapour pressure over water at t [deg C], Tetens [mb].
double heat_vapour_pressure(double t);

}  // namespace zeb
