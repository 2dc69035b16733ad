// Small tidal databases written by the tests: a fort.14 mesh with its .tdb
// constants, and structured constituent files.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::tdb_test {

// Constants of one constituent at one node: level, x velocity, y velocity.
struct NodeCon {
  double a = 0, g = 0;    // level amplitude, phase [deg]
  double ua = 0, ug = 0;  // x velocity
  double va = 0, vg = 0;  // y velocity
};
struct Con {
  std::string name;
  double freq;  // [rad/s]
};
// The constants of constituent k (0-based) at node (x, y).
using NodeField = std::function<NodeCon(int k, double x, double y)>;

struct Mesh {
  std::vector<double> x, y;               // nodes
  std::vector<std::array<int, 3>> ele;    // 1-based node numbers
};

// Two triangles over [-76, -74] x [39, 41].
inline Mesh square_mesh() {
  return Mesh{{-76, -74, -74, -76}, {39, 39, 41, 41}, {{1, 2, 3}, {1, 3, 4}}};
}

inline std::string grid14_text(const Mesh& g) {
  std::ostringstream s;
  s.precision(10);
  s << "test database mesh\n" << g.ele.size() << " " << g.x.size() << "\n";
  for (std::size_t i = 0; i < g.x.size(); ++i) s << i + 1 << " " << g.x[i] << " " << g.y[i] << " 10.0\n";
  for (std::size_t e = 0; e < g.ele.size(); ++e)
    s << e + 1 << " 3 " << g.ele[e][0] << " " << g.ele[e][1] << " " << g.ele[e][2] << "\n";
  return s.str();
}

// The .tdb text; nodes_in_file may be fewer than the mesh's nodes.
inline std::string tdb_text(const Mesh& g, const std::vector<Con>& cons, const NodeField& f, int nodes_in_file = -1) {
  const int nn = nodes_in_file < 0 ? static_cast<int>(g.x.size()) : nodes_in_file;
  std::ostringstream s;
  s.precision(12);
  s << cons.size() << "\n";
  for (const auto& c : cons) s << c.freq << " 1.0 0.0 " << c.name << "\n";
  s << nn << "\n";
  for (int n = 1; n <= nn; ++n) {
    const double x = g.x[static_cast<std::size_t>(n - 1)], y = g.y[static_cast<std::size_t>(n - 1)];
    std::ostringstream l, u, v;
    l.precision(12), u.precision(12), v.precision(12);
    l << n;
    for (std::size_t k = 0; k < cons.size(); ++k) {
      const NodeCon c = f(static_cast<int>(k), x, y);
      l << " " << c.a << " " << c.g;
      u << " " << c.ua << " " << c.ug;
      v << " " << c.va << " " << c.vg;
    }
    s << l.str() << "\n" << u.str() << "\n" << v.str() << "\n";
  }
  return s.str();
}

// Frequencies [rad/s] within 1e-5 deg/h of the constituent table's speeds.
inline const double kM2 = 1.405189e-4, kK1 = 7.2921165e-5, kO1 = 6.7597745e-5;

// A structured constituent file: amp [cm] and phase [deg] by (column, row),
// both 1-based; undef where land.
struct Lattice {
  double west = 0, south = 30, dlon = 6, dlat = 5;
  int nlon = 60, nlat = 4;
  double undef = 999.0;
  std::function<double(int, int)> amp, pha;
};

inline std::string lattice_text(const Lattice& l, bool fes2004 = false) {
  std::ostringstream s;
  s.precision(10);
  const double west = fes2004 ? l.west + 360.0 : l.west;
  s << west << " " << west + (l.nlon - 1) * l.dlon << "\n"
    << l.south << " " << l.south + (l.nlat - 1) * l.dlat << "\n"
    << l.dlon << " " << l.dlat << "\n"
    << l.nlon << " " << l.nlat << "\n"
    << l.undef << " " << l.undef << "\n";
  for (int j = 1; j <= l.nlat; ++j) {
    for (int i1 = 1; i1 <= l.nlon; i1 += 30) {
      const int i2 = std::min(l.nlon, i1 + 29);
      for (int i = i1; i <= i2; ++i) s << " " << l.amp(i, j);
      s << "\n";
      for (int i = i1; i <= i2; ++i) s << " " << l.pha(i, j);
      s << "\n";
    }
    if (fes2004) s << " 0 0 0\n 0 0 0\n";
  }
  return s.str();
}

}  // namespace zeb::tdb_test
