// KOVA dataset readers: steps found by number, last and nearest time, with
// their statuses and messages, on Cartesian grids with land and on meshes;
// files written by h5py and by the model's library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model.h"
#include "input/in_kova_lib.h"
#include "input_fixtures.h"
#include "kova_fixtures.h"
#include "support/grids.h"
#include "support/kova_groups.h"

using namespace zeb;
using zeb::test::KovaStep;
using zeb::test::QuietModel;
using zeb::test::write_kova_dataset;

namespace {

// Checks the KOVA readers by writing a small file, reading it into prefilled arrays and comparing
// values, status, times and log text. Block supplies the 5 x 4 grid, the expected full-grid values
// and the comparison through the active-to-full map; the mesh and property tests use a plain
// QuietModel. Files come from the h5py script or from write_kova_dataset, whose first call on a
// file must create it before later calls can add groups to it. Messages that end the run are
// collected through stop_lines, warnings through new_log_lines. The fill value 77 lies outside the
// values expected from the files, so a cell left unwritten shows.
constexpr float kUntouched = 77.0f;

// The 5 x 4 block with land at (3, 2) and (5, 4): 20 full-grid cells, 18 active.
struct Block : QuietModel {
  // The grid has to be built in the constructor, because cells() and expect_active() take their
  // sizes and the cell map from m.geo.
  explicit Block(const std::string& name) : QuietModel(name) { testgrids::cartesian_block(m, false); }
  Array<float> cells() const {
    // Sized by ncellsD rather than ncells, so the array also has the dummy cells that
    // expect_active() checks for stray writes.
    Array<float> a(m.geo.ncellsD);
    a.fill(kUntouched);
    return a;
  }
  // Full-grid values k + id/4, as the h5py fixture's "Sim/eta" step k holds them.
  static std::vector<float> step_values(int k, int n = 20) {
    // Quarters are exact in a float, so the tests can compare with EXPECT_EQ. Step 2, cell 4 holds
    // 2 + 0.25 * 4 = 3. Entry id - 1 of the vector belongs to full-grid cell id.
    std::vector<float> v;
    for (int id = 1; id <= n; ++id) v.push_back(static_cast<float>(k) + 0.25f * static_cast<float>(id));
    return v;
  }
  // Every active cell holds the value of its full-grid cell; dummies keep theirs.
  void expect_active(const Array<float>& a, const std::vector<float>& full, const char* what) const {
    const auto& geo = m.geo;
    // The map gives 1-based full-grid numbers, hence the - 1 into the vector. Full-grid entries on
    // land are not the target of any active cell, so their values are not compared.
    for (int c = 1; c <= geo.ncells; ++c)
      EXPECT_EQ(a(c), full[static_cast<std::size_t>(geo.mapact2full(c) - 1)]) << what << " cell " << c;
    for (int c = geo.ncells + 1; c <= geo.ncellsD; ++c) EXPECT_EQ(a(c), kUntouched) << what << " dummy " << c;
  }
  std::string h5py_file() {
    // The script runs on the first call and the path is kept, so a second call reuses the file. A
    // failed run leaves h5py_ empty and returns an empty string, which is why the tests assert on
    // the result before reading.
    if (h5py_.empty() && zeb::test::make_kova_inputs(dir)) h5py_ = path("datasets.h5");
    return h5py_;
  }

 private:
  std::string h5py_;
};

// A failed ASSERT inside write_kova_dataset returns only from that function: the failure is
// recorded, but the calling test goes on to its reads.
void steps_file(Block& b, const std::string& name) {
  // Scalar "Sim/depth": steps at 0, 1, 2 and 3 hours, step k holding k + id/4.
  std::vector<KovaStep> steps;
  // k counts from 0 while the readers number steps from 1, so reader step 3 is k = 2, at 2 hours,
  // with values 2.25 to 7.
  for (int k = 0; k < 4; ++k) steps.push_back({static_cast<double>(k), Block::step_values(k)});
  write_kova_dataset(b.path(name), true, "Sim/depth", 1, steps, 2455000.25);
}

}  // namespace

