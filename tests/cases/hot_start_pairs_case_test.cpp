// A continued run is the same run: each case run straight through and run in
// two parts, the second hot-started from the first's single hot-start file
// at the split, in the same directory as a user would (the first part runs
// on past the split and leaves report rows the continued run replaces).  Both end by writing
// their recurring hot-start file at the end time; the two files are compared
// dataset by dataset and property by property (read by h5py, not by the
// model's reader), and every report file the runs append to is compared line
// by line.  The bed's rounding remainder counts against the depth.
//
// Measured: the dredge case without sediment, the drying shore and the
// lagoon with its gate, weir and culvert end bit for bit alike, the dredge
// case with sediment within 2e-6; in the DEK ASCII form, whose state file
// keeps what the six-digit dataset files lose, the dredge case and the
// lagoon bit for bit as well, the shore on a turned grid within 2e-6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kova/kova_test_util.h"
#include "support/machine_warnings.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

constexpr double kTolerance = 1e-5;  // relative

// A closed basin, 20 x 3 cells of 200 m, whose bed rises from 1.5 m below
// the still level at the west end to 0.4 m above it at the east end: the
// last five columns start dry.  A 20 m/s west wind piles the water up the
// east shore for five hours, then turns within an hour into an east wind
// that drives it back: the split falls during the retreat, with cells at
// the shore dry (checked) and cells at the water's edge wetting and drying.
std::string shore_grid(double angle) {
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE " + std::to_string(angle) +
      "\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X 20\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < 20; ++i) g += "200.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < 3; ++j) g += "200.0\n";
  g += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 20; ++i) g += std::to_string(1.5 - 0.1 * i) + "\n";
  return g + "GRID_DEPTHS_END\n";
}

void make_shore(const std::string& dir, double angle) {
  write_file(dir + "/shore.cart", shore_grid(angle));
  // A point of the grid's axes in world coordinates (the grid turned
  // clockwise by its angle about the origin).
  const double a = angle * std::acos(-1.0) / 180.0;
  auto world = [a](double x, double y) {
    return std::to_string(x * std::cos(a) + y * std::sin(a)) + " " + std::to_string(y * std::cos(a) - x * std::sin(a));
  };
  write_file(dir + "/speed.xys", "XYS 1 4 \"wind speed [m/s]\"\n0.0 20.0\n5.0 20.0\n6.0 20.0\n24.0 20.0\n");
  write_file(dir + "/dir.xys", "XYS 1 4 \"wind direction [deg]\"\n0.0 270.0\n5.0 270.0\n6.0 90.0\n24.0 90.0\n");
  write_file(dir + "/shore.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"shore.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 12.0 hrs\nDURATION_RAMP 0.5 hrs\n"
             "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.025\n"
             "WIND_SPEED_CURVE \"speed.xys\"\nWIND_DIRECTION_CURVE \"dir.xys\"\n"
             "TIME_LIST_1 1 0.0 12.0 1.0\nWSE_OUT_TIMES_LIST 1\n"
             "SAVE_POINT_LABEL \"Shore\"\nHYDRO_OUTPUT_INTERVAL 0.25 hrs\n"
             "SAVE_POINT \"Deep\" 21 " + world(100.0, 300.0) + " HYDRO\nSAVE_POINT \"Shore\" 35 " +
             world(2900.0, 300.0) + " HYDRO\n"
             "TIME_SERIES_OBS_CELLS_BEGIN\n  21 \"x_100\"\n  30 \"x_1900\"\n  35 \"x_2900\"\n  40 \"x_3900\"\n"
             "ELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 600.0\nEND_PARAMETERS\n");
}

struct Pair {
  std::string name;
  std::string example;  // examples/<example>; empty: the shore fixture
  std::string cards;    // card file of the case
  double total, split;  // [h]
  std::string extra;    // cards added to both runs
  std::vector<std::string> reports;  // report files compared line by line
  std::string must_hold;  // a dataset or group the hot-start file must hold
  double tolerance = kTolerance;  // relative, of the end state
  bool ascii = false;  // the hot starts in DEK ASCII form (ASCII_HotStart/)
  double grid_angle = 0.0;  // of the shore fixture's grid [deg]
};

// The card file with its run length and added cards.
std::string with(const std::string& cards, double hours, const std::string& extra) {
  std::string c = cards;
  const auto d = c.find("DURATION_RUN");
  c.replace(d, c.find('\n', d) - d, "DURATION_RUN " + std::to_string(hours) + " hrs");
  c.insert(c.find("END_PARAMETERS"), extra + "\n");
  return c;
}

