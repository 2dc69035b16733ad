// Geometry library: point-in-shape tests and areas in the plane, and the
// ADCIRC fort.14 triangle-mesh reader, writer and rectangular cut.
//
// Areas are computed on coordinates shifted by the smallest x and y of the
// points taken together and are absolute values, so they do not depend on the
// orientation of the vertices:
//   triangle  A = 1/2 |x1(y2-y3) + x2(y3-y1) + x3(y1-y2)|
//   polygon   A = 1/2 |sum_k (x_k y_k+1 - x_k+1 y_k)|, vertex n+1 = vertex 1
// Vertex lists are parallel arrays x(1..n), y(1..n) in boundary order, passed
// as pointers to their first element.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;

float TRIANGLE_AREA(const float* x, const float* y);
float QUAD_AREA(const float* x, const float* y);
float POLY_AREA(int n, const float* x, const float* y);  // 0 when n < 1

// Point in triangle: the three sub-triangle areas add up to the area within a
// relative 1e-4 (edges and vertices are inside); a degenerate triangle
// (area <= 1e-15) contains nothing.  area, when given, replaces the computed area.
bool INTRIANGLE(float xp, float yp, const float* x, const float* y, const float* area = nullptr);
// Point in quadrilateral: the four sub-triangles add up within 0.1 %.
bool INQUAD(float xp, float yp, const float* x, const float* y, const float* area = nullptr);
// Point in polygon by summed sub-triangles (within 0.1 %, giving up early above 0.5 %).
bool INPOLYOLD(float xp, float yp, int n, const float* x, const float* y, const float* area = nullptr);
// Point in polygon by crossing number, the first n of nmax vertices taken in
// order of bearing around their mean (whatever order they were given in).
// Lower and left sides are inside, upper and right sides outside.
bool INPOLY(float xp, float yp, int nmax, int n, const float* x, const float* y);
// Reorders the vertices by bearing around their mean, as INPOLY takes them.
void POLY_SORT(int n, float* x, float* y);
// Intersection of the lines through two segments: flag -1 parallel (xi = yi = 0),
// 0 strictly inside both segments' bounding boxes, 1 otherwise.
void LINE_LINE_INTERCEPT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& xi,
                         float& yi, int& flag);

// Geometry of one polygon of n vertices (xv, yv) in order, either orientation:
// area (positive) and area centroid (xc, yc); per face k, from vertex k to
// vertex k+1 (face n closes to vertex 1), in the first n of nmax entries:
//   ds          face length
//   (fnx, fny)  unit normal pointing away from the centroid
//   (dsx, dsy)  ds (fnx, fny)
//   (rx, ry)    centroid to face centre (the midpoint of the face)
//   (rnx, rny)  the part of (rx, ry) along the normal, ending where the normal
//               line through the face centre leaves the polygon (concave cells)
//   (rpx, rpy)  the rest, (rx, ry) - (rnx, rny)
// Sums run on coordinates shifted by the smallest vertex x and y.
void POLYVAR(int nmax, int n, const float* xv, const float* yv, float& area, float& xc, float& yc, float* fnx,
             float* fny, float* ds, float* dsx, float* dsy, float* rx, float* ry, float* rnx, float* rny, float* rpx,
             float* rpy);

// ADCIRC fort.14 mesh: title line, NE NN, NN node lines (number, x, y, depth),
// NE element lines (number, 3, three nodes).  Depths are taken as they stand.
void READ_GRID14(Model& m, const std::string& file, int& ne, int& nn, Array<float>& x, Array<float>& y,
                 Array<float>& depth, Array<int, 2>& ele);
void WRITE_GRID14(Model& m, const std::string& file, const std::string& title, int ne, int nn, const Array<float>& x,
                  const Array<float>& y, const Array<float>& depth, const Array<int, 2>& ele);
// The elements with at least one node in the closed rectangle, with all their
// nodes renumbered in ascending order; nodemap gives the original numbers.
void TRISUBRECT(Model& m, int ne, int nn, const Array<float>& x, const Array<float>& y, const Array<float>& depth,
                const Array<int, 2>& ele, float xmin, float xmax, float ymin, float ymax, int& nesub, int& nnsub,
                Array<float>& xsub, Array<float>& ysub, Array<float>& depthsub, Array<int, 2>& elesub,
                Array<int>& nodemap);

}  // namespace zeb