TEST(KovaDatasets, IndependentWriterScalarAndVector) {
  Block b("kv_h5py");
  const std::string file = b.h5py_file();
  ASSERT_FALSE(file.empty());
  int status = -1;
  Array<float> a = b.cells();
  // This reader takes no step or time argument; it delivers the first step, k = 0, so cell 4 is
  // expected to be 1.
  READSCALH5(b.m, file, "Sim/eta", a, status);
  EXPECT_EQ(status, 0);
  b.expect_active(a, Block::step_values(0), "first step");

  int nsteps = 0;
  double reftime = 0.0;
  float time = 0.0f;
  READSCALLASTH5(b.m, file, "Sim/eta", nsteps, a, reftime, time, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nsteps, 3);
  EXPECT_EQ(time, 1.0f);
  EXPECT_EQ(reftime, 2455211.5);
  // With three steps in the dataset the last is k = 2. The array still held step 0 from the read
  // above, so a reader that wrote nothing would fail here.
  b.expect_active(a, Block::step_values(2), "last step");

  Array<float> x = b.cells(), y = b.cells();
  READVECSTEPH5(b.m, file, "Sim/vel", 2, time, x, y, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time, 1.0f);
  std::vector<float> fx, fy;
  for (int id = 1; id <= 20; ++id) {
    // The two components have different slopes, so swapped or wrongly paired components show: cell
    // 4 must give x = 8 and y = 2, not the reverse.
    fx.push_back(2.0f * static_cast<float>(id));
    fy.push_back(0.5f * static_cast<float>(id));
  }
  b.expect_active(x, fx, "vector x");
  b.expect_active(y, fy, "vector y");
}

