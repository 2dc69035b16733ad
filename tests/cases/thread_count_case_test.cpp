// A run on a grid large enough for every thread of eight to work writes the
// same bits on one thread and on eight (and on four under the default
// solver): a tidal beach of 140 x 500 cells of 20 m (70,000 cells, so the
// time loop's team is the eight threads asked for) that floods and dries,
// with a fresh-water river and salinity, under the default solver and under
// the structured pair (incomplete Cholesky for the pressure, the strongly
// implicit procedure for the rest), and with sand moving over the beach under
// the default solver.  Every dataset of every output file is compared byte
// for byte.
#include <gtest/gtest.h>
#include <hdf5.h>
#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/omp_grain.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_kova_series;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

constexpr int kNi = 140, kNj = 500;

// Depth 4 m at the west edge rising eastward to 1.2 m above the datum at the
// east edge, with a shallow bar across the middle rows.
std::string beach_cart() {
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X " +
      std::to_string(kNi) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(kNj) + "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < kNi; ++i) g += "20.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < kNj; ++j) g += "20.0\n";
  g += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= kNj; ++j)
    for (int i = 1; i <= kNi; ++i) {
      double d = 4.0 - 5.2 * (i - 1) / (kNi - 1);
      if (j > 50 && j < 70 && i > 40 && i < 90) d = std::min(d, 0.15);
      g += std::to_string(d) + "\n";
    }
  return g + "GRID_DEPTHS_END\n";
}

// String 1: the west edge; string 2: part of the north edge, in deep water.
std::string beach_bid() {
  std::string s = "2\n" + std::to_string(kNj) + "\n";
  for (int j = 1; j <= kNj; ++j) s += std::to_string(kNi * (j - 1) + 1) + "\n";
  s += "11\n";
  for (int i = 10; i <= 20; ++i) s += std::to_string(kNi * (kNj - 1) + i) + "\n";
  return s;
}

std::string beach_cards(int threads, const std::string& extra) {
  return "ZEB_VERSION 5.2\nGRID_FILE \"beach.cart\"\nHYDRO_TIMESTEP 300.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1.0 hrs\nDURATION_RAMP 0.05 hrs\n"
         "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS " +
         std::to_string(threads) +
         "\nMANNINGS_N_CONSTANT 0.025\nADVECTION_SCHEME HLPA\n"
         "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"beach.bid\" 1\n  TIDAL_BEGIN\n"
         "    CONSTITUENT M2 1.2 270.0\n  TIDAL_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"beach.bid\" 2\n  FLUX_BEGIN\n"
         "    FLUX_VALUE 40.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
         "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\n"
         "TIME_LIST_1 1 0.0 1.0 0.25\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\n" +
         extra + "END_PARAMETERS\n";
}

// Every dataset of an HDF5 file: its path and its raw bytes.
herr_t collect(hid_t obj, const char* name, const H5O_info_t* info, void* data) {
  if (info->type != H5O_TYPE_DATASET) return 0;
  auto& out = *static_cast<std::map<std::string, std::vector<unsigned char>>*>(data);
  const hid_t ds = H5Dopen2(obj, name, H5P_DEFAULT);
  const hid_t ft = H5Dget_type(ds);
  const hid_t mt = H5Tget_native_type(ft, H5T_DIR_DEFAULT);
  const hid_t sp = H5Dget_space(ds);
  const auto n = static_cast<std::size_t>(H5Sget_simple_extent_npoints(sp));
  std::vector<unsigned char> bytes(n * H5Tget_size(mt));
  if (H5Tis_variable_str(mt) <= 0 && !bytes.empty())
    H5Dread(ds, mt, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data());
  out[name] = std::move(bytes);
  H5Sclose(sp);
  H5Tclose(mt);
  H5Tclose(ft);
  H5Dclose(ds);
  return 0;
}

std::map<std::string, std::vector<unsigned char>> datasets(const std::string& file) {
  std::map<std::string, std::vector<unsigned char>> out;
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  EXPECT_GE(f, 0) << file;
  if (f < 0) return out;
  H5Ovisit2(f, H5_INDEX_NAME, H5_ITER_INC, collect, &out, H5O_INFO_BASIC);
  H5Fclose(f);
  return out;
}

