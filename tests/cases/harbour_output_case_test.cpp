// The bundled harbour example (a rotated telescoping grid) writes its solution
// both as KOVA files and as DEK ASCII datasets, and the Tecplot files: the
// ASCII datasets read back through the DEK reader agree with the KOVA steps
// at each cell's full-grid position, the currents turned to world axes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "input/in_lib.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using namespace zeb;
namespace fs = std::filesystem;

namespace {

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(HarbourOutput, AsciiDatasetsAgreeWithTheKovaSteps) {
  const std::string dir = test::fresh_dir("harbour");
  test::copy_example_inputs("harbour_tel", dir);
  auto r = test::run_zeb2d(dir, {"harbour.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count_of(r.output, "WRITING GLOBAL OUTPUT"), 7) << r.output;  // once per output time

  // The grid as the run read it: active numbering and full-grid places.
  auto g = std::make_unique<Model>();
  GEO_DEFAULT(*g);
  g->geo.telfile = dir + "/harbour.tel";
  READ_TEL(*g);
  const int ncells = g->geo.ncells;
  ASSERT_EQ(ncells, 73);

  const std::string prefix = "ASCII_Solutions/harbour";
  for (const char* f : {"_sol.sup", ".xy", "_eta.dat", "_vel.dat"})
    EXPECT_TRUE(fs::exists(dir + "/" + prefix + f)) << f;
  EXPECT_TRUE(fs::exists(dir + "/harbour_tecplot.dat"));
  EXPECT_TRUE(fs::exists(dir + "/harbour_tecplot.his"));
  const std::string sup = test::read_file(dir + "/" + prefix + "_sol.sup");
  EXPECT_EQ(count_of(sup, "harbour_eta.dat\""), 1) << sup;
  EXPECT_EQ(count_of(sup, "harbour_vel.dat\""), 1) << sup;

  const test::KovaSeries eta = test::read_kova_series(dir + "/harbour_wse.h5", "Simulation/Water_Elevation", 1);
  const test::KovaSeries vel = test::read_kova_series(dir + "/harbour_vel.h5", "Simulation/Current_Velocity", 2);
  ASSERT_EQ(eta.times.size(), 7u);
  Model m;  // the reader needs a model for its messages only
  int nscal = 0, nvec = 0, none = 0;
  std::vector<SCALDATTYPE> scal, noscal;
  std::vector<VECDATTYPE> vec, novec;
  READ_DAT(m, dir + "/" + prefix + "_eta.dat", nscal, scal, none, novec);
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(none, 0);
  READ_DAT(m, dir + "/" + prefix + "_vel.dat", none, noscal, nvec, vec);
  ASSERT_EQ(nvec, 1);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(scal[0].name, "Water_Elevation");
  EXPECT_EQ(vec[0].name, "Current_Velocity");
  // GRID_ANGLE 30: the azimuth is 330 degrees.
  const float a = 330.0f * 0.017453292f;
  for (const DAT_HEADER* h : {static_cast<const DAT_HEADER*>(&scal[0]), static_cast<const DAT_HEADER*>(&vec[0])}) {
    EXPECT_EQ(h->nd, ncells);
    EXPECT_DOUBLE_EQ(h->rt_julian, 983618.5);
    ASSERT_EQ(h->ntimes, 7);
    for (int k = 1; k <= 7; ++k) EXPECT_FLOAT_EQ(h->times(k), static_cast<float>(eta.times[k - 1]));
  }
  for (int k = 1; k <= 7; ++k) {
    for (int i = 1; i <= ncells; ++i) {
      const int f = g->geo.mapact2full(i);
      const float level = eta.steps[k - 1][f - 1];
      EXPECT_NEAR(scal[0].val(i, k), level, 1e-6f * std::max(1.0f, std::fabs(level))) << "cell " << i;
      if (level == -999.0f) continue;  // the KOVA current of a dry cell is null
      const float u = vel.steps[k - 1][2 * (f - 1)], v = vel.steps[k - 1][2 * (f - 1) + 1];
      EXPECT_NEAR(vec[0].val(i, 1, k), u * std::cos(a) - v * std::sin(a), 1e-6f);
      EXPECT_NEAR(vec[0].val(i, 2, k), u * std::sin(a) + v * std::cos(a), 1e-6f);
    }
  }

  // The coordinate file: GRID_ANGLE turns the grid clockwise about its origin
  // (1500, 800), so the centre at local (x, y) lies at
  // (1500 + x cos 30 + y sin 30, 800 - x sin 30 + y cos 30).
  std::istringstream xy(test::read_file(dir + "/" + prefix + ".xy"));
  const double c30 = std::cos(30.0 * M_PI / 180.0), s30 = std::sin(30.0 * M_PI / 180.0);
  int points = 0;
  for (std::string line; std::getline(xy, line);) {
    std::istringstream row(line);
    int id = 0;
    double x = 0.0, y = 0.0;
    if (!(row >> id >> x >> y) || id < 1 || id > ncells) continue;
    ++points;
    const double lx = g->geo.x(id), ly = g->geo.y(id);
    EXPECT_NEAR(x, 1500.0 + lx * c30 + ly * s30, 2e-3) << "cell " << id << " at local (" << lx << ", " << ly << ")";
    EXPECT_NEAR(y, 800.0 - lx * s30 + ly * c30, 2e-3) << "cell " << id << " at local (" << lx << ", " << ly << ")";
  }
  EXPECT_EQ(points, ncells);
}
