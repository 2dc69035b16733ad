// A run's files, end to end from the program's command line: each time is
// written once, a rerun replaces its own records, a continued run adds its
// records after those it continues, every listed output time is written from
// the step nearest to it, and a run that stops at set-up leaves every file of
// an earlier run as it was.  The files are read back with the test support's
// KOVA reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <hdf5.h>

#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::KovaSeries;
using zeb::test::read_file;
using zeb::test::read_kova_series;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// The tidal basin of examples/basin_explicit with the solver, step, run
// length, output list and extra cards given.
std::string basin_cards(const std::string& scheme, const std::string& dt, const std::string& duration,
                        const std::string& list, const std::string& extra = "") {
  std::string c = read_file(std::string(ZEB_SOURCE_DIR) + "/examples/basin_explicit/basin_explicit.zbcards");
  auto set = [&](const std::string& card, const std::string& line) {
    const auto at = c.find("\n" + card);
    ASSERT_NE(at, std::string::npos) << card;
    c.replace(at + 1, c.find('\n', at + 1) - at - 1, line);
  };
  set("HYDRO_TIMESTEP", "HYDRO_TIMESTEP " + dt);
  set("DURATION_RUN", "DURATION_RUN " + duration);
  set("SOLUTION_SCHEME", "SOLUTION_SCHEME " + scheme);
  set("TIME_LIST_1", "TIME_LIST_1 " + list);
  const auto end = c.find("END_PARAMETERS");
  c.insert(end, extra + "\n");
  return c;
}

std::string basin_dir(const std::string& name) {
  const std::string dir = fresh_dir(name);
  for (const char* f : {"basin_explicit.cart", "basin_explicit.bid"})
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin_explicit/" + f, dir);
  return dir;
}

std::string run_ok(const std::string& dir, const std::string& card_file, const std::string& cards) {
  write_file(dir + "/" + card_file, cards);
  const auto r = run_zeb2d(dir, {card_file}, "", /*closed_stdin=*/true);
  EXPECT_EQ(r.status, 0) << dir << "\n" << r.output;
  return r.output;
}

std::vector<double> every(double from, double to, double step) {
  std::vector<double> t;
  for (int k = 0; from + k * step <= to + 1e-9; ++k) t.push_back(from + k * step);
  return t;
}

// The times as stored, rounded to the microhour, to compare with listed hours.
std::vector<double> hours_of(const KovaSeries& s) {
  std::vector<double> t;
  for (double h : s.times) t.push_back(std::round(h * 1e6) / 1e6);
  return t;
}

// The line after the log's "Continuing output file:" line of the file named.
std::string continuing(const std::vector<std::string>& log, const std::string& name) {
  for (int at = find_line(log, " Continuing output file: "); at >= 0;
       at = find_line(log, " Continuing output file: ", at + 1)) {
    const std::string& l = log[static_cast<std::size_t>(at)];
    if (l.size() >= name.size() && l.compare(l.size() - name.size(), name.size(), name) == 0 &&
        at + 1 < static_cast<int>(log.size()))
      return log[static_cast<std::size_t>(at) + 1];
  }
  return "(no such line)";
}

bool rising(const std::vector<double>& t) {
  for (std::size_t k = 1; k < t.size(); ++k)
    if (!(t[k] > t[k - 1])) return false;
  return true;
}

struct Solver {
  const char* name;
  const char* scheme;
  const char* dt;
};

const Solver kSolvers[] = {{"implicit", "IMPLICIT", "60.0 sec"}, {"explicit", "EXPLICIT", "1.0 sec"}};

}  // namespace

