// Card-reading helpers and the summary shared by the salinity and the
// temperature instance of the scalar-transport design.
#pragma once

#include <string>
#include <string_view>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb::scalar {

inline constexpr int kBlockLines = 10;  // lines read after a block's begin card, at most

// A file name or string name as stored: at most 200 characters.
inline std::string cut200(std::string s) {
  if (s.size() > 200) s.resize(200);
  return s;
}

// "  File: <card file>, line n" for messages about the current card.
inline std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

inline bool is_comment(std::string_view w) { return !w.empty() && (w[0] == '!' || w[0] == '#'); }

// The summary: the switch, then (when on) the initial condition and the
// iteration count, each value from column 40; to the screen and the log.
template <class T>
void print(Model& m) {
  auto& s = T::state(m);
  auto line = [](std::string_view label, const std::string& value) {
    std::string l = " " + std::string(label);
    if (l.size() < 39) l.resize(39, ' ');
    return l + value;
  };
  ReportBlock block(m);
  block.line("");
  block.line(line(T::switch_label, T::on(s) ? "ON" : "OFF"));
  if (!T::on(s)) return;
  if (T::icopt(s) == 1) {
    block.line(line(T::ic_label, fmt_f(T::ic(s), 0, 3)));
  } else if (T::icopt(s) == 2) {
    block.line(line("  Initial Condition File:", std::string(rtrim(T::icfile(s)))));
    block.line(line("  Initial Condition Dataset:", std::string(rtrim(T::icpath(s)))));
  } else {
    block.line(line("  Initial Condition Scatter:", std::string(rtrim(T::scatfile(s)))));
  }
  block.line(line(T::maxit_label, std::to_string(T::maxit(s))));
}

}  // namespace zeb::scalar
