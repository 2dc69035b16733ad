// examples/channel_explicit_sediment: the sandy channel fed by a river
// carrying half its capacity, run by the explicit solver.  With the
// non-equilibrium step the load rises from half the capacity at the river
// towards the capacity within a few adaptation lengths, the bed below the
// river scours and the bed far downstream holds.  The Watanabe variant runs
// to its end and moves the bed.  With sediment transport off, each of the
// Cartesian-only formulations leaves the flow as the run without sediment
// cards computes it, and the log says the formulation is not used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "cases/explicit_cases.h"
#include "support/kova_series.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace zeb::expcase {
namespace {

std::unique_ptr<Model> example(const std::string& cards, bool& stopped) {
  const std::string dir = zeb::test::fresh_dir("example_" + cards);
  zeb::test::copy_example_inputs("channel_explicit_sediment", dir);
  auto m = set_up_cards(dir + "/" + cards);
  stopped = run(*m);
  return m;
}

// Mean over the five rows of column i of f(cell).
template <class F>
double column_mean(const Model& m, int i, F&& f) {
  double s = 0.0;
  for (int j = 1; j <= 5; ++j) s += f(m.geo.mapfull2act(40 * (j - 1) + i));
  return s / 5.0;
}

TEST(ExampleCases, ChannelExplicitSedimentScoursBelowTheStarvedRiver) {
  bool stopped = false;
  auto mp = example("channel_explicit_sediment.zbcards", stopped);
  ASSERT_FALSE(stopped);
  const Model& m = *mp;
  ASSERT_EQ(m.com.ctime, 6.0f * 3600.0f);
  auto ratio = [&](int c) { return m.sed.Ctk(c, 1) / m.sed.Ctkstar(c, 1); };
  auto dz = [&](int c) { return double(m.geo.zb(c)) - m.geo.zb0(c); };
  const double r1 = column_mean(m, 1, ratio), r20 = column_mean(m, 20, ratio);
  const double dz2 = column_mean(m, 2, dz), dz30 = column_mean(m, 30, dz);
  std::printf("load over capacity: column 1 %.3f, column 20 %.3f; bed change: column 2 %.4f m, column 30 %.4f m\n", r1,
              r20, dz2, dz30);
  EXPECT_LT(r1, 0.8) << "column 1 load/capacity " << r1;
  EXPECT_NEAR(r20, 1.0, 0.02) << "column 20 load/capacity " << r20;
  EXPECT_LT(dz2, -1e-3) << "bed change below the river " << dz2 << " m";
  EXPECT_LT(std::fabs(dz30), 0.2 * std::fabs(dz2)) << "bed change downstream " << dz30 << " m";
}

TEST(ExampleCases, ChannelExplicitSedimentWatanabeVariantRuns) {
  bool stopped = false;
  auto mp = example("channel_explicit_sediment_watanabe.zbcards", stopped);
  ASSERT_FALSE(stopped);
  const Model& m = *mp;
  ASSERT_EQ(m.com.ctime, 6.0f * 3600.0f);
  double moved = 0.0;
  bool finite = true;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    finite = finite && std::isfinite(m.geo.zb(i));
    moved = std::max(moved, std::fabs(double(m.geo.zb(i)) - m.geo.zb0(i)));
  }
  std::printf("Watanabe variant: largest bed change %.4f m\n", moved);
  EXPECT_TRUE(finite);
  EXPECT_GT(moved, 1e-4) << "largest bed change " << moved << " m";
}

// The Watanabe cards for one hour with CALC_SEDIMENT_TRANSPORT OFF (and the
// formulation and scheme given), against the same hour with every sediment
// card taken out: the program runs (it used to die reading sediment arrays
// that no set-up made), warns, and writes the levels of the flow alone, bit
// for bit.
TEST(ExampleCases, ChannelExplicitFormulationWithoutSedimentIsTheFlowAlone) {
  const std::string src = std::string(ZEB_SOURCE_DIR) + "/examples/channel_explicit_sediment/";
  const std::string cards = zeb::test::read_file(src + "channel_explicit_sediment_watanabe.zbcards");
  auto edited = [&](const std::string& form, const std::string& scheme, bool sediment_cards) {
    std::istringstream in(cards);
    std::string out, line;
    while (std::getline(in, line)) {
      const std::string word = line.substr(0, line.find(' '));
      if (word == "DURATION_RUN") line = "DURATION_RUN 1.0 hrs";
      else if (word == "TIME_LIST_1") line = "TIME_LIST_1 1 0.0 1.0 0.25";
      else if (word == "SOLUTION_SCHEME") line = "SOLUTION_SCHEME " + scheme;
      else if (word == "CALC_SEDIMENT_TRANSPORT") line = sediment_cards ? "CALC_SEDIMENT_TRANSPORT OFF" : "";
      else if (word == "SED_TRAN_FORMULATION") line = sediment_cards ? "SED_TRAN_FORMULATION " + form : "";
      else if (word == "CONSTANT_GRAIN_SIZE" || word == "A_COEFFICIENT_WATANABE" || word == "SED_TRAN_CALC_INTERVAL" ||
               word == "MORPH_UPDATE_INTERVAL" || word == "SED_OUT_TIMES_LIST" || word == "MORPH_OUT_TIMES_LIST")
        line = sediment_cards ? line : "";
      out += line + "\n";
    }
    return out;
  };
  auto levels = [&](const std::string& name, const std::string& text, std::string* log) {
    const std::string dir = zeb::test::fresh_dir("no_sediment_" + name);
    for (const char* f : {"channel_explicit_sediment.cart", "channel_explicit_sediment.bid"})
      fs::copy(src + f, dir + "/" + f);
    zeb::test::write_file(dir + "/case.zbcards", text);
    const auto r = zeb::test::run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
    EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
    if (log) *log = zeb::test::read_file(dir + "/ZEB_DIAG.txt");
    return zeb::test::read_kova_series(dir + "/case_wse.h5", "Simulation/Water_Elevation");
  };
  const std::string warning = "SED_TRAN_FORMULATION chooses a transport formulation, but sediment transport is off";
  for (const char* scheme : {"EXPLICIT", "IMPLICIT"}) {
    const auto flow = levels(std::string("flow_") + scheme, edited("", scheme, false), nullptr);
    ASSERT_EQ(flow.steps.size(), 5u) << scheme;
    for (const char* form : {"WATANABE", "LUND_DRUX", "A-D"}) {
      if (std::string(scheme) == "IMPLICIT" && std::string(form) == "A-D") continue;  // refused there
      SCOPED_TRACE(std::string(scheme) + " " + form);
      std::string log;
      const auto off = levels(std::string(form) + "_" + scheme, edited(form, scheme, true), &log);
      EXPECT_NE(log.find(warning), std::string::npos) << log;
      EXPECT_NE(log.find("case.zbcards, line 23"), std::string::npos) << log;
      ASSERT_EQ(off.steps.size(), flow.steps.size());
      double worst = 0.0;
      for (std::size_t k = 0; k < flow.steps.size(); ++k)
        worst = std::max(worst, zeb::test::max_abs_diff(off.steps[k], flow.steps[k]));
      std::printf("%s %s with sediment off: largest level difference from the flow alone %.3g m (expected 0)\n",
                  scheme, form, worst);
      EXPECT_EQ(worst, 0.0);
    }
  }
}

}  // namespace
}  // namespace zeb::expcase
