// Self-nesting, end to end: a 50 km tidal channel (10 m deep, 500 m cells)
// on a KOVA grid runs as the parent and writes its levels and currents
// hourly; a child on the same cells of the channel's inner 25 km takes its
// mouth level from the parent (quadratic in time, order 2) and must follow
// the parent's tide at the head.
//
// Measured over the last period (hours 50 to 62, Manning's n 0.05 to damp the
// channel's seiche), child against parent:
//   M2 at the head (least-squares fit)     2.8 mm  (0.56 % of the 0.5 m forcing)
//   largest level difference at the head   7.7 mm  (1.5 %)
//   largest level difference at the mouth  2.9 mm
// The instantaneous difference at the head is larger than the mouth's
// because of the hourly parent steps: a quadratic through three hourly
// levels of the M2 tide misses it by up to
//   a w^3 h^3 max|(s)(s-1)(s-2)| / 6 = 0.0083 a     (w h = 0.506 rad, s in [0, 1])
// with a kink at every hour, and that hourly ripple drives the child's 25 km
// basin near its three-quarter-wave mode (4 L / (3 sqrt(g h)) = 0.94 h).  With
// the parent writing every half hour the largest head difference falls to
// 3.9 mm while the mouth's stays at 3.1 mm; the M2 tide itself is followed
// within 1 % either way.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <cstdio>
#include <sstream>
#include <vector>

#include "boundaries/nest_fixture.h"
#include "support/harmonic_fit.h"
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

struct NestErrors {
  double head = 0.0, mouth = 0.0, range = 0.0;  // largest differences [m], parent head range [m]
  double head_m2 = 0.0;                         // difference of the M2 fits at the head [m]
  std::size_t nested_lines = 0;
};

// Least-squares fit of c0 + c1 cos(wt) + c2 sin(wt) to hourly samples
// y[k] at t = k hours, k in [k0, k1); returns (c1, c2).
std::pair<double, double> m2_fit(const std::vector<double>& y, std::size_t k0, std::size_t k1) {
  zeb::test::HarmonicFit fit(28.984104 * std::numbers::pi / 180.0);  // [rad/h]
  for (std::size_t k = k0; k < k1; ++k) fit.add(static_cast<double>(k), y[k]);
  const auto c = fit.coefficients();
  return {c[1], c[2]};
}