// A run from a level file (a hot start at 2 h) run again in its folder
// replaces its own records; run again with a changed tide it writes what the
// changed run writes in a folder of its own; continued from its own end
// state it keeps the records before 4 h and adds the rest, each time once.
TEST(RunFiles, RerunAndContinuedRunWriteEachTimeOnce) {
  for (const Solver& s : kSolvers) {
    SCOPED_TRACE(s.name);
    const std::string dir = basin_dir(std::string(s.name) + "_runs");
    const std::string list = "1 0.0 6.0 0.5";
    run_ok(dir, "first.zbcards", basin_cards(s.scheme, s.dt, "2.0 hrs", list));
    fs::copy(dir + "/first_wse.h5", dir + "/ic.h5");
    const std::string from_ic = "INITIAL_CONDITION_FILE ic.h5 Simulation/";
    const std::string cont = basin_cards(s.scheme, s.dt, "4.0 hrs", list, from_ic);
    const std::string wse = dir + "/cont_wse.h5", vel = dir + "/cont_vel.h5";
    const std::string path = "Simulation/Water_Elevation";

    run_ok(dir, "cont.zbcards", cont);
    const KovaSeries a = read_kova_series(wse, path);
    EXPECT_EQ(hours_of(a), every(2.0, 4.0, 0.5));

    // The same run again: the same series, each time once.
    run_ok(dir, "cont.zbcards", cont);
    const KovaSeries b = read_kova_series(wse, path);
    EXPECT_EQ(b.times, a.times);
    EXPECT_EQ(b.steps, a.steps);
    EXPECT_EQ(hours_of(read_kova_series(vel, "Simulation/Current_Velocity", 2)), every(2.0, 4.0, 0.5));
    EXPECT_EQ(continuing(read_lines(dir + "/ZEB_DIAG.txt"), "cont_wse.h5"), "   Its 5 times from the start of the run (2.000 hrs) on are replaced by this run's; "
                           "none is kept.");

    // Run again with twice the tide: the records are those of the changed
    // run, not those of the first.
    std::string changed = cont;
    const auto tide = changed.find("HARMONIC 28.984104 0.1 0.0");
    ASSERT_NE(tide, std::string::npos);
    changed.replace(tide, 26, "HARMONIC 28.984104 0.2 0.0");
    run_ok(dir, "cont.zbcards", changed);
    const KovaSeries c = read_kova_series(wse, path);
    const std::string alone = basin_dir(std::string(s.name) + "_alone");
    fs::copy(dir + "/ic.h5", alone + "/ic.h5");
    run_ok(alone, "cont.zbcards", changed);
    const KovaSeries d = read_kova_series(alone + "/cont_wse.h5", path);
    EXPECT_EQ(c.times, d.times);
    EXPECT_EQ(c.steps, d.steps);
    ASSERT_EQ(c.steps.size(), a.steps.size());
    EXPECT_GT(zeb::test::max_abs_diff(c.steps.back(), a.steps.back()), 1e-3) << "the tide changed the levels";

    // Continued from its end state at 4 h to 6 h, into the same files.
    fs::copy(wse, dir + "/ic2.h5");
    std::string on = changed;
    on.replace(on.find("ic.h5"), 5, "ic2.h5");
    on.replace(on.find("DURATION_RUN 4.0 hrs"), 20, "DURATION_RUN 6.0 hrs");
    run_ok(dir, "cont.zbcards", on);
    const KovaSeries e = read_kova_series(wse, path);
    EXPECT_TRUE(rising(e.times));
    EXPECT_EQ(hours_of(e), every(2.0, 6.0, 0.5));
    ASSERT_GE(e.steps.size(), 5u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(e.steps[k], c.steps[k]) << "record " << k << " before 4 h";
    // The start state again, from the level file (velocities from rest).
    EXPECT_LT(zeb::test::max_abs_diff(e.steps[4], c.steps[4]), 1e-5);
    EXPECT_EQ(hours_of(read_kova_series(vel, "Simulation/Current_Velocity", 2)), every(2.0, 6.0, 0.5));
    EXPECT_EQ(continuing(read_lines(dir + "/ZEB_DIAG.txt"), "cont_wse.h5"), "   Its 1 time from the start of the run (4.000 hrs) on is replaced by this run's; "
                           "4 times before it (2.000 hrs to 3.500 hrs) are kept.");
  }
}

// Output times that no step lands on, both solvers: every listed time of the
// run is written once, in order, with the state of the step nearest to it,
// which a run writing every step gives.
TEST(RunFiles, EachOutputTimeFromTheNearestStep) {
  struct Case {
    const char* what;
    const char* scheme;
    double dt;          // [s]
    double interval;    // [s]
    double duration;    // [s]
  };
  const Case cases[] = {
      {"explicit, 0.0909 s steps, every 5 s", "EXPLICIT", 0.0909, 5.0, 60.0},
      {"explicit, times halfway between steps", "EXPLICIT", 0.5, 1.25, 30.0},
      {"implicit, 300 s steps, every 0.3 h", "IMPLICIT", 300.0, 1080.0, 3.0 * 3600.0},
      {"implicit, steps longer than the interval", "IMPLICIT", 300.0, 180.0, 3600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char dt[64], dur[64], list[128], steps[128];
    std::snprintf(dt, sizeof dt, "%.6f sec", c.dt);
    std::snprintf(dur, sizeof dur, "%.6f sec", c.duration);
    // Each list ends half an interval past the run, so that its last time
    // within the run is in the list whatever the rounding.
    std::snprintf(list, sizeof list, "1 0.0 %.6f %.6f sec", c.duration + 0.5 * c.interval, c.interval);
    std::snprintf(steps, sizeof steps, "1 0.0 %.6f %.6f sec", c.duration + 0.5 * c.dt, c.dt);
    const std::string asked = basin_dir("asked"), each = basin_dir("each");
    const std::string screen = run_ok(asked, "basin.zbcards", basin_cards(c.scheme, dt, dur, list));
    run_ok(each, "basin.zbcards", basin_cards(c.scheme, dt, dur, steps));
    const std::string path = "Simulation/Water_Elevation";
    const KovaSeries a = read_kova_series(asked + "/basin_wse.h5", path);
    const KovaSeries s = read_kova_series(each + "/basin_wse.h5", path);
    const int nsteps = static_cast<int>(std::lround(c.duration / c.dt));
    ASSERT_EQ(static_cast<int>(s.steps.size()), nsteps + 1) << "a record at every step";
    EXPECT_EQ(screen.find("not reached by any time step"), std::string::npos);

    // Every listed time once, in order.
    std::vector<double> want;
    for (int k = 0; k * c.interval <= c.duration + 1e-9; ++k) want.push_back(k * c.interval / 3600.0);
    ASSERT_EQ(a.times.size(), want.size());
    EXPECT_TRUE(rising(a.times));
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(a.times[k], want[k], 1e-6) << "record " << k;  // stamped by the single-precision clock
      // The nearest step; at a tie either of the two.
      const double x = want[k] * 3600.0 / c.dt;
      const int lo = static_cast<int>(std::floor(x + 1e-9)), hi = static_cast<int>(std::ceil(x - 1e-9));
      const double frac = x - lo;
      std::vector<int> nearest;
      if (std::fabs(frac - 0.5) < 1e-6) nearest = {lo, hi};
      else nearest = {frac < 0.5 ? lo : hi};
      bool same = false;
      for (int n : nearest) same = same || (n <= nsteps && a.steps[k] == s.steps[static_cast<std::size_t>(n)]);
      EXPECT_TRUE(same) << "record " << k << " at " << want[k] * 3600.0 << " s is not the state of step "
                        << nearest.front() << (nearest.size() > 1 ? " or the next" : "");
    }
  }
}

namespace {

// Every file in the folder and below it with its bytes, but the log.
std::map<std::string, std::string> folder_bytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // The log of the stopped run, and the test's capture of the screen.
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name == "ZEB_DIAG.txt" || name[0] == '.') continue;
    files[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
  }
  return files;
}

