// Water that the cards bring onto dry ground, in whole implicit runs from a
// card file, measured in the levels the run writes:
//   - a river string on the west side of a dry plane delivers its discharge
//     on Cartesian, telescoping and mesh grids, as it does onto water;
//   - rain on a closed catchment: the ledger stores what the written levels
//     gain, and reports the rain that fell on dry cells as not applied.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "support/kova_series.h"
#include "support/run_program.h"

namespace {

using zeb::test::fresh_dir;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

// A regular grid of nx x ny cells of d m; bed(x, y) [m above the datum].
std::string cart_grid(int nx, int ny, double d, const std::function<double(double, double)>& bed) {
  const float df = static_cast<float>(d);
  return zeb::bndcase::cart_text(nx, ny, df, df, [&](double x, double y) { return -bed(x, y); });
}

// The same cells as a telescoping grid without refinement.
std::string tel_grid(int nx, int ny, double d, double bed) {
  std::ostringstream s;
  s << "Telescoping plane\n0.0 0.0 0.0 " << nx * ny << "\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const int c = nx * (j - 1) + i;
      s << c << " " << (i - 0.5) * d << " " << (j - 0.5) * d << " " << d << " " << d << " "
        << (j < ny ? c + nx : 0) << " 0 " << (i < nx ? c + 1 : 0) << " 0 " << (j > 1 ? c - nx : 0) << " 0 "
        << (i > 1 ? c - 1 : 0) << " 0 " << -bed << "\n";
    }
  return s.str();
}

// The same cells as a mesh of quadrilaterals, with the node string along the
// west edge from y0 to y1.
std::string mesh_grid(int nx, int ny, double d, double bed, int j0, int j1) {
  std::ostringstream s;
  s << "MESH2D\nMESHNAME \"plane\"\n";
  auto node = [&](int i, int j) { return (nx + 1) * j + i + 1; };
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      s << "E4Q " << ++e << " " << node(i, j) << " " << node(i + 1, j) << " " << node(i + 1, j + 1) << " "
        << node(i, j + 1) << " 1\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s << "ND " << node(i, j) << " " << i * d << " " << j * d << " " << -bed << "\n";
  s << "NS";
  for (int j = j0; j < j1; ++j) s << " " << node(0, j);
  s << " -" << node(0, j1) << " river\n";
  return s.str();
}

std::string run_cards(const std::string& grid, double dt, double hours) {
  std::ostringstream s;
  s << "ZEB_VERSION 5.2\nGRID_FILE \"" << grid << "\"\nHYDRO_TIMESTEP " << dt << " sec\n"
    << "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " << hours << " hrs\nDURATION_RAMP 0.0 hrs\n"
    << "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.025\n"
    << "TIME_LIST_1 1 0.0 " << hours << " " << hours << "\nWSE_OUT_TIMES_LIST 1\n";
  return s.str();
}

// Water above a flat bed under the written levels of the last step [m^3]:
// the cells' levels on Cartesian and telescoping grids (dry cells -999), the
// mean of its four nodes' levels over each quadrilateral of the mesh.
double water_on_plane(const std::vector<float>& eta, bool mesh, int nx, int ny, double d, double bed) {
  double v = 0.0;
  if (!mesh) {
    for (const float e : eta)
      if (e > -900.0f) v += (e - bed) * d * d;
    return v;
  }
  auto at = [&](int i, int j) { return static_cast<double>(eta[static_cast<std::size_t>((nx + 1) * j + i)]); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      double s = 0.0;
      for (const double e : q) s += e > -900.0 ? e - bed : 0.0;
      v += 0.25 * s * d * d;
    }
  return v;
}

// The numbers that follow `label` on the last line of out that holds it.
std::vector<double> last_numbers_after(const std::string& out, const std::string& label) {
  std::vector<double> r;
  const std::size_t p = out.rfind(label);
  if (p == std::string::npos) return r;
  const std::size_t from = p + label.size();
  std::istringstream line(out.substr(from, out.find('\n', from) - from));
  for (std::string w; line >> w;) {
    try {
      r.push_back(std::stod(w));
    } catch (...) {
    }
  }
  return r;
}

}  // namespace