TEST(KovaDatasets, GivenStepAndStepBeyondTheLast) {
  Block b("kv_step");
  steps_file(b, "d.h5");
  Array<float> a = b.cells();
  float time = -1.0f;
  int status = -1;
  // Step numbers start at 1: step 3 is the one stored at 2 hours. The starting values of -1 in
  // time and status are not valid results, so both must be set by the call.
  READSCALSTEPH5(b.m, b.path("d.h5"), "Sim/depth", 3, time, a, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time, 2.0f);
  b.expect_active(a, Block::step_values(2), "step 3");

  // The dataset has four steps, so asking for step 5 must give status 3 and leave both the time (2
  // hours from the read above) and the whole array, dummies included, as they were.
  const Array<float> before = a;
  READSCALSTEPH5(b.m, b.path("d.h5"), "Sim/depth", 5, time, a, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(time, 2.0f);
  EXPECT_EQ(a.storage(), before.storage());
}

TEST(KovaDatasets, NearestTimeAndItsTolerance) {
  Block b("kv_nearest");
  steps_file(b, "d.h5");
  struct Case {
    float want;
    int step;   // expected step (0-based value offset)
    bool warns;
  };
  // The steps lie at 0, 1, 2 and 3 hours. A time of 1.5 is equally far from 1 and 2, and the tie
  // goes to the earlier one. A time of 2.0005 is 0.0005 off and stays silent, 2.002 is 0.002 off
  // and warns, and -5 lies before the series, so it takes step 0 with a warning. A poor match is
  // still read: status stays 0 in each case.
  const Case cases[] = {{1.5f, 1, true},      // halfway: the earlier step (0.5 away: a warning)
                        {2.0005f, 2, false},  // within 0.001
                        {2.002f, 2, true},    // beyond it: read with a warning
                        {-5.0f, 0, true},
                        {3.0f, 3, false}};
  for (const auto& c : cases) {
    // A new array for each case, so values left by the case before cannot satisfy the comparison.
    Array<float> a = b.cells();
    double reftime = 0.0;
    int status = -1;
    const auto lines = b.new_log_lines([&] { READSCALTIMEH5(b.m, b.path("d.h5"), "Sim/depth", c.want, a, reftime, status); });
    EXPECT_EQ(status, 0) << c.want;
    EXPECT_EQ(reftime, 2455000.25);
    b.expect_active(a, Block::step_values(c.step), "nearest");
    const bool warned = !lines.empty() && lines[1] == " WARNING: Could not find time:";
    EXPECT_EQ(warned, c.warns) << c.want;
    if (warned) {
      ASSERT_EQ(lines.size(), 5u);
      EXPECT_EQ(lines[2], "    File: " + b.path("d.h5"));
      EXPECT_EQ(lines[3], "    Path: Sim/depth");
      // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
      // number that follows is not compared, only that the unit appears somewhere in the line.
      EXPECT_EQ(lines[4].rfind("    Time: ", 0), 0u);
      EXPECT_NE(lines[4].find(" hrs"), std::string::npos);
    }
  }
  // The vector twin picks steps by the same rule.
  write_kova_dataset(b.path("v.h5"), true, "Sim/vel", 2, {{0.0, std::vector<float>(40, 1.0f)}, {10.0, std::vector<float>(40, 2.0f)}});
  Array<float> x = b.cells(), y = b.cells();
  double reftime = 0.0;
  int status = -1;
  // The steps lie at 0 and 10 hours, so 5 is the tie and must give the earlier step, whose values
  // are all 1.
  READVECTIMEH5(b.m, b.path("v.h5"), "Sim/vel", 5.0f, x, y, reftime, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x(1), 1.0f);
  // A time of 5.01 is 5.01 from the first step but 4.99 from the second, so the later step with
  // its values of 2 is taken.
  READVECTIMEH5(b.m, b.path("v.h5"), "Sim/vel", 5.01f, x, y, reftime, status);
  EXPECT_EQ(y(1), 2.0f);
}

TEST(KovaDatasets, LastStepOfAVector) {
  Block b("kv_veclast");
  std::vector<float> v1, v2;
  for (int id = 1; id <= 20; ++id) {
    // Values are stored as x y pairs. The first step has only x set and the second only y, so
    // taking the wrong step or swapping the components changes the result: cell 7 must end as x =
    // 0, y = -7.
    v1.insert(v1.end(), {static_cast<float>(id), 0.0f});
    v2.insert(v2.end(), {0.0f, -static_cast<float>(id)});
  }
  // The reference time differs from the helper's default, so the check below proves that it was
  // read from this file.
  write_kova_dataset(b.path("v.h5"), true, "Run/Current", 2, {{0.5, v1}, {1.5, v2}}, 2451545.0);
  Array<float> x = b.cells(), y = b.cells();
  int nsteps = 0, status = -1;
  double reftime = 0.0;
  float time = 0.0f;
  READVECLASTH5(b.m, b.path("v.h5"), "Run/Current", nsteps, x, y, reftime, time, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nsteps, 2);
  EXPECT_EQ(time, 1.5f);
  EXPECT_EQ(reftime, 2451545.0);
  std::vector<float> fy;
  for (int id = 1; id <= 20; ++id) fy.push_back(-static_cast<float>(id));
  b.expect_active(x, std::vector<float>(20, 0.0f), "x");
  b.expect_active(y, fy, "y");
}

TEST(KovaDatasets, MissingPathGivesMinusTwoOrStopsTheFirstStepReaders) {
  Block b("kv_nopath");
  steps_file(b, "d.h5");
  const std::string file = b.path("d.h5");
  Array<float> a = b.cells(), x = b.cells(), y = b.cells();
  const Array<float> before = a;
  // The starting values 5, 7 and 9 match no time, reference time or step count in the file. They
  // must survive the six calls below, which shows that a missing path leaves these outputs alone.
  float time = 5.0f;
  double reftime = 7.0;
  int nsteps = 9, status = 0;
  READSCALSTEPH5(b.m, file, "Sim/none", 1, time, a, status);
  EXPECT_EQ(status, -2);
  READVECSTEPH5(b.m, file, "Sim/none", 1, time, x, y, status);
  EXPECT_EQ(status, -2);
  READSCALLASTH5(b.m, file, "Sim/none", nsteps, a, reftime, time, status);
  EXPECT_EQ(status, -2);
  READVECLASTH5(b.m, file, "Sim/none", nsteps, x, y, reftime, time, status);
  EXPECT_EQ(status, -2);
  READSCALTIMEH5(b.m, file, "Sim/none", 1.0f, a, reftime, status);
  EXPECT_EQ(status, -2);
  READVECTIMEH5(b.m, file, "Sim/none", 1.0f, x, y, reftime, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(a.storage(), before.storage());
  EXPECT_EQ(time, 5.0f);
  EXPECT_EQ(reftime, 7.0);
  EXPECT_EQ(nsteps, 9);

  const std::vector<std::string> want = {" ERROR: Could not open dataset from", "    File: " + file, "    Path: Sim/none"};
  // Only the two readers that take the first step stop the run for a missing path; the step, last
  // and nearest readers above return -2 and leave the decision to the caller.
  EXPECT_EQ(b.stop_lines([&] { READSCALH5(b.m, file, "Sim/none", a, status); }), want);
  EXPECT_EQ(b.stop_lines([&] { READVECH5(b.m, file, "Sim/none", x, y, status); }), want);
}

TEST(KovaDatasets, UnreadableTimesAndReferenceTimeStillDeliverValues) {
  Block b("kv_partial");
  const std::string file = b.h5py_file();
  ASSERT_FALSE(file.empty());
  Array<float> a = b.cells();
  int nsteps = 0, status = -1;
  double reftime = 0.0;
  float time = 0.0f;

  auto lines = b.new_log_lines([&] { READSCALLASTH5(b.m, file, "Sim/noref", nsteps, a, reftime, time, status); });
  // Status 5 means that only the reference time failed: it becomes -999, while the values and the
  // step's time are still delivered.
  EXPECT_EQ(status, 5);
  EXPECT_EQ(reftime, -999.0);
  EXPECT_EQ(time, 0.0f);
  b.expect_active(a, std::vector<float>(20, 1.0f), "noref");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], " WARNING: Could not read reference time from");

  // The previous read left 1 in the active cells, the same value expected next, so the array is
  // refilled to prove that the second read delivers values of its own.
  a = b.cells();
  lines = b.new_log_lines([&] { READSCALLASTH5(b.m, file, "Sim/badtimes", nsteps, a, reftime, time, status); });
  // Status 4 is the counterpart for times: time becomes -999, and the reference time and the
  // values still arrive. This warning also names the step, so it is one line longer than the one
  // before.
  EXPECT_EQ(status, 4);
  EXPECT_EQ(time, -999.0f);
  EXPECT_EQ(reftime, 2455211.5);
  b.expect_active(a, std::vector<float>(20, 1.0f), "badtimes");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], " WARNING: Could not read times from");
  EXPECT_EQ(lines[4], "    Time step:            1");

  // The read above left -999 in time. Setting another value first shows that READSCALSTEPH5 writes
  // the marker itself.
  time = 3.0f;
  lines = b.new_log_lines([&] { READSCALSTEPH5(b.m, file, "Sim/badtimes", 1, time, a, status); });
  EXPECT_EQ(status, 4);
  EXPECT_EQ(time, -999.0f);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], " WARNING: Could not read time stamp from");
}

