// Search structures of the grid-to-grid coefficient builders.
//
// The builders decide each target point by the first source (in increasing
// number) that passes a test, or by the nearest source with the lowest
// number among equal distances.  Scanning every source for every point costs
// points x sources; these structures return a superset of the sources that
// can pass, in increasing number, and the caller applies its own exact test
// to them, so the outcome is the one of the plain scan.
//
//   BoxBuckets       items with an axis-aligned box; query(x, y) gives, in
//                    increasing id, every item whose box may hold the point
//                    (a uniform bucket grid; boxes are padded so that a test
//                    done in single precision never falls outside them)
//   IntervalBuckets  the same along one axis
//   NearestPoints    a k-d tree of points; nearest(x, y, dist) gives the
//                    point with the smallest distance as the caller measures
//                    it (single precision), the lowest id among equals
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "interpolation/interp_lib.h"

namespace zeb {

class BoxBuckets {
 public:
  // Items 1..n; box(i, xlo, xhi, ylo, yhi) returns false for an item that
  // never passes.
  void build(int n, const std::function<bool(int, double&, double&, double&, double&)>& box);
  std::span<const int> query(double x, double y) const;

 private:
  double x0_ = 0, y0_ = 0, h_ = 1;
  long nbx_ = 0, nby_ = 0;
  std::vector<std::size_t> start_;
  std::vector<int> ids_;
};

class IntervalBuckets {
 public:
  void build(int n, const std::function<void(int, double&, double&)>& interval);
  std::span<const int> query(double x) const;

 private:
  double x0_ = 0, h_ = 1;
  long nb_ = 0;
  std::vector<std::size_t> start_;
  std::vector<int> ids_;
};

class NearestPoints {
 public:
  // Points with ids; the ids give the order among equal distances.
  void build(std::vector<float> x, std::vector<float> y, std::vector<int> id);
  bool empty() const { return x_.empty(); }
  // The distance is measured as sqrt(dx^2 + dy^2 + 1e-15) in single
  // precision, dx = x(point) - x; returns 0 and leaves dist when empty.
  int nearest(float x, float y, float& dist) const;

 private:
  struct Node {
    float xlo, xhi, ylo, yhi;
    int first, last;    // points of a leaf; children otherwise
    int left, right;    // -1 for a leaf
  };
  int make(int first, int last, int depth);
  void search(int node, float x, float y, float& best, int& bestid) const;
  std::vector<float> x_, y_;
  std::vector<int> id_;
  std::vector<Node> nodes_;
};

// The wave grid's nodes for points in its frame, as the wave-to-flow
// builders decide them: on a node (closer than 0.001 m, or at 0.001 m when
// hit_inclusive), in a rectangle of four nodes (bilinear, clamped), in the
// outer half of a border cell, or else (-i, -j) of the nearest perimeter
// node with the taper; w the weights of (i,j), (i+1,j), (i+1,j+1), (i,j+1).
class WaveGridLocator {
 public:
  explicit WaveGridLocator(const InterpWaveGrid& g);
  void locate(float xl, float yl, float dmax, bool hit_inclusive, int& i, int& j, float* w) const;

 private:
  InterpWaveGrid g_;
  IntervalBuckets hitx_, hity_, rectx_, recty_, cellx_, celly_;
  NearestPoints perimeter_;
  std::vector<std::pair<int, int>> perim_;  // (i, j) by scan position
};

// ---- Pieces shared by the grid-to-grid builders and appliers ----------------
// "  Percent complete: " and pct (6 characters, 2 decimals) on one line.
void interp_percent_line(double pct);
// Flags (0..ncells) of the cells that can be the south-west corner of a
// bilinear quad: one north face, one east face, an east neighbour E with one
// north face and a cell across it; with rectangles_only also the centres of
// the cell, E, the cell north of E and the cell north of it at the corners of
// a rectangle (within 1e-4 of the cell's size).
std::vector<char> interp_quad_starts(const InterpTelSource& s, bool rectangles_only);
// The first triangle of centres (c, nb k, nb k+1) around cell c, both
// neighbours active (1..ncells), that holds the point: its cells and the
// INTERP_COEF_TRI weights; false when none does.
bool interp_centre_triangle(Model& m, int c, int ncells, const Array<int>& ncface, const Array<int, 2>& cell2cell,
                            const Array<float>& x, const Array<float>& y, float xp, float yp, int* cells, float* w);
// The appliers' rule for a target off the source grid whose source value g
// is usable: mode 1 t g, 2 (1 - t) out + t g, 3 g, any other: unchanged.
inline void interp_outside_rule(float& out, float g, float t, int mode) {
  if (mode == 1) out = g * t;
  else if (mode == 2) out = (1.0f - t) * out + t * g;
  else if (mode == 3) out = g;
}

// The distance of the builders: sqrt(dx^2 + dy^2 + 1e-15) in single precision.
inline float interp_distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy + 1e-15f); }

}  // namespace zeb
