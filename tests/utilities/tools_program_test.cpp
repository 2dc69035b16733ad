// The tools menu as whole-program runs ("zeb2d tools") with piped answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model.h"
#include "input/in_lib.h"
#include "kova/kova.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::run_zeb2d;

namespace {

// Runs "zeb2d tools" as a separate process, feeds it menu answers through a pipe, and checks its
// exit status, its output and the files it leaves behind. Each test works in its own fresh
// directory, so the fixed file names do not collide. Expected values come from tables, from the
// linked library, or from Python scripts that calculate dates and write or read HDF5 files
// independently of the program. The table of dates serves both the menu runs and the direct
// calendar check, so a changed row affects both.
std::string line_after(const std::string& out, const std::string& head) {
  const auto at = out.find(head);
  if (at == std::string::npos) return "";
  // If no newline follows, the count becomes huge and substr stops at the end of the text, giving
  // the rest of the output.
  return out.substr(at + head.size(), out.find('\n', at) - at - head.size());
}

// Feeds the script to Python on standard input and returns its output with the error stream mixed
// in. The quoted here-document mark keeps the shell from expanding anything in the script. The
// arguments, however, are pasted in as shell text, so callers must quote them. The script may not
// contain a line reading PYEOF.
std::string python(const std::string& script, const std::string& args, int& status) {
  const std::string cmd = std::string(ZEB_PYTHON) + " - " + args + " 2>&1 <<'PYEOF'\n" + script + "\nPYEOF\n";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  // This is the raw wait status, not an exit code; callers should only compare it with 0.
  status = pclose(p);
  return out;
}

// One calendar date, its reference time, and the date that this time is turned back into; the last
// can differ from the first.
struct DateCase {
  const char* date;
  const char* value;  // what choice 1 shows
  const char* back;   // what choice 2 shows for that value
};
// Days begin at noon, so midnight ends in .5, and 12:30 adds 12.5 / 24 = 0.520833. The values do
// not rise with the year: 2001 starts 366 below 2000. They must not be used to sort dates across
// years.
const DateCase kDates[] = {
    {"2000-01-01 00:00:00", "990923.500000", "2000-01-01 00:00:00"},
    {"2000-01-01 12:30:00", "990924.020833", "2000-01-01 12:30:00"},
    {"2001-01-01 00:00:00", "990557.500000", "2001-01-01 00:00:00"},
    {"2021-03-05 06:07:08", "983316.754954", "2021-03-05 06:07:08"},
    {"2020-02-29 00:00:00", "983677.500000", "2020-03-01 00:00:00"},  // stored files give 29 February 1 March's value
};

}  // namespace