TEST(KovaDatasets, FailuresThatStopTheRun) {
  Block b("kv_fatal");
  const std::string file = b.h5py_file();
  ASSERT_FALSE(file.empty());
  Array<float> a = b.cells(), x = b.cells(), y = b.cells();
  int nsteps = 0, status = 0;
  double reftime = 0.0;
  float time = 0.0f;
  // A dataset sized for another grid.
  write_kova_dataset(b.path("small.h5"), true, "Sim/depth", 1, {{0.0, std::vector<float>(12, 1.0f)}});
  // The size is compared with the 20 full-grid cells, not the 18 active ones, because a dataset
  // also carries values for land.
  EXPECT_EQ(b.stop_lines([&] { READSCALH5(b.m, b.path("small.h5"), "Sim/depth", a, status); }),
            (std::vector<std::string>{" ERROR: Dataset does not match the grid:", "    File: " + b.path("small.h5"),
                                      "    Path: Sim/depth", "    Values per time step:          12",
                                      "    Full-grid cells:          20"}));
  // A file that is not there, or not KOVA.
  EXPECT_EQ(b.stop_lines([&] { READSCALH5(b.m, b.path("none.h5"), "Sim/eta", a, status); }),
            (std::vector<std::string>{" ERROR: Could not open file:", " " + b.path("none.h5")}));
  const std::string text = b.write("text.h5", "not a KOVA file\n");
  // The file exists but has the wrong format, and it gets the same first line as a missing file.
  // Only that line is compared; at(0) throws if nothing was logged, so an empty result fails the
  // test.
  EXPECT_EQ(b.stop_lines([&] { READSCALLASTH5(b.m, text, "Sim/eta", nsteps, a, reftime, time, status); }).at(0),
            " ERROR: Could not open file:");
  // A vector read as the first step of a scalar is no scalar dataset.
  int neg = 0;
  // The wrong kind of dataset is handled in a crossed way. The first-step scalar reader returns a
  // negative status and the first-step vector reader stops; among the last-step readers below, the
  // scalar one stops and the vector one returns a negative status.
  READSCALH5(b.m, file, "Sim/vel", a, neg);
  EXPECT_LT(neg, 0);
  EXPECT_EQ(b.stop_lines([&] { READVECH5(b.m, file, "Sim/eta", x, y, status); }),
            (std::vector<std::string>{" ERROR: Could not read vector dataset from", "    File: " + file,
                                      "    Path: Sim/eta",
                                      "    The group holds: scalar dataset, \"Values\": real numbers of 4 bytes, 3 x 20"}));
  // The shape in the message gives steps, values per step and components, so 2 x 20 x 2 explains
  // why the failing step is number 2.
  EXPECT_EQ(b.stop_lines([&] { READSCALLASTH5(b.m, file, "Sim/vel", nsteps, a, reftime, time, status); }),
            (std::vector<std::string>{" ERROR: Could not read last time step scalar values from", "    File: " + file,
                                      "    Path: Sim/vel", "    Time step:            2",
                                      "    The group holds: vector dataset, \"Values\": real numbers of 4 bytes, 2 x 20 x 2"}));
  READVECLASTH5(b.m, file, "Sim/eta", nsteps, x, y, reftime, time, neg);
  EXPECT_LT(neg, 0);
}

