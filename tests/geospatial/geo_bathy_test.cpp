// Time-varying bathymetry: the two stamps around the model time are blended,
// the ramp weighs the blend against the start-up bed, the last stamp is held,
// a backward call steps back, dummy cells behind boundary faces follow their
// cells, and reads that fail other than past the last step stop the run.
// The datasets are KOVA files written by the tests.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model.h"
#include "interpolation/interp_lib.h"
#include "core/run_stopped.h"
#include "derivatives/der_lib.h"
#include "geospatial/geo_bathy.h"
#include "input/input_fixtures.h"
#include "input/kova_fixtures.h"
#include "input/kova_input.h"
#include "main/main_program.h"
#include "support/grids.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::KovaStep;
using zeb::test::QuietModel;
using zeb::test::write_kova_dataset;

namespace {

constexpr float kUntouched = 77.0f;
const char* kPath = "Bathy/Depths";

// Depth of full-grid cell id in step k (from 0): every cell and step differ.
float step_depth(int k, int id) { return 2.0f + 1.5f * static_cast<float>(k) + 0.1f * static_cast<float>(id); }

std::vector<KovaStep> steps(const std::vector<double>& stamps, int ncellsfull) {
  std::vector<KovaStep> s;
  for (std::size_t k = 0; k < stamps.size(); ++k) {
    std::vector<float> v;
    for (int id = 1; id <= ncellsfull; ++id) v.push_back(step_depth(static_cast<int>(k), id));
    s.push_back({stamps[k], v});
  }
  return s;
}

// The 5 x 4 block (20 full-grid cells, 18 active) with an update dataset.
struct Bathy : QuietModel {
  explicit Bathy(const std::string& name, const std::vector<double>& stamps = {0.0, 3600.0, 7200.0})
      : QuietModel(name) {
    testgrids::cartesian_block(m);
    if (!stamps.empty()) {
      write_kova_dataset(path("bathy.h5"), true, kPath, 1, steps(stamps, m.geo.ncellsfull));
      use(path("bathy.h5"), kPath);
    }
    zb_start = m.geo.zb;
  }
  void use(const std::string& file, const std::string& dpath) {
    m.geo.bathyupdate = true;
    m.geo.bathyfile = file;
    m.geo.bathypath = dpath;
  }
  // The expected depth of active cell c: the blend of steps k1 and k2 with
  // weight w, weighed by the ramp against the start-up depth.
  float expected(int c, int k1, int k2, float w, float ramp) const {
    const int id = m.geo.mapact2full(c);
    const float data = (1.0f - w) * step_depth(k1, id) + w * step_depth(k2, id);
    return ramp * data + (1.0f - ramp) * -zb_start(c);
  }
  Array<float> fresh_cells() const {
    Array<float> a(m.geo.ncellsD);
    a.fill(kUntouched);
    return a;
  }
  Array<float> zb_start;
};

}  // namespace

// Stamps 0, 1 and 2 h.  Set-up keeps the bed (ramp 0) and leaves the records
// on steps 1 and 2; then, at full ramp, depths and elevations follow the
// stamps: the blend between two, the last held after the end, the first held
// before the start, and a call back in time steps back.
TEST(GeoBathy, BlendsTwoStampsAndHoldsTheLast) {
  Bathy b("bathy_blend");
  auto& geo = b.m.geo;
  GEO_INIT_BATHYDATA(b.m);
  EXPECT_EQ(geo.zb.storage(), b.zb_start.storage());
  EXPECT_EQ(geo.zb0.storage(), b.zb_start.storage());
  EXPECT_EQ(geo.bathystep, 2);
  EXPECT_EQ(geo.bathyt1, 0.0f);
  EXPECT_EQ(geo.bathyt2, 1.0f);

  struct Case {
    float t;
    int k1, k2;
    float w;
  };
  const std::vector<Case> cases = {
      {0.0f, 0, 1, 0.0f},  {0.25f, 0, 1, 0.25f}, {1.0f, 1, 2, 0.0f}, {1.5f, 1, 2, 0.5f},
      {2.0f, 2, 2, 1.0f},  {3.0f, 2, 2, 1.0f},   {50.0f, 2, 2, 1.0f},
      {0.5f, 0, 1, 0.5f},  // back in time: the bracket steps back to steps 1 and 2
      {-0.5f, 0, 0, 0.0f}, // before the first stamp: step 1 is held
      {1.75f, 1, 2, 0.75f},
  };
  b.m.com.ramp = 1.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    b.m.com.timehrs = c.t;
    Array<float> depth = b.fresh_cells();
    GEO_BATHY_UPDATE(b.m, depth, 1);
    for (int i = 1; i <= geo.ncells; ++i) ASSERT_NEAR(depth(i), b.expected(i, c.k1, c.k2, c.w, 1.0f), 1e-5f) << i;
    for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) EXPECT_EQ(depth(i), kUntouched);
    // As a bed elevation, written into zb by a caller that wants the bed moved.
    GEO_BATHY_UPDATE(b.m, geo.zb, -1);
    for (int i = 1; i <= geo.ncells; ++i) ASSERT_NEAR(geo.zb(i), -depth(i), 1e-6f) << i;
  }
  EXPECT_EQ(geo.bathytend, 2.0f);  // the end was met once and is remembered
}

