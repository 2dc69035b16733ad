// Salt through the hydraulic structures in whole runs from card files: two
// closed basins at different levels joined only by a method-1 tide gate, a
// method-1 weir, a culvert or a rubble-mound column.  The salt held,
// sum A h S, stays what it was; a uniform salinity stays uniform; and the
// basin that receives water takes the salinity of the water that crossed:
// with V0 its start volume at S0 and dV the water that came from the other
// basin (uniform at S1), its mean is (V0 S0 + dV S1) / (V0 + dV).  The
// salt is held to the solver's tolerance (normalised residual 1e-5 a step):
// over the hour of 120 steps it drifts by up to 1.0e-5 of the total through
// the gate and the weir and 3.8e-6 through the culvert, 2.3e-6 and 1.8e-6
// with a tolerance of 1e-7.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "core/run_stopped.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

// 11 x 3 cells of 100 m, 2 m deep; column 6 is land but for its middle
// cell (full id 17), which holds the gate or weir; for the culvert the whole
// column is land and the culvert joins cells 16 and 18; the mound fills
// the column.  The west basin starts 0.5 m above the east one.
struct Case {
  const char* name;
  std::string cards;
  int open_cells;  // cells of column 6 that are not land
};

std::vector<Case> cases() {
  return {
      {"gate, method 1", "TIDE_GATE 1 1 17 1 2 0.6 0.6 0.2 -2.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n", 1},
      {"weir, method 1", "WEIR 1 1 17 1 2 1 0.5 0.5 0.3 1\n", 1},
      {"culvert", "CULVERT 1 16 18 2 0 2 1.5 -1.9 -1.9 12 0.5 0.5 0.5 0.5 0.04 0.02 0 180\n", 0},
  };
}

const char* kMound =
    "RUBBLE_MOUND_BEGIN\nCELL_IDS 3 6 17 28\nROCK_DIAMETER_CONSTANT 1.0\nSTRUCTURE_POROSITY_CONSTANT 0.4\n"
    "STRUCTURE_BASE_DEPTH_CONSTANT 2.0\nFORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";

bool column6(const Model& m, int i) { return std::lround(m.geo.x(i) / 100.0 - 0.5) == 5; }

std::unique_ptr<Model> basins(const std::string& name, const std::string& structure, int open_cells, double hours) {
  const std::string dir = fresh_dir(name);
  std::ostringstream c;
  c << common_cards(30.0, hours) << "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\n" << structure;
  auto depth = [open_cells](double x, double y) {
    if (x > 500.0 && x < 600.0 && !(open_cells == 1 && y > 100.0 && y < 200.0) && open_cells < 3) return -999.0;
    return 2.0;
  };
  auto m = set_up(dir, c.str(), cart_text(11, 3, 100.0f, 100.0f, depth));
  set_level(*m, [](double x, double) { return x < 500.0 ? 0.5 : 0.0; });
  return m;
}

// Steps with the salinity transport to the end; false, with the screen
// output reported, when the run stopped.  after(m) runs after every step.
bool run_with_salt(Model& m, const std::function<void(Model&)>& after) {
  testing::internal::CaptureStdout();
  try {
    while (m.com.stimet > m.com.ctime) {
      TIMING(m);
      FLOW_IMP(m);
      SAL_IMP(m);
      after(m);
      FLOW_UPDATE(m);
    }
  } catch (const RunStopped&) {
    const std::string out = testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the run stopped:\n" << out.substr(out.size() > 800 ? out.size() - 800 : 0);
    return false;
  }
  testing::internal::GetCapturedStdout();
  return true;
}

// Water [m^3] and salt [ppt m^3] of the west or east basin (structure column left out).
struct Held {
  double water = 0.0, salt = 0.0;
};
Held held(const Model& m, bool west) {
  Held r;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (column6(m, i) || (m.geo.x(i) < 500.0) != west) continue;
    const double w = static_cast<double>(m.geo.areap(i)) * m.flow.h(i);
    r.water += w;
    r.salt += w * m.sal.sal(i);
  }
  return r;
}

TEST(StructuresSaltCase, SaltCrossesWithTheWaterAndIsConserved) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("salt_") + c.name, c.cards, c.open_cells, 1.0);
    Model& m = *mp;
    for (int i = 1; i <= m.geo.ncellsD; ++i) m.sal.sal(i) = m.geo.x(i) < 500.0 ? 30.0f : 10.0f;
    m.sal.sal1 = m.sal.sal;
    m.sal.sal2 = m.sal.sal;
    const Held w0 = held(m, true), e0 = held(m, false);
    const double total0 = w0.salt + e0.salt;
    double drift = 0.0, lo = 1e30, hi = -1e30;
    const bool ran = run_with_salt(m, [&](Model& mm) {
      drift = std::max(drift, std::fabs(held(mm, true).salt + held(mm, false).salt - total0) / total0);
      for (int i = 1; i <= mm.geo.ncells; ++i)
        if (!column6(mm, i)) {
          lo = std::min(lo, double(mm.sal.sal(i)));
          hi = std::max(hi, double(mm.sal.sal(i)));
        }
    });
    if (!ran) continue;
    const Held w = held(m, true), e = held(m, false);
    const double moved = e.water - e0.water;
    const double expect_east = (e0.salt + moved * 30.0) / e.water;
    const double mean = (w.salt + e.salt) / (w.water + e.water);
    std::printf("%s: salt %.6e -> %.6e ppt m^3 (largest drift %.2e of the total); %.0f m^3 crossed; "
                "east mean %.4f ppt, expected %.4f; west %.4f; range [%.4f, %.4f]\n",
                c.name, total0, w.salt + e.salt, drift, moved, e.salt / e.water, expect_east, w.salt / w.water, lo,
                hi);
    EXPECT_LT(drift, 2e-5) << "salt measured " << w.salt + e.salt << ", expected " << total0;
    EXPECT_GT(moved, 1000.0) << "water that crossed [m^3]";
    EXPECT_NEAR(e.salt / e.water, expect_east, 1e-4 * expect_east)
        << "east mean measured " << e.salt / e.water << ", expected " << expect_east;
    EXPECT_NEAR(w.salt / w.water, 30.0, 1e-3) << "the west basin only gives water";
    EXPECT_LT(std::fabs(e.salt / e.water - mean), std::fabs(10.0 - mean)) << "the east basin approaches the mean";
    EXPECT_GE(lo, 10.0 - 1e-3);
    EXPECT_LE(hi, 30.0 + 1e-3);
  }
}

TEST(StructuresSaltCase, UniformSalinityStaysUniform) {
  auto all = cases();
  all.push_back({"rubble-mound column", kMound, 3});
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("uniform_") + c.name, c.cards, c.open_cells, 1.0);
    Model& m = *mp;
    double worst = 0.0;
    const bool ran = run_with_salt(m, [&](Model& mm) {
      for (int i = 1; i <= mm.geo.ncells; ++i)
        if (mm.flow.iwet(i) == 1) worst = std::max(worst, std::fabs(mm.sal.sal(i) - 30.0));
    });
    if (!ran) continue;
    std::printf("%s: largest departure from a uniform 30 ppt %.2e ppt\n", c.name, worst);
    EXPECT_LT(worst, 30.0 * 1e-5) << "measured " << worst << " ppt from 30";
  }
}

}  // namespace
}  // namespace zeb::bndcase