// The first positive spectral energy of a spectrum file made negative.
void negative_energy(const std::string& file) {
  auto lines = read_lines(file);
  for (std::size_t k = 3; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    std::string out, tok;
    bool done = false;
    while (in >> tok) {
      if (!done && std::strtod(tok.c_str(), nullptr) > 0.0) {
        tok = "-" + tok;
        done = true;
      }
      out += (out.empty() ? "" : " ") + tok;
    }
    lines[k] = out;
    if (!done) continue;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(file, text);
    return;
  }
  FAIL() << "no positive energy in " << file;
}

// An observation cell beyond the grid: found after the output set-up.
void cell_off_the_grid(const std::string& file) {
  std::string c = read_file(file);
  const std::string cell = "  11  \"x_050\"";
  const auto at = c.find(cell);
  ASSERT_NE(at, std::string::npos);
  c.replace(at, cell.size(), "  99999  \"x_050\"");
  write_file(file, c);
}

}  // namespace

// A run that stops at set-up, in each run mode, leaves every file an earlier
// run left in its folder as it was, byte for byte, and leaves nothing of its
// own.
TEST(RunFiles, ARunStoppedAtSetUpLeavesEveryEarlierFile) {
  struct Case {
    const char* mode;
    const char* example;
    const char* args;    // the program's argument
    const char* broken;  // the input made bad
    void (*spoil)(const std::string&);
    const char* message;
    std::vector<std::string> outputs;  // files of the good run, among others
  };
  const Case cases[] = {
      {"flow", "basin", "basin.zbcards", "basin.zbcards", cell_off_the_grid, "is not an active cell of the grid",
       {"basin_wse.h5", "basin_vel.h5", "basin.spx", "basin_eta.sp", "basin_eta.txt"}},
      {"explicit", "basin_explicit", "basin_explicit.zbcards", "basin_explicit.zbcards", cell_off_the_grid,
       "is not an active cell of the grid", {"basin_explicit_wse.h5", "basin_explicit_eta.txt"}},
      {"waves", "wave_beach", "beach.sim", "beach.eng", negative_energy, "has a negative energy", {"beach_wave.out"}},
      {"coupled", "coupled_beach", "beach.zbcards", "beach.eng", negative_energy, "has a negative energy",
       {"beach_wse.h5", "beach_wave.h5", "wavfld", "Intpcoef_flwav.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string dir = fresh_dir(c.mode);
    zeb::test::copy_example_inputs(c.example, dir);
    auto good = run_zeb2d(dir, {c.args}, "", true);
    ASSERT_EQ(good.status, 0) << good.output;
    const auto before = folder_bytes(dir);
    c.spoil(dir + "/" + c.broken);
    const std::string spoiled = read_file(dir + "/" + c.broken);
    auto bad = run_zeb2d(dir, {c.args}, "", true);
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
    auto after = folder_bytes(dir);
    ASSERT_EQ(after[c.broken], spoiled);
    after[c.broken] = before.at(c.broken);
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != bytes) changed.push_back(name);
    }
    for (const auto& [name, bytes] : before)
      if (!after.count(name)) changed.push_back(name + " (gone)");
    EXPECT_TRUE(changed.empty()) << "files changed by the stopped run: " << ::testing::PrintToString(changed);
    for (const auto& f : c.outputs) EXPECT_EQ(before.count(f), 1u) << "the good run wrote " << f;
  }
}