// The ramp weighs the dataset against the start-up bed: ramp 0 gives the
// start-up depth whatever the dataset holds, a partial ramp the mixture.  The
// flow's bed is not changed by the update itself.
TEST(GeoBathy, RampWeighsTheBlendAgainstTheStartUpBed) {
  Bathy b("bathy_ramp");
  auto& geo = b.m.geo;
  GEO_INIT_BATHYDATA(b.m);
  b.m.com.timehrs = 0.5f;
  for (float ramp : {0.0f, 0.3f, 1.0f}) {
    b.m.com.ramp = ramp;
    Array<float> depth = b.fresh_cells();
    GEO_BATHY_UPDATE(b.m, depth, 1);
    for (int i = 1; i <= geo.ncells; ++i) EXPECT_NEAR(depth(i), b.expected(i, 0, 1, 0.5f, ramp), 1e-5f) << ramp;
  }
  EXPECT_EQ(geo.zb.storage(), b.zb_start.storage());
}

// A first stamp of 10 h starts at run time 0: steps are placed relative to it.
// A dataset of one step holds that step from the start.
TEST(GeoBathy, StampsCountFromTheFirstAndOneStepIsHeld) {
  {
    Bathy b("bathy_offset", {36000.0, 39600.0});
    GEO_INIT_BATHYDATA(b.m);
    b.m.com.ramp = 1.0f;
    b.m.com.timehrs = 0.5f;
    Array<float> depth = b.fresh_cells();
    GEO_BATHY_UPDATE(b.m, depth, 1);
    for (int i = 1; i <= b.m.geo.ncells; ++i) EXPECT_NEAR(depth(i), b.expected(i, 0, 1, 0.5f, 1.0f), 1e-5f);
  }
  {
    Bathy b("bathy_single", {1800.0});
    GEO_INIT_BATHYDATA(b.m);
    EXPECT_EQ(b.m.geo.bathytend, 0.0f);
    EXPECT_EQ(b.m.geo.bathydep1.storage(), b.m.geo.bathydep2.storage());
    b.m.com.ramp = 0.6f;
    for (float t : {0.0f, 4.0f}) {
      b.m.com.timehrs = t;
      Array<float> depth = b.fresh_cells();
      GEO_BATHY_UPDATE(b.m, depth, 1);
      for (int i = 1; i <= b.m.geo.ncells; ++i) EXPECT_NEAR(depth(i), b.expected(i, 0, 0, 0.0f, 0.6f), 1e-5f);
    }
  }
}

// Dummy cells behind the faces of the boundary list take their cell's value;
// the others keep what the array held.
TEST(GeoBathy, DummiesBehindBoundaryFacesFollowTheirCells) {
  Bathy b("bathy_dummies");
  auto& geo = b.m.geo;
  GEO_INIT_BATHYDATA(b.m);
  BNDSTR_TYPE s;
  s.ncells = 2;
  s.cells.allocate(2);
  s.faces.allocate(2);
  int found = 0;
  for (int c = 1; c <= geo.ncells && found < 2; ++c)
    if (geo.cell2cell(4, c) > geo.ncells) {
      ++found;
      s.cells(found) = c;
      s.faces(found) = 4;
    }
  b.m.bnd.bnd_list.push_back(s);
  b.m.bnd.nbnd_list = 1;

  b.m.com.ramp = 1.0f;
  b.m.com.timehrs = 1.5f;
  Array<float> depth = b.fresh_cells();
  GEO_BATHY_UPDATE(b.m, depth, 1);
  int copied = 0;
  for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d) {
    bool behind = false;
    for (int j = 1; j <= 2; ++j)
      if (geo.cell2cell(4, s.cells(j)) == d) {
        behind = true;
        EXPECT_EQ(depth(d), depth(s.cells(j)));
        EXPECT_NEAR(depth(d), b.expected(s.cells(j), 1, 2, 0.5f, 1.0f), 1e-5f);
        ++copied;
      }
    if (!behind) {
      EXPECT_EQ(depth(d), kUntouched) << d;
    }
  }
  EXPECT_EQ(copied, 2);
}