// Runs the beach; returns its directory, and the program's screen in screen.
std::string run_beach(const std::string& name, int threads, const std::string& extra, std::string* screen = nullptr) {
  const std::string dir = fresh_dir(name);
  write_file(dir + "/beach.cart", beach_cart());
  write_file(dir + "/beach.bid", beach_bid());
  write_file(dir + "/beach_sal_1.xys", "XYS 1 2 \"sea\"\n0.0 35.0\n100.0 35.0\n");
  write_file(dir + "/beach_sal_2.xys", "XYS 2 2 \"river\"\n0.0 0.0\n100.0 0.0\n");
  write_file(dir + "/beach.zbcards", beach_cards(threads, extra));
  const auto r = run_zeb2d(dir, {"beach.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  if (screen != nullptr) *screen = r.output;
  return dir;
}

// Cells holding the dataset's null value (dry) in the step.
int dry_cells(const std::vector<float>& step, float null_value) {
  return static_cast<int>(std::count(step.begin(), step.end(), null_value));
}

TEST(ThreadCountCase, OneFourAndEightThreadsWriteTheSameBits) {
  // Every thread of eight gets its share of the cells, and the runs keep the
  // team they ask for however busy the machine is.
  ASSERT_EQ(zeb::grid_team(kNi * kNj, 8), 8);
  setenv("OMP_DYNAMIC", "false", 1);
  const struct {
    const char* name;
    const char* cards;
    int files;  // water level, current and salinity files, and the sediment and bed files with sand
    std::vector<int> teams;  // thread counts compared with one thread
  } solvers[] = {{"default", "", 3, {4, 8}},
                 {"pair", "MATRIX_SOLVER ICCG\n", 3, {8}},
                 {"sand",
                  "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
                  "SEDIMENT_INFLOW_BC CAPACITY\nMORPH_ACCEL_FACTOR 10\nSED_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n",
                  5, {8}}};
  // The program takes at most the threads this machine runs at once
  // (a larger count is capped, with a warning): the teams compared are those
  // the machine can run, eight where there are eight.
  // The processors of the process (taskset), not the thread count a test
  // before this one in the same program left set.
  const int procs = omp_get_num_procs();
  if (procs < 2) GTEST_SKIP() << "one processor: no second thread count to compare";
  for (const auto& s : solvers) {
    SCOPED_TRACE(s.name);
    const std::string one = run_beach(std::string(s.name) + "_1", 1, s.cards);

    // The beach floods and dries on the way: the dry cells change in number.
    const auto wse = read_kova_series(one + "/beach_wse.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(wse.steps.size(), 5u);
    const int dry0 = dry_cells(wse.steps[1], wse.null_value), dry1 = dry_cells(wse.steps.back(), wse.null_value);
    EXPECT_GT(dry0, 0);
    EXPECT_NE(dry0, dry1) << "dry cells at 0.25 h and at 1 h";

    std::vector<int> teams;
    for (const int asked : s.teams)
      if (const int t = std::min(asked, procs); std::find(teams.begin(), teams.end(), t) == teams.end()) teams.push_back(t);
    for (const int threads : teams) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      std::string screen;
      const std::string many =
          run_beach(std::string(s.name) + "_" + std::to_string(threads), threads, s.cards, &screen);
      // Every step ran on the team asked for (the run's closing summary).
      const std::string team = "threads per step " + std::to_string(threads) + ".0 (min " + std::to_string(threads) + ")";
      EXPECT_NE(screen.find(team), std::string::npos) << "expected \"" << team << "\" in the summary";
      int files = 0;
      for (const auto& e : fs::directory_iterator(one)) {
        if (e.path().extension() != ".h5") continue;
        ++files;
        const std::string name = e.path().filename().string();
        const auto a = datasets(e.path().string());
        const auto b = datasets(many + "/" + name);
        EXPECT_GT(a.size(), 0u) << name;
        ASSERT_EQ(a.size(), b.size()) << name;
        for (const auto& [path, bytes] : a) {
          const auto it = b.find(path);
          ASSERT_NE(it, b.end()) << name << " " << path;
          const auto& other = it->second;
          ASSERT_EQ(bytes.size(), other.size()) << name << " " << path;
          const auto d = std::mismatch(bytes.begin(), bytes.end(), other.begin());
          EXPECT_TRUE(d.first == bytes.end())
              << name << " " << path << ": first differing byte " << (d.first - bytes.begin()) << " of "
              << bytes.size();
        }
      }
      EXPECT_GE(files, s.files) << "output files";
    }
  }
  unsetenv("OMP_DYNAMIC");
}

}  // namespace