namespace {

// The hours of the "TS" lines of a DEK ASCII dataset file, in file order.
std::vector<double> dek_step_hours(const std::string& file) {
  std::vector<double> t;
  for (const auto& l : read_lines(file)) {
    std::istringstream in(l);
    std::string ts;
    int status = 0;
    double h = 0.0;
    if (in >> ts >> status >> h && ts == "TS") t.push_back(h);
  }
  return t;
}

// The hours of the zones of a Tecplot history file, in file order.
std::vector<double> tecplot_zone_hours(const std::string& file) {
  std::vector<double> t;
  const std::string zone = " zone t=\"";
  for (const auto& l : read_lines(file))
    if (l.compare(0, zone.size(), zone) == 0) t.push_back(std::strtod(l.c_str() + zone.size(), nullptr));
  return t;
}

// A DEK dataset file's text up to its step of time t [h] (exclusive).
std::string dek_text_before(const std::string& file_text, double t) {
  std::string text;
  std::istringstream lines(file_text);
  for (std::string l; std::getline(lines, l);) {
    std::istringstream in(l);
    std::string ts;
    int status = 0;
    double h = 0.0;
    if (in >> ts >> status >> h && ts == "TS" && h >= t - 1e-4) break;
    text += l + "\n";
  }
  return text;
}

const std::string kEveryKind = "OUTPUT_FILE_TYPE BOTH\nGLOBAL_TECPLOT_FILES ON\n";
// With the Tecplot snapshot rewritten every other step, the explicit runs take
// 5 s steps (a gravity-wave Courant number of 0.5).
const Solver kTecplotSolvers[] = {{"implicit", "IMPLICIT", "60.0 sec"}, {"explicit", "EXPLICIT", "5.0 sec"}};

// Runs the basin as <name>.zbcards to `until` and copies its levels to
// `level_file`; returns the card of a run continued from them.
std::string level_file_of(const std::string& dir, const std::string& name, const std::string& cards,
                          const std::string& level_file) {
  run_ok(dir, name + ".zbcards", cards);
  fs::copy(dir + "/" + name + "_wse.h5", dir + "/" + level_file);
  return "INITIAL_CONDITION_FILE " + level_file + " Simulation/\n";
}

}  // namespace

