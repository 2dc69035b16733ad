// Time lists: TIME_LIST_k n  start end increment ... [unit]
//
// Each group of a card gives evenly spaced times; the groups are merged into
// one ascending list in which times closer than 0.01 increments to the
// previous one are dropped, then converted to hours.
#include <cmath>
#include <cstdlib>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

double time_group_count(const TimeGroup& g) {
  return g.increment <= 0.0 ? 1.0 : std::trunc((g.end - g.start) / g.increment) + 1.0;
}

std::vector<double> expand_time_groups(const std::vector<TimeGroup>& groups) {
  const std::size_t ng = groups.size();
  std::vector<long> count(ng, 0);
  long total = 0;
  for (std::size_t g = 0; g < ng; ++g) {
    // Callers keep the counts within kMaxOutputTimes; a group beyond it
    // (or without a count) gives nothing here rather than an undefined cast.
    const double c = time_group_count(groups[g]);
    count[g] = c >= 1.0 && c <= static_cast<double>(kMaxOutputTimes) ? static_cast<long>(c) : 0;
    total += count[g];
  }
  // The merge: N times take the smallest next value among the groups with
  // values left (the highest group number on a tie) and keep it when it is
  // more than 0.01 of that group's increment from the last value kept.
  constexpr double kNear = static_cast<double>(0.01f);
  std::vector<long> next(ng, 0);
  std::vector<double> out;
  double last = 0.0;
  for (long n = 0; n < total; ++n) {
    int take = -1;
    double best = 0.0;
    for (std::size_t g = 0; g < ng; ++g) {
      if (next[g] >= count[g]) continue;
      const double v = groups[g].start + groups[g].increment * static_cast<double>(next[g]);
      if (take < 0 || v <= best) {
        take = static_cast<int>(g);
        best = v;
      }
    }
    // The first time is always kept: measured from a sentinel, a start of 0
    // would be taken for a near-duplicate whenever the increment exceeds 100
    // (a list in seconds: "0 10800 300 sec" would lose its time 0).
    if (out.empty() || std::fabs(best - last) > kNear * groups[take].increment) {
      out.push_back(best);
      last = best;
    }
    next[take] += 1;
  }
  return out;
}

void READ_TIME_LIST(Model& m, CardStream& cs, int k) {
  std::string text;
  cs.backspace();
  const int line_no = cs.line_number() + 1;
  cs.read_line(text);
  const std::string where = "  " + cs.path() + ", line " + std::to_string(line_no) + ": " + std::string(rtrim(text));
  ListReader r = card_line_reader(cs);
  std::string card, unit = "hrs";
  int n = 0;
  r.read(card);
  const ReadStatus st = r.read(n);
  if (!ListReader::succeeded(st)) card_read_error(m, cs, st == ReadStatus::error ? r.last_item() : "");
  std::vector<TimeGroup> groups;
  if (card == "TIME_LIST_1" && n == 0) {
    DIAG_PRINT_WARNING(m, "TIME_LIST_1 is turned off", "Enabling for minimal hourly output for 720 hrs");
    groups.push_back({0.0, 720.0, 1.0});
  } else {
    if (n < 0 || n > kMaxOutputTimes) {
      DIAG_PRINT_ERROR(m, "Invalid number of time groups on card " + card + ": " + std::to_string(n),
                       where);
    }
    // Each group gives at least one time; the list as a whole is held in
    // memory and merged, so its length is bounded.
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
      TimeGroup g;
      if (r.read(g.start) != ReadStatus::ok || r.read(g.end) != ReadStatus::ok ||
          r.read(g.increment) != ReadStatus::ok) {
        DIAG_PRINT_ERROR(m, "Card " + card + " gives fewer than the " + std::to_string(3 * n) +
                                " values of its " + std::to_string(n) + " time groups (start, end, increment)",
                         where);
      }
      const double c = time_group_count(g);
      if (c > 0.0) total += c;
      if (!(total <= static_cast<double>(kMaxOutputTimes))) {
        DIAG_PRINT_ERROR(m, "Card " + card + " asks for more than " + std::to_string(kMaxOutputTimes) +
                                " output times (time group " + std::to_string(i + 1) + ": from " +
                                list_directed(g.start) + " to " + list_directed(g.end) + " every " +
                                list_directed(g.increment) + ")",
                         where);
      }
      groups.push_back(g);
    }
    std::string word;
    if (r.read(word, 10) == ReadStatus::ok) unit = word;
  }
  float a = 1.0f, b = 0.0f;
  UNITCONV_CHECK(m, unit, "hrs", "  Card: " + card, where);
  UNITCONV_VAR(m, unit, "hrs", a, b);
  TLIST_TYPE& t = m.out.tlist[k];
  t.times = expand_time_groups(groups);
  for (double& v : t.times) v = static_cast<double>(a) * v + static_cast<double>(b);
  t.ntimes = static_cast<int>(t.times.size());
}

int out_time_list_number(Model& m, CardStream& cs, std::string_view card) {
  int k = 0;
  card_read_required(m, cs, k);
  if (k < 0 || k > 4) {
    DIAG_PRINT_ERROR(m, "Invalid time list number on card " + std::string(card) + ": " + std::to_string(k),
                     "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                     "  Use 1 to 4 (TIME_LIST_1 to TIME_LIST_4), or 0 for no output.");
  }
  return k;
}

}  // namespace zeb