TEST(KovaDatasets, ValuesAndTimesThatCannotBeMeantStopTheRun) {
  Block b("kv_unmeant");
  const std::string file = b.path("d.h5");
  const float nan = std::nanf("");
  // A value that is not a number where no cell takes it (land at full-grid
  // cell 8) is dropped with the land; one that reaches a cell stops the run.
  std::vector<float> land = Block::step_values(0), wet = Block::step_values(0);
  // Index 7 is full-grid cell 8, which is (3, 2) in rows of five: 5 * 1 + 3 = 8, a land cell.
  // Index 6 is cell 7 at (2, 2), which is active.
  land[7] = nan;
  wet[6] = nan;
  write_kova_dataset(file, true, "Sim/land", 1, {{0.0, land}});
  write_kova_dataset(file, false, "Sim/wet", 1, {{0.0, wet}});
  std::vector<float> vel(40, 1.0f);
  vel[2 * 3 - 1] = std::numeric_limits<float>::infinity();  // y of full-grid cell 3
  write_kova_dataset(file, false, "Sim/vel", 2, {{0.0, vel}});
  // Times that go back, and a time that is not a number.
  write_kova_dataset(file, false, "Sim/back", 1, {{0.0, land}, {2.0, land}, {1.0, land}});
  write_kova_dataset(file, false, "Sim/nantime", 1, {{0.0, land}, {std::nan(""), land}});
  Array<float> a = b.cells(), x = b.cells(), y = b.cells();
  int nsteps = 0, status = -1;
  double reftime = 0.0;
  float time = 0.0f;
  READSCALH5(b.m, file, "Sim/land", a, status);
  EXPECT_EQ(status, 0);
  // NaN is not equal to itself, so this passes only because no active cell maps to full-grid cell
  // 8.
  b.expect_active(a, land, "NaN on land");
  const std::string f = "    File: " + file;
  EXPECT_EQ(b.stop_lines([&] { READSCALH5(b.m, file, "Sim/wet", a, status); }),
            (std::vector<std::string>{" ERROR: Dataset value is not a finite number:", f, "    Path: Sim/wet",
                                      "    Time step:            1", "    Full-grid cell:           7  Value: nan"}));
  // Only y of the pair is infinite, but the message prints both components, x first.
  EXPECT_EQ(b.stop_lines([&] { READVECLASTH5(b.m, file, "Sim/vel", nsteps, x, y, reftime, time, status); }),
            (std::vector<std::string>{" ERROR: Dataset value is not a finite number:", f, "    Path: Sim/vel",
                                      "    Time step:            1", "    Full-grid cell:           3  Value: 1 inf"}));
  // Times that can be read but make no sense stop the run, unlike unreadable times, which give
  // status 4 and a warning. Here step 3 at 1 hour follows step 2 at 2 hours.
  EXPECT_EQ(b.stop_lines([&] { READSCALLASTH5(b.m, file, "Sim/back", nsteps, a, reftime, time, status); }),
            (std::vector<std::string>{" ERROR: Dataset times decrease:", f, "    Path: Sim/back",
                                      "    Time step:            3", "    Time: 1 after 2"}));
  // The wanted time 0 matches step 1 exactly, yet the run stops at step 2: a good match does not
  // excuse a bad time elsewhere in the series.
  EXPECT_EQ(b.stop_lines([&] { READSCALTIMEH5(b.m, file, "Sim/nantime", 0.0f, a, reftime, status); }),
            (std::vector<std::string>{" ERROR: Dataset time is not a finite number:", f, "    Path: Sim/nantime",
                                      "    Time step:            2", "    Time: nan"}));
}