// A continued run that stops when the set-up completes, because one of the
// files it goes on writing cannot be written (not a KOVA file, or held open
// by a reader), has cut none of the others: every file in the folder is as
// the earlier runs left it, byte for byte, in both solvers.
TEST(RunFiles, AContinuedRunStoppedForOneFileLeavesEveryFile) {
  struct Spoil {
    const char* what;
    bool hold_open;  // held open by a reader, else overwritten with text
  };
  const Spoil spoils[] = {{"not a KOVA file", false}, {"held open by a reader", true}};
  for (const Solver& s : kTecplotSolvers) {
    for (const Spoil& sp : spoils) {
      SCOPED_TRACE(std::string(s.name) + ", velocity file " + sp.what);
      const std::string dir = basin_dir(std::string(s.name) + "_late_stop");
      const std::string list = "1 0.0 4.0 0.5";
      const std::string ic = level_file_of(dir, "first", basin_cards(s.scheme, s.dt, "1.0 hrs", list, kEveryKind), "ic.h5");
      const std::string cont = basin_cards(s.scheme, s.dt, "2.0 hrs", list, kEveryKind + ic);
      run_ok(dir, "cont.zbcards", cont);
      const std::string vel = dir + "/cont_vel.h5";
      ASSERT_EQ(hours_of(read_kova_series(dir + "/cont_wse.h5", "Simulation/Water_Elevation")), every(1.0, 2.0, 0.5));
      hid_t held = -1;
      if (sp.hold_open) {
        held = H5Fopen(vel.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        ASSERT_GE(held, 0);
      } else {
        write_file(vel, "not a KOVA file\n");
      }
      const auto before = folder_bytes(dir);
      const auto bad = run_zeb2d(dir, {"cont.zbcards"}, "", true);
      if (held >= 0) H5Fclose(held);
      EXPECT_EQ(bad.status, 1);
      EXPECT_NE(bad.output.find("cannot be continued: cont_vel.h5"), std::string::npos) << bad.output;
      EXPECT_EQ(bad.output.find("replaced by this run"), std::string::npos) << bad.output;
      const auto after = folder_bytes(dir);
      std::vector<std::string> changed;
      for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != bytes) changed.push_back(name);
      }
      for (const auto& [name, bytes] : before)
        if (!after.count(name)) changed.push_back(name + " (gone)");
      EXPECT_TRUE(changed.empty()) << "files changed by the stopped run: " << ::testing::PrintToString(changed);
      EXPECT_EQ(before.count("ASCII_Solutions/cont_eta.dat"), 1u);
      EXPECT_EQ(before.count("cont_tecplot.his"), 1u);
    }
  }
}