void run_ok(const std::string& dir, const std::string& file, const std::string& cards) {
  write_file(dir + "/" + file, cards);
  const auto r = run_zeb2d(dir, {file}, "", true);
  ASSERT_EQ(r.status, 0) << dir << "\n" << r.output;
}

std::string python(const std::string& script, int* status) {
  const std::string file = zeb::test::test_dir() + "/compare.py";
  write_file(file, script);
  return kova_test::run(std::string(ZEB_PYTHON) + " '" + file + "' 2>&1", status);
}

// For every dataset (last step) and every property array of the first file:
// "<path> <largest difference relative to the largest magnitude>", or
// "<path> missing" when the second file lacks it.
std::string compare_hot_files(const std::string& a, const std::string& b) {
  int status = 0;
  const std::string text = python(
      "import h5py, numpy as np\n"
      "a = h5py.File('" + a + "', 'r'); b = h5py.File('" + b + "', 'r')\n"
      "def walk(g, p):\n"
      "  for k in g:\n"
      "    q = p + '/' + k\n"
      "    if isinstance(g[k], h5py.Group):\n"
      "      if 'Values' in g[k]: yield q + '/Values', True\n"
      "      elif k == 'PROPERTIES' and 'Values' not in g: \n"
      "        for n in g[k]: yield q + '/' + n, False\n"
      "      else: yield from walk(g[k], q)\n"
      "for q, last in walk(a['Datasets'], 'Datasets'):\n"
      "  if q not in b: print(q, 'missing'); continue\n"
      "  x = np.asarray(a[q][...], dtype=float); y = np.asarray(b[q][...], dtype=float)\n"
      "  if last: x = x[-1]; y = y[-1]\n"
      "  if x.shape != y.shape: print(q, 'shape'); continue\n"
      "  scale = max(np.abs(x).max() if x.size else 0.0, 1e-30)\n"
      "  if q.endswith('Bed_Remainder/Values'): scale = np.abs(a['Datasets/Depth/Values'][-1]).max()\n"
      "  print(q, (np.abs(x - y).max() / scale) if x.size else 0.0)\n",
      &status);
  EXPECT_EQ(status, 0) << text;
  return text;
}

// The same for two DEK ASCII states (super files): every dataset file the
// first lists ("<file> <difference>"), and every property of its state file
// ("state:<group>/<property> <difference>").
std::string compare_sup_states(const std::string& dir_a, const std::string& dir_b, const std::string& sup) {
  int status = 0;
  const std::string text = python(
      "import os, re, numpy as np\n"
      "num = re.compile(r'-?\\d+\\.?\\d*(?:[Ee][-+]?\\d+)?')\n"
      "def listed(d):\n"
      "  data, state = [], None\n"
      "  for l in open(os.path.join(d, '" + sup + "')):\n"
      "    w = l.split()\n"
      "    if w and w[0] == 'DATA': data.append(l.split('\"')[1])\n"
      "    if w and w[0] == 'STATE': state = l.split('\"')[1]\n"
      "  return data, state\n"
      "def dat(p):\n"
      "  v, on = [], False\n"
      "  for l in open(p):\n"
      "    if l.startswith('TS'): on, v = True, []\n"
      "    elif l.startswith('ENDDS'): on = False\n"
      "    elif on: v += [float(x) for x in num.findall(l)]\n"
      "  return np.array(v)\n"
      "def state(p):\n"
      "  out, g, n = {}, None, None\n"
      "  for l in open(p):\n"
      "    w = l.replace('\"', ' ').split()\n"
      "    if not w or w[0] in ('HOTSTART_STATE', 'ENDGROUP'): continue\n"
      "    if w[0] == 'GROUP': g = w[1]\n"
      "    elif w[0] in ('REAL', 'INTEGER'): n = g + '/' + w[1]; out[n] = []\n"
      "    else: out[n].append(float(w[0]))\n"
      "  return {k: np.array(v) for k, v in out.items()}\n"
      "def rel(x, y):\n"
      "  if x.shape != y.shape: return 'shape'\n"
      "  return np.abs(x - y).max() / max(np.abs(x).max(), 1e-30) if x.size else 0.0\n"
      "def whole(d, f, st):\n"
      "  # The file's values plus what the state file keeps of their rounding\n"
      "  # (that of the currents belongs to the grid's axes, the file's to the\n"
      "  # world's: the two compared states are summed alike).\n"
      "  v = dat(os.path.join(d, f)); s = f[f.rfind('_') + 1:-4]\n"
      "  if s == 'vel' and 'Remainders/vel_X' in st:\n"
      "    v = v.reshape(-1, 2)[-st['Remainders/vel_X'].size:] + np.stack([st['Remainders/vel_X'], st['Remainders/vel_Y']], 1)\n"
      "  elif 'Remainders/' + s in st: v = v[-st['Remainders/' + s].size:] + st['Remainders/' + s]\n"
      "  return v\n"
      "a, sa = listed('" + dir_a + "'); b, sb = listed('" + dir_b + "')\n"
      "x = state(os.path.join('" + dir_a + "', sa)) if sa else {}\n"
      "y = state(os.path.join('" + dir_b + "', sb)) if sb else {}\n"
      "for f in a:\n"
      "  if f not in b: print(f, 'missing'); continue\n"
      "  print(f, rel(whole('" + dir_a + "', f, x), whole('" + dir_b + "', f, y)))\n"
      "if sa is None: print('state', 'missing')\n"
      "for k in x:\n"
      "  if not k.startswith('Remainders/'): print('state:' + k, rel(x[k], y[k]) if k in y else 'missing')\n",
      &status);
  EXPECT_EQ(status, 0) << text;
  return text;
}