// A path that is not in the file, and a step whose time cannot be read, stop
// the run naming the file, the path and the step.
TEST(GeoBathy, UnreadableDatasetStopsTheRun) {
  auto expect_lines = [](const std::vector<std::string>& lines, const std::string& file, const std::string& path,
                         int step) {
    const KovaInput in(file, path);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ERROR: Could not read bathymetry update dataset");
    EXPECT_EQ(lines[1], " " + in.file_line());
    EXPECT_EQ(lines[2], " " + in.path_line());
    EXPECT_EQ(lines[3], " " + KovaInput::step_line(step));
  };
  {
    Bathy b("bathy_nopath");
    b.use(b.path("bathy.h5"), "Bathy/Nowhere");
    expect_lines(b.stop_lines([&] { GEO_INIT_BATHYDATA(b.m); }), b.path("bathy.h5"), "Bathy/Nowhere", 1);
  }
  {
    // Three steps of values, but only the first step's time: the times
    // array is cut to one entry after writing.
    Bathy b("bathy_notime");
    const std::string file = b.path("bathy.h5");
    hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    hid_t g = H5Gopen2(f, kPath, H5P_DEFAULT);
    ASSERT_GE(g, 0);
    if (H5Aexists(g, "NumTimes") > 0) H5Adelete(g, "NumTimes");
    hid_t d = H5Dopen2(g, "Times", H5P_DEFAULT);
    ASSERT_GE(d, 0);
    const hsize_t one = 1;
    ASSERT_GE(H5Dset_extent(d, &one), 0);
    H5Dclose(d);
    H5Gclose(g);
    H5Fclose(f);
    // Three rows of values against one time: the dataset is refused before
    // any step is read.
    const std::vector<std::string> lines = b.stop_lines([&] { GEO_INIT_BATHYDATA(b.m); });
    const KovaInput in(file, kPath);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ERROR: Dataset steps do not match its times:");
    EXPECT_EQ(lines[1], " " + in.file_line());
    EXPECT_EQ(lines[2], " " + in.path_line());
    EXPECT_NE(lines[3].find("Times:           1  Rows of values:           3"), std::string::npos) << lines[3];
  }
}

// After a bed change the depth follows the water level, keeping the unit
// discharges; a dummy behind a boundary-list face gets its depth from its own
// level and bed (no lower than hmin); other dummies are left alone.
TEST(GeoBathy, FlowDepthFollowsAChangedBed) {
  Bathy b("bathy_flowdepth", {});
  auto& geo = b.m.geo;
  auto& flow = b.m.flow;
  const int nD = geo.ncellsD;
  flow.grav = 9.81f;
  flow.gravinv = 1.0f / flow.grav;
  flow.hdry = 0.05f;
  flow.hmin = 0.02f;
  for (auto* a : {&flow.h, &flow.u, &flow.v, &flow.p}) a->allocate(nD);
  for (int i = 1; i <= nD; ++i) {
    flow.p(i) = flow.grav * 0.3f;  // level 0.3 m
    flow.h(i) = 0.3f - geo.zb(i);
    flow.u(i) = 0.2f + 0.01f * static_cast<float>(i);
    flow.v(i) = -0.1f;
  }
  const Array<float> h0 = flow.h, u0 = flow.u, v0 = flow.v;
  // Raise the bed by 0.5 m, and above the water in cell 1.
  for (int i = 1; i <= nD; ++i) geo.zb(i) += 0.5f;
  geo.zb(1) = 1.0f;
  BNDSTR_TYPE s;
  s.ncells = 1;
  s.cells.allocate(1);
  s.faces.allocate(1);
  for (int c = 1; c <= geo.ncells; ++c)
    if (geo.cell2cell(3, c) > geo.ncells) {  // a south face on the grid's edge
      s.cells(1) = c;
      s.faces(1) = 3;
      break;
    }
  ASSERT_GT(s.cells(1), 0);
  const int behind = geo.cell2cell(3, s.cells(1));
  geo.zb(behind) = 0.29f;  // leaves 0.01 m: lifted to hmin
  b.m.bnd.bnd_list.push_back(s);
  b.m.bnd.nbnd_list = 1;

  flow.iwet.allocate(nD);
  flow.iwet.fill(1);
  flow.iwet1 = flow.iwet;
  INTERP_INIT(b.m);  // the face weights the bed's face values are formed with
  DER_DEFAULT(b.m);
  DER_INIT(b.m);     // the gradient sets the bed slopes are formed with
  GEO_FLOWDEPTH_UPDATE(b.m);
  for (int i = 1; i <= geo.ncells; ++i) {
    const float hn = std::max(0.05f, 0.3f - geo.zb(i));
    EXPECT_NEAR(flow.h(i), hn, 1e-6f) << i;
    EXPECT_NEAR(flow.u(i) * flow.h(i), u0(i) * h0(i), 1e-6f) << i;
    EXPECT_NEAR(flow.v(i) * flow.h(i), v0(i) * h0(i), 1e-6f) << i;
  }
  EXPECT_EQ(flow.h(1), 0.05f);
  EXPECT_NEAR(flow.h(behind), 0.02f, 1e-7f);
  EXPECT_EQ(flow.u(behind), u0(behind));
  for (int d = geo.ncells + 1; d <= nD; ++d)
    if (d != behind) {
      EXPECT_EQ(flow.h(d), h0(d)) << d;
    }
  ASSERT_TRUE(geo.zbk.allocated());
  EXPECT_EQ(geo.zbk.size(1), geo.nmaxfaces);
}

