// Datasets of the KOVA files a run writes, read back through the KOVA
// readers for the tests that check them: every step of a dataset, or one.
#pragma once

#include <string>
#include <vector>

namespace zeb::test {

// Every step of a dataset.  Values in full-grid order, a vector's x and y of a
// cell side by side.
struct KovaSeries {
  std::vector<double> times;              // the dataset's times, as stored
  std::vector<std::vector<float>> steps;  // the values of each step
  double reftime = 0.0;                   // the dataset's reference time
  float null_value = 0.0f;                // its "nullvalue" property (0 when it has none)
};

// A file or dataset that cannot be opened, or a step that cannot be read, is
// a test failure; what could be read is returned.  components: 1 for a
// scalar, 2 for a vector dataset.
KovaSeries read_kova_series(const std::string& file, const std::string& path, int components = 1);

// The values of one step of a dataset (1-based; 0: the last); empty, with a
// test failure, when the dataset cannot be opened.
std::vector<float> read_kova_step(const std::string& file, const std::string& path, int components = 1,
                                  int step = 0);

// Whether the file opens and holds a group at path (no test failure either way).
bool has_kova_dataset(const std::string& file, const std::string& path);

// The step of a series at time t (to within tol), or null.
const std::vector<float>* step_at(const KovaSeries& s, double t, double tol = 1e-6);

// The largest absolute difference between two steps of the same dataset.
double max_abs_diff(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace zeb::test
