// Sediment card tests: a card file written into a fresh directory and read
// through the whole card loop (every subsystem's defaults and readers), with
// the messages taken from the diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "input/input_fixtures.h"
#include "main/drivers.h"

namespace zeb::test {

struct SedCards {
  QuietModel q;
  Model& m = q.m;

  explicit SedCards(const std::string& name) : q(name) {}

  // Writes case.zbcards from the lines and reads it as a run does.
  void read(const std::vector<std::string>& lines) { q.read_cards(lines); }
  // The log lines the reading wrote.
  std::vector<std::string> messages(const std::vector<std::string>& lines) {
    return q.new_log_lines([&] { read(lines); });
  }
  // The lines of the error that stopped the reading.
  std::vector<std::string> stop(const std::vector<std::string>& lines) {
    return q.stop_lines([&] { read(lines); });
  }
  // The message lines as the log holds them: a warning or an error starts
  // with an empty line, and every line with one blank.
  static std::vector<std::string> as_logged(const std::string& kind, const std::vector<std::string>& lines) {
    std::vector<std::string> out = {""};
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::string l = " " + (k == 0 && !kind.empty() ? kind + ": " : std::string()) + lines[k];
      while (!l.empty() && l.back() == ' ') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
};

}  // namespace zeb::test