// Parent and child on cells of dx; the child's grid starts at 25 km.
NestErrors run_self_nesting(const std::string& dir, double dx) {
  NestErrors e;
  const int nx = static_cast<int>(std::lround(50000.0 / dx)), ny = 3, nxc = nx / 2;
  const double depth = 10.0;
  const std::string mouth_ids = "1\n3\n1\n" + std::to_string(1 + nx) + "\n" + std::to_string(1 + 2 * nx) + "\n";
  const std::string child_ids = "1\n3\n1\n" + std::to_string(1 + nxc) + "\n" + std::to_string(1 + 2 * nxc) + "\n";
  // Parent: the whole channel on a KOVA grid, an M2 tide of 0.5 m at its mouth.
  zeb::nesttest::kova_block(dir + "/parent_grid.h5", nx, ny, dx, static_cast<float>(depth));
  write_file(dir + "/parent.bid", mouth_ids);
  write_file(dir + "/parent.zbcards",
             std::string(kRun) +
                 "DURATION_RUN 64.0 hrs\nGRID_FILE parent_grid.h5\nGRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                 "BATHYMETRY_DATASET parent_grid.h5 \"Grid/Datasets/Depth\"\nDURATION_RAMP 6.0 hrs\n"
                 "BOUNDARY_BEGIN\n  CELLSTRING parent.bid 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS HARMONIC\n  WSE_END\n"
                 "  HARMONIC_BEGIN\n    SPEED_UNITS deg\n    HARMONIC 28.984104 0.5 0.0\n  HARMONIC_END\n"
                 "BOUNDARY_END\nEND_PARAMETERS\n");
  auto parent = zeb::test::run_zeb2d(dir, {"parent.zbcards"}, "", true);
  EXPECT_EQ(parent.status, 0) << parent.output;
  if (parent.status != 0) return e;

  // Child: the inner half of the parent's columns, its mouth string nested,
  // order 2; it ends 2 h before the parent, whose last steps its window reads
  // ahead.
  write_file(dir + "/child.cart", cart(nxc, ny, dx, 25000.0, depth));
  write_file(dir + "/child.bid", child_ids);
  write_file(dir + "/child.zbcards",
             std::string(kRun) +
                 "DURATION_RUN 62.0 hrs\nGRID_FILE child.cart\nDURATION_RAMP 0.0 hrs\n"
                 "BOUNDARY_BEGIN\n  CELLSTRING child.bid 1\n  WSE_BEGIN\n    WSE_NEST\n    TIME_INTERP_ORDER 2\n"
                 "    WSE_OUTPUT ON\n  WSE_END\n"
                 "  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n    ORDER 2\n  PARENT_END\n"
                 "BOUNDARY_END\nEND_PARAMETERS\n");
  auto childrun = zeb::test::run_zeb2d(dir, {"child.zbcards"}, "", true);
  EXPECT_EQ(childrun.status, 0) << childrun.output;
  EXPECT_NE(childrun.output.find("Nested WSE Boundary:"), std::string::npos);

  const auto p = read_values(dir + "/parent_wse.h5", "Simulation/Water_Elevation");
  const auto c = read_values(dir + "/child_wse.h5", "Simulation/Water_Elevation");
  EXPECT_EQ(p.size(), 65u);
  EXPECT_EQ(c.size(), 63u);
  if (p.size() != 65u || c.size() != 63u) return e;
  // Head: the last column of both, middle row; mouth: the child's first
  // column against the parent's column at 25 km.
  std::vector<double> ph(c.size()), chd(c.size());
  for (std::size_t k = 0; k < c.size(); ++k) {
    ph[k] = p[k][2 * nx - 1];
    chd[k] = c[k][2 * nxc - 1];
  }
  const auto [pc, ps] = m2_fit(ph, 50, c.size());
  const auto [cc, cs] = m2_fit(chd, 50, c.size());
  e.head_m2 = std::hypot(cc - pc, cs - ps);
  for (std::size_t k = 50; k < c.size(); ++k) {
    const float* pk = p[k].data() + nx;
    const float* ck = c[k].data() + nxc;
    e.head = std::max(e.head, std::fabs(static_cast<double>(ck[nxc - 1]) - pk[nx - 1]));
    e.mouth = std::max(e.mouth, std::fabs(static_cast<double>(ck[0]) - pk[nxc]));
    e.range = std::max(e.range, std::fabs(static_cast<double>(pk[nx - 1])));
  }
  e.nested_lines = zeb::test::read_lines(dir + "/Nest_bnd_wse1.tsd").size();
  return e;
}

TEST(NestCase, ChildOnTheInnerHalfFollowsTheParentChannelAtItsHead) {
  const double a = 0.5;
  const double dx = 500.0;
  const NestErrors e = run_self_nesting(fresh_dir("nest"), dx);
  std::printf(
      "self-nesting on %.0f m cells: head M2 difference %.4f m (%.2f %% of the forcing), largest head difference "
      "%.4f m (%.2f %%), mouth %.4f m\n",
      dx, e.head_m2, 100.0 * e.head_m2 / a, e.head, 100.0 * e.head / a, e.mouth);
  RecordProperty("head_difference_m", std::to_string(e.head));
  RecordProperty("mouth_difference_m", std::to_string(e.mouth));
  EXPECT_GT(e.range, 0.6) << "the parent's head level must carry the tide";
  const double w = 28.984104 * 3.14159265358979 / 180.0;  // [rad/h]
  const double bound = 1.3 * 0.62 * std::pow(w, 3) * 0.3849 / 6.0;  // interpolation bound at the mouth, 30 % slack
  EXPECT_LT(e.mouth, bound) << "largest mouth difference " << e.mouth << " m, allowed " << bound << " m";
  EXPECT_LT(e.head_m2, 0.01 * a) << "M2 difference at the head " << e.head_m2 << " m, allowed " << 0.01 * a << " m";
  EXPECT_LT(e.head, 0.02 * a) << "largest head difference " << e.head << " m, allowed " << 0.02 * a << " m";
  // The nested series holds the levels read: 3 at the start and one per hour.
  EXPECT_GE(e.nested_lines, 2u + 3u + 61u);
}

}  // namespace
