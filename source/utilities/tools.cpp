// The tools menu.  It reads its answers from standard input and never waits
// on a closed or redirected input: the "Press ..." lines wait only on a
// terminal, the end of input at the menu ends it as choice 9 (status 0), and
// the end of input inside a choice stops with a message and status 1.  The
// screen is cleared with an ANSI sequence only when the output is a terminal.
//
// Reference times are Julian days of the calendar date taken with the era flag
// 0, as every reference time the model writes: the year Y is taken as the
// Julian-calendar year 1 - Y, so the value counts from a date about four
// millennia before the common era, and a 29 February gives the value of
// 1 March.  The files written by runs carry exactly these values.
#include "utilities/tools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/card_parsers.h"
#include "input/in_lib.h"
#include "kova/kova.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kStartMax = -1000.0f;  // start of every maximum, below any water level

// One answer inside a choice; the end of input there stops the menu.
std::string answer(Model& m, const char* asked) {
  std::string line;
  if (!console_read_line(line)) DIAG_PRINT_ERROR(m, "End of input while waiting for " + std::string(asked) + ".");
  return line;
}

// An integer of at least `digits` digits, with leading zeros.
std::string zero_padded(int v, int digits) {
  std::string s = std::to_string(std::abs(v));
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

void free_line(std::string_view text) { console_line(" " + std::string(text)); }

void press_any_key() { console_pause("Press any key to continue."); }

// Only a terminal has a key to press: piped answers go on at once.
void press_enter() {
  if (!console_interactive()) return;
  console_blank();
  free_line("Press the Enter key to continue");
  console_wait_key();
}

void date_to_reftime(Model& m) {
  auto& com = m.com;
  console_line("Enter date (yyyy-mm-dd hh:mm:ss)");
  CardStream cs;
  cs.open_lines({answer(m, "a date")}, "standard input");
  std::string line;
  cs.read_line(line);  // the date parser steps back to this line
  CARD_DATETIME(m, cs, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec);
  int err = 0;
  KV_CALENDAR_TO_JULIAN(0, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec,
                        com.reftime, err);
  console_blank();
  console_line("RT_JULIAN date is: " + fmt_f(com.reftime, 0, 6));
  press_any_key();
  console_blank();
}

void reftime_to_date(Model& m) {
  auto& com = m.com;
  for (;;) {
    free_line("Enter reference time:");
    const std::string line = answer(m, "a reference time");
    ListReader r(line);
    double value = 0.0;
    if (r.read(value) == ReadStatus::ok) {
      com.reftime = value;
      break;
    }
    free_line("Not a number: " + std::string(trim(line)));
  }
  int era = 0, err = 0;
  KV_JULIAN_TO_CALENDAR(era, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec,
                        com.reftime, err);
  auto two = [](int v) { return zero_padded(v, 2); };
  console_blank();
  console_line("Calendar date is: " + zero_padded(com.startyear, 4) + "-" + two(com.startmonth) + "-" +
               two(com.startday) + " " + two(com.starthour) + ":" + two(com.startmin) + ":" + two(com.startsec));
  press_any_key();
  console_blank();
}

// The part of name before the first occurrence of key; empty when key is
// absent or starts the name.
std::string stem_before(const std::string& name, const std::string& key) {
  const std::size_t at = name.find(key);
  return at == std::string::npos || at == 0 ? std::string() : name.substr(0, at);
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

void ZEB_MAXWSE_DAT(Model& m, const std::string& file) {
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> scal;
  std::vector<VECDATTYPE> vec;
  READ_DAT(m, file, nscal, scal, nvec, vec);
  const SCALDATTYPE* wse = nullptr;
  for (int k = 0; k < nscal && !wse; ++k)
    if (rtrim(scal[static_cast<std::size_t>(k)].name) == "Water_Elevation") wse = &scal[static_cast<std::size_t>(k)];
  if (!wse) {
    DIAG_PRINT_MESSAGE(m, "Error: 'Water_Elevation' dataset not found in file");
    press_enter();
    return;
  }
  // The count of the maximum is the dataset's.
  const int n = wse->nd;
  m.geo.ncells = n;
  m.com.reftime = wse->rt_julian;
  std::vector<float> maxwse(static_cast<std::size_t>(n), kStartMax);
  console_blank();
  console_line(" Parsing existing Water Elevations");
  for (int t = 1; t <= wse->ntimes; ++t)
    for (int j = 1; j <= n; ++j)
      if (wse->val(j, t) > maxwse[static_cast<std::size_t>(j - 1)]) maxwse[static_cast<std::size_t>(j - 1)] = wse->val(j, t);

  const std::string stem = stem_before(file, "_eta");
  const std::string out = stem + "_maxeta.dat";
  if (same_file(file, out))
    DIAG_PRINT_ERROR(m, "The maximum would replace its own input: " + file,
                     "  Rename the file so that its name holds \"_eta\" (as in run_eta.dat).");
  console_line(" Writing Maximum elevations to file: '" + out + "'");
  const std::string sup = stem + "_sol.sup";
  if (!std::filesystem::exists(sup)) {
    DIAG_PRINT_WARNING(m, "The DEK ASCII super file does not exist: " + sup,
                       "  A new super file is started to list the maximum.");
    WRITE_SUP_FILE(m, stem);
  }
  m.com.timehrs = 0.0f;  // one step at time 0, replacing an earlier maximum
  WRITE_SCAL_DAT_FILE(m, stem, "Maximum_WSE", "maxeta", std::span<const float>(maxwse.data(), maxwse.size()));
}

void ZEB_MAXWSE_H5(Model& m, const std::string& file) {
  hid_t fid = -1;
  int err = 0;
  KV_OPEN_FILE(file, true, fid, err);  // the input is only read
  std::string found;
  if (err < 0) {
    console_line("Error opening file");
  } else {
    int count = 0, width = 0;
    KV_GET_SCALAR_DATASETS_INFO(fid, count, width, err);
    std::vector<std::string> paths;
    if (err >= 0 && count > 0) KV_GET_SCALAR_DATASET_PATHS(fid, count, width, paths, err);
    // A path ending in the component "Water_Elevation" first; then any path
    // holding the word, cut right after it.
    for (const auto& p : paths) {
      const std::string q(rtrim(p));
      if (q == "Water_Elevation" || (q.size() > 16 && q.compare(q.size() - 16, 16, "/Water_Elevation") == 0)) {
        found = q;
        break;
      }
    }
    if (found.empty())
      for (const auto& p : paths) {
        const std::size_t at = p.find("Water_Elevation");
        if (at != std::string::npos) {
          found = p.substr(0, at + 15);
          break;
        }
      }
  }
  if (found.empty()) {
    if (fid >= 0) KV_CLOSE_FILE(fid, err);
    console_line("No Water Elevation Dataset found");
    throw RunStopped("No Water Elevation Dataset found", 1);
  }

  hid_t gid = -1;
  OPEN_CREATE_DATASET(m, fid, found, gid, 1, "m", err);
  if (gid < 0) {
    KV_CLOSE_FILE(fid, err);
    DIAG_PRINT_ERROR(m, "Could not open the water-level dataset: " + found, "  File: " + file);
  }
  int nsteps = 0, nvals = 0;
  {
    KV_READ_REFTIME(gid, m.com.reftime, err);
    KV_GET_DATASET_NUM_TIMES(gid, nsteps, err);
    std::vector<double> times(static_cast<std::size_t>(std::max(nsteps, 1)));
    if (nsteps > 0) KV_GET_DATASET_TIMES(gid, nsteps, times.data(), err);
    KV_GET_DATASET_NUMVALS(gid, nvals, err);
  }
  std::vector<float> maxwse(static_cast<std::size_t>(std::max(nvals, 0)), kStartMax);
  std::vector<float> step(maxwse.size());
  console_blank();
  console_line(" Parsing existing Water Elevations");
  int threshold = 0;
  for (int i = 1; i <= nsteps; ++i) {
    KV_READ_SCALAR_VALUES_TIMESTEP(gid, i, nvals, step.data(), err);
    if (err >= 0)
      for (std::size_t j = 0; j < step.size(); ++j)
        if (step[j] > maxwse[j]) maxwse[j] = step[j];  // a value that is not a number never replaces
    if (static_cast<float>(i) / static_cast<float>(nsteps) * 100.0f >= static_cast<float>(threshold)) {
      console_line("  " + fmt_i(threshold, 3) + " Percent Complete");
      threshold += 10;
    }
  }
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);

  const std::string out = stem_before(file, "_wse") + "_maxwse.h5";
  const std::string outpath = found.substr(0, found.size() - 15) + "Max_Water_Elevation";
  if (same_file(file, out))
    DIAG_PRINT_ERROR(m, "The maximum would replace its own input: " + file,
                     "  Rename the file so that its name holds \"_wse\" (as in run_wse.h5).");
  DELETE_FILE(out);
  KV_CREATE_FILE(out, false, fid, err);
  gid = -1;
  if (err >= 0) OPEN_CREATE_DATASET(m, fid, outpath, gid, 1, "m", err);
  if (gid < 0) {
    if (fid >= 0) KV_CLOSE_FILE(fid, err);
    DIAG_PRINT_ERROR(m, "Error creating dataset", "  File: " + out, "  Dataset: " + outpath);
  }
  console_blank();
  console_line(" Writing Maximum elevations to file: '" + out + "'");
  KV_WRITE_SCALAR_TIMESTEP(gid, 0.0, nvals, maxwse.data(), err);
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

void ZEB_MAXWSE(Model& m) {
  std::string name;
  for (;;) {
    console_line("Enter filename of WSE solution file (*_wse.h5, *_eta.dat, etc)");
    const std::string line = answer(m, "the name of a solution file");
    ListReader r(line);
    name.clear();
    if (r.read_name(name, 100) == ReadStatus::ok) name = std::string(rtrim(name));
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(name, ec)) break;
    console_line("File not found, try again");
  }
  const std::string ext = FILEEXT(name);
  if (ext == "h5") ZEB_MAXWSE_H5(m, name);
  else if (ext == "dat") ZEB_MAXWSE_DAT(m, name);
  else DIAG_PRINT_MESSAGE(m, "This tool presently only works on '.dat' and '.h5' files");
  press_enter();
}

void ZEB_TOOLS_DIALOG(Model& m) {
  for (;;) {
    console_clear_screen();
    console_blank();
    const std::string stars(65, '*');
    free_line(stars);
    free_line("Make a choice from the following ZEB Tools");
    free_line("1 - Print RT_JULIAN/REFTIME corresponding to actual date");
    free_line("2 - Print actual date corresponding to RT_JULIAN/REFTIME");
    free_line("3 - Read WSE Dataset and output a Max WSE dataset for all times");
    free_line("9 - Exit");
    free_line(stars);
    console_blank();
    int choice = 0;
    for (;;) {
      std::string line;
      if (!console_read_line(line)) throw RunStopped("tools", 0);  // the end of input ends the menu
      ListReader r(line);
      if (r.read(choice) == ReadStatus::ok && (choice == 1 || choice == 2 || choice == 3 || choice == 9)) break;
      DIAG_PRINT_MESSAGE(m, "Selection not available, make another selection");
    }
    if (choice == 9) throw RunStopped("tools", 0);
    if (choice == 1) date_to_reftime(m);
    else if (choice == 2) reftime_to_date(m);
    else ZEB_MAXWSE(m);
  }
}

}  // namespace zeb
