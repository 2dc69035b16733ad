// Salt through the hydraulic structures in whole runs from card files: two
// closed basins at different levels joined only by a method-1 tide gate, a
// method-1 weir, a culvert or a rubble-mound column.  The salt held,
// sum A h S, stays what it was; a uniform salinity stays uniform; and the
// basin that receives water takes the salinity of the water that crossed:
// with V0 its start volume at S0 and dV the water that came from the other
// basin (uniform at S1), its mean is (V0 S0 + dV S1) / (V0 + dV).  The
// salt is held to the solver's tolerance (normalised residual 1e-5 a step):
// it drifts by up to 3.0e-6 of the total through the gate, 3.3e-6 through
// the weir and 3.8e-6 through the culvert (an hour of 120 steps each).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "cases/structures_basins.h"

namespace zeb::bndcase {
namespace {

const std::string kSalt = "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\n";

bool run_with_salt(Model& m, const std::function<void(Model&)>& after) {
  return run_basins(m, [](Model& mm) { SAL_IMP(mm); }, after);
}

// Water [m^3] and salt [ppt m^3] of the west or east basin (structure column left out).
struct Held {
  double water = 0.0, salt = 0.0;
};
Held held(const Model& m, bool west) {
  const BasinHeld b = basin_held(m, west, [&m](int i) { return m.sal.sal(i); });
  return {b.water, b.amount};
}

bool column6(const Model& m, int i) { return basin_column6(m, i); }

TEST(StructuresSaltCase, SaltCrossesWithTheWaterAndIsConserved) {
  for (const BasinCase& c : basin_cases()) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("salt_") + c.name, kSalt, c.cards, c.open_cells, c.hours);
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
  auto all = basin_cases();
  all.push_back({"rubble-mound column", kBasinMound, 3});
  for (const BasinCase& c : all) {
    SCOPED_TRACE(c.name);
    auto mp = basins(std::string("uniform_") + c.name, kSalt, c.cards, c.open_cells, c.hours);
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
