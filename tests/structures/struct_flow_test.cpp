// Two closed basins joined only by a structure, run through the implicit
// step: the water volume stays constant (mound cells counted at their
// porosity), the levels approach each other and the discharge dies out.
// Culverts, method-2 gates and weirs and rubble mounds.  (Method-1 gates and
// weirs double the normal velocity of their neighbours at the end of every
// step; once the levels are nearly equal the step then amplifies the
// neighbours' velocities and the run stops as divergent, so they are not
// run here.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "flow/flow_step_fixture.h"
#include "core/run_stopped.h"
#include "structures/struct_fixture.h"

namespace zeb {
namespace {

// 11 x 3 cells of 100 m, bed at -2 m; column 6 is land but for its middle
// cell (full id 17), which holds the gate or weir or mound; for the culvert
// column 6 is all land and the culvert joins cells 16 and 18.  The west
// basin starts at 0.5 m, the east one at 0.
struct Case {
  const char* name;
  std::vector<std::string> cards;
  bool land_column;       // cell 17 is land too
  bool structure_cell;    // cell 17 is a dry structure cell (method 1)
  float porosity;         // of cell 17 when it is a mound cell, else 0
};

std::vector<Case> cases() {
  return {
      {"culvert", {"CULVERT 1 16 18 2 0 2 1.5 -1.9 -1.9 12 0.5 0.5 0.5 0.5 0.04 0.02 0 180"}, true, false, 0.0f},
      {"gate, method 2", {"TIDE_GATE 1 1 17 1 2 1.0 1.0 1.0 -2.0 2", "TIDE_GATE_OPERATION_SCHEDULE 4 0"}, false,
       false, 0.0f},
      {"weir, method 2", {"WEIR 1 1 17 1 2 1 1.0 1.0 -1.0 2"}, false, false, 0.0f},
      {"rubble mound", {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 17", "ROCK_DIAMETER_CONSTANT 1.0",
                        "STRUCTURE_POROSITY_CONSTANT 0.4", "STRUCTURE_BASE_DEPTH_CONSTANT 2.0",
                        "FORCHHEIMER_COEFF_METHOD 1", "RUBBLE_MOUND_END"},
       false, false, 0.4f},
  };
}

// One step; false, with the screen output reported, when the run stopped.
bool step(Model& m) {
  testing::internal::CaptureStdout();
  try {
    m.com.ntime += 1;
    m.com.timesec += m.com.dtime;
    m.com.ctime = static_cast<float>(m.com.timesec);
    m.com.timehrs = m.com.ctime / 3600.0f;
    FLOW_IMP(m);
    steptest::end_step(m);
  } catch (const RunStopped&) {
    ADD_FAILURE() << "the run stopped:\n" << testing::internal::GetCapturedStdout();
    return false;
  }
  testing::internal::GetCapturedStdout();
  return true;
}

TEST(StructFlow, TwoClosedBasinsKeepTheirWater) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto mp = steptest::basin_on(
        [&](Model& m) {
          std::vector<int> type(33, 1);
          type[5] = type[27] = 0;
          if (c.land_column) type[16] = 0;
          testgrids::build_cartesian(m, std::vector<float>(11, 100.0f), std::vector<float>(3, 100.0f),
                                     std::vector<float>(33, 2.0f), type);
          FLOW_DEFAULT(m);
          STRUCT_DEFAULT(m);
          const auto p = structtest::read_cards(m, c.cards);
          ASSERT_FALSE(p.stopped) << p.out;
          STRUCT_INIT(m);
        },
        30.0f);
    Model& m = *mp;
    const auto& geo = m.geo;
    steptest::set_level(m, [](double x, double) { return x < 500.0 ? 0.5 : 0.0; });
    auto column6 = [&](int i) { return std::lround(geo.x(i) / 100.0 - 0.5) == 5; };
    auto volume = [&] {
      double v = 0.0;
      for (int i = 1; i <= geo.ncells; ++i) {
        if (column6(i) && c.structure_cell) continue;
        const double w = column6(i) && c.porosity > 0.0f ? c.porosity : 1.0;
        v += w * geo.areap(i) * (m.flow.p(i) * m.flow.gravinv - geo.zb(i));
      }
      return v;
    };
    auto side = [&](bool west) {
      double s = 0.0;
      int n = 0;
      for (int i = 1; i <= geo.ncells; ++i)
        if (!column6(i) && (geo.x(i) < 500.0) == west) {
          s += m.flow.p(i) * m.flow.gravinv;
          ++n;
        }
      return s / n;
    };
    if (!step(m)) continue;
    const double v0 = volume();
    double diff = side(true) - side(false), worst = 0.0;
    bool monotone = true;
    double rise = 0.0;
    for (int s = 0; s < 300; ++s) {
      if (!step(m)) break;
      worst = std::max(worst, std::fabs(volume() - v0) / v0);
      const double d = side(true) - side(false);
      rise = std::max(rise, d - diff);
      if (d > diff + 5e-4) monotone = false;  // 0.1 % of the start difference
      diff = d;
    }
    EXPECT_LT(worst, 1e-5) << "worst relative volume change " << worst;
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", worst);
    RecordProperty(std::string(c.name) + ": volume change", text);
    EXPECT_TRUE(monotone) << "the level difference grew by up to " << rise << " m in a step";
    const double d0 = 0.5;
    EXPECT_LT(std::fabs(diff), 0.1 * d0) << "level difference after 9000 s: " << diff << " (start 0.5 m)";
  }
}

}  // namespace
}  // namespace zeb