// A dry plane of 400 x 200 m in cells of 10 m, its bed at the datum and the
// water at the datum, walled all round but for a river string of two cells
// halfway along its west side: 20 m^3/s for an hour bring 72,000 m^3, at
// steps of 1 to 60 s.  The same onto 0.5 m of water.  (Before, a string on
// dry cells had no wet face to carry its discharge: the plane gained
// nothing, and the step warned "Problem distributing flow" at every outer
// iteration.  Then, with the string wet, a dry cell's level carried from
// the two river cells across the whole dry plane wet all of it at once with
// nothing in it, and the run stopped as divergent at steps of 1, 30 and
// 60 s.)
//
// Measured: onto dry ground 71,996.1, 72,000.2, 71,999.8 and 71,999.9 m^3
// at 1, 10, 30 and 60 s on Cartesian and telescoping grids, 72,000.2 on the
// mesh at 10 s; 72,000.2 onto water; no warning.
TEST(DryGroundWaterCase, RiverOntoDryGroundDeliversItsDischarge) {
  struct Case {
    const char* grid;  // "cart", "tel" or "2dm"
    double bed;        // bed [m]; the water starts at the datum
    double dt;         // [s]
  };
  const Case cases[] = {{"cart", 0.0, 1.0},  {"cart", 0.0, 10.0}, {"cart", 0.0, 30.0}, {"cart", 0.0, 60.0},
                        {"tel", 0.0, 1.0},   {"tel", 0.0, 10.0},  {"tel", 0.0, 30.0},  {"tel", 0.0, 60.0},
                        {"2dm", 0.0, 10.0},  {"2dm", 0.0, 30.0},  {"2dm", 0.0, 60.0},  {"cart", -0.5, 10.0},
                        {"2dm", -0.5, 10.0}};
  const int nx = 40, ny = 20;
  const double d = 10.0, q = 20.0, hours = 1.0;
  const double expected = q * hours * 3600.0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.grid) + (c.bed < 0.0 ? " onto 0.5 m of water" : " onto dry ground") +
                             ", dt " + std::to_string(static_cast<int>(c.dt)) + " s";
    SCOPED_TRACE(name);
    const std::string dir = fresh_dir("river");
    const std::string grid = std::string("plane.") + c.grid;
    const bool mesh = std::string(c.grid) == "2dm";
    std::string string_card;
    if (mesh) {
      write_file(dir + "/" + grid, mesh_grid(nx, ny, d, c.bed, 9, 11));
      string_card = "NODESTRING plane.2dm 1";
    } else {
      write_file(dir + "/" + grid, std::string(c.grid) == "cart"
                                       ? cart_grid(nx, ny, d, [&](double, double) { return c.bed; })
                                       : tel_grid(nx, ny, d, c.bed));
      write_file(dir + "/plane.bid", "1\n2\n" + std::to_string(nx * 9 + 1) + "\n" + std::to_string(nx * 10 + 1) + "\n");
      string_card = "CELLSTRING plane.bid 1";
    }
    write_file(dir + "/plane.zbcards", run_cards(grid, c.dt, hours) + "BOUNDARY_BEGIN\n  NAME River\n  " +
                                           string_card +
                                           "\n  FLUX_BEGIN\n    FLUX_VALUE 20.0 m^3/s/boundary\n  FLUX_END\n"
                                           "BOUNDARY_END\nEND_PARAMETERS\n");
    const auto r = run_zeb2d(dir, {"plane.zbcards"}, "", true);
    if (r.status != 0) {
      ADD_FAILURE() << name << ": the run stopped with status " << r.status << "\n"
                    << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
      continue;
    }
    const auto wse = zeb::test::read_kova_series(dir + "/plane_wse.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(wse.steps.size(), 2u);
    const double v0 = water_on_plane(wse.steps[0], mesh, nx, ny, d, c.bed);
    const double v1 = water_on_plane(wse.steps[1], mesh, nx, ny, d, c.bed);
    std::printf("%s: the plane gains %.1f m^3 (%.1f to %.1f), the river brings %.1f\n", name.c_str(), v1 - v0, v0,
                v1, expected);
    EXPECT_NEAR(v1 - v0, expected, 0.01 * expected)
        << "water gained " << v1 - v0 << " m^3, the river brought " << expected << " m^3";
    EXPECT_EQ(r.output.find("Problem distributing flow"), std::string::npos) << r.output.substr(0, 3000);
  }
}