// Run a whole case: the basin example with a bathymetry-update dataset of
// three stamps over the run's 24 hours.
namespace {

struct BasinCase {
  std::string dir, cards;
  explicit BasinCase(const std::string& dpath) {
    dir = zeb::test::fresh_dir("basin_bathy");
    namespace fs = std::filesystem;
    for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/basin"))
      if (f.path().extension() == ".zbcards" || f.path().extension() == ".cart") fs::copy(f.path(), dir);
    write_kova_dataset(dir + "/bathy.h5", true, kPath, 1, steps({0.0, 43200.0, 86400.0}, 60));
    std::string text = zeb::test::read_file(dir + "/basin.zbcards");
    const auto at = text.find("END_PARAMETERS");
    text.insert(at, "BATHYMETRY_UPDATE_DATASET \"bathy.h5\" \"" + dpath + "\"\n");
    zeb::test::write_file(dir + "/basin.zbcards", text);
    cards = dir + "/basin.zbcards";
  }
};

}  // namespace

TEST(GeoBathyCase, BasinRunsToTheEndWithAnUpdateDataset) {
  BasinCase c(kPath);
  auto r = zeb::test::run_zeb2d(c.dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("END OF SIMULATION"), std::string::npos);

  // The same run in this process: at the end the update gives the last
  // stamp's depths (the ramp is complete), while the flow's bed is still the
  // grid's, as the update is the wave coupling's to use.
  Model m;
  std::vector<std::string> args = {c.cards};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    ZEB2D_MAIN(m, static_cast<int>(argv.size()), argv.data());
  } catch (const RunStopped&) {
    stopped = true;
  }
  const std::string screen = ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(stopped) << screen;
  auto& geo = m.geo;
  ASSERT_EQ(geo.ncellsfull, 60);
  EXPECT_EQ(m.com.timehrs, 24.0f);
  EXPECT_EQ(m.com.ramp, 1.0f);
  ASSERT_TRUE(geo.zb0.allocated());
  EXPECT_EQ(geo.zb.storage(), geo.zb0.storage());
  Array<float> depth(geo.ncellsD);
  GEO_BATHY_UPDATE(m, depth, 1);
  for (int i = 1; i <= geo.ncells; ++i) EXPECT_NEAR(depth(i), step_depth(2, geo.mapact2full(i)), 1e-5f) << i;
  EXPECT_EQ(geo.bathytend, 24.0f);
}

TEST(GeoBathyCase, MissingDatasetPathStopsTheRun) {
  BasinCase c("Bathy/Nowhere");
  auto r = zeb::test::run_zeb2d(c.dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(c.dir, r, "Could not read bathymetry update dataset", "missing path");
  EXPECT_NE(r.output.find("Bathy/Nowhere"), std::string::npos) << r.output;
}
