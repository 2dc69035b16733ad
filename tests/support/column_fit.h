// The least-squares straight line through a row of column values, for the
// whole-run tests whose answer is a uniform surface slope.
#pragma once

#include <vector>

namespace zeb::test {

struct ColumnFit {
  double slope = 0.0;  // d(value)/dx, least squares
  double mean = 0.0;   // the mean of the values
};

// The values of columns of width dx, against the column centres (i + 1/2) dx.
inline ColumnFit column_fit(const std::vector<double>& col, double dx) {
  const double n = static_cast<double>(col.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < col.size(); ++i) {
    const double x = (static_cast<double>(i) + 0.5) * dx;
    sx += x;
    sy += col[i];
    sxx += x * x;
    sxy += x * col[i];
  }
  return {(n * sxy - sx * sy) / (n * sxx - sx * sx), sy / n};
}

}  // namespace zeb::test
