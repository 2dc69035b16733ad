// A scalar dataset of a KOVA solution file read back with the data-file
// library: its times and the values of every time step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kova/kova.h"

namespace zeb::test {

struct ScalarSeries {
  std::vector<double> times;               // [h]
  std::vector<std::vector<float>> steps;   // values of each time
};

inline ScalarSeries read_scalar_series(const std::string& file, const std::string& path) {
  ScalarSeries s;
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_OPEN_FILE(file, true, fid, err);
  EXPECT_GE(err, 0) << file;
  if (err < 0) return s;
  KV_OPEN_GROUP(fid, path, gid, err);
  EXPECT_GE(err, 0) << file << " " << path;
  if (err >= 0) {
    int nt = 0, nv = 0;
    KV_GET_DATASET_NUM_TIMES(gid, nt, err);
    KV_GET_DATASET_NUMVALS(gid, nv, err);
    s.times.resize(static_cast<std::size_t>(nt));
    KV_GET_DATASET_TIMES(gid, nt, s.times.data(), err);
    for (int k = 1; k <= nt; ++k) {
      std::vector<float> v(static_cast<std::size_t>(nv));
      KV_READ_SCALAR_VALUES_TIMESTEP(gid, k, nv, v.data(), err);
      s.steps.push_back(v);
    }
    KV_CLOSE_GROUP(gid, err);
  }
  KV_CLOSE_FILE(fid, err);
  return s;
}

}  // namespace zeb::test
