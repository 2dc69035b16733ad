// The explicit cards read from a card file, and the settings derived from them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb {
namespace {

// Writes the card file and reads it; returns the console output.
std::string read_cards(Model& m, const std::string& text, bool capture = true) {
  m.run.ctlfile = test::test_dir() + "/case.zbcards";
  test::write_file(m.run.ctlfile, text);
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  m.com.dt = 2.0f;
  m.flow.hmin = 0.05f;
  if (!capture) {
    READCARDFILE_EXP(m);
    return "";
  }
  ::testing::internal::CaptureStdout();
  READCARDFILE_EXP(m);
  return ::testing::internal::GetCapturedStdout();
}

struct CardCase {
  const char* name;
  const char* text;
  std::function<void(const Model&, const std::string&)> check;
};

TEST(ExplicitCards, Table) {
  const std::vector<CardCase> cases = {
      {"defaults", "HYDRO_TIMESTEP 2\n",
       [](const Model& m, const std::string&) {
         const auto& g = m.exp.g;
         EXPECT_EQ(g.dtexp, 2.0f);
         EXPECT_EQ(g.hdry_exp, 0.05f);
         EXPECT_EQ(g.use_advection_exp, 1);
         EXPECT_EQ(g.bnd_extrap_coef, 1.0f);
         EXPECT_EQ(g.a_watanabe_exp, -1.0f);
         EXPECT_EQ(m.exp.tr.avalanche_rate_exp, 0.01f);
         EXPECT_TRUE(m.exp.tr.sal_density_exp);
         EXPECT_FALSE(m.exp.str.struct_exp);
         EXPECT_FALSE(m.exp.str.rm_por.allocated());
       }},
      {"long name", "BOUND_ADVECTION_EXTRAP_COEFFICIENT 0.5\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.bnd_extrap_coef, 0.5f); }},
      {"cut name", "BOUND_ADVECTION_EXTRAP_COEFFIC 0.5\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.bnd_extrap_coef, 0.5f); }},
      {"lower case and comment", "struct_rm 2 5 6\n! STRUCT_RM 2 5 6\n\n",
       [](const Model& m, const std::string&) { EXPECT_FALSE(m.exp.str.rm_on); }},
      {"cells on the next line", "STRUCT_RM 3\n 10 11 12\nSTRUCT_RM_HC 1500\n",
       [](const Model& m, const std::string& out) {
         EXPECT_EQ(test::values(m.exp.str.rm_cell), (std::vector<int>{10, 11, 12}));
         EXPECT_EQ(test::values(m.exp.str.rm_hc), (std::vector<float>{1500, 1500, 1500}));
         EXPECT_NE(out.find(" Rubble Mound Structures (RM) Invoked\n number of RM cells =            3\n"),
                   std::string::npos)
             << out;
       }},
      {"porosity before", "STRUCT_RM_POR 0.3\nSTRUCT_RM 2 5 6\n",
       [](const Model& m, const std::string&) {
         EXPECT_EQ(test::values(m.exp.str.rm_por), (std::vector<float>{0.2f, 0.2f}));
       }},
      {"porosity after", "STRUCT_RM 2 5 6\nSTRUCT_RM_POR 0.3\n",
       [](const Model& m, const std::string&) {
         EXPECT_EQ(test::values(m.exp.str.rm_por), (std::vector<float>{0.3f, 0.3f}));
       }},
      {"culvert", "STRUCT_CUL 1\n100 200\n",
       [](const Model& m, const std::string& out) {
         const auto& s = m.exp.str;
         EXPECT_TRUE(s.cul_on);
         EXPECT_EQ(s.cul_cell1(1), 100);
         EXPECT_EQ(s.cul_cell2(1), 200);
         EXPECT_EQ(s.cul_invert(1), 1.0f);
         EXPECT_EQ(s.cul_dia(1), 0.67f);
         EXPECT_EQ(s.cul_fric(1), 0.025f);
         EXPECT_EQ(s.cul_len(1), 5.0f);
         EXPECT_NE(out.find("           1 T\n cul pair =          100         200\n"), std::string::npos) << out;
       }},
      {"Exner", "SED_TRAN_FORMULATION EXNER\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.isedform, 2); }},
      // NET is the shared reader's word for the total-load transport: no
      // formulation of the explicit solver's own, and the later card holds.
      {"NET after WATANABE", "SED_TRAN_FORMULATION WATANABE\nSED_TRAN_FORMULATION NET\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.isedform, 0); }},
      {"after END_PARAMETERS", "END_PARAMETERS\nA_COEFFICIENT_WATANABE 0.25\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.a_watanabe_exp, 0.25f); }},
      {"dry-cell share 1", "RF_FRAC_RO 1.0\n",
       [](const Model& m, const std::string& out) {
         EXPECT_EQ(m.exp.g.rf_frac_ro, 1.0f);
         EXPECT_NE(out.find(" dry cell rainfall ro set to "), std::string::npos) << out;
       }},
      {"dry-cell share 0", "RF_FRAC_RO 0\n",
       [](const Model& m, const std::string&) { EXPECT_EQ(m.exp.g.rf_frac_ro, 0.0f); }},
      {"constant adjustment", "MODIFY_BC_CONSTANT 0.25\n",
       [](const Model& m, const std::string&) {
         const auto& bc = m.exp.bc;
         EXPECT_TRUE(bc.modify_bc);
         EXPECT_EQ(test::values(bc.modify_bc_time), (std::vector<float>{0.0f, 1.0e8f}));
         EXPECT_EQ(test::values(bc.modify_bc_val), (std::vector<float>{0.25f, 0.25f}));
         EXPECT_EQ(bc.modify_bc_idx, 1);
       }},
      {"off words", "USE_ADVECTION_TERMS OFF\nUSE_MIXING_TERMS OFFICE\nSALINITY_DENSITY OFF\n",
       [](const Model& m, const std::string&) {
         EXPECT_EQ(m.exp.g.use_advection_exp, 0);
         EXPECT_EQ(m.exp.g.use_mixing_exp, 0);  // the word is cut to 3 characters
         EXPECT_FALSE(m.exp.tr.sal_density_exp);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    const std::string out = read_cards(m, c.text);
    c.check(m, out);
  }
}

TEST(ExplicitCards, AdjustmentFileSeries) {
  Model m;
  test::write_file(test::test_dir() + "/adjust.txt", "0.0 0.1\n12.0, 0.2\n48.0 -0.05\n");
  read_cards(m, "MODIFY_BC_VARIABLE " + test::test_dir() + "/adjust.txt\n");
  EXPECT_EQ(test::values(m.exp.bc.modify_bc_time), (std::vector<float>{0.0f, 12.0f, 48.0f}));
  EXPECT_EQ(test::values(m.exp.bc.modify_bc_val), (std::vector<float>{0.1f, 0.2f, -0.05f}));
}

// A file named without a directory is found beside the card file, as the
// rainfall file is, wherever the program runs.
TEST(ExplicitCards, AdjustmentFileBesideTheCardFile) {
  Model m;
  m.run.flowpath = test::test_dir() + "/";
  test::write_file(test::test_dir() + "/adjust_beside.txt", "0.0 0.3\n24.0 0.4\n");
  read_cards(m, "MODIFY_BC_VARIABLE adjust_beside.txt\n");
  EXPECT_TRUE(m.exp.bc.modify_bc);
  EXPECT_EQ(test::values(m.exp.bc.modify_bc_time), (std::vector<float>{0.0f, 24.0f}));
  EXPECT_EQ(test::values(m.exp.bc.modify_bc_val), (std::vector<float>{0.3f, 0.4f}));
}

TEST(ExplicitCards, FaultsStopNamingTheProblem) {
  const std::string dir = test::test_dir();
  test::write_file(dir + "/empty.txt", "");
  test::write_file(dir + "/back.txt", "0 0.1\n5 0.2\n5 0.3\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"RF_FRAC_RO 1.01\n", "RF_FRAC_RO 0 <= and <= 1.0"},
      {"RF_FRAC_RO -0.1\n", "RF_FRAC_RO 0 <= and <= 1.0"},
      {"MODIFY_BC_VARIABLE " + dir + "/none.txt\n", dir + "/none.txt"},
      {"MODIFY_BC_VARIABLE " + dir + "/empty.txt\n", "holds no values: " + dir + "/empty.txt"},
      {"MODIFY_BC_VARIABLE " + dir + "/back.txt\n", "do not increase: " + dir + "/back.txt"},
      {"STRUCT_RM -2\n", "The count must not be negative"},
      {"A_COEFFICIENT_WATANABE abc\n", "Not a valid value: abc"},
      {"A_COEFFICIENT_WATANABE -0.5\n", "The Watanabe coefficient must not be negative: -0.5"},
      {"STRUCT_CUL 2\n1 2\n3 x\n", "Not a valid value: x"},
      {"RF_FILENAME " + dir + "/rain_none.txt\n", "rainfall file could not be opened: " + dir + "/rain_none.txt"},
      // A formulation the explicit solver cannot run, or a word it does not know.
      {"SED_TRAN_FORMULATION WATANABE\nCOHESIVE_E 0.1\n", "Line 2: COHESIVE_E 0.1"},
      {"SED_TRAN_FORMULATION WATANABE\nCOHESIVE_E 0.1\n", "has no cohesive sediment formulation"},
      {"SED_TRAN_FORMULATION COHES\n", "has no cohesive sediment formulation"},
      {"SED_TRAN_FORMULATION VANRIJN\n", "Line 1: SED_TRAN_FORMULATION VANRIJN"},
      {"SED_TRAN_FORMULATION LUND-DRUX\n", "WATANABE, LUND_DRUX (or EXNER), A-D, or NET"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    Model m;
    const std::string out = test::stop_text([&] { read_cards(m, text, false); });
    EXPECT_NE(out.find(message), std::string::npos) << out;
  }
}

// A second list card replaces the first, and the warning names both lines.
TEST(ExplicitCards, SecondListCardReplacesTheFirstWithAWarning) {
  {
    Model m;
    const std::string out = read_cards(m, "STRUCT_RM 3 1 2 3\nSTRUCT_RM 1 9\n");
    EXPECT_EQ(test::values(m.exp.str.rm_cell), (std::vector<int>{9}));
    EXPECT_EQ(m.exp.str.nrm_exp, 1);
    EXPECT_NE(out.find("WARNING: Card STRUCT_RM given more than once"), std::string::npos) << out;
    EXPECT_NE(out.find("Line 2: it replaces the earlier one (line 1)."), std::string::npos) << out;
  }
  {
    Model m;
    const std::string out = read_cards(m, "STRUCT_CUL 1 32 34\nSTRUCT_CUL_DIA 1.0\n! another\nSTRUCT_CUL 1\n 40 42\n");
    EXPECT_EQ(test::values(m.exp.str.cul_cell1), (std::vector<int>{40}));
    EXPECT_EQ(test::values(m.exp.str.cul_cell2), (std::vector<int>{42}));
    EXPECT_NE(out.find("WARNING: Card STRUCT_CUL given more than once"), std::string::npos) << out;
    EXPECT_NE(out.find("Line 4: it replaces the earlier one (line 1)."), std::string::npos) << out;
  }
}

// ---- Derived settings -------------------------------------------------------

struct Derived {
  int isedform;
  float dt, dtsed, dtmorph;
  float want_dtsed, want_dtmorph;
};

TEST(ExplicitPrestart, IntervalsRoundToWholeSteps) {
  for (const Derived& d : {Derived{1, 2.0f, 10.5f, 25.0f, 10.0f, 20.0f}, Derived{2, 1.0f, 60.0f, 30.0f, 60.0f, 0.0f},
                           Derived{1, 5.0f, 0.0f, 0.0f, 5.0f, 5.0f}, Derived{0, 2.0f, 10.5f, 25.0f, 10.5f, 25.0f}}) {
    Model m;
    m.flow.rhow = 1025.0f;
    m.flow.grav = 9.81f;
    m.flow.viscos = 1.1812e-6f;
    auto& g = m.exp.g;
    g.isedform = d.isedform;
    g.dtexp = d.dt;
    g.dtsed_exp = d.dtsed;
    g.dtmorph_exp = d.dtmorph;
    g.a_watanabe_exp = 1.0f;  // the Watanabe formulation stops without its coefficient
    ::testing::internal::CaptureStdout();
    PRESTART_EXP(m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.dtsed_exp, d.want_dtsed) << "isedform " << d.isedform;
    EXPECT_EQ(g.dtmorph_exp, d.want_dtmorph) << "isedform " << d.isedform;
    EXPECT_EQ(g.sed_legacy, d.isedform >= 1 && d.isedform <= 3);
  }
}

TEST(ExplicitPrestart, ShieldsNumberOfQuartzAndBedFactor) {
  // D* and theta_cr by hand for 0.2 mm quartz in sea water.
  const double dstar = 2.0e-4 * std::cbrt((2650.0 - 1025.0) / 1025.0 * 9.81 / (1.1812e-6 * 1.1812e-6));
  const double theta = 0.3 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.02 * dstar));
  EXPECT_NEAR(dstar, 4.4677, 1e-4);
  EXPECT_NEAR(theta, 0.051862, 1e-6);
  for (bool constgrain : {false, true}) {
    Model m;
    m.flow.rhow = 1025.0f;
    m.flow.grav = 9.81f;
    m.flow.viscos = 1.1812e-6f;
    m.sed.rhosed = 2650.0f;
    m.sed.poros = 0.4f;
    m.sed.constgrain = constgrain;
    m.sed.d50const = 0.2f;  // [mm]
    if (!constgrain) {
      m.sed.diam.allocate(1);
      m.sed.diam(1) = 2.0e-4f;  // [m]
    }
    m.exp.g.isedform = 1;
    m.exp.g.a_watanabe_exp = 1.0f;  // the Watanabe formulation stops without its coefficient
    m.exp.g.dtexp = 1.0f;
    m.exp.g.theta_crit_exp = 0.05f;  // a card value: replaced
    ::testing::internal::CaptureStdout();
    PRESTART_EXP(m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto& g = m.exp.g;
    EXPECT_NEAR(g.dstar_exp, dstar, 2e-4) << "measured " << g.dstar_exp << " expected " << dstar;
    EXPECT_NEAR(g.theta_crit_exp, theta, 2e-6) << "measured " << g.theta_crit_exp << " expected " << theta;
    EXPECT_NEAR(g.poros_factor_exp, 1.0 / 0.6, 1e-6) << "measured " << g.poros_factor_exp << " expected 1.6667";
    EXPECT_EQ(m.sed.poros, 0.4f);
    EXPECT_TRUE(g.wat_on);
    // No raw console lines: the formulation and its intervals are in the
    // explicit block of the summary.
    EXPECT_EQ(out.find(" isedform = "), std::string::npos) << out;
    EXPECT_EQ(out.find(" dtsed = "), std::string::npos) << out;
    // The card's value is replaced, and the log says so.
    EXPECT_NE(out.find("WARNING: THETA_CRITICAL 0.0500 is not used:"), std::string::npos) << out;
    EXPECT_NE(out.find("critical Shields number of its grain, 0.0519 (grain 0.200 mm)"), std::string::npos) << out;
  }
  EXPECT_FLOAT_EQ(exp_theta_critical(0.0f), 0.3f);
}

// THETA_CRITICAL in a run without the Watanabe formulation has no effect,
// and the log says so; without the card nothing is said.
TEST(ExplicitPrestart, ShieldsNumberCardUnusedIsReported) {
  for (const float card : {0.05f, -1.0f}) {
    Model m;
    m.exp.g.dtexp = 1.0f;
    m.exp.g.isedform = 0;
    m.exp.g.theta_crit_exp = card;
    ::testing::internal::CaptureStdout();
    PRESTART_EXP(m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const bool said = out.find("THETA_CRITICAL 0.0500 is not used:\n   only SED_TRAN_FORMULATION WATANABE takes a "
                               "critical Shields number.") != std::string::npos;
    EXPECT_EQ(said, card == 0.05f) << out;
  }
}

TEST(ExplicitPrestart, WeightsAndSwitches) {
  Model m;
  m.exp.g.bnd_extrap_coef = 0.5f;
  m.com.advscheme = 0;
  m.run.runmode = 3;
  m.com.timehrs = 5.0f;
  PRESTART_EXP(m);
  EXPECT_EQ(m.exp.g.extrap_w1, 1.0f);
  EXPECT_EQ(m.exp.g.extrap_w2, 0.5f);
  EXPECT_FALSE(m.exp.g.adv_exp);
  EXPECT_TRUE(m.exp.g.mix_exp);
  EXPECT_TRUE(m.exp.g.sed_waves_exp);
  EXPECT_EQ(m.com.timehrs, 0.0f);
}

// ---- Library utilities --------------------------------------------------------

// The release of the implicit solver's arrays: every array it names goes,
// an array it does not name stays.
TEST(ExplicitUtilities, ImplicitArraysAreReleased) {
  Model m;
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto make = [](auto&... a) { (a.allocate(3), ...); };
  auto make2 = [](auto&... a) { (a.allocate(2, 3), ...); };
  make(geo.nxface, geo.nyface, geo.nxyface, flow.iwet1, geo.zb, flow.p, flow.p1, flow.p2, flow.h1, flow.h2, flow.u1,
       flow.v1, flow.u2, flow.v2, flow.su, flow.sp, flow.pp, flow.dppx, flow.h, geo.dx);
  make2(geo.kxface, geo.kyface, geo.kxyface, geo.dc, geo.ds, geo.dsxy, flow.acoef, flow.visktr);
  ZIMPLICIT_VAR_DEALLOCATE(m);
  auto held = [](const auto&... a) { return std::vector<bool>{a.allocated()...}; };
  EXPECT_EQ(held(geo.nxface, geo.nyface, geo.nxyface, geo.kxface, geo.kyface, geo.kxyface), std::vector<bool>(6, false))
      << "nxface nyface nxyface kxface kyface kxyface";
  EXPECT_EQ(held(flow.iwet1, geo.dc, geo.ds, geo.dsxy, geo.zb), std::vector<bool>(5, false)) << "iwet1 dc ds dsxy zb";
  EXPECT_EQ(held(flow.p, flow.p1, flow.p2, flow.h1, flow.h2, flow.u1, flow.v1, flow.u2, flow.v2),
            std::vector<bool>(9, false))
      << "p p1 p2 h1 h2 u1 v1 u2 v2";
  EXPECT_EQ(held(flow.acoef, flow.su, flow.sp, flow.pp, flow.dppx, flow.visktr), std::vector<bool>(6, false))
      << "acoef su sp pp dppx visktr";
  EXPECT_TRUE(flow.h.allocated());
  EXPECT_TRUE(geo.dx.allocated());
  ZIMPLICIT_VAR_DEALLOCATE(m);  // nothing left to release: no harm
}

TEST(ExplicitUtilities, RoundingAndSmoothing) {
  EXPECT_EQ(RROUND(2.345f, 2), 2.35f);
  EXPECT_EQ(RROUND(-2.345f, 2), -2.35f);
  EXPECT_EQ(RROUND(1.005f, 2), 1.0f);
  EXPECT_NEAR(RROUND8(2.345f, 2), 2.35, 1e-12);
  Array<float> a(4);
  for (int mode : {-1, 0}) {
    a(1) = 1;
    a(2) = 2;
    a(3) = 3;
    a(4) = 6;
    SMOOTH(a, 4, mode);
    if (mode < 0) EXPECT_EQ(test::values(a), (std::vector<float>{3, 3, 3, 3}));
    else EXPECT_EQ(test::values(a), (std::vector<float>{1, 2, 11.0f / 3.0f, 6}));
  }
}

}  // namespace
}  // namespace zeb
