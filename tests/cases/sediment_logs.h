// What the whole sediment runs read back from their logs, and the flume
// they share.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::test {

// The end of a log, where a stopped run says why.
inline std::string tail_of(const std::string& s) { return s.size() > 3000 ? s.substr(s.size() - 3000) : s; }

// The six values of every budget row that starts with label, in order:
// storage, efflux, erosion, deposition, balance, % error.
inline std::vector<std::vector<double>> budget_rows(const std::string& log, const std::string& label) {
  std::vector<std::vector<double>> rows;
  for (std::size_t at = log.find("\n" + label); at != std::string::npos; at = log.find("\n" + label, at + 1)) {
    const std::size_t end = log.find('\n', at + 1);
    std::vector<double> v;
    std::size_t pos = at + 1 + label.size();
    for (int j = 0; j < 6; ++j) {
      std::size_t used = 0;
      v.push_back(std::stod(log.substr(pos, end - pos), &used));
      pos += used;
    }
    rows.push_back(v);
  }
  return rows;
}

// The last % Error of the budget rows that start with label (NaN if none).
inline double last_error(const std::string& log, const std::string& label) {
  const std::size_t at = log.rfind("\n" + label);
  if (at == std::string::npos) return NAN;
  const std::size_t end = log.find('\n', at + 1);
  const std::string line = log.substr(at + 1, end - at - 1);
  return std::stod(line.substr(line.find_last_of(' ') + 1));
}

// A flume of nx x 3 cells of dx m, 10 m wide rows; its bed falls by slope
// per metre from depth d0 at the upstream edge.  String 1: the west edge,
// string 2: the east edge.
inline void write_flume(const std::string& dir, int nx, double dx, double d0, double slope) {
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) g += std::to_string(dx) + "\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n10.0\n10.0\n10.0\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  char buf[64];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < nx; ++i) {
      std::snprintf(buf, sizeof buf, "%.6f\n", d0 + slope * (i + 0.5) * dx);
      g += buf;
    }
  write_file(dir + "/flume.cart", g + "GRID_DEPTHS_END\n");
  write_file(dir + "/flume.bid", "2\n3\n1\n" + std::to_string(nx + 1) + "\n" + std::to_string(2 * nx + 1) + "\n3\n" +
                                     std::to_string(nx) + "\n" + std::to_string(2 * nx) + "\n" +
                                     std::to_string(3 * nx) + "\n");
}

}  // namespace zeb::test
