// Hot-start files: when they are written, the KOVA file read back bit for bit,
// the DEK ASCII state written and read back, and the checks of the readers.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "hot_start/hot_fixture.h"
#include "hot_start/hot_lib.h"
#include "output/out_lib.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// The two kinds are kept apart because one step can write both, as in the case with the single
// time at 8 h and an interval of 4 h.
struct Writes {
  std::vector<double> single, recurring;
};

// The times [h] of the steps that write a hot start, over a run from start
// to end hours with a fixed step of dt seconds.
Writes write_times(double start, double end, double dt, float single, float interval) {
  // A negative single time or interval switches that kind off. An interval of 0 leaves the
  // recurring kind switched on, and the table expects no write from it.
  Model m;
  HOT_DEFAULT(m);
  m.hot.hotsingle = single >= 0.0f;
  m.hot.hotsingletime = single;
  m.hot.hotrecur = interval >= 0.0f;
  m.hot.hotinterval = interval;
  m.com.dtime = dt;
  m.com.timesec = start * 3600.0;
  Writes w;
  // The margin of a microsecond keeps rounding in the summed time from adding a step past the end.
  while (m.com.timesec < end * 3600.0 - 1e-6) {
    // Time moves on before the question is put, so the start time itself is never asked about.
    // That is why a run from 4 h with both times at 4 h writes nothing.
    m.com.timesec += dt;
    // The hours are formed in single precision, while the recorded times below come from the
    // double timesec, so the comparison can be tight.
    m.com.timehrs = static_cast<float>(m.com.timesec) / 3600.0f;
    const HotDue due = hot_write_due(m);
    if (due.single) {
      w.single.push_back(m.com.timesec / 3600.0);
      // The loop marks the single write as done itself, and the next call of hot_write_due finds
      // the mark in the model. Recurring writes have no such mark here.
      m.hot.hotsingledone = true;
    }
    if (due.recurring) w.recurring.push_back(m.com.timesec / 3600.0);
  }
  return w;
}

// For reads that are expected to run through. The screen text is dropped, since the tests look for
// the reader's lines in ZEB_DIAG.txt.
void quiet_read(Model& m) {
  ::testing::internal::CaptureStdout();
  HOT_READ(m);
  ::testing::internal::GetCapturedStdout();
}

// Checks that f stops the run and that the message reaches both the screen and the ZEB_DIAG.txt in
// dir. The folder must therefore be the one the model logs to.
template <class F>
void expect_stops(Model& m, const std::string& dir, F f, const std::string& message) {
  ::testing::internal::CaptureStdout();
  // The macro catches the exception, so control comes back here and the capture is closed before
  // the text is searched.
  EXPECT_THROW(f(), RunStopped) << message;
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(message), std::string::npos) << screen;
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find(message), std::string::npos) << message;
  (void)m;
}

}  // namespace

