// Start mode and hot-start settings: defaults, cards and the summary.
#include <algorithm>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "hot_start/hot_lib.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// Longest text, in characters, that the file and path settings read from cards are held to.
constexpr std::size_t kTextLength = 200;

// A longer text loses its tail without a message; one of exactly n characters stays whole.
std::string cut(std::string s, std::size_t n = kTextLength) {
  if (s.size() > n) s.resize(n);
  return s;
}

bool has_directory(const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  return !dir.empty();
}

// The initial-condition file card: a file, and for a KOVA file an optional
// group path.  "NONE" or "DEFAULT" (any case) asks for a cold start.
void read_ic_file_card(Model& m, CardStream& cs) {
  auto& hot = m.hot;
  const std::string value = card_name(m, cs);
  // The path starts as the one in force, so a card that reads no path, such as NONE, keeps the
  // earlier setting.
  std::string file = value, path = hot.icpath;
  // A name with an extension is a file, looked for as written and beside
  // the card file; one without (NONE, DEFAULT) is taken as written.
  if (!FILEEXT(value).empty()) CARD_DATASET(m, cs, "", m.run.flowpath, file, path, 0);
  hot.icfile = cut(file);
  hot.icpath = cut(path);
  // The test runs on an upper-case copy and looks only at the start of the name, so "none" and
  // "Default" both select a cold start.
  const std::string upper = TOUPPER(hot.icfile);
  if (upper.rfind("DEFAULT", 0) == 0 || upper.rfind("NONE", 0) == 0) {
    hot.icfile = "NONE";
    hot.coldstart = true;
    return;
  }
  hot.coldstart = false;
  // The two parts are joined without a separator, so flowpath must end in one: "run/" and "ic.h5"
  // give "run/ic.h5". The joined name is cut again because the prefix can take it past the limit.
  if (!has_directory(hot.icfile)) hot.icfile = cut(std::string(rtrim(m.run.flowpath)) + hot.icfile);
}

float hours_card(Model& m, CardStream& cs) {
  // This value comes back when the card reader sets none.
  float value = -9999.0f;
  int ierr = 0;
  CARD_SCALAR(m, cs, "hrs", "hrs", value, ierr);
  return value;
}

std::string summary_line(std::string_view label, std::string_view value = {}) {
  if (value.empty()) return " " + std::string(label);
  return at_column(" " + std::string(label), 40, value);
}

}  // namespace

// Resets the whole hot-start state, so it has to run before the cards are read or their settings
// are lost. The file names are built from the blank-padded stems, trimmed first: "AutoHotStart"
// padded to 15 becomes "AutoHotStart.h5".
void HOT_DEFAULT(Model& m) {
  auto& hot = m.hot;
  hot = HOT_DEF{};
  hot.coldstart = true;
  hot.ictime = -999.0f;
  hot.hstarttime = -1.0f;
  hot.hotsinglestem = pad_to("SingleHotStart", 15);
  hot.hotrecurstem = pad_to("AutoHotStart", 15);
  hot.hotrecurfile = std::string(rtrim(hot.hotrecurstem)) + ".h5";
  hot.hotsinglefile = std::string(rtrim(hot.hotsinglestem)) + ".h5";
  hot.hotrecurpath = "Datasets/";
  hot.hotsinglepath = "Datasets/";
  hot.icpath = "Datasets/";
  hot.icfile = "Initial_Cond_File.h5";
}

// Handles one card and returns true, or returns false with nothing read from cs when the name is
// not a hot-start card. Cards act in input order: an initial-condition time after a file card of
// NONE turns the cold start off again.
bool HOT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& hot = m.hot;
  if (card_is(card, {"INITIAL_STARTUP_FILE", "INITIAL_CONDITION_FILE"})) {
    read_ic_file_card(m, cs);
  } else if (card == "INITIAL_CONDITION_TIME") {
    hot.ictime = hours_card(m, cs);
    hot.coldstart = false;
  } else if (card == "INITIAL_CONDITION_DATE_TIME") {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    CARD_DATETIME(m, cs, y, mo, d, h, mi, s);
    CALENDAR2JULIAN(y, mo, d, h, mi, s, hot.icdayno);
    // Only the day number is kept here; hot_resolve_start_date turns it into hours, which needs
    // the run's start date.
    hot.icdategiven = true;
  } else if (card_is(card, {"HOT_START_OUTPUT_FILE", "HOT_START_FILE"})) {
    const std::string file = card_name(m, cs, kTextLength);
    hot.hotsinglefile = has_directory(file) ? file : cut(std::string(rtrim(m.run.flowpath)) + file);
  } else if (card == "HOT_START_TIME") {
    hot.hotsingletime = hours_card(m, cs);
    hot.hotsingle = true;
    hot.hotout = true;
  } else if (card_is(card, {"AUTO_HOT_START_INTERVAL", "HOT_START_INTERVAL", "HOT_START_OUTPUT_INTERVAL"})) {
    hot.hotinterval = hours_card(m, cs);
    hot.hotrecur = true;
    // Both kinds of output share hotout, while hotsingle and hotrecur tell them apart. An interval
    // of zero or less is stored too, but hot_write_due then never finds a recurring write due.
    hot.hotout = true;
  } else {
    return false;
  }
  return true;
}

void hot_resolve_start_date(Model& m) {
  auto& hot = m.hot;
  // Day numbers differ in days, hence the 24: a start at day 100.0 and a state at day 101.5 give
  // 36 hrs. A date given this way replaces the hours of a time card, whatever their order.
  if (hot.icdategiven) hot.ictime = static_cast<float>((hot.icdayno - m.com.startjul) * 24.0);
}

std::vector<std::string> hot_summary_lines(const Model& m) {
  const auto& hot = m.hot;
  std::vector<std::string> out;
  out.emplace_back("");
  out.push_back(summary_line("Start Mode:", hot.coldstart ? "COLD" : "HOT"));
  if (!hot.coldstart) out.push_back(summary_line("  Initial Conditions File:", trim(hot.icfile)));
  if (hot.hotout && hot.hotsingle) {
    out.emplace_back("");
    out.push_back(summary_line("Single Hot Start Output: "));
    out.push_back(summary_line("  File:", trim(hot.hotsinglefile)));
    out.push_back(summary_line("  Time:", VSTRLZ(hot.hotsingletime, "(f0.2)") + " hrs"));
  }
  if (hot.hotout && hot.hotrecur) {
    out.emplace_back("");
    out.push_back(summary_line("Recurring Hot Start Output: "));
    out.push_back(summary_line("  File:", trim(hot.hotrecurfile)));
    out.push_back(summary_line("  Recurring Interval:", VSTRLZ(hot.hotinterval, "(f0.2)") + " hrs"));
  }
  return out;
}

void HOT_PRINT(Model& m) {
  ReportBlock out(m);
  for (const auto& l : hot_summary_lines(m)) out.line(l);
}

}  // namespace zeb