// Output every 0.25 s, a run continued at 20 s into the files of a run to
// 40 s: the records before 20 s are the earlier run's, each holding the state
// of its own time (the 19.75 s record is not written again from the 20 s
// state), and the run writes from 20 s on.
TEST(RunFiles, ARecordBeforeTheStartKeepsTheStateOfItsOwnTime) {
  for (const Solver& s : kSolvers) {
    SCOPED_TRACE(s.name);
    const std::string dir = basin_dir(std::string(s.name) + "_own_time");
    const std::string list = "1 0.0 60.0 0.25 sec";
    // The tide from its first seconds (a ramp of 7.2 s), so that the levels
    // move from record to record.
    const std::string ramp = "DURATION_RAMP 0.002 hrs\n";
    const std::string ic = level_file_of(dir, "first", basin_cards(s.scheme, "0.25 sec", "20.0 sec", list, ramp), "ic.h5");
    run_ok(dir, "cont.zbcards", basin_cards(s.scheme, "0.25 sec", "40.0 sec", list, ramp));
    const std::string wse = dir + "/cont_wse.h5", path = "Simulation/Water_Elevation";
    const KovaSeries cold = read_kova_series(wse, path);
    ASSERT_EQ(cold.steps.size(), 161u);
    run_ok(dir, "cont.zbcards",
           basin_cards(s.scheme, "0.25 sec", "40.0 sec", list, ramp + ic));
    const KovaSeries cont = read_kova_series(wse, path);
    ASSERT_EQ(cont.steps.size(), 161u);
    EXPECT_TRUE(rising(cont.times));
    for (std::size_t k = 0; k < 80; ++k) {
      EXPECT_EQ(cont.times[k], cold.times[k]) << "record " << k;
      EXPECT_EQ(cont.steps[k], cold.steps[k]) << "record " << k << " at " << cold.times[k] * 3600.0 << " s";
    }
    // The 19.75 s record against the start state it was stamped with.
    const double moved = zeb::test::max_abs_diff(cold.steps[79], cont.steps[80]);
    std::printf("%s: 19.75 s record %.4g m from the 20 s state (must be its own, not the 20 s one)\n", s.name,
                moved);
    EXPECT_GT(moved, 1e-4);
    EXPECT_NEAR(cont.times[80] * 3600.0, 20.0, 1e-3);
    EXPECT_EQ(continuing(read_lines(dir + "/ZEB_DIAG.txt"), "cont_wse.h5"),
              "   Its 81 times from the start of the run (0.006 hrs) on are replaced by this run's; "
              "80 times before it (0.000 hrs to 0.005 hrs) are kept.");
  }
}

// A continued run that starts before the first record of its file (the file
// holds 2 to 4 h, the run goes from 1 h to 1.5 h): the records from its
// start on are removed, and the log says how many are removed and how many
// replaced.
TEST(RunFiles, AContinuedRunBeforeTheFirstRecordSaysWhatItRemoves) {
  for (const Solver& s : kSolvers) {
    SCOPED_TRACE(s.name);
    const std::string dir = basin_dir(std::string(s.name) + "_earlier");
    const std::string list = "1 0.0 6.0 0.5";
    const std::string at2 = level_file_of(dir, "first", basin_cards(s.scheme, s.dt, "2.0 hrs", list), "ic2.h5");
    const std::string at1 = level_file_of(dir, "early", basin_cards(s.scheme, s.dt, "1.0 hrs", list), "ic1.h5");
    run_ok(dir, "cont.zbcards", basin_cards(s.scheme, s.dt, "4.0 hrs", list, at2));
    const std::string wse = dir + "/cont_wse.h5", path = "Simulation/Water_Elevation";
    ASSERT_EQ(hours_of(read_kova_series(wse, path)), every(2.0, 4.0, 0.5));
    run_ok(dir, "cont.zbcards", basin_cards(s.scheme, s.dt, "1.5 hrs", list, at1));
    EXPECT_EQ(hours_of(read_kova_series(wse, path)), every(1.0, 1.5, 0.5));
    EXPECT_EQ(continuing(read_lines(dir + "/ZEB_DIAG.txt"), "cont_wse.h5"),
              "   Its 5 times from the start of the run (1.000 hrs) on are removed: 0 replaced by this run's, "
              "5 (2.000 hrs to 4.000 hrs) not written by this run; none is kept.");
  }
}

