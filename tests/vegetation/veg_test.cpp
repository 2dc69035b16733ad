// Vegetation drag.  The defaults (Cd = vegcoef1 vegcoef2 = 0.75, D = 6.4 mm)
// with N = 100 stems/m^2 in emergent vegetation (h = 0.5 m < hv = 1 m) and
// U = 0.5 m/s give the drag per unit area 1/2 Cd N D h U^2 = 0.03 m^3/s^2;
// a cell driven by the slope S = Cd N D U^2 / (2 g) = 6.116e-3 with no bed
// friction settles at U.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/kova_fixtures.h"
#include "support/grids.h"
#include "support/run_program.h"
#include "vegetation/veg_lib.h"

using namespace zeb;

namespace {

// The Cartesian block with uniform depth, speed and stem density.
void block(Model& m, float h, float uv, float dens) {
  testgrids::cartesian_block(m);
  const int n = m.geo.ncellsD;
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  for (auto* a : {&m.flow.h, &m.flow.uv, &m.flow.sp, &m.veg.vegdens}) a->allocate(n);
  m.flow.h.fill(h);
  m.flow.uv.fill(uv);
  m.flow.sp.fill(0.0f);
  m.veg.vegdens.fill(dens);
  VEG_DEFAULT(m);
}

}  // namespace

TEST(VegDrag, EmergentAndSubmerged) {
  Model m;
  block(m, 0.5f, 0.5f, 100.0f);
  VEG_DRAG(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    // sp multiplies U: the drag per unit area is -sp U / A.
    const double drag = -m.flow.sp(i) * 0.5 / m.geo.areap(i);
    EXPECT_NEAR(drag, 0.03, 1e-6) << "cell " << i << ": measured " << drag << ", expected 0.03";
  }
  for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(m.flow.sp(i), 0.0f);
  // Submerged (h = 4 m > hv = 1 m): the stems reach hv, the drag scales with hv^2/h.
  block(m, 4.0f, 0.5f, 100.0f);
  VEG_DRAG(m);
  EXPECT_NEAR(-m.flow.sp(1) * 0.5 / m.geo.areap(1), 0.5 * 0.75 * 100 * 0.0064 * (1.0 / 4.0) * 0.25, 1e-7);
}

TEST(VegDrag, SlopeDrivenCellSettlesAtTheVelocity) {
  // One cell, momentum per unit area: h dU/dt = g h S - drag(U), drag
  // implicit in U through sp with |U| from the last iterate.
  const double g = 9.81, S = 0.75 * 100 * 0.0064 * 0.25 / (2 * g);
  EXPECT_NEAR(S, 6.116e-3, 1e-6);
  Model m;
  block(m, 0.5f, 0.0f, 100.0f);
  const int i = 1;
  const float A = m.geo.areap(i), h = 0.5f, dt = 10.0f;
  float U = 0.0f;
  for (int it = 0; it < 200; ++it) {
    m.flow.uv(i) = std::fabs(U);
    m.flow.sp(i) = 0.0f;
    VEG_DRAG(m);
    const float ap = h * A / dt - m.flow.sp(i);
    const float su = h * A / dt * U + static_cast<float>(g * h * S) * A;
    U = su / ap;
  }
  EXPECT_NEAR(U, 0.5f, 1e-4f) << "measured " << U << ", expected 0.5";
}

TEST(VegCards, ReadAndSummary) {
  Model m;
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  VEG_DEFAULT(m);
  EXPECT_FLOAT_EQ(m.veg.vegcoef1 * m.veg.vegcoef2, 0.75f);
  EXPECT_FLOAT_EQ(m.veg.vegdiam, 0.0064f);
  CardStream cs;
  cs.open_lines({"INCLUDE_VEGETATION OFF", "INCLUDE_VEGETATION on", "VEGETATION_DIAMETER 0.01",
                 "VEGETATION_HEIGHT 0.4", "VEGETATION_STEM_DENSITY \"marsh.h5\" \"Datasets/Stems\"", "CALC_ROLLER ON"});
  std::string card;
  std::vector<bool> claimed;
  while (cs.next_card(card)) {
    claimed.push_back(VEG_CARDS(m, cs, card));
    if (claimed.size() == 2) {
      EXPECT_FALSE(m.veg.vegon) << "OFF and lower-case on leave it off";
    }
  }
  EXPECT_EQ(claimed, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_FLOAT_EQ(m.veg.vegdiam, 0.01f);
  EXPECT_FLOAT_EQ(m.veg.veghgt, 0.4f);
  EXPECT_EQ(m.veg.vegdensfile, "marsh.h5");
  EXPECT_EQ(m.veg.vegdenspath, "Datasets/Stems");
  cs.open_lines({"INCLUDE_VEGETATION ON  "});
  cs.next_card(card);
  VEG_CARDS(m, cs, card);
  EXPECT_TRUE(m.veg.vegon);

  testing::internal::CaptureStdout();
  VEG_PRINT(m);
  testing::internal::GetCapturedStdout();
  const auto log = test::read_lines(m.run.dgfile);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "");
  EXPECT_EQ(log.back(), "  Vegetation Flow Drag:                ON");
  EXPECT_EQ(log.back().find("ON"), 39u);
}

TEST(VegInit, StemDensityFromKova) {
  Model m;
  testgrids::cartesian_block(m);
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  VEG_DEFAULT(m);
  const std::string file = test::test_dir() + "/marsh.h5";
  std::vector<float> dens(m.geo.ncellsfull);
  for (int k = 0; k < m.geo.ncellsfull; ++k) dens[k] = 10.0f * static_cast<float>(k + 1);
  test::write_kova_dataset(file, true, "Datasets/Stems", 1, {{0.0, dens}});
  m.veg.vegdensfile = file;
  m.veg.vegdenspath = "Datasets/Stems";
  VEG_INIT(m);
  ASSERT_EQ(m.veg.vegdens.size(), static_cast<std::size_t>(m.geo.ncellsD));
  for (int i = 1; i <= m.geo.ncells; ++i)
    EXPECT_EQ(m.veg.vegdens(i), dens[m.geo.mapact2full(i) - 1]) << "cell " << i;

  // A path that is not in the file, and a density that is not a number, stop
  // the run naming the file and the path.
  struct Bad {
    std::string path;
    float value;
  };
  for (const Bad& b : {Bad{"Datasets/Nothing", 1.0f}, Bad{"Datasets/Stems", NAN}}) {
    if (!std::isfinite(b.value)) {
      dens[3] = b.value;
      test::write_kova_dataset(file, true, "Datasets/Stems", 1, {{0.0, dens}});
      for (int k = 0; k < m.geo.ncellsfull; ++k) dens[k] = 1.0f;
    }
    m.veg.vegdenspath = b.path;
    testing::internal::CaptureStdout();
    EXPECT_THROW(VEG_INIT(m), RunStopped) << b.path;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(file), std::string::npos) << out;
    EXPECT_NE(out.find(b.path), std::string::npos) << out;
  }
}
