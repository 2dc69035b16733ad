// KOVA property groups written by tests: boundary and source strings with
// their series ("Sed_Times", "Sediment", ...) and their "Cells".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kova/kova.h"

namespace zeb::test {

// A property group: float properties and, when given, the int "Cells".
struct KovaGroup {
  std::string path;
  std::vector<std::pair<std::string, std::vector<float>>> floats;
  std::vector<int> cells;
};

// A new KOVA file holding the groups.
inline void kova_groups(const std::string& file, const std::vector<KovaGroup>& groups) {
  int err = 0;
  hid_t fid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0) << file;
  for (const auto& g : groups) {
    hid_t gid = -1;
    KV_CREATE_GENERIC_GROUP(fid, g.path, gid, err);
    ASSERT_GE(err, 0) << g.path;
    for (const auto& [name, v] : g.floats) {
      KV_WRITE_PROPERTY_FLOAT(gid, name, static_cast<int>(v.size()), v.data(), -1, err);
      ASSERT_GE(err, 0) << name;
    }
    if (!g.cells.empty()) {
      KV_WRITE_PROPERTY_INT(gid, "Cells", static_cast<int>(g.cells.size()), g.cells.data(), -1, err);
      ASSERT_GE(err, 0);
    }
    KV_CLOSE_GROUP(gid, err);
  }
  KV_CLOSE_FILE(fid, err);
}

}  // namespace zeb::test
