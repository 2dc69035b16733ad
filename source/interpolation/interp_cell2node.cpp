// Cell values to mesh nodes and back.
//
// Node value = sum_j coef(j,n) phi(node2cell(j,n)), j = 1..nncell(n), with
// weights of the active cells around the node normalised to sum 1:
//   inverse area      raw 1/area(c)
//   inverse distance  raw d^-p, d the node-to-centre distance [m]
//   least squares     raw 1 + lx dx + ly dy (dx, dy node minus centre), the
//                     pseudo-Laplacian weights that reproduce a linear field
//                     wherever the centres span the plane
// A node that touches no active cell keeps zero weights.
// Node to cell is the plain mean of the element's nodes.
#include <cmath>

#include "core/model.h"
#include "interpolation/interp_lib.h"

namespace zeb {

namespace {

// Divides the column of node n by the sum of its raw weights; a zero sum
// (only dummy cells around the node) leaves the weights at 0.
void normalise(Array<float, 2>& coef, int nmaxcellnode, int n, float sum) {
  if (!(sum != 0.0f)) {
    for (int j = 1; j <= nmaxcellnode; ++j) coef(j, n) = 0.0f;
    return;
  }
  for (int j = 1; j <= nmaxcellnode; ++j) coef(j, n) /= sum;
}

constexpr float kNoValue = -999.0f;

}  // namespace

void INTERP_COEF_CELL2NODE_INVAREA(Model&, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, int ncells, int, const Array<float>& areap,
                                   Array<float, 2>& coef) {
  for (int n = 1; n <= nnodes; ++n) {
    if (nncell(n) <= 0) continue;
    for (int j = 1; j <= nmaxcellnode; ++j) coef(j, n) = 0.0f;
    float sum = 0.0f;
    for (int j = 1; j <= nncell(n); ++j) {
      const int c = node2cell(j, n);
      if (c < 1 || c > ncells) continue;
      coef(j, n) = 1.0f / areap(c);
      sum += coef(j, n);
    }
    normalise(coef, nmaxcellnode, n, sum);
  }
}

void INTERP_COEF_CELL2NODE_INVDIST(Model&, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, const Array<float>& xnode,
                                   const Array<float>& ynode, int ncells, int, const Array<float>& x,
                                   const Array<float>& y, float power, Array<float, 2>& coef) {
  for (int n = 1; n <= nnodes; ++n) {
    if (nncell(n) <= 0) continue;
    for (int j = 1; j <= nmaxcellnode; ++j) coef(j, n) = 0.0f;
    // A centre on the node itself takes the whole weight (shared among such centres).
    int nzero = 0;
    for (int j = 1; j <= nncell(n); ++j) {
      const int c = node2cell(j, n);
      if (c >= 1 && c <= ncells && xnode(n) == x(c) && ynode(n) == y(c)) ++nzero;
    }
    float sum = 0.0f;
    for (int j = 1; j <= nncell(n); ++j) {
      const int c = node2cell(j, n);
      if (c < 1 || c > ncells) continue;
      const float dx = xnode(n) - x(c), dy = ynode(n) - y(c);
      if (nzero > 0) coef(j, n) = dx == 0.0f && dy == 0.0f ? 1.0f : 0.0f;
      else coef(j, n) = std::pow(std::sqrt(dx * dx + dy * dy), -power);
      sum += coef(j, n);
    }
    normalise(coef, nmaxcellnode, n, sum);
  }
}

void INTERP_COEF_CELL2NODE_LSTSQRS(Model&, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, const Array<float>& xnode,
                                   const Array<float>& ynode, int ncells, int, const Array<float>& x,
                                   const Array<float>& y, Array<float, 2>& coef) {
  for (int n = 1; n <= nnodes; ++n) {
    if (nncell(n) <= 0) continue;
    for (int j = 1; j <= nmaxcellnode; ++j) coef(j, n) = 0.0f;
    float rx = 0.0f, ry = 0.0f, ixx = 0.0f, iyy = 0.0f, ixy = 0.0f;
    float scale = 0.0f;  // the largest offset, for the extent test below
    for (int j = 1; j <= nncell(n); ++j) {
      const int c = node2cell(j, n);
      if (c < 1 || c > ncells) continue;
      const float dx = xnode(n) - x(c), dy = ynode(n) - y(c);
      rx += dx, ry += dy;
      ixx += dx * dx, iyy += dy * dy, ixy += dx * dy;
      scale = std::fmax(scale, dx * dx + dy * dy);
    }
    const float d = ixx * iyy - ixy * ixy;
    // Centres without extent in two directions (coincident or on one line)
    // determine no plane: every cell gets the same raw weight.
    float lx = 0.0f, ly = 0.0f;
    if (d > 1e-6f * scale * scale) {
      lx = (ixy * ry - iyy * rx) / d;
      ly = (ixy * rx - ixx * ry) / d;
    }
    float sum = 0.0f;
    for (int j = 1; j <= nncell(n); ++j) {
      const int c = node2cell(j, n);
      if (c < 1 || c > ncells) continue;
      coef(j, n) = 1.0f + lx * (xnode(n) - x(c)) + ly * (ynode(n) - y(c));
      sum += coef(j, n);
    }
    normalise(coef, nmaxcellnode, n, sum);
  }
}

void INTERP_SCAL_CELL2NODE(Model& m, const Array<float>& cellval, Array<float>& nodeval, int option) {
  const auto& geo = m.geo;
  const auto& coef = m.interp.cell2nodecoef;
  const auto& iwet = m.flow.iwet;
  for (int n = 1; n <= geo.nnodes; ++n) {
    if (option == 1) {
      float s = 0.0f;
      for (int j = 1; j <= geo.nncell(n); ++j) s += coef(j, n) * cellval(geo.node2cell(j, n));
      nodeval(n) = s;
      continue;
    }
    float s = 0.0f, ws = 0.0f;
    for (int j = 1; j <= geo.nncell(n); ++j) {
      const int c = geo.node2cell(j, n);
      if (c > geo.ncells || iwet(c) != 1) continue;
      s += coef(j, n) * cellval(c);
      ws += coef(j, n);
    }
    nodeval(n) = ws > 1e-5f ? s / ws : kNoValue;
  }
}

void INTERP_VEC_CELL2NODE(Model& m, const Array<float>& u, const Array<float>& v, Array<float, 2>& nodevec,
                          int option) {
  const auto& geo = m.geo;
  const auto& coef = m.interp.cell2nodecoef;
  const auto& iwet = m.flow.iwet;
  for (int n = 1; n <= geo.nnodes; ++n) {
    float su = 0.0f, sv = 0.0f, ws = 0.0f;
    for (int j = 1; j <= geo.nncell(n); ++j) {
      const int c = geo.node2cell(j, n);
      if (option != 1 && (c > geo.ncells || iwet(c) != 1)) continue;
      su += coef(j, n) * u(c);
      sv += coef(j, n) * v(c);
      ws += coef(j, n);
    }
    if (option == 1) {
      nodevec(1, n) = su;
      nodevec(2, n) = sv;
    } else if (ws > 1e-5f) {
      nodevec(1, n) = su / ws;
      nodevec(2, n) = sv / ws;
    } else {
      nodevec(1, n) = kNoValue;
      nodevec(2, n) = kNoValue;
    }
  }
}

void INTERP_SCAL_NODE2CELL(const Model& m, const Array<float>& nodeval, Array<float>& cellval) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    const int nn = geo.ncface(i);
    float s = 0.0f;
    for (int k = 1; k <= nn; ++k) s += nodeval(geo.cell2node(k, i));
    cellval(i) = nn > 0 ? s / static_cast<float>(nn) : 0.0f;
  }
}

void INTERP_VEC_NODE2CELL(const Model& m, const Array<float, 2>& nodevec, Array<float>& u, Array<float>& v) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    const int nn = geo.ncface(i);
    float su = 0.0f, sv = 0.0f;
    for (int k = 1; k <= nn; ++k) {
      const int node = geo.cell2node(k, i);
      su += nodevec(1, node);
      sv += nodevec(2, node);
    }
    u(i) = nn > 0 ? su / static_cast<float>(nn) : 0.0f;
    v(i) = nn > 0 ? sv / static_cast<float>(nn) : 0.0f;
  }
}

void INTERP_SCAL_NODE2FACE(const Model& m, const Array<float>& nodeval, Array<float, 2>& facevals) {
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncells; ++i) {
    const int nn = geo.ncface(i);
    for (int k = 1; k <= nn; ++k) {
      const int a = geo.cell2node(k, i), b = geo.cell2node(k < nn ? k + 1 : 1, i);
      facevals(k, i) = 0.5f * (nodeval(a) + nodeval(b));
    }
  }
}

}  // namespace zeb