// DEK ASCII dataset files and the Tecplot history of a continued run, run
// twice in one folder, hold each time once, in rising order; continued from
// its end the files keep the earlier records before the new start, byte for
// byte, and go on after them.
TEST(RunFiles, DekAsciiAndTecplotHistoryHoldEachTimeOnce) {
  for (const Solver& s : kTecplotSolvers) {
    SCOPED_TRACE(s.name);
    const std::string dir = basin_dir(std::string(s.name) + "_ascii");
    const std::string list = "1 0.0 6.0 0.5";
    const std::string ic = level_file_of(dir, "first", basin_cards(s.scheme, s.dt, "2.0 hrs", list, kEveryKind), "ic.h5");
    const std::string cont = basin_cards(s.scheme, s.dt, "4.0 hrs", list, kEveryKind + ic);
    const std::string eta = dir + "/ASCII_Solutions/cont_eta.dat", his = dir + "/cont_tecplot.his";
    run_ok(dir, "cont.zbcards", cont);
    const std::string eta1 = read_file(eta), his1 = read_file(his);
    EXPECT_EQ(dek_step_hours(eta), every(2.0, 4.0, 0.5));
    const auto zones = tecplot_zone_hours(his);
    ASSERT_FALSE(zones.empty());
    EXPECT_TRUE(rising(zones));
    EXPECT_NEAR(zones.front(), 2.0, 1e-5);

    run_ok(dir, "cont.zbcards", cont);
    EXPECT_EQ(dek_step_hours(eta), every(2.0, 4.0, 0.5));
    EXPECT_TRUE(read_file(eta) == eta1) << "the rerun writes the same file";
    EXPECT_EQ(tecplot_zone_hours(his), zones);
    EXPECT_TRUE(read_file(his) == his1) << "the rerun writes the same history";
    EXPECT_EQ(continuing(read_lines(dir + "/ZEB_DIAG.txt"), "cont_eta.dat"),
              "   Its 5 times from the start of the run (2.000 hrs) on are replaced by this run's; none is kept.");
    // The super file lists each dataset once.
    const std::string sup = read_file(dir + "/ASCII_Solutions/cont_sol.sup");
    const std::string name = "cont_eta.dat\"\n";
    const auto first = sup.find(name);
    EXPECT_NE(first, std::string::npos) << sup;
    EXPECT_EQ(sup.find(name, first + 1), std::string::npos) << sup;

    // Continued from its end state at 4 h to 6 h.
    fs::copy(dir + "/cont_wse.h5", dir + "/ic2.h5");
    std::string on = cont;
    on.replace(on.find("ic.h5"), 5, "ic2.h5");
    on.replace(on.find("DURATION_RUN 4.0 hrs"), 20, "DURATION_RUN 6.0 hrs");
    run_ok(dir, "cont.zbcards", on);
    EXPECT_EQ(dek_step_hours(eta), every(2.0, 6.0, 0.5));
    EXPECT_TRUE(dek_text_before(read_file(eta), 4.0) == dek_text_before(eta1, 4.0)) << "the steps before 4 h are the earlier run's";
    const auto later = tecplot_zone_hours(his);
    EXPECT_TRUE(rising(later));
    EXPECT_NEAR(later.back(), zones.back() + 2.0, 0.1);
    std::size_t before4 = 0;
    while (before4 < zones.size() && zones[before4] < 4.0 - 1e-5) ++before4;
    for (std::size_t k = 0; k < before4; ++k) EXPECT_EQ(later[k], zones[k]) << "zone " << k;
  }
}
