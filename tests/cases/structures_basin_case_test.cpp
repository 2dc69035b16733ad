// Two closed basins at different levels, joined only by one structure: the
// water volume stays what it was (mound cells counted at their porosity),
// the levels draw together and the discharge dies away.  Through the
// method-1 gate and weir the basin levels draw together monotonically (the
// gate's law turns nearly linear below a head of 1 cm, so the levels settle
// without rocking); the culvert, whose discharge moves half-way to the law
// at every evaluation, overshoots by 0.03 mm at the end; through method-2
// structures and the mound the water carries momentum and the difference
// overshoots once, as between two basins joined by a channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "core/run_stopped.h"
#include "structures/struct_hooks.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

constexpr int kNx = 21, kNy = 3, kMid = 11;  // structure column

// Volume of the water in column range [i0, i1] [m^3]; structure cells of
// methods 1 and dry cells hold none, mound cells hold it in their voids.
double side_volume(const Model& m, int i0, int i1, double poro, bool mound) {
  double v = 0.0;
  for (int i = i0; i <= i1; ++i)
    for (int j = 1; j <= kNy; ++j) {
      const int c = cell(m, i, j);
      if (m.flow.iwet(c) != 1) continue;
      const double d = m.flow.p(c) / m.flow.grav - m.geo.zb(c);
      v += m.geo.areap(c) * d * (mound && i == kMid ? poro : 1.0);
    }
  return v;
}

struct Basin {
  const char* what;
  std::string cards;
  bool mound;     // column kMid is a mound
  bool bar;       // column kMid is land except where a structure stands
  double rise;    // largest rise of the level difference in one step [m]
};

