// KOVA files for the input-reader tests: the h5py fixtures of
// make_kova_inputs.py (an independent writer), and small files written
// through the model's own library where a test needs a particular dataset.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kova/kova.h"

namespace zeb::test {

// Runs make_kova_inputs.py into dir; true on success (the output goes to
// the test's failure message otherwise).
inline bool make_kova_inputs(const std::string& dir) {
  const std::string cmd = std::string(ZEB_PYTHON) + " '" + ZEB_SOURCE_DIR + "/tests/input/make_kova_inputs.py' '" +
                          dir + "' 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  std::array<char, 4096> buf;
  std::size_t got;
  while ((got = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), got);
  const int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  return rc == 0;
}

// One dataset step: its time and its values (vectors: x y of each value together).
struct KovaStep {
  double time;
  std::vector<float> values;
};

// Writes a scalar (ncomp 1) or vector (ncomp 2) dataset group at path into
// the file, creating the file when asked (otherwise it must exist); the
// times are in time_units.
inline void write_kova_dataset(const std::string& file, bool create, const std::string& path, int ncomp,
                               const std::vector<KovaStep>& steps, double reftime = 2455211.5,
                               const std::string& time_units = "Hours") {
  int err = 0;
  hid_t fid = -1, gid = -1;
  if (create) KV_CREATE_FILE(file, true, fid, err);
  else KV_OPEN_FILE(file, false, fid, err);
  ASSERT_GE(err, 0) << file;
  if (ncomp == 1) KV_CREATE_SCALAR_DATASET(fid, path, "m", time_units, -1, gid, err);
  else KV_CREATE_VECTOR_DATASET(fid, path, "m/s", time_units, -1, gid, err);
  ASSERT_GE(err, 0) << path;
  KV_DATASET_REFTIME(gid, reftime, err);
  ASSERT_GE(err, 0);
  for (const auto& s : steps) {
    const int n = static_cast<int>(s.values.size()) / ncomp;
    if (ncomp == 1) KV_WRITE_SCALAR_TIMESTEP(gid, s.time, n, s.values.data(), err);
    else KV_WRITE_VECTOR_TIMESTEP(gid, s.time, n, ncomp, s.values.data(), err);
    ASSERT_GE(err, 0) << "step at " << s.time;
  }
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

// Writes a float property (such as "Lats" or "Times") into the group at path
// (created as a generic group), creating the file when asked.
inline void write_kova_property(const std::string& file, bool create, const std::string& path,
                                const std::string& name, const std::vector<float>& values) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  if (create) KV_CREATE_FILE(file, true, fid, err);
  else KV_OPEN_FILE(file, false, fid, err);
  ASSERT_GE(err, 0) << file;
  KV_CREATE_GENERIC_GROUP(fid, path, gid, err);
  ASSERT_GE(err, 0) << path;
  KV_WRITE_PROPERTY_FLOAT(gid, name, static_cast<int>(values.size()), values.data(), -1, err);
  ASSERT_GE(err, 0) << name;
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

}  // namespace zeb::test
