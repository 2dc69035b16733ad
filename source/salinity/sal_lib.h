// Salinity transport: the salinity instance of the scalar-transport design
// (scalar_transport.h) and its routines.
#pragma once

#include <string>

#include "core/array.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "salinity/sal_def.h"

namespace zeb {

struct CardStream;

namespace scalar {
struct StepStat;
}

// The salinity instance: its state, fields, texts and hooks.
struct SalTraits {
  using State = SAL_DEF;
  static State& state(Model& m) { return m.sal; }
  static Array<float>& c(State& s) { return s.sal; }
  static Array<float>& c1(State& s) { return s.sal1; }
  static Array<float>& c2(State& s) { return s.sal2; }
  static Array<float>& dcx(State& s) { return s.dsalx; }
  static Array<float>& dcy(State& s) { return s.dsaly; }
  static Array<float>& src(State& s) { return s.susal; }
  static Array<float>& rs(State& s) { return s.rssal; }
  static Array<float>& work(State& s) { return s.salwork; }
  static std::vector<SAL_DRIVER>& drivers(State& s) { return s.sal_str; }
  static int& nstr(State& s) { return s.nsalstr; }
  static std::vector<std::string>& blocks(State& s) { return s.salblockwhere; }
  static int maxit(const State& s) { return s.maxitsal; }
  static float tol(const State& s) { return s.tolsal; }
  static float schmidt(const State& s) { return s.schmidtsal; }
  static float ic(const State& s) { return s.salic; }
  static int icopt(const State& s) { return s.salicopt; }
  static const std::string& icfile(const State& s) { return s.salicfile; }
  static const std::string& icpath(const State& s) { return s.salicpath; }
  static const std::string& scatfile(const State& s) { return s.salscatfile; }
  static int& nscat(State& s) { return s.nsalscat; }
  static Array<float, 2>& scat(State& s) { return s.salscat; }
  static bool on(const State& s) { return s.saltrans; }

  // Salt cannot be negative: every value read (cards, curves, initial
  // fields) must be at least this [ppt], and at most the highest below.
  static constexpr float lowest = 0.0f;
  // Brines hold a few hundred ppt: above this no value can be meant [ppt].
  static constexpr float highest = 1000.0f;
  static constexpr const char* quantity = "salinity";
  static constexpr const char* times_prop = "Sal_Times";
  static constexpr const char* values_prop = "Salinity";
  static constexpr const char* curve_infix = "_sal_";
  static constexpr bool text_bid = true;  // ".bid" strings read "_sal_n.xys" curves
  static constexpr const char* block_word = "Salinity";
  static constexpr const char* missing_msg = "Salinity must be specified at multi-wse boundary conditions";
  static constexpr const char* count_msg = "Problem determining the salinity boundary conditions";
  static constexpr const char* ic_dataset_msg = "Check path for salinity initial concentration dataset";
  static constexpr const char* scat_missing_msg = "Salinity initial condition scatterset not found: ";
  static constexpr const char* scat_card_msg = "  Check ZEB-Flow card: SALINITY_IC_ASCII";
  static constexpr const char* outside_msg =
      "Found salinity initial condition measurement point outside of computational grid";
  static constexpr const char* init_header1 = "Salinity Initial Condition";
  static constexpr const char* init_header2 = "          Iteration    Residual";
  // Summary labels.
  static constexpr const char* switch_label = "Salinity Transport:";
  static constexpr const char* ic_label = "  Initial Salinity:";
  static constexpr const char* maxit_label = "  Salinity Max Iterations:";
  // The heading line (DIAG_PRINT_MESSAGE writes it after one blank).
  static constexpr const char* heading = "Salinity: iteration     residual";

  static std::string stat_line(const scalar::StepStat& st);
  static void after_eval(Model&) {}
  static void source_hook(Model&) {}
  static void structure_hook(Model& m);
};

void SAL_BND_BLOCK(Model& m, CardStream& cs);
void SALSTR_RESIZE(Model& m);
// The older salinity block (closed by SALINITY_END, SALT_END, SAL_END or END
// within 10 lines): kind 1 a constant (value), 2 a curve (file, path), 0 none.
void SAL_BLOCK(Model& m, CardStream& cs, int& kind, float& value, std::string& file, std::string& path);

void SAL_BC_INIT(Model& m);
void SAL_BND_CHK(Model& m, const std::string& file, const std::string& path, int ncell, const Array<int>& cellids,
                 const Array<int>& faceids, int& count);
void BNDSALEVAL(Model& m);
void BOUND_SAL(Model& m);
void COEFFSOURCESINK_SAL(Model& m, float (*coef)(float, float));
void COEFFINITSAL(Model& m);
// The held cells of the scatter-set spreading, and the spreading itself.
void BOUNDINIT_SAL(Model& m);
void SAL_LAPLACE(Model& m);
void SAL_STEP_STAT(Model& m);
// Every driver cell's start value from the salinity field (set-up and hot start).
void sal_start_values(Model& m);

}  // namespace zeb
