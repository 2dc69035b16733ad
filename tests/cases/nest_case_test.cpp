// Self-nesting, end to end: a 50 km tidal channel on a KOVA grid runs as the
// parent and writes its levels and currents hourly; a child on the same
// cells of the channel's inner 25 km takes its mouth level from the parent
// (quadratic in time) and must follow the parent's level at the head.
//
// The hourly parent steps bound the agreement: a quadratic through three
// hourly levels of the M2 tide misses it by up to
//   a w^3 h^3 max|(s)(s-1)(s-2)| / 6 = 0.0083 a     (w h = 0.506 rad, s in [0, 1])
// in its first interval, where the window reads it.  Measured over the last
// period (hours 50 to 62, Manning's n 0.05 to damp the channel's seiche):
//   mouth (the child's boundary cells)  6.2 mm  (local amplitude 0.62 m: 1.0 %)
//   head                                7.9 mm  (1.6 % of the 0.5 m forcing)
// The head error is the mouth's carried up the channel and grown by the
// channel's response; both shrink with shorter parent output intervals.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "boundaries/nest_fixture.h"
#include "support/run_program.h"

namespace {

using zeb::test::fresh_dir;
using zeb::test::write_file;

// Values(step, cell) of a KOVA dataset's "Values", read with the HDF5 C API.
std::vector<std::vector<float>> read_values(const std::string& file, const std::string& group) {
  std::vector<std::vector<float>> out;
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (f < 0) return out;
  const hid_t d = H5Dopen2(f, (group + "/Values").c_str(), H5P_DEFAULT);
  if (d >= 0) {
    const hid_t s = H5Dget_space(d);
    hsize_t dims[3] = {0, 0, 0};
    H5Sget_simple_extent_dims(s, dims, nullptr);
    std::vector<float> all(dims[0] * dims[1]);
    H5Dread(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, all.data());
    for (hsize_t k = 0; k < dims[0]; ++k)
      out.emplace_back(all.begin() + static_cast<long>(k * dims[1]), all.begin() + static_cast<long>((k + 1) * dims[1]));
    H5Sclose(s);
    H5Dclose(d);
  }
  H5Fclose(f);
  return out;
}

std::string cart(int nx, int ny, double d, double x0, double depth) {
  std::ostringstream s;
  s << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X " << x0 << "\nGRID_ORIGIN_Y 0.0\n"
    << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s << d << "\n";
  s << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) s << d << "\n";
  s << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n" << nx * ny << "*" << depth << "\nGRID_DEPTHS_END\n";
  return s.str();
}

const char* const kRun =
    "ZEB_VERSION 5.2\nHYDRO_TIMESTEP 120 sec\nSTARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n"
    "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nUSE_WALL_FRICTION OFF\nMANNINGS_N_CONSTANT 0.05\n"
    "TIME_LIST_1 1 0.0 64.0 1.0\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";

TEST(NestCase, ChildOnTheInnerHalfFollowsTheParentChannelAtItsHead) {
  const std::string dir = fresh_dir("nest");
  const int nx = 50, ny = 3;
  const double dx = 1000.0, depth = 10.0, a = 0.5;
  // Parent: the whole channel on a KOVA grid, an M2 tide of 0.5 m at its mouth.
  zeb::nesttest::kova_block(dir + "/parent_grid.h5", nx, ny, dx, static_cast<float>(depth));
  write_file(dir + "/parent.bid", "1\n3\n1\n51\n101\n");
  write_file(dir + "/parent.zbcards",
             std::string(kRun) +
                 "DURATION_RUN 64.0 hrs\nGRID_FILE parent_grid.h5\nGRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                 "BATHYMETRY_DATASET parent_grid.h5 \"Grid/Datasets/Depth\"\nDURATION_RAMP 6.0 hrs\n"
                 "BOUNDARY_BEGIN\n  CELLSTRING parent.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                 "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.5 0.0\n  HARMONIC_END\n"
                 "BOUNDARY_END\nEND_PARAMETERS\n");
  auto parent = zeb::test::run_zeb2d(dir, {"parent.zbcards"}, "", true);
  ASSERT_EQ(parent.status, 0) << parent.output;

  // Child: columns 26 to 50 of the parent, its mouth string nested, order 2;
  // it ends 2 h before the parent, whose last steps its window reads ahead.
  write_file(dir + "/child.cart", cart(nx / 2, ny, dx, 25000.0, depth));
  write_file(dir + "/child.bid", "1\n3\n1\n26\n51\n");
  write_file(dir + "/child.zbcards",
             std::string(kRun) +
                 "DURATION_RUN 62.0 hrs\nGRID_FILE child.cart\nDURATION_RAMP 0.0 hrs\n"
                 "BOUNDARY_BEGIN\n  CELLSTRING child.bid 1\n  WSE_BEGIN\n    WSE_NEST\n    TIME_INTERP_ORDER 2\n"
                 "    WSE_OUTPUT ON\n  WSE_END\n"
                 "  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n    ORDER 2\n  PARENT_END\n"
                 "BOUNDARY_END\nEND_PARAMETERS\n");
  auto childrun = zeb::test::run_zeb2d(dir, {"child.zbcards"}, "", true);
  ASSERT_EQ(childrun.status, 0) << childrun.output;
  EXPECT_NE(childrun.output.find("Nested WSE Boundary:"), std::string::npos);

  const auto p = read_values(dir + "/parent_wse.h5", "Simulation/Water_Elevation");
  const auto c = read_values(dir + "/child_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(p.size(), 65u);
  ASSERT_EQ(c.size(), 63u);
  // Head: the parent's column 50 and the child's column 25, middle row;
  // mouth: the child's first column against the parent's 26th.
  double head = 0.0, mouth = 0.0, range = 0.0;
  for (std::size_t k = 50; k < c.size(); ++k) {
    head = std::max(head, std::fabs(static_cast<double>(c[k][25 + 24]) - p[k][50 + 49]));
    mouth = std::max(mouth, std::fabs(static_cast<double>(c[k][25 + 0]) - p[k][50 + 25]));
    range = std::max(range, std::fabs(static_cast<double>(p[k][50 + 49])));
  }
  RecordProperty("head_difference_m", std::to_string(head));
  RecordProperty("mouth_difference_m", std::to_string(mouth));
  EXPECT_GT(range, 0.6) << "the parent's head level must carry the tide";
  const double w = 28.984104 * 3.14159265358979 / 180.0;  // [rad/h]
  const double bound = 1.3 * 0.62 * std::pow(w, 3) * 0.3849 / 6.0;  // interpolation bound at the mouth, 30 % slack
  EXPECT_LT(mouth, bound) << "largest mouth difference " << mouth << " m, allowed " << bound << " m";
  EXPECT_LT(head, 0.02 * a) << "largest head difference " << head << " m, allowed " << 0.02 * a << " m";
  // The nested series holds the levels read: 3 at the start and one per hour.
  const auto lines = zeb::test::read_lines(dir + "/Nest_bnd_wse1.tsd");
  EXPECT_GE(lines.size(), 2u + 3u + 61u);
}

}  // namespace