TEST(StructuresBasinCase, VolumeKeptLevelsConverge) {
  const int c1 = kMid, c2 = kNx + kMid, c3 = 2 * kNx + kMid;  // structure column, rows 1..3
  std::ostringstream cells;
  cells << c1 << " " << c2 << " " << c3;
  const std::vector<Basin> cases = {
      {"method-1 gate",
       "TIDE_GATE 1 1 " + std::to_string(c2) + " 1 2 0.8 0.8 0.1 -2.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 1 0.0\n",
       false, true, 1e-5},
      {"method-1 weir", "WEIR 1 1 " + std::to_string(c2) + " 1 2 1 0.5 0.5 -0.1 1\n", false, true, 1e-5},
      {"culvert",
       "CULVERT 1 " + std::to_string(kNx + 5) + " " + std::to_string(kNx + 17) +
           " 2 0 1.0 1.0 -1.5 -1.5 60 0.5 0.5 0.5 0.5 0.04 0.02 180 0\n",
       false, true, 5e-5},
      {"method-2 gate",
       "TIDE_GATE 1 1 " + std::to_string(c2) + " 1 2 0.1 0.1 1.0 -2.0 2\nTIDE_GATE_OPERATION_SCHEDULE 4 1 0.0\n",
       false, true, 0.02},
      {"method-2 weir", "WEIR 1 1 " + std::to_string(c2) + " 1 2 1 0.1 0.1 -1.0 2\n", false, true, 0.02},
      {"rubble mound", "RUBBLE_MOUND 1 3 " + cells.str() + " 1.0 0.4 1\n", true, false, 0.01},
  };
  for (const Basin& b : cases) {
    SCOPED_TRACE(b.what);
    const std::string dir = fresh_dir(std::string("struct_basin_") + std::to_string(&b - cases.data()));
    std::ostringstream c;
    c << common_cards(5.0, 0.5) << "MANNINGS_N_CONSTANT 0.02\n" << b.cards;
    const bool bar = b.bar;
    const int row_open = b.cards.rfind("CULVERT", 0) == 0 ? 0 : 2;  // the structure's row on the bar
    auto mp = set_up(dir, c.str(), cart_text(kNx, kNy, 10.0f, 10.0f, [&](double x, double y) {
                       const int i = static_cast<int>(x / 10.0) + 1, j = static_cast<int>(y / 10.0) + 1;
                       return bar && i == kMid && j != row_open ? -3.0 : 2.0;
                     }));
    Model& m = *mp;
    const double eta0 = 0.2;
    set_level(m, [&](double x, double) { return x < (kMid - 1) * 10.0 ? eta0 : 0.0; });
    const double poro = 0.4;
    auto total = [&] { return side_volume(m, 1, kNx, poro, b.mound); };
    auto diff = [&] {
      const double a = side_volume(m, 1, kMid - 1, poro, false) / (kMid - 1) / kNy / 100.0;
      const double z = side_volume(m, kMid + 1, kNx, poro, false) / (kNx - kMid) / kNy / 100.0;
      return a - z;
    };
    const double v0 = total(), d0 = diff();
    double dprev = d0, worst = 0.0, rise = 0.0;
    int steps = 0;
    // Culvert: the discharge of each step beside the law at the end cells'
    // levels after it, once the half-way averaging has settled (step 20 on).
    const bool culvert = m.structs.ncv == 1;
    std::vector<double> cvq;
    double lawgap = 0.0, qmax = 0.0;
    bool stopped = false;
    testing::internal::CaptureStdout();
    try {
      while (m.com.stimet > m.com.ctime) {
        TIMING(m);
        FLOW_IMP(m);
        FLOW_UPDATE(m);
        ++steps;
        if (culvert) {
          const auto& cv = m.structs.cv;
          const int bay = cv.cv_cell(1, 1), sea = cv.cv_cell(1, 2);
          const double law = culvert_discharge(m, 1, m.flow.p(bay) / m.flow.grav, m.flow.p(sea) / m.flow.grav).q;
          cvq.push_back(cv.cv_q(1));
          qmax = std::max(qmax, std::fabs(law));
          if (steps >= 20) lawgap = std::max(lawgap, std::fabs(cv.cv_q(1) - law));
        }
        worst = std::max(worst, std::fabs(total() - v0));
        const double d = diff();
        rise = std::max(rise, d - dprev);
        dprev = d;
      }
    } catch (const RunStopped&) {
      stopped = true;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    if (culvert) {
      // One report line per step, in its columns, holding the step's discharge.
      std::vector<double> printed;
      const std::string tag = "   Culvert    1 Flow";
      for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) {
        EXPECT_EQ(out.compare(at + tag.size() + 12, 7, " m^3/s\n"), 0) << out.substr(at, 45);
        printed.push_back(std::stod(out.substr(at + tag.size(), 12)));
      }
      ASSERT_EQ(printed.size(), cvq.size()) << "culvert lines against steps";
      for (std::size_t k = 0; k < printed.size(); ++k) EXPECT_NEAR(printed[k], cvq[k], 6e-6) << "step " << k + 1;
      std::printf("culvert: largest gap between the averaged discharge and the law from step 20 %.3g of %.3g m^3/s\n",
                  lawgap, qmax);
      EXPECT_LT(lawgap, 0.05 * qmax) << "averaged discharge against the law: gap " << lawgap << " m^3/s";
    }
    EXPECT_FALSE(stopped) << "the run stopped after " << steps << " steps";
    EXPECT_LT(worst, 1e-5 * v0) << "volume " << v0 << " m^3 drifts by up to " << worst << " m^3";
    EXPECT_LT(rise, b.rise) << "level difference rose by " << rise << " m in one step";
    EXPECT_LT(std::fabs(dprev), 0.05 * d0) << "level difference " << dprev << " m after " << steps
                                           << " steps, from " << d0 << " m";
    std::printf("%-14s steps %d  volume drift %.3g m^3 of %.1f  max rise %.3g m  difference %.4f -> %.5f m\n",
                b.what, steps, worst, v0, rise, d0, dprev);
  }
}


