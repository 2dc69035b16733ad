/*
 * Reads datasets back out of KOVA files so that tests can compare them. The two readers share one
 * helper that opens the file and the group, passes the group to a lambda and closes both; the
 * lambda fills a result captured by reference, so a failed open leaves that result as it was. The
 * existence check opens the file itself, because there a missing file is an answer and not a test
 * failure. The remaining functions work on values already in memory.
 */
#include "support/kova_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "kova/kova.h"

namespace zeb::test {

namespace {

// Opens the file and the dataset's group, hands the group to `read` and
// closes both; an open that fails is a test failure.
void with_dataset(const std::string& file, const std::string& path, const std::function<void(hid_t)>& read) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_OPEN_FILE(file, true, fid, err);
  EXPECT_GE(err, 0) << file;
  if (err < 0) return;
  KV_OPEN_GROUP(fid, path, gid, err);
  EXPECT_GE(err, 0) << file << " " << path;
  // The group is closed only if it was opened; the file is open by now and is closed on both
  // paths.
  if (err >= 0) {
    read(gid);
    KV_CLOSE_GROUP(gid, err);
  }
  KV_CLOSE_FILE(fid, err);
}

// Step s (1-based) of a dataset of nv values of `components` components.
std::vector<float> read_step(hid_t gid, int s, int nv, int components, int& err) {
  std::vector<float> v(static_cast<std::size_t>(nv) * components);
  if (components == 1) KV_READ_SCALAR_VALUES_TIMESTEP(gid, s, nv, v.data(), err);
  else KV_READ_VECTOR_VALUES_TIMESTEP(gid, s, nv, components, v.data(), err);
  return v;
}

}  // namespace

bool has_kova_dataset(const std::string& file, const std::string& path) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_OPEN_FILE(file, true, fid, err);
  if (err < 0) return false;
  KV_OPEN_GROUP(fid, path, gid, err);
  const bool found = err >= 0;
  if (found) KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
  return found;
}

KovaSeries read_kova_series(const std::string& file, const std::string& path, int components) {
  KovaSeries r;
  with_dataset(file, path, [&](hid_t gid) {
    int err = 0, nt = 0, nv = 0;
    KV_GET_DATASET_NUM_TIMES(gid, nt, err);
    KV_GET_DATASET_NUMVALS(gid, nv, err);
    r.times.resize(static_cast<std::size_t>(nt));
    KV_GET_DATASET_TIMES(gid, nt, r.times.data(), err);
    for (int s = 1; s <= nt; ++s) {
      // Steps count from 1 in the file and from 0 here. A failed read is reported but still adds
      // its entry, so times[k] and steps[k] stay paired, which step_at relies on.
      r.steps.push_back(read_step(gid, s, nv, components, err));
      EXPECT_GE(err, 0) << file << " " << path << " step " << s;
    }
    KV_GET_DATASET_REFTIME(gid, r.reftime, err);
    hid_t pid = -1;
    KV_OPEN_PROPERTY_GROUP(gid, pid, err);
    // The property group is optional: without it null_value keeps its 0 and no failure is raised.
    if (err >= 0) {
      KV_READ_PROPERTY_FLOAT(pid, "nullvalue", 1, &r.null_value, err);
      KV_CLOSE_GROUP(pid, err);
    }
  });
  return r;
}

std::vector<float> read_kova_step(const std::string& file, const std::string& path, int components, int step) {
  std::vector<float> v;
  with_dataset(file, path, [&](hid_t gid) {
    int err = 0, nt = 0, nv = 0;
    KV_GET_DATASET_NUM_TIMES(gid, nt, err);
    KV_GET_DATASET_NUMVALS(gid, nv, err);
    v = read_step(gid, step > 0 ? step : nt, nv, components, err);
  });
  return v;
}

// Returns the first match as a pointer into s, so it is valid only while s lives and its steps are
// unchanged. The comparison is strict: a tol of 0 finds nothing.
const std::vector<float>* step_at(const KovaSeries& s, double t, double tol) {
  for (std::size_t k = 0; k < s.times.size(); ++k)
    if (std::fabs(s.times[k] - t) < tol) return &s.steps[k];
  return nullptr;
}

// b must be at least as long as a, whose length sets the loop; two empty steps give 0.
double max_abs_diff(const std::vector<float>& a, const std::vector<float>& b) {
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(static_cast<double>(a[i]) - b[i]));
  return d;
}

}  // namespace zeb::test
