// Dredge tests: a card file written into a fresh directory and read through
// the whole card loop, then (for the set-up) the 5 x 4 Cartesian block of the
// test grids with small area datasets beside the card file.
//
// The block: cells of 10 m, full-grid id 5 (j - 1) + i, land at (3,2) (id 8)
// and (5,4) (id 20), depth 2 + 0.25 i + 0.5 j m; 18 active cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "input/input_fixtures.h"
#include "input/kova_fixtures.h"
#include "main/drivers.h"
#include "main/subsystems.h"
#include "support/grids.h"

namespace zeb::test {

inline constexpr int kBlockFull = 20;  // full-grid cells of the block

inline int block_id(int i, int j) { return 5 * (j - 1) + i; }

struct DredgeCase {
  QuietModel q;
  Model& m = q.m;

  explicit DredgeCase(const std::string& name) : q(name) {}

  // Writes case.zbcards from the lines and reads it as a run does.
  void read(const std::vector<std::string>& lines) { q.read_cards(lines); }
  // Reads the cards, builds the block and runs the set-up.
  void setup(const std::vector<std::string>& lines) {
    read(lines);
    testgrids::cartesian_block(m);
    DREDGE_INIT(m);
  }
  std::vector<std::string> stop(const std::vector<std::string>& lines) {
    return q.stop_lines([&] { read(lines); });
  }
  std::vector<std::string> setup_stop(const std::vector<std::string>& lines) {
    return q.stop_lines([&] { setup(lines); });
  }
  std::vector<std::string> messages(const std::vector<std::string>& lines) {
    return q.new_log_lines([&] { read(lines); });
  }

  // A per-cell text dataset of the block (values in full-grid order).
  void text_dataset(const std::string& name, const std::vector<float>& full) const {
    std::string s = std::to_string(full.size()) + " 1\n";
    for (float v : full) s += fmt_pe(v, 16, 8) + "\n";
    q.write(name, s);
  }
  // A KOVA scalar dataset of one step.
  void kova_dataset(const std::string& name, const std::string& path, const std::vector<float>& full) const {
    write_kova_dataset(q.path(name), true, path, 1, {{0.0, full}});
  }
  // Values 0 except v at the given full-grid ids.
  static std::vector<float> marks(const std::vector<int>& ids, float v, int n = kBlockFull) {
    std::vector<float> f(static_cast<std::size_t>(n), 0.0f);
    for (int id : ids) f[static_cast<std::size_t>(id - 1)] = v;
    return f;
  }

  const DREDGE_OPERATIONS_TYPE& op(int k) const { return m.dredge.dredge_operations.at(static_cast<std::size_t>(k - 1)); }
  const DREDGE_PLACEMENT_TYPE& area(int k, int j) const { return op(k).pa.at(static_cast<std::size_t>(j - 1)); }
};

// An operation block: the source lines inside DREDGE_BEGIN/END, then one
// placement block per entry.
inline std::vector<std::string> operation(const std::vector<std::string>& source,
                                          const std::vector<std::vector<std::string>>& areas = {},
                                          const std::vector<std::string>& head = {}) {
  std::vector<std::string> l = {"DREDGE_OPERATION_BEGIN"};
  l.insert(l.end(), head.begin(), head.end());
  l.push_back("  DREDGE_BEGIN");
  for (const auto& s : source) l.push_back("    " + s);
  l.push_back("  DREDGE_END");
  for (const auto& a : areas) {
    l.push_back("  PLACEMENT_BEGIN");
    for (const auto& s : a) l.push_back("    " + s);
    l.push_back("  PLACEMENT_END");
  }
  l.push_back("DREDGE_OPERATION_END");
  return l;
}

inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace zeb::test