TEST(KovaDatasets, WrongShapesAndTypesSayWhatTheGroupHolds) {
  Block b("kv_shapes");
  const std::string file = b.h5py_file();
  ASSERT_FALSE(file.empty());
  Array<float> a = b.cells(), x = b.cells(), y = b.cells();
  int status = 0;
  EXPECT_EQ(b.stop_lines([&] { READVECH5(b.m, file, "Sim/vel3", x, y, status); }),
            (std::vector<std::string>{" ERROR: Vector dataset does not hold two components (x, y):", "    File: " + file,
                                      "    Path: Sim/vel3", "    Components per value:           3"}));
  // Text values are not converted. The reader returns a negative status without stopping, and the
  // array keeps its fill value.
  READSCALH5(b.m, file, "Sim/strings", a, status);
  EXPECT_LT(status, 0);
  EXPECT_EQ(a(1), kUntouched);
  // The description must work for a dataset of the wrong type, a group that is not a dataset and a
  // path that does not exist, because the error messages above quote it.
  EXPECT_EQ(in_kova_dataset_held(file, "Sim/strings"), "scalar dataset, \"Values\": text (strings), 1 x 20");
  EXPECT_EQ(in_kova_dataset_held(file, "Sim"), "a group of type \"MULTI DATASETS\", not a dataset, no \"Values\" array");
  EXPECT_EQ(in_kova_dataset_held(file, "Sim/none"), "no group of that path");
}