// The values of a line split at blanks and commas; false when a field is no number.
bool numbers(const std::string& line, std::vector<double>& v) {
  v.clear();
  std::string s = line;
  std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream in(s);
  for (std::string f; in >> f;) {
    char* end = nullptr;
    const double x = std::strtod(f.c_str(), &end);
    if (*end != '\0') return false;
    v.push_back(x);
  }
  return !v.empty();
}

// Largest difference of two report files, row by row, relative to the
// largest magnitude in the row; lines that are no rows must be equal (the
// creation date of a save-point file aside).  -1 when the files differ in
// their lines.
double compare_reports(const std::string& a, const std::string& b, std::string& why) {
  const auto la = read_lines(a), lb = read_lines(b);
  if (la.size() != lb.size()) {
    why = std::to_string(la.size()) + " lines against " + std::to_string(lb.size());
    return -1.0;
  }
  double worst = 0.0;
  std::vector<double> x, y;
  for (std::size_t k = 0; k < la.size(); ++k) {
    if (la[k] == lb[k] || la[k].rfind("CREATION_DATE", 0) == 0) continue;
    if (!numbers(la[k], x) || !numbers(lb[k], y) || x.size() != y.size()) {
      why = "line " + std::to_string(k + 1) + ": \"" + la[k] + "\" against \"" + lb[k] + "\"";
      return -1.0;
    }
    double scale = 1e-30, d = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      scale = std::max(scale, std::fabs(x[i]));
      d = std::max(d, std::fabs(x[i] - y[i]));
    }
    worst = std::max(worst, d / scale);
  }
  return worst;
}

void copy_case(const Pair& p, const std::string& dir) {
  if (p.example.empty()) {
    make_shore(dir, p.grid_angle);
    return;
  }
  zeb::test::copy_example_inputs(p.example, dir);
}

// The run's log holds one warning, the line given, naming each of names
// within its next four lines.
void expect_one_warning_naming(const std::string& dir, const std::string& line, const std::vector<std::string>& names) {
  const auto log = zeb::test::without_thread_cap(read_lines(dir + "/ZEB_DIAG.txt"));
  std::vector<int> warnings;
  for (int k = 0; k < static_cast<int>(log.size()); ++k)
    if (log[k].find("WARNING") != std::string::npos) warnings.push_back(k);
  ASSERT_EQ(warnings.size(), 1u);
  const int w = warnings[0];
  EXPECT_EQ(log[w], line);
  std::string named;
  for (int k = w + 1; k < static_cast<int>(log.size()) && k <= w + 4; ++k) named += log[k] + "\n";
  for (const auto& n : names) EXPECT_NE(named.find(n), std::string::npos) << n << " in\n" << named;
}

}  // namespace