TEST(HotWriteTimes, Table) {
  struct Case {
    const char* label;
    double start, end, dt;
    float single, interval;
    std::vector<double> single_at, recurring_at;
  };
  // 420 s steps: the first past 4 h is step 35, past 6 h step 52, past 8 h step 69.
  const double t52 = 52 * 420.0 / 3600.0;
  // Recurring times are multiples of the interval counted from hour 0, not from the start: a
  // restart at 10 h with 4 h writes at 12, 16 and 20, not at 14. Nor do late steps shift the
  // schedule. Step 35 falls at 4.083 h, and the next write is step 69 at 8.05 h, the first past 8
  // h, whereas counting 4 h on from step 35 would give step 70.
  const std::vector<Case> cases = {
      {"dividing step", 0, 13, 300, 6, 4, {6}, {4, 8, 12}},
      {"single on a multiple", 0, 9, 300, 8, 4, {8}, {4, 8}},
      {"restart at 10 h", 10, 22, 300, -1, 4, {}, {12, 16, 20}},
      {"restart after the single time", 10, 13, 300, 6, -1, {}, {}},
      {"step not dividing", 0, 9, 420, 6, 4, {t52}, {35 * 420.0 / 3600, 69 * 420.0 / 3600}},
      {"interval 0", 0, 5, 300, -1, 0, {}, {}},
      {"nothing at the start time", 4, 5, 300, 4, 4, {}, {}},
  };
  for (const auto& c : cases) {
    const Writes w = write_times(c.start, c.end, c.dt, c.single, c.interval);
    // The sizes must agree before the loop, which indexes the expected list by the length of the
    // found one.
    ASSERT_EQ(w.single.size(), c.single_at.size()) << c.label;
    for (std::size_t k = 0; k < w.single.size(); ++k) EXPECT_NEAR(w.single[k], c.single_at[k], 1e-9) << c.label;
    ASSERT_EQ(w.recurring.size(), c.recurring_at.size()) << c.label;
    for (std::size_t k = 0; k < w.recurring.size(); ++k)
      EXPECT_NEAR(w.recurring[k], c.recurring_at[k], 1e-9) << c.label;
  }
}