TEST(KovaDatasets, MeshCellsTakeTheMeanOfTheirNodes) {
  QuietModel q("kv_mesh");
  zeb::test::tiny_mesh(q.m);
  write_kova_dataset(q.path("n.h5"), true, "Sim/depth", 1, {{0.0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}}});
  write_kova_dataset(q.path("n.h5"), false, "Sim/vel", 2, {{0.0, {1, -1, 2, -2, 3, -3, 4, -4, 5, -5}}});
  // The arrays have one slot more than the two cells that receive values, so that a(3) can show a
  // write past the last cell.
  Array<float> a(3), x(3), y(3);
  a.fill(kUntouched);
  int status = -1;
  READSCALH5(q.m, q.path("n.h5"), "Sim/depth", a, status);
  EXPECT_EQ(status, 0);
  // Five node values become two cell means: (1 + 2 + 3) / 3 = 2 and (1 + 3 + 4 + 5) / 4 = 3.25. So
  // cells with different node counts are divided by their own count.
  EXPECT_FLOAT_EQ(a(1), 2.0f);
  EXPECT_FLOAT_EQ(a(2), 3.25f);
  EXPECT_EQ(a(3), kUntouched);
  READVECH5(q.m, q.path("n.h5"), "Sim/vel", x, y, status);
  EXPECT_FLOAT_EQ(x(2), 3.25f);
  // Each node's y is minus its x, so the mean for cell 1 must be -2; a mix-up of the components
  // would give the wrong sign.
  EXPECT_FLOAT_EQ(y(1), -2.0f);
}

TEST(KovaProperty, SeriesArrayAndItsMessages) {
  QuietModel q("kv_prop");
  const std::string file = q.path("mp.h5");
  zeb::test::write_kova_property(file, true, "Boundary/River 1", "Flow", {10.0f, 12.5f, 15.0f});
  int n = 0;
  Array<float> v;
  // Both n and v are outputs: v has no size on entry and is given its three entries by the reader.
  READ_DATASETH5(q.m, file, "Boundary/River 1", "Flow", n, v);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(v(2), 12.5f);
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, q.path("none.h5"), "Boundary/River 1", "Flow", n, v); }),
            std::vector<std::string>{" ERROR: Unable to open file: '" + q.path("none.h5") + "'"});
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, file, "Boundary/River 2", "Flow", n, v); }),
            std::vector<std::string>{" ERROR: Unable to open dataset: 'Boundary/River 2' from file: '" + file + "'"});
  // The group exists but has no such property. The message covers a missing property and one that
  // is no list with the same words.
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, file, "Boundary/River 1", "Times", n, v); }),
            (std::vector<std::string>{" ERROR: Unable to obtain number of times from file: '" + file + "'",
                                      "   Property 'Times' of group 'Boundary/River 1': it is missing or holds no list."}));
  // A value that is not a number, and times (of any "_Times" name) that do not increase.
  zeb::test::write_kova_property(file, false, "Boundary/River 3", "Flow", {10.0f, std::nanf(""), 15.0f});
  zeb::test::write_kova_property(file, false, "Boundary/River 4", "Vel_Times", {0.0f, 1.0f, 1.0f});
  zeb::test::write_kova_property(file, false, "Boundary/River 5", "Times_Of_Day", {0.0f, 2.0f, 1.0f});
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, file, "Boundary/River 3", "Flow", n, v); }),
            (std::vector<std::string>{" ERROR: Value is not a finite number in series file:",
                                      " " + file + "  Group: Boundary/River 3  Property: Flow", "   Entry 2 of 3: nan"}));
  // Equal neighbours are refused too: entry 3 repeats time 1, and the times must strictly
  // increase.
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, file, "Boundary/River 4", "Vel_Times", n, v); }),
            (std::vector<std::string>{" ERROR: Times do not increase in series file:",
                                      " " + file + "  Group: Boundary/River 4  Property: Vel_Times",
                                      "   Entry 3: time 1 after 1"}));
  // Only time arrays need to increase.
  READ_DATASETH5(q.m, file, "Boundary/River 5", "Times_Of_Day", n, v);
  EXPECT_EQ(n, 3);
  // A property of integers or of text is named with what it holds.
  zeb::test::kova_groups(file, {{"Boundary/River 1", {{"Times", {0.0f, 1.0f}}}, {1, 2}}});
  EXPECT_EQ(q.stop_lines([&] { READ_DATASETH5(q.m, file, "Boundary/River 1", "Cells", n, v); }),
            (std::vector<std::string>{" ERROR: Unable to get list of values from file: '" + file + "'",
                                      "   Property 'Cells' of group 'Boundary/River 1': it holds integers;",
                                      "   it must be a one-dimensional array of real numbers."}));
}