TEST(HotStartPairs, ContinuedRunEndsInTheStateAndReportsOfTheStraightRun) {
  const std::vector<Pair> pairs = {
      {"channel_dredge", "channel_dredge", "channel_dredge.zbcards", 6.0, 3.0, "",
       {"DredgeDetailsOpNum_1.csv"}, "Datasets/Dredge_Operations"},
      {"channel_dredge_sand", "channel_dredge_sand", "channel_dredge_sand.zbcards", 12.0, 6.0, "",
       {"DredgeDetailsOpNum_1.csv"}, "Datasets/Total_Load_Correction"},
      {"shore", "", "shore.zbcards", 12.0, 9.0, "",
       {"shore_eta.txt", "shore_u.txt", "shore_v.txt", "shore_eta.sp", "shore_uv.sp"}, "Datasets/Held_Water_Depth"},
      // The hot starts in KOVA form (the example writes DEK ASCII output too).
      {"lagoon_structures", "lagoon_structures", "lagoon_structures.zbcards", 8.0, 4.0, "GLOBAL_SUPER_FILES OFF",
       {}, "Datasets/Dummy_Cells"},
      // As the example ships: DEK ASCII output, and the hot starts in that
      // form, whose datasets keep six significant digits; the state file
      // keeps what each value loses, and the values compared are the sums:
      // the continued run is the straight run bit for bit.
      {"lagoon_structures_ascii", "lagoon_structures", "lagoon_structures.zbcards", 8.0, 4.0, "",
       {}, "state:Structures/Gate_Open", 0.0, true},
      {"channel_dredge_ascii", "channel_dredge", "channel_dredge.zbcards", 6.0, 3.0, "OUTPUT_FILE_TYPE BOTH",
       {"DredgeDetailsOpNum_1.csv"}, "state:Dredge_Operations/Total_Dredged", 0.0, true},
      // The shore on a grid turned by 30 degrees: the file of the currents
      // holds them in world axes, which the continued run turns back.  The
      // step before the split leaves two cells at the shore flagged wet at
      // the minimum depth with their currents cleared after the step's last
      // velocity gradients were taken; the continued run takes the gradients
      // afresh, in either form alike, and ends within 2e-6.
      {"shore_turned_ascii", "", "shore.zbcards", 12.0, 9.0, "OUTPUT_FILE_TYPE BOTH",
       {"shore_u.txt", "shore_v.txt"}, "state:Dummy_Cells/Velocity_Y", kTolerance, true, 30.0},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    const std::string whole = fresh_dir(p.name + "_whole"), parts = fresh_dir(p.name + "_parts");
    copy_case(p, whole);
    copy_case(p, parts);
    const std::string cards = read_file(whole + "/" + p.cards);
    const std::string end = "HOT_START_OUTPUT_INTERVAL " + std::to_string(p.total);
    run_ok(whole, p.cards, with(cards, p.total, p.extra + "\n" + end));
    if (p.name == "shore") {
      // The split falls while cells are dry: the level row at the split
      // holds the dry marker of an observation cell.
      bool dry = false;
      for (const auto& line : read_lines(whole + "/shore_eta.txt")) {
        std::istringstream row(line);
        double t = 0.0, v = 0.0;
        if (!(row >> t) || std::fabs(t - p.split) > 1e-3) continue;
        while (row >> v) dry = dry || v < -998.0;
      }
      EXPECT_TRUE(dry) << "no observation cell is dry at " << p.split << " h";
    }
    // The first part runs on past the split, as an earlier, longer run
    // would: the continued run drops its report rows after the split.
    run_ok(parts, p.cards, with(cards, p.total, p.extra + "\nHOT_START_TIME " + std::to_string(p.split)));
    // The first part's solution files go: the continued run then writes
    // its solution output from its start on into files of its own.
    for (const auto& f : fs::directory_iterator(parts))
      if (f.path().extension() == ".h5" && f.path().filename() != "SingleHotStart.h5") fs::remove(f.path());
    const std::string start = p.ascii ? "ASCII_HotStart/SingleHotStart.sup" : "SingleHotStart.h5";
    run_ok(parts, p.cards, with(cards, p.total, p.extra + "\nINITIAL_CONDITION_FILE " + start + "\n" + end));
    const auto log = zeb::test::without_thread_cap(read_lines(parts + "/ZEB_DIAG.txt"));
    EXPECT_EQ(zeb::test::find_line(log, "WARNING"), -1) << "the continued run warns of nothing";

    const std::string text = p.ascii ? compare_sup_states(whole, parts, "ASCII_HotStart/AutoHotStart.sup")
                                     : compare_hot_files(whole + "/AutoHotStart.h5", parts + "/AutoHotStart.h5");
    EXPECT_NE(text.find(p.must_hold), std::string::npos) << text;
    std::istringstream in(text);
    double worst = 0.0;
    for (std::string path, value; in >> path >> value;) {
      char* e = nullptr;
      const double d = std::strtod(value.c_str(), &e);
      // The wet flags are the same cell for cell.
      const double most = path.find("/Wet/") != std::string::npos ? 0.0 : p.tolerance;
      EXPECT_TRUE(*e == '\0' && d <= most) << path << ": measured " << value << ", expected at most " << most;
      if (*e == '\0') worst = std::max(worst, d);
    }
    std::cout << p.name << ": largest relative difference of the end state " << worst << "\n";
    for (const auto& r : p.reports) {
      std::string why;
      const double d = compare_reports(whole + "/" + r, parts + "/" + r, why);
      EXPECT_GE(d, 0.0) << r << ": " << why;
      EXPECT_LE(d, kTolerance) << r << ": measured " << d << ", expected at most " << kTolerance;
      std::cout << "  " << r << ": largest relative difference of a row " << d << "\n";
    }
  }
}