TEST(HotKova, StateReadsBackBitForBitWithoutTouchingTheFolder) {
  const std::string dir = fresh_dir("kova");
  auto wp = hottest::basin(dir);
  Model& w = *wp;
  // The pressure of this cell is left as the fixture set it, so the comparison of eta below shows
  // whether the stored level itself comes back.
  w.flow.eta(3) = -999.0f;  // a dry cell is written as it is stored
  w.com.timehrs = 7.25f;
  // An older state and the remains of a write that was cut short are replaced.
  write_file(dir + "/state.h5", "an older state");
  write_file(dir + "/state.h5.writing", "a write cut short");
  HOT_WRITE_KOVA(w, dir + "/state.h5", "Datasets/");
  // Neither the planted leftover nor a working file of this write may remain under that name.
  EXPECT_FALSE(fs::exists(dir + "/state.h5.writing"));
  // A user's file of the name the reader once used for its copy stays as it is.
  write_file(dir + "/temp.h5", "a user's file");
  // Time stamp and bytes are taken after the write and before the read, so any later difference is
  // the reader's doing.
  const auto stamp = fs::last_write_time(dir + "/state.h5");
  const std::string bytes = read_file(dir + "/state.h5");

  // A second model on the same folder, so the values compared below can have come only from its
  // own set-up or from the file.
  auto rp = hottest::basin(dir, false);
  Model& r = *rp;
  r.hot.coldstart = false;
  r.hot.icfile = dir + "/state.h5";
  quiet_read(r);
  const int n = r.geo.ncells;
  for (int i = 1; i <= n; ++i) {
    // Exact comparison on purpose: the HDF5 file stores the floats themselves, so no digits may be
    // lost as they are in the ASCII form.
    EXPECT_EQ(r.flow.p(i), w.flow.p(i)) << i;
    EXPECT_EQ(r.flow.eta(i), w.flow.eta(i)) << i;
    EXPECT_EQ(r.flow.u(i), w.flow.u(i)) << i;
    EXPECT_EQ(r.flow.v(i), w.flow.v(i)) << i;
  }
  // The test gives the reader no time, so the 7.25 h must come from the file.
  EXPECT_FLOAT_EQ(r.hot.ictime, 7.25f);
  EXPECT_TRUE(r.hot.hotwseread && r.hot.hotpresread && r.hot.hotvelread);
  // The file keeps the wet flags and face fluxes of the step it closes.
  EXPECT_TRUE(r.hot.hotwetread);
  EXPECT_TRUE(r.hot.hotfluxread);
  // No solution file lies in the folder, and -1 stands for that. The log line on the missing
  // solution file is checked below.
  EXPECT_FLOAT_EQ(r.hot.hstarttime, -1.0f);
  EXPECT_EQ(read_file(dir + "/temp.h5"), "a user's file");
  EXPECT_EQ(fs::last_write_time(dir + "/state.h5"), stamp);
  EXPECT_EQ(read_file(dir + "/state.h5"), bytes);
  // The full listing shows that the reader left no extra file behind. It is sorted because the
  // directory iterator gives no fixed order; capitals sort before small letters, which puts
  // ZEB_DIAG.txt first.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ZEB_DIAG.txt", "state.h5", "temp.h5"}));
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  for (const char* line : {" *** Reading Hot Start File ***", " Read water level: Datasets/Water_Elevation",
                           " Read water pressure: Datasets/Water_Pressure",
                           "    Water level calculated from water pressure",
                           " Read current velocity: Datasets/Current_Velocity", " Solution file is missing",
                           "  Will create new solution file"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(HotKova, WetFluxesAndTheLastOutputTime) {
  const std::string dir = fresh_dir("flux");
  auto wp = hottest::basin(dir);
  Model& w = *wp;
  const int n = w.geo.ncells;
  // nd counts the dummy cells as well. The arrays written below have that length, while the reader
  // is expected to fill cells 1 to n.
  const int nd = w.geo.ncellsD;
  const std::string file = dir + "/state.h5";
  w.com.timehrs = 3.0f;
  HOT_WRITE_KOVA(w, file, "Datasets/");
  {
    // The writer keeps the flags and every face's flux: take them out to
    // write them back by hand, the fourth face left without.
    const hid_t fid = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(fid, 0);
    // Each name is looked up first, because deleting a link that does not exist is an error in
    // HDF5.
    for (const char* name : {"Datasets/Wet", "Datasets/Flux1", "Datasets/Flux2", "Datasets/Flux3", "Datasets/Flux4"})
      if (H5Lexists(fid, name, H5P_DEFAULT) > 0) { ASSERT_GE(H5Ldelete(fid, name, H5P_DEFAULT), 0) << name; }
    // The handle is closed before WRITESCALH5 opens the same file by its name.
    H5Fclose(fid);
  }
  Array<float> wet(nd), face(nd);
  // Every third cell is dry, so the flags are a pattern that neither a default nor a shift by one
  // cell would reproduce.
  for (int i = 1; i <= nd; ++i) wet(i) = i % 3 == 0 ? 0.0f : 1.0f;
  WRITESCALH5(w, file, "Datasets/", "Wet", wet, "none", 3.0f, 1);
  for (int k = 1; k <= 3; ++k) {
    // The value depends on both face and cell: face 2 of cell 7 holds 1.07. A mix-up of
    // neighbouring faces or cells then shows in the comparison.
    for (int i = 1; i <= nd; ++i) face(i) = 0.5f * static_cast<float>(k) + 0.01f * static_cast<float>(i);
    WRITESCALH5(w, file, "Datasets/", "Flux" + std::to_string(k), face, "m^3/s", 3.0f, 1);
  }
  // The run's own solution file reaches 5 h.
  for (float t : {1.0f, 4.0f, 5.0f})
    WRITESCALH5(w, w.out.outgrp[1].file, "Simulation/", "Water_Elevation", w.flow.eta, "m", t, 0);

  // Each call makes a new reader, since the file changes between the calls and flags from an
  // earlier read would carry over.
  auto fresh = [&] {
    auto rp = hottest::basin(dir, false);
    Model& r = *rp;
    // The dummy cells get values that the file does not hold, a flux of 42 and a wet flag of 1, so
    // a read that reached past cell n would be seen.
    for (int i = n + 1; i <= nd; ++i) {
      r.flow.iwet(i) = 1;
      for (int k = 1; k <= r.geo.nmaxfaces; ++k) r.flow.flux(k, i) = 42.0f;
    }
    r.hot.coldstart = false;
    r.hot.icfile = file;
    quiet_read(r);
    return rp;
  };
  // Three faces of four: read, but the set-up recomputes every flux.
  EXPECT_FALSE(fresh()->hot.hotfluxread);
  // For face 4 the pattern 0.5 k + 0.01 i starts at 2.0, so the check below can use one formula
  // for all four faces.
  for (int i = 1; i <= nd; ++i) face(i) = 2.0f + 0.01f * static_cast<float>(i);
  WRITESCALH5(w, file, "Datasets/", "Flux4", face, "m^3/s", 3.0f, 1);
  // With the fourth face in place the set is complete, and now the flag for the fluxes must be
  // set.
  auto rp = fresh();
  Model& r = *rp;
  EXPECT_TRUE(r.hot.hotwetread);
  EXPECT_TRUE(r.hot.hotfluxread);
  // This is the last time in the run's solution file, 5 h, and not the 3 h of the state being
  // read.
  EXPECT_FLOAT_EQ(r.hot.hstarttime, 5.0f);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(r.flow.iwet(i), i % 3 == 0 ? 0 : 1) << i;
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(r.flow.flux(k, i), 0.5f * static_cast<float>(k) + 0.01f * static_cast<float>(i)) << i;
  }
  // The file holds no dummy cells: theirs keep the values they had.
  for (int i = n + 1; i <= nd; ++i) {
    // These cells still hold what the lambda put in before the read.
    EXPECT_EQ(r.flow.iwet(i), 1) << i;
    for (int k = 1; k <= r.geo.nmaxfaces; ++k) EXPECT_EQ(r.flow.flux(k, i), 42.0f) << i;
  }
}

TEST(HotKova, OnlyAWaterLevelGivesPressureAndStillWater) {
  const std::string dir = fresh_dir("level");
  auto wp = hottest::basin(dir);
  Model& w = *wp;
  // The two steps hold the same levels, so only the time read back, 4.5 h, tells which was taken.
  // The dataset is called Water_Level here, a name the reader accepts besides Water_Elevation.
  WRITESCALH5(w, dir + "/level.h5", "Datasets/", "Water_Level", w.flow.eta, "m", 2.5f, 1);
  WRITESCALH5(w, dir + "/level.h5", "Datasets/", "Water_Level", w.flow.eta, "m", 4.5f, 1);
  auto rp = hottest::basin(dir, false);
  Model& r = *rp;
  // Set to 1 beforehand, so that the zeros found later must have been put there by the reader.
  r.flow.u.fill(1.0f);
  r.hot.coldstart = false;
  r.hot.icfile = dir + "/level.h5";
  quiet_read(r);
  EXPECT_FLOAT_EQ(r.hot.ictime, 4.5f);
  // A pressure worked out from the level does not count as read, so the flag stays off although p
  // is filled.
  EXPECT_FALSE(r.hot.hotpresread);
  for (int i = 1; i <= r.geo.ncells; ++i) {
    EXPECT_EQ(r.flow.eta(i), w.flow.eta(i));
    // Pressure is kept per unit of density, in m^2/s^2, so it is gravity times the level. The
    // equality is exact because the same product is formed in single precision.
    EXPECT_EQ(r.flow.p(i), r.flow.grav * w.flow.eta(i));
    EXPECT_EQ(r.flow.u(i), 0.0f);
  }
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  for (const char* line : {" Found multiple time steps in: ", "   Using last time step",
                           " WARNING: Unable to find current velocities", "       \"Datasets\\u \"",
                           "    Setting current velocities to zero"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(HotKova, StatesWithoutWaterLevelsOrBeforeTheStartStop) {
  const std::string dir = fresh_dir("unmeant");
  auto wp = hottest::basin(dir);
  Model& w = *wp;
  const std::string file = dir + "/state.h5";
  // Gives a new model for each read, as a stopped one may be left half filled. The file is opened
  // only in HOT_READ, so each reader sees what the file holds at that moment.
  auto reader = [&] {
    auto rp = hottest::basin(dir, false);
    rp->hot.coldstart = false;
    rp->hot.icfile = file;
    return rp;
  };
  // Velocities only: the levels would be the set-up's.
  WRITEVECH5(w, file, "Datasets/", "Current_Velocity", w.flow.u, w.flow.v, "m/s", 2.0f, 1);
  auto r1 = reader();
  // A state with velocities alone must stop the run, because going on would pair them with levels
  // that are not part of that state.
  expect_stops(*r1, dir, [&] { HOT_READ(*r1); }, "The initial-condition file holds no water level: " + file);
  // A pressure alone gives the levels.
  WRITESCALH5(w, file, "Datasets/", "Water_Pressure", w.flow.p, "m^2/s^2", 2.0f, 1);
  // The pressure was added to the same file, which now holds velocities and pressure but still no
  // level. That is enough to go on.
  auto r2 = reader();
  quiet_read(*r2);
  EXPECT_TRUE(r2->hot.hotpresread);
  for (int i = 1; i <= r2->geo.ncells; ++i) EXPECT_EQ(r2->flow.eta(i), w.flow.p(i) * w.flow.gravinv) << i;
  // A state stored before the start of the run.
  fs::remove(file);
  // The old file is removed first, so this state holds only a level, and its time of -2 h is the
  // one thing wrong with it.
  WRITESCALH5(w, file, "Datasets/", "Water_Elevation", w.flow.eta, "m", -2.0f, 1);
  auto r3 = reader();
  expect_stops(*r3, dir, [&] { HOT_READ(*r3); }, "The hot-start state lies before the start of the run: " + file);
  // The log also gives the offending time, so the user can see how far the state lies before the
  // start.
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find("   Time: -2 hrs (hours after the run's start date)"),
            std::string::npos);
}

TEST(HotKinds, KindTextsTable) {
  struct Case {
    const char* path;
    HotKind kind;
    int n1, n2;
    bool bad;
  };
  // The rows fix how a name is split. Case counts (ETA is no kind), and so does the ending:
  // without .dat there is no kind. Text after a word is refused for eta but passed for heat.
  // Numbers may follow directly, after an underscore or in brackets: frac2-3 gives 2 and 3,
  // frac_12(10) gives 12 and 10. A missing number is a fault for Flux and frac, but plain conc is
  // accepted with 0.
  const std::vector<Case> cases = {
      {"ASCII_HotStart/SingleHotStart_p.dat", HotKind::p, 0, 0, false},
      {"ASCII_HotStart/SingleHotStart_eta.dat", HotKind::eta, 0, 0, false},
      {"ASCII_HotStart/AutoHotStart_vel.dat", HotKind::vel, 0, 0, false},
      {"ASCII_HotStart/AutoHotStart_wet.dat", HotKind::wet, 0, 0, false},
      {"eta.dat", HotKind::eta, 0, 0, false},
      {"case_ETA.dat", HotKind::none, 0, 0, false},
      {"case_Eta.dat", HotKind::none, 0, 0, false},
      {"case_etax.dat", HotKind::none, 0, 0, false},
      {"case_salt.dat", HotKind::none, 0, 0, false},
      {"case_eta", HotKind::none, 0, 0, false},
      {"My_Case_heat_p.dat", HotKind::p, 0, 0, false},
      {"case_Flux3.dat", HotKind::flux, 3, 0, false},
      {"case_Flux10.dat", HotKind::flux, 10, 0, false},
      {"case_Flux.dat", HotKind::flux, 0, 0, true},
      {"case_depth.dat", HotKind::depth, 0, 0, false},
      {"case_conc.dat", HotKind::conc, 0, 0, false},
      {"case_conc2.dat", HotKind::conc, 2, 0, false},
      {"case_conc12.dat", HotKind::conc, 12, 0, false},
      {"ASCII_HotStart/SingleHotStart_conc_01.dat", HotKind::conc, 1, 0, false},
      {"case_thick12.dat", HotKind::thick, 12, 0, false},
      {"ASCII_HotStart/SingleHotStart_thick(1).dat", HotKind::thick, 1, 0, false},
      {"case_thick(x).dat", HotKind::thick, 0, 0, true},
      {"case_frac2-3.dat", HotKind::frac, 2, 3, false},
      {"case_frac12-10.dat", HotKind::frac, 12, 10, false},
      {"ASCII_HotStart/SingleHotStart_frac_01(1).dat", HotKind::frac, 1, 1, false},
      {"ASCII_HotStart/SingleHotStart_frac_12(10).dat", HotKind::frac, 12, 10, false},
      {"case_frac.dat", HotKind::frac, 0, 0, true},
      {"case_sal.dat", HotKind::sal, 0, 0, false},
      {"case_heat.dat", HotKind::heat, 0, 0, false},
      {"case_heatx.dat", HotKind::heat, 0, 0, false},
  };
  for (const auto& c : cases) {
    const HotKindText k = hot_kind_of(c.path);
    EXPECT_EQ(k.kind, c.kind) << c.path;
    EXPECT_EQ(k.n1, c.n1) << c.path;
    EXPECT_EQ(k.n2, c.n2) << c.path;
    // The fault has its own flag because n1 = 0 does not tell: case_conc.dat and case_Flux.dat
    // both give 0, and only the second is bad.
    EXPECT_EQ(k.bad_number, c.bad) << c.path;
  }
}

TEST(HotAscii, StateWrittenTwiceListsEachFileOnceAndReadsBack) {
  const std::string dir = fresh_dir("ascii");
  auto wp = hottest::basin(dir);
  Model& w = *wp;
  const std::string prefix = dir + "/SingleHotStart";
  // A super file that is already there, with a line of its own. Both lines must still stand at the
  // top after the two writes.
  write_file(prefix + ".sup", "SUPER\nSCAT2D  \"" + prefix + ".xy\"\n");
  // One dry cell makes sure that the held-water check further down also takes its branch for dry
  // cells.
  w.flow.iwet(5) = 0;
  w.com.timehrs = 12.0f;
  // The blanks at the end of the prefix must not get into the file names: the second call leaves
  // them out, and both must list the same files.
  WRITE_HOTSTART_SUP(w, prefix + "   ");
  // The pressure changes between the writes, in the dummy cells too, so reading back the first
  // state would be noticed.
  for (int i = 1; i <= w.geo.ncellsD; ++i) w.flow.p(i) += 0.5f;
  w.com.timehrs = 24.0f;
  WRITE_HOTSTART_SUP(w, prefix);
  // The form's own datasets, then the state carried between steps.
  std::vector<std::string> listed{"SUPER", "SCAT2D  \"" + prefix + ".xy\""};
  std::vector<std::string> suffixes{"p", "eta", "vel", "wet", "dpx", "dpy"};
  // One flux file for each possible face up to nmaxfaces, whatever number of faces the cells
  // really have.
  for (int k = 1; k <= w.geo.nmaxfaces; ++k) suffixes.push_back("Flux" + std::to_string(k));
  suffixes.push_back("held");
  for (const auto& x : suffixes) listed.push_back("DATA    \"" + prefix + "_" + x + ".dat\"");
  // Without dummy cells the loops from n + 1 to ncellsD below would run over nothing and check
  // nothing.
  ASSERT_GT(w.geo.ncellsD, w.geo.ncells);
  listed.push_back("STATE   \"" + prefix + "_state.txt\"");
  // The lists must agree in order and length, so a second entry for a file, added by the second
  // write, would fail here.
  EXPECT_EQ(read_lines(prefix + ".sup"), listed);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".writing"), std::string::npos) << e.path();
  const std::string pfile = read_file(prefix + "_p.dat");
  // One step, the latest.
  EXPECT_EQ(pfile.find(" 12.0000"), std::string::npos);
  EXPECT_NE(pfile.find(" 24.0000"), std::string::npos) << pfile;

  auto rp = hottest::basin(dir, false);
  Model& r = *rp;
  const int n = r.geo.ncells;
  // A mark in the dummy cells. It must outlast HOT_READ and vanish only with
  // hot_restore_dummy_cells.
  for (int i = n + 1; i <= r.geo.ncellsD; ++i) r.flow.p(i) = 77.0f;
  r.hot.coldstart = false;
  r.hot.icfile = prefix + ".sup";
  quiet_read(r);
  EXPECT_FLOAT_EQ(r.hot.ictime, 24.0f);
  EXPECT_TRUE(r.hot.hotpresread && r.hot.hotwseread && r.hot.hotvelread && r.hot.hotwetread);
  for (int i = 1; i <= n; ++i) {
    // Five significant digits in the file.
    EXPECT_NEAR(r.flow.p(i), w.flow.p(i), 1e-5 * std::fabs(w.flow.p(i))) << i;
    EXPECT_NEAR(r.flow.eta(i), w.flow.eta(i), 1e-5 * std::fabs(w.flow.eta(i))) << i;
    // The small absolute part is for velocities at or near zero, where a purely relative bound
    // would shrink to nothing.
    EXPECT_NEAR(r.flow.u(i), w.flow.u(i), 1e-5 * std::fabs(w.flow.u(i)) + 1e-9) << i;
    EXPECT_NEAR(r.flow.v(i), w.flow.v(i), 1e-5 * std::fabs(w.flow.v(i)) + 1e-9) << i;
    EXPECT_EQ(r.flow.iwet(i), w.flow.iwet(i)) << i;
  }
  for (int i = n + 1; i <= r.geo.ncellsD; ++i) EXPECT_EQ(r.flow.p(i), 77.0f) << i;
  // The carried state: the held water to the datasets' digits, the dummy
  // cells of the state file exactly (nine significant digits keep a float).
  ASSERT_TRUE(r.hot.hotheldread && r.hot.hotfluxread);
  for (int i = 1; i <= n; ++i) {
    // In a wet cell the held water is the level, p / g, less the bed height: a level of 0.5 m over
    // a bed at -4 m gives 4.5 m. A dry cell's level does not tell what it holds, so hheld is used
    // there.
    const float held = w.flow.iwet(i) == 1 ? w.flow.p(i) * w.flow.gravinv - w.geo.zb(i) : w.flow.hheld(i);
    EXPECT_NEAR(r.hot.hotheld(i), held, 1e-5 * std::fabs(held) + 1e-9) << i;
  }
  // The dummy cells come back in this separate step, which has to follow the read. Their values
  // are compared exactly, unlike those of the datasets.
  hot_restore_dummy_cells(r);
  for (int i = n + 1; i <= r.geo.ncellsD; ++i) EXPECT_EQ(r.flow.p(i), w.flow.p(i)) << i;
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << "the state keeps all this run carries";
  for (const std::string line : {"   Read Initial Water Pressure :        ", "   Read Initial Water Level:            ",
                                 "   Read Initial Current Velocities:     ", "   Read wet/dry states:                 "})
    EXPECT_NE(log.find(" " + line), std::string::npos) << line;

  // A start time on the cards that the datasets do not bear.
  auto r2p = hottest::basin(dir, false);
  Model& r2 = *r2p;
  r2.hot.coldstart = false;
  r2.hot.icfile = prefix + ".sup";
  // The start time is set before the read and disagrees with the 24 h that the files bear after
  // the second write. The reader must stop and not choose one of the two.
  r2.hot.ictime = 12.0f;
  expect_stops(r2, dir, [&] { HOT_READ(r2); }, "Differing times in Hot Start files");
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find(" Cannot continue"), std::string::npos);
}

TEST(HotAscii, ReaderStopsOnNamesAndFilesItCannotPlace) {
  const std::string dir = fresh_dir("bad");
  // One model serves all the cases below, so flags set by one read are still there in the next.
  auto mp = hottest::basin(dir, false);
  Model& m = *mp;
  m.hot.coldstart = false;
  // Writes a super file that lists a single data file and points the model at it. The data file
  // itself is not made, so a case that needs one writes it separately.
  auto sup = [&](const std::string& data) {
    write_file(dir + "/state.sup", "SUPER\nDATA    \"" + data + "\"\n");
    m.hot.icfile = dir + "/state.sup";
  };
  // No such data file exists, yet the face number is what must be reported: the name is judged
  // before the file is opened.
  sup(dir + "/state_Flux9.dat");
  expect_stops(m, dir, [&] { HOT_READ(m); }, "Invalid face number in the name of a hot-start file: 9");
  // Here the number is missing altogether, the case that hot_kind_of reports through bad_number.
  sup(dir + "/state_Flux.dat");
  expect_stops(m, dir, [&] { HOT_READ(m); }, "Invalid face, class or layer number in the name of a hot-start file:");
  // This name is in order, so the reader goes on to open the file and stops because it is absent.
  sup(dir + "/state_eta.dat");
  expect_stops(m, dir, [&] { HOT_READ(m); }, "Problem reading Water_Elevation data from " + dir + "/state_eta.dat");
  const int n = m.geo.ncells;
  // A complete header with the right sizes but no TS line before ENDDS, so there are no values to
  // take.
  write_file(dir + "/state_eta.dat", "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " + std::to_string(n) + "\nNC " +
                                         std::to_string(n) + "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nENDDS\n");
  expect_stops(m, dir, [&] { HOT_READ(m); }, "The hot-start dataset holds no time step: " + dir + "/state_eta.dat");
  std::string values;
  for (int i = 0; i < n + 1; ++i) values += "1.0\n";
  // The file agrees with itself, n + 1 values under a count of n + 1, but not with the grid, which
  // has n cells.
  write_file(dir + "/state_eta.dat", "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " + std::to_string(n + 1) + "\nNC " +
                                         std::to_string(n + 1) + "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 1.0\n" +
                                         values + "ENDDS\n");
  expect_stops(m, dir, [&] { HOT_READ(m); }, "Invalid initial conditions size");
  // A state stored before the start of the run (minus 3 hours, written in seconds).
  values.clear();
  // Back to n values, so the size passes and the time is left as the only fault.
  for (int i = 0; i < n; ++i) values += "1.0\n";
  // Without a TIMEUNITS line the time counts as seconds: -10800 / 3600 = -3 h, the figure the log
  // must show.
  write_file(dir + "/state_eta.dat", "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " + std::to_string(n) + "\nNC " +
                                         std::to_string(n) + "\nNAME \"Water_Elevation\"\nTS 0 -10800.0\n" + values +
                                         "ENDDS\n");
  expect_stops(m, dir, [&] { HOT_READ(m); },
               "The hot-start state lies before the start of the run: " + dir + "/state_eta.dat");
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find("   Time: -3 hrs"), std::string::npos);
  // A missing super file, and a sediment file while sediment is off: passed
  // over unopened, so the state lacks only its water level.
  m.hot.icfile = dir + "/absent.sup";
  // The super file reader is called directly, with a path at which no file was written.
  expect_stops(m, dir, [&] { HOT_READ_SUP(m, m.hot.icfile); }, "Could not open file:");
  sup(dir + "/state_depth.dat");
  m.hot.hotwseread = m.hot.hotpresread = false;  // the level read above
  // The listed depth file does not exist either. The complaint is about the water level and not
  // about a file that cannot be opened, which shows that the entry was skipped.
  expect_stops(m, dir, [&] { HOT_READ(m); }, "The initial-condition file holds no water level: " + dir + "/state.sup");
  // The log must not claim a read that did not take place.
  EXPECT_EQ(read_file(dir + "/ZEB_DIAG.txt").find("Read Initial Water Depths"), std::string::npos);
}
