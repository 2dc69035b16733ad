// The roller datasets of the wave output file, read back with h5py: two
// solves append two time steps to each of the four datasets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/model.h"
#include "core/run_stopped.h"
#include "kova/kova.h"
#include "kova/kova_test_util.h"
#include "roller/rol_fixture.h"
#include "roller/rol_lib.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Runs one roller solve and throws its screen text away. The tests that expect ROL_SOLVE to throw
// call it directly instead: the exception would skip the closing GetCapturedStdout here and leave
// the capture open, and they need the text.
void solve(Model& m) {
  testing::internal::CaptureStdout();
  ROL_SOLVE(m);
  testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(RolWrite, TwoSolvesAppendTwoSteps) {
  Model m;
  test::roller_grid(m, 20, 3, 1.0f, 2.0f, 10.0f, 1);
  const std::string file = test::test_dir() + "/wave_out.h5";
  m.waveglobal.ikova = 1;
  m.waveglobal.kovafile = file;
  m.com.reftime = 2458849.5;
  m.run.dtsteer = 3.0f * 3600.0f;
  m.run.nsteer = 1;
  solve(m);
  m.run.nsteer = 2;
  m.wavegrid.wdiss_wav.fill(10.0f);
  solve(m);
  // The model's fields hold only the second solve, which is why the script reads step -1 of each
  // dataset.
  ASSERT_FALSE(m.rol.diverged);

  // The last step against the model's own fields, first index fastest.
  int status = 0;
  // The quoted 'EOF' keeps the shell from expanding anything in the script; the file name is
  // already put in by the C++ string. The script prints one line per dataset, then an E/S line and
  // a D line, and the parsing below relies on that order.
  const std::string out = kova_test::run(
      std::string(ZEB_PYTHON) + " - <<'EOF'\n"
      "import h5py, numpy as np\n"
      "f = h5py.File('" + file + "', 'r')\n"
      "g = f['Dataset']\n"
      "for n in ['Roller_Energy', 'Roller_Stress_Mag', 'Dissipation', 'Roller_Stress']:\n"
      "  d = g[n]\n"
      "  v = d['Values'][...]\n"
      "  print(n, d['Times'][...].tolist(), v.shape[0], v[-1].size, repr(float(d.attrs['Reftime'][0])))\n"
      "e = g['Roller_Energy']['Values'][-1]\n"
      "s = g['Roller_Stress']['Values'][-1]\n"
      "print('E', repr(float(e[20 + 9])), 'S', repr(float(s[20 + 9][0])), repr(float(s[20 + 9][1])))\n"
      "print('D', repr(float(g['Dissipation']['Values'][-1][20 + 9])))\n"
      "EOF\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  std::istringstream lines(out);
  std::string line;
  // The names must stand in the order of the script's own list, since each getline takes the next
  // dataset's line.
  for (const char* name : {"Roller_Energy", "Roller_Stress_Mag", "Dissipation", "Roller_Stress"}) {
    ASSERT_TRUE(std::getline(lines, line)) << out;
    EXPECT_EQ(line.substr(0, line.find(' ')), name) << out;
    // The printed list of times followed by the number of steps in Values. The space after the 2
    // keeps a count such as 20 from matching.
    EXPECT_NE(line.find("[0.0, 3.0] 2 "), std::string::npos) << line;
    EXPECT_NE(line.find(" 2458849.5"), std::string::npos) << line;
  }
  // Cell (10, 2) is value 30 of the step (index 29).
  std::string tag;
  double e = 0, sx = 0, sy = 0, d = 0;
  // Reading goes on after the four lines taken by getline. Extraction with >> skips line ends, so
  // the E/S line and the D line are read in one go, with tag swallowing the letters. Index 29 is
  // (2 - 1) * 20 + (10 - 1).
  lines >> tag >> e >> tag >> sx >> sy >> tag >> d;
  EXPECT_FLOAT_EQ(static_cast<float>(e), 0.5f * m.rol.rolener(10, 2));  // written as 0.5 E
  EXPECT_FLOAT_EQ(static_cast<float>(sx), m.rol.rolstrx(10, 2));
  EXPECT_FLOAT_EQ(static_cast<float>(sy), m.rol.rolstry(10, 2));
  EXPECT_FLOAT_EQ(static_cast<float>(d), m.wavegrid.wdiss_wav(10, 2));
  // Without this, a file and a model that both held zeros would pass the comparisons above.
  EXPECT_GT(e, 0.0);
}

TEST(RolWrite, NothingWithoutKovaOutput) {
  Model m;
  test::roller_grid(m, 20, 3, 1.0f, 2.0f, 10.0f, 1);
  m.waveglobal.ikova = 0;
  // The path is a usable one, as in the first test, so only ikova = 0 can account for the file's
  // absence.
  m.waveglobal.kovafile = test::test_dir() + "/wave_out.h5";
  solve(m);
  EXPECT_FALSE(std::filesystem::exists(m.waveglobal.kovafile));
}

TEST(RolWrite, FileThatCannotBeCreatedStopsTheRun) {
  Model m;
  test::roller_grid(m, 20, 3, 1.0f, 2.0f, 10.0f, 1);
  m.waveglobal.ikova = 1;
  // The parent directory is not made, so creating the file fails.
  m.waveglobal.kovafile = test::test_dir() + "/no_such_dir/wave_out.h5";
  testing::internal::CaptureStdout();
  // EXPECT rather than ASSERT: the test goes on after a failure and still ends the capture below.
  EXPECT_THROW(ROL_SOLVE(m), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR CREATING KOVA FILE " + m.waveglobal.kovafile), std::string::npos) << out;
  EXPECT_NE(test::read_file(m.run.dgfile).find("ERROR CREATING KOVA FILE"), std::string::npos);
}

TEST(RolWrite, DatasetThatCannotBeCreatedStopsTheRun) {
  // "Dataset/Roller_Energy" taken by a plain HDF5 dataset in a KOVA file: it
  // opens as no dataset group and cannot be created as one.
  Model m;
  test::roller_grid(m, 20, 3, 1.0f, 2.0f, 10.0f, 1);
  const std::string file = test::test_dir() + "/wave_out.h5";
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0);
  KV_CREATE_GENERIC_GROUP(fid, "Dataset", gid, err);
  ASSERT_GE(err, 0);
  const hsize_t one = 1;
  const hid_t space = H5Screate_simple(1, &one, nullptr);
  // A dataset of one float takes the name under which the solve wants a group.
  const hid_t did = H5Dcreate2(gid, "Roller_Energy", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(did, 0);
  H5Dclose(did);
  H5Sclose(space);
  // Both handles are closed before the solve, which opens the same file by its name.
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
  m.waveglobal.ikova = 1;
  m.waveglobal.kovafile = file;
  testing::internal::CaptureStdout();
  EXPECT_THROW(ROL_SOLVE(m), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: COULD NOT CREATE DATASET - Roller_Energy"), std::string::npos) << out;
  EXPECT_NE(out.find("  File: " + file), std::string::npos) << out;
}