// A closed catchment of 1,000 x 600 m in cells of 20 m, its bed rising at 1 %
// to the east from the datum, with a pond of 60 x 80 m at its west side,
// 1 m deep under the water at the datum; 0.02 m/hr of rain for 3 hours
// (36,000 m^3) in 60 s steps.  The ledger stores what the written levels
// gain, the rain the pond took; the rest fell on dry cells, whose level only
// follows their wet neighbours, and the ledger reports it as not applied.
// (Before, the ledger counted the rain on the dry cells as stored: storage
// and precipitation 36,000 m^3 where the levels gained 288.)
//
// Measured: the levels gain 288.0 m^3, the ledger stores 288.0 and took
// 288.0 m^3 of rain; 35,710 m^3 fell on dry cells (single-precision sums).
TEST(DryGroundWaterCase, RainLedgerStoresWhatTheWrittenLevelsGain) {
  const int nx = 50, ny = 30;
  const double d = 20.0, rain = 0.02, hours = 3.0;
  auto pond = [](double x, double y) { return x < 60.0 && y > 260.0 && y < 340.0; };
  auto bed = [&](double x, double y) { return pond(x, y) ? -1.0 : 0.01 * x; };
  const std::string dir = fresh_dir("catchment");
  write_file(dir + "/catchment.cart", cart_grid(nx, ny, d, bed));
  write_file(dir + "/catchment.zbcards", run_cards("catchment.cart", 60.0, hours) +
                                             "RAIN_VALUE 0.02\nWATER_BALANCE ON\nEND_PARAMETERS\n");
  const auto r = run_zeb2d(dir, {"catchment.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto wse = zeb::test::read_kova_series(dir + "/catchment_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(wse.steps.size(), 2u);
  auto water = [&](const std::vector<float>& eta) {
    double v = 0.0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const float e = eta[static_cast<std::size_t>(nx * j + i)];
        if (e > -900.0f) v += (e - bed((i + 0.5) * d, (j + 0.5) * d)) * d * d;
      }
    return v;
  };
  const double gain = water(wse.steps[1]) - water(wse.steps[0]);
  const std::vector<double> cum = last_numbers_after(r.output, "\n  Cumulative  ");
  const std::vector<double> dry = last_numbers_after(r.output, " Rain on Dry Cells, Not Applied: Current ");
  ASSERT_EQ(cum.size(), 5u) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  ASSERT_EQ(dry.size(), 2u) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const double fallen = rain * hours * nx * ny * d * d;
  std::printf("Catchment: the written levels gain %.1f m^3; the ledger stores %.1f, took %.1f m^3 of rain, "
              "and %.1f fell on dry cells (%.1f fell in all)\n",
              gain, cum[0], cum[3], dry[1], fallen);
  EXPECT_NEAR(cum[0], gain, 0.01 * gain) << "ledger storage " << cum[0] << " m^3, written levels gain " << gain;
  EXPECT_NEAR(cum[3], gain, 0.01 * gain) << "rain taken " << cum[3] << " m^3, written levels gain " << gain;
  EXPECT_NEAR(cum[3] + dry[1], fallen, 1e-3 * fallen)
      << "rain taken " << cum[3] << " and not applied " << dry[1] << " m^3, against " << fallen << " fallen";
}
