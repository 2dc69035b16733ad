// One-dimensional interpolation: piecewise Lagrange weights for reading a
// tabulated series (x ascending, y its ordinates, both real32) at any abscissa,
// and a few small one- and two-dimensional helpers.
//
// Lagrange weights of degree p over the window x(i0) .. x(i0+p) holding xi:
//   w(k+1) = prod_{m != k} (xi - x(i0+m)) / (x(i0+k) - x(i0+m)),   k = 0..p
//   y(xi) ~ sum_k w(k+1) * y(i0+k)
// They reproduce any polynomial of degree p exactly and sum to 1.  Outside the
// table the end ordinate is held (no extrapolation).
//
// Every time series of the model (boundaries, tides, parent models,
// meteorological stations and curves) is read at the model time through
// PLAGR_FIT and PLAGR_EVAL.  The caller keeps the window start i0 from call to
// call, so a slowly rising abscissa costs one or two comparisons.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// Window and weights of degree p = min(n - 1, nw - 1, order) at xi.
//   n      table length (at least 1); x(1..n) ascending abscissae
//   nw     length of w (entries past p+1 are set to 0)
//   i0     in: the previous window start (0 or less: none); out: the new one
// Before the table w(1) = 1 and i0 = 1; after it w(p+1) = 1 and i0 = n - p.
// When the search from the previous start misses (a series read backwards)
// the warning "Problem calculating starting location in plagr_fit" /
// "  Using Bisection search" is given and the window is found by bisection.
// A window holding equal abscissae lowers p until its points are distinct.
// The weights always sum to 1.  Never stops the run.
void PLAGR_FIT(Model& m, int n, const Array<float>& x, float xi, int nw, Array<float>& w, int order, int& p,
               int& i0);

// sum_{k=0..p} w(k+1) * y(i0+k).
float PLAGR_EVAL(int n, const Array<float>& y, int nw, const Array<float>& w, int p, int i0);

// Linear interpolation through (x(1), y(1)) and (x(2), y(2)), the parameter
// clipped to [0, 1] (equal abscissae: the second value from x(1) on).
float INTERP1DLIN(const Array<float>& x, const Array<float>& y, float xi);

// Newton's quadratic through three points; y(1) at or before x(1), y(3) at or
// after x(3).
float INTERP1DQUAD(const Array<float>& x, const Array<float>& y, float xi);

// The linear counterpart of PLAGR_FIT: interval i (in: a start of 1 or more)
// with x(i) <= xi <= x(i+1) and the weights w1 of y(i), w2 of y(i+1).  Before
// the table i = 1, w1 = 1; after it i = n - 1, w2 = 1.  n at least 2.  When
// neither search from the given start brackets xi it warns as PLAGR_FIT does
// (naming interp_linear_fit) and bisects.
void INTERP_LINEAR_FIT(Model& m, int n, const Array<float>& x, float xi, int& i, float& w1, float& w2);

// Inverse-distance weights of the four corners of a quadrilateral at (xi, yi),
// distances measured in the corners' unit box; they sum to 1.  A sum that
// misses 1 by more than 1e-4 stops the run.
void INTERP_COEF_QUAD(Model& m, float xi, float yi, const Array<float>& xq, const Array<float>& yq, Array<float>& w);

// Bilinear map of a quadrilateral, corners 1..4 at logical (0,0), (1,0), (1,1),
// (0,1): x = a1 + a2 l + a3 m + a4 l m, y likewise with b.
void INTERP_QUAD_MAPPING(const Array<float>& xq, const Array<float>& yq, Array<float>& a, Array<float>& b);

// Inverts the map at (xi, yi): bilinear corner weights ((1-l)(1-m), l(1-m), l m,
// (1-l) m) when l and m lie in [0, 1], otherwise all four 0.
void INTERP_QUAD_BILINEAR_COEF(const Array<float>& a, const Array<float>& b, float xi, float yi, Array<float>& w);

// Outside-point taper 0.5 cos(pi min(d, dmax) / dmax) + 0.5: 1 at d = 0, 0 from
// d = dmax on.
float XTRAPFUNC(float d, float dmax);

}  // namespace zeb