// A hot-start file written before the carried state was kept: the run
// starts, and one warning names every part it lacks.
TEST(HotStartPairs, OlderFileStartsWithOneWarningNamingWhatItLacks) {
  const Pair p{"old", "channel_dredge", "channel_dredge.zbcards", 6.0, 3.0, "", {}, ""};
  const std::string dir = fresh_dir("old");
  copy_case(p, dir);
  const std::string cards = read_file(dir + "/" + p.cards);
  run_ok(dir, p.cards, with(cards, 3.0, "HOT_START_TIME 3"));
  int status = 0;
  const std::string text = python(
      "import h5py\n"
      "f = h5py.File('" + dir + "/SingleHotStart.h5', 'r+')\n"
      "for n in ('Held_Water_Depth', 'Depth', 'Dredge_Bed_Change', 'Dredge_Operations', 'Wet',\n"
      "          'Water_Pressure_Gradient', 'Dummy_Cells') + tuple(k for k in f['Datasets'] if k.startswith('Flux')):\n"
      "  del f['Datasets/' + n]\n"
      "print(sorted(f['Datasets'].keys()))\n",
      &status);
  ASSERT_EQ(status, 0) << text;
  EXPECT_EQ(text, "['Current_Velocity', 'Water_Elevation', 'Water_Pressure']\n");
  run_ok(dir, p.cards, with(cards, 6.0, "INITIAL_CONDITION_FILE SingleHotStart.h5"));
  expect_one_warning_naming(dir, " WARNING: The hot-start file keeps less than this run carries: SingleHotStart.h5",
                            {"Datasets/Held_Water_Depth", "Datasets/Depth", "Datasets/Dredge_Bed_Change",
                             "Datasets/Dredge_Operations", "Datasets/Wet", "Datasets/Flux1",
                             "Datasets/Water_Pressure_Gradient", "Datasets/Dummy_Cells"});
  // The cold-start values: the bed of the grid, so the continued run cuts
  // the whole shoal again from 3 h (the first part's three hours are lost).
  const auto rows = read_lines(dir + "/DredgeDetailsOpNum_1.csv");
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_NE(rows[4].find("0.8333355E+03,  0.8333325E+03"), std::string::npos) << rows[4];
  EXPECT_NE(rows[4].find("0.3000000E+05"), std::string::npos) << "source volume back to the grid's: " << rows[4];
}

// The same for a DEK ASCII state whose super file lists only the form's own
// datasets: the run starts, and one warning names what the state lacks.
TEST(HotStartPairs, OlderAsciiStateStartsWithOneWarningNamingWhatItLacks) {
  const Pair p{"old_ascii", "lagoon_structures", "lagoon_structures.zbcards", 5.0, 4.0, "", {}, ""};
  const std::string dir = fresh_dir("old_ascii");
  copy_case(p, dir);
  const std::string cards = read_file(dir + "/" + p.cards);
  run_ok(dir, p.cards, with(cards, 4.0, "HOT_START_TIME 4"));
  const std::string sup = dir + "/ASCII_HotStart/SingleHotStart.sup";
  std::string kept;
  int dropped = 0;
  for (const auto& l : read_lines(sup)) {
    bool own = l.rfind("DATA", 0) != 0 && l.rfind("STATE", 0) != 0;
    for (const char* s : {"_p.dat\"", "_eta.dat\"", "_vel.dat\"", "_wet.dat\"", "_sal.dat\""})
      own = own || l.find(s) != std::string::npos;
    if (own) kept += l + "\n";
    else ++dropped;
  }
  EXPECT_GE(dropped, 6) << "the state lists its carried datasets and its state file";
  write_file(sup, kept);
  run_ok(dir, p.cards, with(cards, 5.0, "INITIAL_CONDITION_FILE ASCII_HotStart/SingleHotStart.sup"));
  expect_one_warning_naming(
      dir, " WARNING: The hot-start file keeps less than this run carries: ASCII_HotStart/SingleHotStart.sup",
      {"Flux1", "Water_Pressure_Gradient", "Held_Water_Depth", "Structures", "Dummy_Cells"});
}
