// The wave-field file of a waves-only run of one spectrum, read back: after
// its header line and date line, the height of every cell, one record per
// row (16 values to a line).  Every row must carry the heights the march
// reported column by column on the screen (an alongshore-uniform beach),
// within the rounding of the file's format.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::test {

inline void expect_wave_file_rows(const std::string& path, int ni, int nj, const std::vector<double>& columns,
                                  double half_digit) {
  const auto l = read_lines(path);
  const int per = (ni + 15) / 16;
  ASSERT_GE(l.size(), static_cast<std::size_t>(2 + 3 * per * nj)) << path << ": header, date and three blocks";
  EXPECT_EQ(l[1], "   2010010100") << path << ": date line";
  for (int row = 0; row < nj; ++row) {
    std::string rec;
    for (int k = 0; k < per; ++k) rec += l[static_cast<std::size_t>(2 + row * per + k)] + " ";
    std::istringstream in(rec);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(ni)) << path << ": record of row " << nj - row;
    for (std::size_t i = 0; i < columns.size() && i < v.size(); ++i)
      EXPECT_NEAR(v[i], columns[i], half_digit + 1e-4) << path << ": row " << nj - row << ", column " << i + 1;
  }
}

}  // namespace zeb::test