// A basin (west) joined to the sea (east, its level held on the east edge)
// only by an EBB tide gate (opens while the bay's side stands strictly
// higher) and a flap-gated culvert.  With the sea above the basin nothing
// enters it; with the sea below, the basin drains monotonically toward it.
TEST(StructuresBasinCase, OneWayGateAndFlapCulvert) {
  const int gate = kNx + kMid;                          // row 2 of the bar
  const int bay = kNx + 5, sea = kNx + 17;              // culvert ends, row 2
  for (const double sea_level : {0.3, -0.3}) {
    SCOPED_TRACE(sea_level > 0 ? "sea above" : "sea below");
    const std::string dir = fresh_dir(std::string("struct_oneway_") + (sea_level > 0 ? "above" : "below"));
    std::ostringstream c;
    c << common_cards(5.0, 0.5) << "MANNINGS_N_CONSTANT 0.02\n"
      << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 1\n"
      << "  WSE_BEGIN\n    WSE_VALUE " << sea_level << " m\n  WSE_END\nBOUNDARY_END\n"
      << "TIDE_GATE 1 1 " << gate << " 1 2 0.8 0.8 0.1 -2.0 1\nTIDE_GATE_OPERATION_SCHEDULE 3 1 0.0\n"
      << "CULVERT 1 " << bay << " " << sea << " 2 1 0.5 0.5 -1.5 -1.5 60 0.5 0.5 0.5 0.5 0.04 0.02 180 0\n";
    auto mp = set_up(dir, c.str(), cart_text(kNx, kNy, 10.0f, 10.0f, [&](double x, double y) {
                       const int i = static_cast<int>(x / 10.0) + 1, j = static_cast<int>(y / 10.0) + 1;
                       return i == kMid && j != 2 ? -3.0 : 2.0;
                     }),
                     {{"case.bid", bid_text({{kNx, 2 * kNx, 3 * kNx}})}});
    Model& m = *mp;
    ASSERT_EQ(m.structs.ntg, 1);
    ASSERT_EQ(m.structs.ncv, 1);
    set_level(m, [&](double x, double) { return x < (kMid - 1) * 10.0 ? 0.0 : sea_level; });
    auto basin = [&] { return side_volume(m, 1, kMid - 1, 0.0, false); };
    const double v0 = basin();
    double vprev = v0, worst = 0.0, rise = 0.0, qmin = 0.0;
    int steps = 0, open_steps = 0, wrong_open = 0;
    bool stopped = false;
    testing::internal::CaptureStdout();
    try {
      while (m.com.stimet > m.com.ctime) {
        const auto lv = struct_detail::side_levels(m, gate, m.structs.tg.tgfacebay(1), m.structs.tg.tgfacesea(1));
        TIMING(m);
        FLOW_IMP(m);
        if (m.structs.tg.tgopen(1) == 1) {
          ++open_steps;
          if (!(lv.bay > lv.sea)) ++wrong_open;
        }
        qmin = std::min(qmin, static_cast<double>(m.structs.cv.cv_q(1)));
        FLOW_UPDATE(m);
        ++steps;
        const double v = basin();
        worst = std::max(worst, std::fabs(v - v0));
        rise = std::max(rise, v - vprev);
        vprev = v;
      }
    } catch (const RunStopped&) {
      stopped = true;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(stopped) << "the run stopped after " << steps << " steps";
    EXPECT_GE(qmin, 0.0) << "flap-gated culvert discharge " << qmin << " m^3/s";
    EXPECT_EQ(wrong_open, 0) << "gate open in " << wrong_open << " steps that began with the bay not above the sea";
    const double area = (kMid - 1) * kNy * 100.0;
    if (sea_level > 0) {
      EXPECT_EQ(open_steps, 0);
      EXPECT_LT(worst, 1e-6 * v0) << "basin volume " << v0 << " m^3 changes by up to " << worst << " m^3";
    } else {
      EXPECT_GT(open_steps, 0);
      EXPECT_LT(rise, 1e-6 * v0) << "basin volume rose by " << rise << " m^3 in one step";
      const double level = (vprev / area) - 2.0;
      EXPECT_LT(level, 0.5 * sea_level) << "basin level " << level << " m after " << steps << " steps";
      EXPECT_GT(level, sea_level - 1e-3) << "basin level " << level << " m, below the sea's " << sea_level;
    }
    std::printf("%s: steps %d, gate open in %d, min culvert Q %.4g m^3/s, basin volume %.2f -> %.2f m^3\n",
                sea_level > 0 ? "sea above" : "sea below", steps, open_steps, qmin, v0, vprev);
  }
}

}  // namespace
}  // namespace zeb::bndcase
