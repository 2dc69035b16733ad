// Statistics settings: defaults, the five statistics cards and the summary.
//
// Card form: KEYWORD start end [interval] [unit], the unit word (default
// "hrs") converting all three values to seconds.  The start and the end must
// be given; an absent interval keeps -1 in the card's unit (set-up raises it
// to the card time step).  A value that is not a number, a unit word that is
// not a unit of time, a time too large for the clock, an end before the
// start (an end below 0 leaves the group the global window) or an interval of
// 0 or below stops the run with the card line.
#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "statistics/stat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

constexpr std::size_t kTextLength = 200;
constexpr std::size_t kUnitLength = 10;

// The group a card name selects; nullptr for any other card.
STAT_GROUP* group_of(STAT_DEF& stat, std::string_view card) {
  if (card == "GLOBAL_STATISTICS") return &stat.statglobal;
  if (card_is(card, {"HYDRO_STATISTICS", "FLOW_STATISTICS"})) return &stat.statflow;
  if (card_is(card, {"SEDIMENT_STATISTICS", "SED_STATISTICS"})) return &stat.statsed;
  if (card_is(card, {"SALINITY_STATISTICS", "SALT_STATISTICS"})) return &stat.statsal;
  if (card == "WAVE_STATISTICS") return &stat.statwave;
  return nullptr;
}

// A free-format real from one item's text (Fortran forms: 1.5, 2, 1.0D+03).
bool item_number(const std::string& text, float& value) {
  ListReader r(text);
  float v = 0.0f;
  if (r.read(v) != ReadStatus::ok) return false;
  std::string more;
  if (r.read(more) != ReadStatus::end) return false;
  value = v;
  return true;
}

bool is_time_unit(const std::string& word) {
  int code = 0, type = 0, status = 0;
  UNITCODES(word, code, type, status);
  return status == 0 && type == 2;
}

[[noreturn]] void bad_card(Model& m, CardStream& cs, const std::string& why) {
  cs.backspace();
  const int n = cs.line_number() + 1;
  std::string line;
  cs.read_line(line);
  DIAG_PRINT_ERROR(m, "Invalid statistics card in file: " + cs.path(),
                   "  Line " + std::to_string(n) + ": " + std::string(rtrim(line)), "  " + why,
                   "  Form: KEYWORD start end [interval] [unit of time]");
}

void read_group_card(Model& m, CardStream& cs, STAT_GROUP& g) {
  ListReader r = card_line_reader(cs);
  std::string name;
  r.read(name);
  // Up to four items after the name, each taken whole; a slash or the end of
  // the line ends them.
  std::vector<std::string> items;
  for (int k = 0; k < 4; ++k) {
    std::string item;
    const ReadStatus st = r.read(item, kTextLength);
    if (st == ReadStatus::null) {
      bad_card(m, cs, "An empty value (two commas in a row).");
    }
    if (st != ReadStatus::ok) break;
    items.push_back(item);
  }
  if (items.size() < 2) bad_card(m, cs, "The start and the end of the window must both be given.");

  float start = 0.0f, end = 0.0f, interval = -1.0f;
  if (!item_number(items[0], start)) bad_card(m, cs, "Not a valid start: " + items[0]);
  if (!item_number(items[1], end)) bad_card(m, cs, "Not a valid end: " + items[1]);
  // A window of length 0 closes at every update, and an end below 0 leaves
  // the group the global window; a window that ends before it starts has
  // no length at all.
  if (end >= 0.0f && end < start)
    bad_card(m, cs, "The window ends (" + items[1] + ") before it starts (" + items[0] + ").");
  std::string unit = "hrs";
  std::size_t next = 2;
  if (items.size() > next && item_number(items[next], interval)) {
    if (!(interval > 0.0f)) bad_card(m, cs, "The update interval must be larger than 0: " + items[next]);
    ++next;
  }
  if (items.size() > next) {
    unit = items[next].substr(0, kUnitLength);
    if (!is_time_unit(unit)) bad_card(m, cs, "Not a valid interval or unit of time: " + items[next]);
  }

  float values[3] = {start, end, interval};
  UNITCONV_VEC(m, unit, "sec", 3, values);
  for (float v : values) {
    if (!std::isfinite(v)) bad_card(m, cs, "A time too large for the clock.");
  }
  g.starttime = values[0];
  g.endtime = values[1];
  g.interval = values[2];
  g.on = true;
  cs.backspace();
  const int n = cs.line_number() + 1;
  std::string line;
  cs.read_line(line);
  g.card = "  Card: " + std::string(trim(line)) + " (file " + cs.path() + ", line " + std::to_string(n) + ")";
}

}  // namespace

void STAT_DEFAULT(Model& m) {
  auto& stat = m.stat;
  stat = STAT_DEF{};
  std::string file = std::string(rtrim(m.run.flowpath)) + std::string(trim(m.run.casename)) + "_stat.h5";
  if (file.size() > kTextLength) file.resize(kTextLength);
  stat.statfile = file;
}

bool STAT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  STAT_GROUP* g = group_of(m.stat, card);
  if (g == nullptr) return false;
  read_group_card(m, cs, *g);
  return true;
}

std::vector<std::string> STAT_PRINT_GROUP(const std::string& name, const STAT_GROUP& g) {
  auto hours = [](float seconds) { return VSTRLZ(seconds / 3600.0f, "(F0.2)") + " hrs"; };
  return {"",
          at_column(" " + name + " Statistics:", 40, "ON"),
          at_column("   Starting at:", 40, hours(g.starttime)),
          at_column("   Ending at:", 40, hours(g.endtime)),
          at_column("   Duration:", 40, hours(g.endtime - g.starttime)),
          at_column("   Update Interval:", 40, hours(g.interval))};
}

void STAT_PRINT(Model& m) {
  const auto& stat = m.stat;
  ReportBlock out(m);
  const std::pair<const char*, const STAT_GROUP*> groups[] = {
      {"Flow", &stat.statflow}, {"Sediment", &stat.statsed}, {"Salinity", &stat.statsal}, {"Waves", &stat.statwave}};
  for (const auto& [name, g] : groups) {
    if (!g->on) continue;
    for (const auto& l : STAT_PRINT_GROUP(name, *g)) out.line(l);
  }
}

}  // namespace zeb