TEST(ToolsMenu, ShowsTheMenuAndTheReferenceTimeThenExits) {
  const std::string dir = zeb::test::fresh_dir("menu");
  // The answers are read line by line: the choice, the date, then 9 to leave the menu.
  const auto r = run_zeb2d(dir, {"tools"}, "1\n2000-01-01 00:00:00\n9\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string stars(65, '*');
  const std::string menu = "\n " + stars + "\n Make a choice from the following ZEB Tools\n" +
                           " 1 - Print RT_JULIAN/REFTIME corresponding to actual date\n" +
                           " 2 - Print actual date corresponding to RT_JULIAN/REFTIME\n" +
                           " 3 - Read WSE Dataset and output a Max WSE dataset for all times\n" + " 9 - Exit\n " + stars + "\n\n";
  // The menu has to be the very first output, so the match is tied to position 0.
  EXPECT_EQ(r.output.rfind(menu, 0), 0u) << r.output;
  EXPECT_NE(r.output.find("\nEnter date (yyyy-mm-dd hh:mm:ss)\n\nRT_JULIAN date is: 990923.500000\n"),
            std::string::npos) << r.output;
  // Its input is a pipe: nothing asks for a key that nothing waits for.
  EXPECT_EQ(r.output.find("Press any key"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos);  // no escape sequence off a terminal
  // The tools menu must not leave a diagnostic file behind in the working directory.
  EXPECT_FALSE(std::filesystem::exists(dir + "/ZEB_DIAG.txt"));
}

TEST(ToolsMenu, DatesToReferenceTimesAndBack) {
  const std::string dir = zeb::test::fresh_dir("dates");
  for (const auto& c : kDates) {
    auto r = run_zeb2d(dir, {"tools"}, std::string("1\n") + c.date + "\n9\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(line_after(r.output, "RT_JULIAN date is: "), c.value) << c.date;
    // Six decimals of a day are steps of 0.0864 s, fine enough for the printed value to lead back
    // to the exact second.
    r = run_zeb2d(dir, {"tools"}, std::string("2\n") + c.value + "\n9\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("\n Enter reference time:\n\nCalendar date is: " + std::string(c.back) + "\n"), std::string::npos)
        << r.output;
  }
  // A reference time that is not a number is asked for again.
  auto again = run_zeb2d(dir, {"tools"}, "2\nsoon\n983316.754954\n9\n");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(line_after(again.output, "Calendar date is: "), "2021-03-05 06:07:08");
  // A true Julian date of the common era reads back as well.
  auto r = run_zeb2d(dir, {"tools"}, "2\n2451544.5\n");
  EXPECT_EQ(line_after(r.output, "Calendar date is: "), "2000-01-01 00:00:00");
}

// The table against the landed calendar, and independently against Python's
// datetime: with the era flag 0 the year Y is the Julian-calendar year 1 - Y,
// which in 1901..2099 shifted by whole 4-year cycles runs 13 days behind the
// Gregorian calendar and repeats every 1461 days.
TEST(ToolsMenu, ReferenceTimesAgreeWithTheCalendarAndWithDatetime) {
  std::string dates;
  for (const auto& c : kDates) {
    int y, mo, d, h, mi, s;
    ASSERT_EQ(std::sscanf(c.date, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6);
    double jd = 0;
    int err = 0;
    KV_CALENDAR_TO_JULIAN(0, y, mo, d, h, mi, s, jd, err);
    // In this interface 1 reports success, not 0.
    EXPECT_EQ(err, 1);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6f", jd);
    // The comparison is made on text with six decimals, the form that the menu prints.
    EXPECT_STREQ(shown, c.value) << c.date;
    // Each date contains a blank, so it is quoted to reach the script as one argument.
    dates += std::string(" '") + c.date + "'";
  }
  // For 2021-03-05, a is 1 - 2021 = -2020, and k = 981 moves it to 1904, a year datetime can
  // handle. The 981 cycles of 1461 days are then taken off again, giving 983316.5 for midnight.
  // Adding the day to the first of the month, instead of building the full date, lets 29 February
  // 2020 run on to 1 March, because its shifted year 1901 has no leap day.
  const std::string script = R"(
import sys, datetime
for text in sys.argv[1:]:
    d = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    a = 1 - d.year
    k = 0
    while not 1901 <= a + 4 * k <= 2099:
        k += 1
    a += 4 * k
    s = d.hour * 3600 + d.minute * 60 + d.second
    v = datetime.date(a, d.month, 1).toordinal() + d.day - 1 + 1721424.5 + 13 - 1461 * k + s / 86400
    print("%.6f" % v)
)";
  int status = 0;
  const std::string out = python(script, dates, status);
  ASSERT_EQ(status, 0) << out;
  std::istringstream in(out);
  for (const auto& c : kDates) {
    std::string v;
    // The script prints one value per argument in the order given, so its lines pair up with the
    // rows of kDates.
    std::getline(in, v);
    EXPECT_EQ(v, c.value) << c.date;
  }
}

TEST(ToolsMenu, EndsCleanlyOnClosedOrExhaustedInput) {
  const std::string dir = zeb::test::fresh_dir("eof");
  // With closed set, the program gets no standard input at all, which differs from a pipe that is
  // simply empty. A null message means that just the exit status is checked.
  struct Case { const char* what; std::string input; bool closed; int status; const char* message; };
  // Running out of input at the menu counts as a normal exit with status 0, but inside a choice it
  // is an error with status 1. Unknown choices and unreadable reference times are asked again,
  // whereas an unreadable date stops the run at once.
  const Case cases[] = {
      {"closed stdin", "", true, 0, nullptr},
      {"end at the menu", "x\n7\n", false, 0, "Selection not available, make another selection"},
      {"end inside choice 1", "1\n", false, 1, "End of input while waiting for a date."},
      {"end inside choice 2", "2\nabc\n", false, 1, "End of input while waiting for a reference time."},
      {"no such file", "3\nnothing_eta.dat\n", false, 1, "End of input while waiting for the name of a solution file."},
      {"bad date", "1\nyesterday\n9\n", false, 1, "ERROR: Could not read date:\n yesterday"},
  };
  for (const auto& c : cases) {
    const auto r = run_zeb2d(dir, {"tools"}, c.input, c.closed);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
    if (c.message) {
      EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
    }
  }
  // The table looks for one message per case, so the retry text shown before the input ran out
  // needs a run of its own.
  const auto r = run_zeb2d(dir, {"tools"}, "3\nnothing_eta.dat\n");
  EXPECT_NE(r.output.find("File not found, try again"), std::string::npos);
}

TEST(ToolsMenu, MaximumOfADekWaterLevelFile) {
  const std::string dir = zeb::test::fresh_dir("dek");
  // Three steps of five cells; cell 4 is dry throughout, cell 5 wets once.
  zeb::test::write_file(dir + "/run_eta.dat",
                        "DATASET\nOBJTYPE \"mesh2d\"\nBEGSCL\nND 6\nNC 6\nNAME \"Velocity\"\nTS 0 0.0\n1\n2\n3\n4\n5\n6\nENDDS\n"
                        "BEGSCL\nND 6\nNC 6\nNAME \"Water_Elevation\"\nRT_JULIAN 983316.754954\nTIMEUNITS hours\n"
                        "TS 0 0.0\n0.5\n-0.25\n1.0\n-999.0\n-999.0\n-5000\n"
                        "TS 0 1.0\n0.75\n-0.5\n0.25\n-999.0\n-999.0\n-5000\n"
                        "TS 0 2.0\n0.25\n-0.125\n1.5\n-999.0\n0.5\n-5000\nENDDS\n");
  // With this super file in place the tool has something to add the new file to; the last check of
  // this test looks for the entry.
  zeb::test::write_file(dir + "/run_sol.sup", "SUPER\nSCAT2D \"run.xy\"\n");
  const std::string before = zeb::test::read_file(dir + "/run_eta.dat");
  const auto r = run_zeb2d(dir, {"tools"}, "3\nrun_eta.dat\n9\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" Parsing existing Water Elevations\n Writing Maximum elevations to file: 'run_maxeta.dat'"),
            std::string::npos) << r.output;
  // The tool may only read its input, so the file must be byte for byte the same afterwards.
  EXPECT_EQ(zeb::test::read_file(dir + "/run_eta.dat"), before);

  Model m;
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> scal;
  std::vector<VECDATTYPE> vec;
  READ_DAT(m, dir + "/run_maxeta.dat", nscal, scal, nvec, vec);
  // The input also holds a Velocity dataset with values 1 to 6, placed first. Picking a dataset by
  // position instead of by name would show up in the values below.
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(scal[0].name, "Maximum_WSE");
  EXPECT_EQ(scal[0].nd, 6);
  EXPECT_NEAR(scal[0].rt_julian, 983316.754954, 1e-3);
  ASSERT_EQ(scal[0].ntimes, 1);
  // The maximum covers the whole run, so it is stored as a single step at time 0.
  EXPECT_EQ(scal[0].times(1), 0.0f);
  // Cell 4 is dry throughout; cell 6 never rises above the start of -1000.
  const float want[6] = {0.75f, -0.125f, 1.5f, -999.0f, 0.5f, -1000.0f};
  for (int j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(scal[0].val(j, 1), want[j - 1]) << j;
  EXPECT_NE(zeb::test::read_file(dir + "/run_sol.sup").find("run_maxeta.dat"), std::string::npos);
}

TEST(ToolsMenu, DekMaximumWithoutSuperFileOrEtaInTheName) {
  const std::string dir = zeb::test::fresh_dir("dek_names");
  const std::string data = "DATASET\nBEGSCL\nND 2\nNAME Water_Elevation\nTS 0 0.0\n1.0\n2.0\nENDDS\n";
  zeb::test::write_file(dir + "/levels.dat", data);
  // Without "_eta" in the name there is no project name to take over, so the output becomes
  // "_maxeta.dat" and the super file sought is "_sol.sup". A missing super file brings a warning,
  // not a failure.
  auto r = run_zeb2d(dir, {"tools"}, "3\nlevels.dat\n9\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("WARNING: The DEK ASCII super file does not exist: _sol.sup"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir + "/_maxeta.dat"));
  // A file that would be its own output is refused, and stays as it was.
  zeb::test::write_file(dir + "/_maxeta.dat", data);
  // This name does not contain "_eta" either, so the output name would again be "_maxeta.dat", the
  // input itself.
  r = run_zeb2d(dir, {"tools"}, "3\n_maxeta.dat\n9\n");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(zeb::test::read_file(dir + "/_maxeta.dat"), data);
  // No water-level dataset: a message, back to the menu.
  zeb::test::write_file(dir + "/other_eta.dat", "DATASET\nBEGSCL\nND 1\nNAME depth\nTS 0 0.0\n1.0\nENDDS\n");
  r = run_zeb2d(dir, {"tools"}, "3\nother_eta.dat\n9\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Error: 'Water_Elevation' dataset not found in file"), std::string::npos);
  // Case-sensitive extensions.
  zeb::test::write_file(dir + "/upper.DAT", data);
  // The extension is compared exactly, so ".DAT" is turned down, with a return to the menu and
  // status 0.
  r = run_zeb2d(dir, {"tools"}, "3\nupper.DAT\n9\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("This tool presently only works on '.dat' and '.h5' files"), std::string::npos);
}

TEST(ToolsMenu, MaximumOfAKovaWaterLevelFile) {
  const std::string dir = zeb::test::fresh_dir("h5");
  int status = 0;
  // The script writes the input file and prints the maxima it expects, one per line. They are kept
  // for the comparison at the end of the test.
  const std::string maxima = python(zeb::test::read_file(std::string(ZEB_SOURCE_DIR) + "/tests/utilities/make_wse.py"),
                                    "'" + dir + "/run_wse.h5' 5", status);
  ASSERT_EQ(status, 0) << maxima;
  // Plain text under the output name stands for an earlier result; it is no valid HDF5 file, so
  // the tool has to replace it instead of opening it.
  zeb::test::write_file(dir + "/run_maxwse.h5", "an earlier maximum");
  const std::string input = zeb::test::read_file(dir + "/run_wse.h5");
  const auto r = run_zeb2d(dir, {"tools"}, "3\nrun_wse.h5\n9\n");
  EXPECT_EQ(zeb::test::read_file(dir + "/run_wse.h5"), input);  // the input is only read
  EXPECT_EQ(r.status, 0) << r.output;
  // Piped answers: no prompt asks for a key that nobody can press.
  EXPECT_EQ(r.output.find("Press"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("    0 Percent Complete\n   10 Percent Complete\n   20 Percent Complete\n"
                          "   30 Percent Complete\n   40 Percent Complete\n\n Writing Maximum elevations to file: 'run_maxwse.h5'"),
            std::string::npos) << r.output;
  // h5py reads the maximum back.
  const std::string check = R"(
import sys, h5py
with h5py.File(sys.argv[1], "r") as f:
    g = f["Simulation/Max_Water_Elevation"]
    print(g.attrs["Grouptype"][0].decode())
    print(repr(float(g.attrs["Reftime"][0])))
    print(g["Values"].shape, list(g["Times"][()]))
    for v in g["Values"][0]:
        print(repr(float(v)))
)";
  const std::string out = python(check, "'" + dir + "/run_maxwse.h5'", status);
  ASSERT_EQ(status, 0) << out;
  // One time step of six values is expected, followed by the maxima from the first script. The
  // text must match exactly, so both scripts have to print floats in the same form.
  EXPECT_EQ(out, "DATASET SCALAR\n983316.754954\n(1, 6) [0.0]\n" + maxima);
}

// A file without a water level ends the run with status 1 here, unlike the ".dat" case above,
// which reports the lack and goes back to the menu.
TEST(ToolsMenu, KovaFileWithoutWaterLevelStops) {
  const std::string dir = zeb::test::fresh_dir("h5_none");
  int status = 0, err = 0;
  hid_t fid = -1;
  // The file is created and closed with nothing added, so it opens normally but offers no dataset
  // to find.
  KV_CREATE_FILE(dir + "/run_wse.h5", false, fid, err);
  KV_CLOSE_FILE(fid, err);
  const auto r = run_zeb2d(dir, {"tools"}, "3\nrun_wse.h5\n9\n");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("No Water Elevation Dataset found"), std::string::npos);
  (void)status;
}

TEST(ToolsMenu, KovaMaximumNeverReplacesItsInputAndStopsWhenItCannotWrite) {
  const std::string dir = zeb::test::fresh_dir("h5_out");
  int status = 0;
  const std::string script = zeb::test::read_file(std::string(ZEB_SOURCE_DIR) + "/tests/utilities/make_wse.py");
  python(script, "'" + dir + "/_maxwse.h5' 2", status);
  ASSERT_EQ(status, 0);
  const std::string input = zeb::test::read_file(dir + "/_maxwse.h5");
  auto r = run_zeb2d(dir, {"tools"}, "3\n_maxwse.h5\n9\n");  // no "_wse": the output would be the input
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(zeb::test::read_file(dir + "/_maxwse.h5"), input);
  // An output name taken by a directory that cannot be removed.
  python(script, "'" + dir + "/run_wse.h5' 2", status);
  // The inner directory keeps "run_maxwse.h5" from being empty, so an ordinary delete of that name
  // fails and no file can be created there.
  std::filesystem::create_directories(dir + "/run_maxwse.h5/kept");
  r = run_zeb2d(dir, {"tools"}, "3\nrun_wse.h5\n9\n");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("ERROR: Error creating dataset"), std::string::npos) << r.output;
}

// On a terminal (a pseudo-terminal made by script(1)) the menu clears the
// screen with an ANSI sequence first; piped, it never does (see above).
// Whether this machine can make a pseudo-terminal: a master and its slave
// side both open (a container without /dev/pts cannot).
static bool can_open_pseudo_terminal() {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  // The slave side can be opened only after access has been granted and the lock released, in this
  // order.
  bool ok = grantpt(master) == 0 && unlockpt(master) == 0;
  if (ok) {
    const char* name = ptsname(master);
    const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    ok = slave >= 0;
    if (ok) close(slave);
  }
  // Reached whether or not the slave could be opened, so the probe leaves no descriptor behind.
  close(master);
  return ok;
}

// Needs both the script(1) program and a working pseudo-terminal; if either is lacking the test is
// skipped, not failed, because the machine and not the menu is the cause.
TEST(ToolsMenu, ClearsTheScreenOnlyOnATerminal) {
  int status = 0;
  std::string which;
  {
    FILE* p = popen("command -v script 2>/dev/null", "r");
    char buf[256];
    while (fgets(buf, sizeof buf, p)) which += buf;
    // The shell reports a missing command through its exit status, so the pipe has to be closed
    // before the decision to skip.
    status = pclose(p);
  }
  if (status != 0 || which.empty()) GTEST_SKIP() << "script(1) is not installed";
  if (!can_open_pseudo_terminal()) GTEST_SKIP() << "no pseudo-terminal can be made here (no /dev/pts?)";
  const std::string dir = zeb::test::fresh_dir("tty");
  // The -e option makes script return the exit status of the program, which the check on status
  // relies on, and -c gives the command to run. The recording goes to /dev/null because the output
  // is read from the pipe. The timeout ends a hanging run after 20 seconds.
  const std::string cmd = "cd '" + dir + "' && printf '9\\n' | timeout 20 script -qec '" + std::string(ZEB2D_EXE) +
                          " tools' /dev/null 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  status = pclose(p);
  EXPECT_EQ(status, 0) << out;
  // The first sequence clears the screen and the second moves the cursor to the top left corner.
  EXPECT_NE(out.find("\x1b[2J\x1b[H"), std::string::npos) << out;
  EXPECT_NE(out.find("Make a choice from the following ZEB Tools"), std::string::npos);
}
