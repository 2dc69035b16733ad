// Interpolation library: cell values to faces, cells to mesh nodes and back,
// and the weights that read a field of another grid at a list of points.
//
// Cell to face.  With w = fintp(k,i) the weight of the neighbour nb across
// face k of cell i,
//   L = w phi(nb) + (1 - w) phi(i),   w = a_i / (a_i + a_nb)
// where a is the distance from each centre to the face along the normal
// (on Cartesian and telescoping grids half the cell size across the face).
// L is exact for a linear field at the point where the line joining the two
// centres crosses the face.  The skewness correction adds the tangential
// part of the cell gradients,
//   f = L + w rp_nb . grad phi(nb) + (1 - w) rp_i . grad phi(i)
// (rp the tangential offset of the face centre from the normal line through
// each centre), which carries the value to the face centre, clipped to the
// range of the two cell values.
//
// Cell to node (meshes).  The value at a node is a weighted mean of the
// active cells around it, with weights 1/area (the output writers), 1/d^p or
// least-squares weights; node to cell is the plain mean of the element's nodes.
//
// Point lists.  For each target point a short record of source cells or nodes
// and weights: an exact hit, a bilinear quad of four centres, a triangle of
// three (barycentric weights), or the nearest source point with the cosine
// taper 0.5 cos(pi min(d, dmax)/dmax) + 0.5 for points outside.
//
// All fields are single precision and one-based; face fields are
// (nmaxfaces, ncellsD), node fields (nnodes), node vectors (2, nnodes).
#pragma once

#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct BNDSTR_TYPE;

// ---- Set-up --------------------------------------------------------------
// fintp, and on meshes the inverse-area cell-to-node weights cell2nodecoef.
void INTERP_INIT(Model& m);
// Allocates and fills fintp: simple cells, joint telescoping cells, then the
// owned faces of the polygonal cells.
void INTERP_COEF_CELL2FACE(Model& m);

// ---- Cell to face --------------------------------------------------------
// Method 1's face value between the owner o and its neighbour nb, w the
// owner's weight: linear between wet cells, the wet cell's value beside a
// dry one, the mean of two dry cells.
inline float face_value_wet_linear(float w, float phi_nb, float phi_o, bool wet_o, bool wet_nb) {
  if (wet_o && wet_nb) return w * phi_nb + (1.0f - w) * phi_o;
  if (wet_o) return phi_o;
  if (wet_nb) return phi_nb;
  return 0.5f * (phi_o + phi_nb);
}

// Face values of the cell field phi, each face computed once by its owning
// cell and stored for both sides.  method: 0 linear everywhere; 1 linear
// between wet cells, the wet cell's value beside a dry one, the mean of two
// dry cells; 2 the cell's value toward a dry dummy cell, linear otherwise;
// 3 linear between wet cells, 0 elsewhere; -1 both-sided reconstruction from
// the gradients (clipped between wet cells); any other value leaves phik as
// it is.  With com.skewcor and the gradients given (dphix, dphiy not null) the
// skewness correction follows on joint telescoping cells and mesh cells.
void INTERP_SCAL_CELL2FACE(Model& m, const Array<float>& phi, int method, Array<float, 2>& phik,
                           const Array<float>* dphix = nullptr, const Array<float>* dphiy = nullptr);
// Face values (phik cell index first: (ncellsD, nmaxfaces); the value of the
// cell itself toward a dry neighbour) and the Green-Gauss gradients
//   dphi/dx(i) = sum_k dsx(k,i) phik(i,k) / areap(i)   (and y alike).
void INTERP2FACEGRAD(Model& m, const Array<float>& phi, Array<float>& dphix, Array<float>& dphiy,
                     Array<float, 2>& phik);

// ---- Cell to node and node to cell (mesh grids) --------------------------
// Node weights coef (nmaxcellnode, nnodes) of the cells around each node;
// cells above ncells get 0; the weights of a node touching an active cell sum
// to 1, a node touching only dummy cells gets all weights 0.
void INTERP_COEF_CELL2NODE_INVAREA(Model& m, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, int ncells, int ncellsD, const Array<float>& areap,
                                   Array<float, 2>& coef);
// Weights d^-power, d the node-to-centre distance; cells at the node itself
// (d = 0) share the node's weight equally.
void INTERP_COEF_CELL2NODE_INVDIST(Model& m, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, const Array<float>& xnode,
                                   const Array<float>& ynode, int ncells, int ncellsD, const Array<float>& x,
                                   const Array<float>& y, float power, Array<float, 2>& coef);
// Pseudo-Laplacian least-squares weights 1 + lx dx + ly dy, normalised; a set
// of centres without extent (coincident or collinear, D = 0) gets equal weights.
void INTERP_COEF_CELL2NODE_LSTSQRS(Model& m, int nnodes, const Array<int>& nncell, int nmaxcellnode,
                                   const Array<int, 2>& node2cell, const Array<float>& xnode,
                                   const Array<float>& ynode, int ncells, int ncellsD, const Array<float>& x,
                                   const Array<float>& y, Array<float, 2>& coef);
// Cell to node with cell2nodecoef.  option 1: all cells with their weights;
// any other option: wet active cells only, renormalised, -999 where their
// weights sum to 1e-5 or less.
void INTERP_SCAL_CELL2NODE(Model& m, const Array<float>& cellval, Array<float>& nodeval, int option);
void INTERP_VEC_CELL2NODE(Model& m, const Array<float>& u, const Array<float>& v, Array<float, 2>& nodevec,
                          int option);
// Node to cell: the mean of the element's nodes, active cells only.
void INTERP_SCAL_NODE2CELL(const Model& m, const Array<float>& nodeval, Array<float>& cellval);
void INTERP_VEC_NODE2CELL(const Model& m, const Array<float, 2>& nodevec, Array<float>& u, Array<float>& v);
// Node to face: the mean of the two end nodes of each face of the active cells.
void INTERP_SCAL_NODE2FACE(const Model& m, const Array<float>& nodeval, Array<float, 2>& facevals);

// ---- Triangle weights and point lists ------------------------------------
// Barycentric weights w(1..3) of the point (xi, yi) in the triangle xt, yt
// (three entries each); stops the run when they do not sum to 1.
void INTERP_COEF_TRI(Model& m, float xi, float yi, const float* xt, const float* yt, float* w);

// The cosine taper of an outside point at distance d: 1 at d = 0, 0 from dmax
// on; 0 everywhere when dmax is 0 or less (no extrapolation).
float interp_taper(float d, float dmax);

// Triangle mesh to points: ids (4, n) = (3, nodes) inside the first
// containing triangle, (0, nearest node, 0, 0) outside; w (3, n).
void INTERP_COEF_TRI2PTS(Model& m, int ntri, int nnodes, const Array<float>& xnode, const Array<float>& ynode,
                         const Array<int, 2>& tri, int n, const Array<float>& xpts, const Array<float>& ypts,
                         float dmax, Array<int, 2>& ids, Array<float, 2>& w);

// A Cartesian or telescoping source grid as the point-list builders read it.
struct InterpTelSource {
  int ncells = 0;                  // active cells
  float xorigin = 0.0f, yorigin = 0.0f, azimuth = 0.0f;  // projected origin [m], orientation [deg]
  const Array<float>* x = nullptr;       // centres, local frame [m]
  const Array<float>* y = nullptr;
  const Array<float>* dx = nullptr;      // sizes [m]
  const Array<float>* dy = nullptr;
  const Array<int, 2>* cell2cell = nullptr;  // (faces, cells)
  const Array<int, 2>* idirface = nullptr;   // (faces, cells) 1 N, 2 E, 3 S, 4 W
  const Array<int>* ncface = nullptr;
};
// The source grid of a model.
InterpTelSource interp_tel_source(const Model& src);

// Cartesian or telescoping grid to points (global coordinates): ids (5, n) =
// (1, cell) exact hit, (4, c, E, NE, N) bilinear, (3, c, nb k, nb k+1)
// triangle of centres, (0, nearest cell) outside; w (4, n).
void INTERP_COEF_TEL2PTS(Model& m, const InterpTelSource& s, int n, const Array<float>& xpts,
                         const Array<float>& ypts, float dmax, Array<int, 2>& ids, Array<float, 2>& w);
// The listed cells of a target grid (origin, angle, local centres) from a
// Cartesian or telescoping source; results under the target cell ids.
void INTERP_COEF_TEL2TEL(Model& m, const InterpTelSource& s, float xorigin, float yorigin, float azimuth,
                         const Array<float>& xt, const Array<float>& yt, int nlist, const Array<int>& list,
                         float dmax, Array<int, 2>& ids, Array<float, 2>& w);
// The listed cells of a target grid from a triangle mesh: ids (5, cells) =
// (3, nodes, 0) or (0, nearest node, 0, 0, 0).
void INTERP_COEF_TRI2TEL(Model& m, int ntri, int nnodes, const Array<float>& xnode, const Array<float>& ynode,
                         const Array<int, 2>& tri, float xorigin, float yorigin, float azimuth,
                         const Array<float>& xt, const Array<float>& yt, float dmax, int nlist,
                         const Array<int>& list, Array<int, 2>& ids, Array<float, 2>& w);
// A rectilinear (wave) grid of ni x nj cells to points: ids (2, n) = (i, j) of
// the cell or of the south-west corner of the bilinear box, (-i, -j) outside;
// w (4, n) for the corners (i,j), (i+1,j), (i+1,j+1), (i,j+1).
void INTERP_COEF_CART2PTS(Model& m, int ni, int nj, float xorigin, float yorigin, float azimuth,
                          const Array<float>& xc, const Array<float>& yc, const Array<float>& dx,
                          const Array<float>& dy, int n, const Array<float>& xpts, const Array<float>& ypts,
                          float dmax, Array<int, 2>& ids, Array<float, 2>& w);

// Appliers: the value at each point is the weighted sum over its record
// (an outside point gives taper * the nearest source value; the caller
// blends it with its own value).
void interp_apply_tri2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float>& src,
                          Array<float>& out);
void interp_apply_tel2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float>& src,
                          Array<float>& out);
// src (ni, nj).
void interp_apply_cart2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float, 2>& src,
                           Array<float>& out);

// ---- Flow cells and the wave grid --------------------------------------------
// The wave grid: nwi x nwj nodes at (xc(i), yc(j)) in its own frame (both
// increasing), column widths dx(nwi) and row heights dy(nwj); a frame point
// (xc, yc) lies at (x0 + xc cos a - yc sin a, y0 + xc sin a + yc cos a).
struct InterpWaveGrid {
  int nwi = 0, nwj = 0;
  float xorigin = 0.0f, yorigin = 0.0f, azimuth = 0.0f;  // projected origin [m], orientation [deg]
  const Array<float>* xc = nullptr;
  const Array<float>* yc = nullptr;
  const Array<float>* dx = nullptr;
  const Array<float>* dy = nullptr;
};
// The coupling's wave grid of a model.
InterpWaveGrid interp_wave_grid(const Model& m);

// Flow-to-wave records per wave node: cells (0:nmax, nwi, nwj) with the kind
// n in entry 0 and the cells in entries 1..n; weights (nmax, nwi, nwj).
// From a Cartesian or telescoping grid (cell centres x, y over ncellsD, the
// dummy cells included): kind 1 the coincident cell (within 1% of its size),
// 4 a bilinear rectangle (P, E, NE, N), 3 a triangle of centres (c, a, b);
// off the grid 0 with the nearest active cell when it lies on a boundary
// string of bnd_list, else -1 with the nearest active cell, the taper in
// weight 1.  Entries past the record are 0.
void INTERP_COEF_TEL2CART(Model& m, const InterpTelSource& s, int ncellsD, const InterpWaveGrid& wg, float dmax,
                          const std::vector<BNDSTR_TYPE>& bnd_list, Array<int, 3>& cells, Array<float, 3>& weights);
// A mesh as the mesh-to-wave builder reads it (centres projected).
struct InterpMeshSource {
  int ncells = 0, nnodes = 0, nmaxcellnode = 0;
  const Array<float>* x = nullptr;
  const Array<float>* y = nullptr;
  const Array<int>* ncface = nullptr;
  const Array<int, 2>* cell2cell = nullptr;
  const Array<int>* nncell = nullptr;
  const Array<int, 2>* node2cell = nullptr;   // (nmaxcellnode, nnodes)
};
InterpMeshSource interp_mesh_source(const Model& m);
// From a mesh: n = 1 a matching cell centre (within 0.1 sqrt(areamin) in x
// and y), 3 a triangle of centres, np the polygon of the active cells around
// a mesh node (INTERP_COEF_POLY weights), or 1 with the nearest active cell
// and the taper.  Prints the running count of each outcome and writes
// "Poly2cart.xyz" (X, Y, outcome 1..4 per node) in the working folder.
void INTERP_COEF_POLY2CART(Model& m, const InterpMeshSource& s, const InterpWaveGrid& wg, float dmax,
                           Array<int, 3>& cells, Array<float, 3>& weights);
// Inverse-distance weights w(0..np-1) of the polygon points xp, yp at
// (xi, yi), distances taken in the polygon's box scaled to the unit square
// (an axis without extent drops out), each at least 1e-6; w(np..nmax-1) = 0.
void INTERP_COEF_POLY(Model& m, float xi, float yi, int nmax, int np, const float* xp, const float* yp, float* w);

// Appliers over every wave node, in the flow grid's orientation:
//   n > 0   phiw = sum w_k phi_k / sum w_k over the wet cells, or fill when
//           those weights add up to 1e-6 or less;
//   n = 0   with mode <= 0 nothing; fill when the cell is dry; else mode
//           1: t phi, 2: (1 - t) phiw + t phi, 3: phi, other: unchanged;
//   n < 0   with mode 3 as n = 0 (the nearest cell's value, fill when it
//           is dry), else unchanged;
// with mode kCarriedOut every node off the flow grid (n <= 0) takes the
// value of its nearest cell, whatever the distance, or 0 when that cell is
// dry (never fill).
// A vector uses one weight sum for both components.
constexpr int kCarriedOut = 4;
void INTERP_SCAL_TEL2CART(int nD, const Array<float>& phi, const Array<int>& wet, int nwi, int nwj,
                          const Array<int, 3>& cells, const Array<float, 3>& weights, Array<float, 2>& phiw, float fill,
                          int mode);
void INTERP_VEC_TEL2CART(int nD, const Array<float>& phix, const Array<float>& phiy, const Array<int>& wet, int nwi,
                         int nwj, const Array<int, 3>& cells, const Array<float, 3>& weights, Array<float, 2>& phixw,
                         Array<float, 2>& phiyw, float fill, int mode);

// Wave-to-flow records of the cells 1..n (centres x, y in the frame of the
// origin and azimuth given) into cells (2, nD) and weights (4, nD), as the
// appliers below read them.
void INTERP_COEF_CART2TEL(const InterpWaveGrid& wg, int n, int nD, float xorigin, float yorigin, float azimuth,
                          const Array<float>& x, const Array<float>& y, float dmax, Array<int, 2>& cells,
                          Array<float, 2>& weights);

// ---- Wave grid to flow cells ----------------------------------------------
// The per-cell records of the wave-to-flow coefficients: cells (2, nD) =
// (i, j) of the anchoring wave node, weights (4, nD) of the nodes (i,j),
// (i+1,j), (i+1,j+1), (i,j+1) (i+1 limited to nwi, j+1 to nwj); (-i, -j) and
// the taper t in weight 1 for a cell outside the wave grid, whose nearest
// perimeter node is (i, j).  For the cells 1..n:
//   inside    phi = sum w_k phiw_k / sum w_k over the nodes with mask 1, or
//             fill when those weights add up to 1e-6 or less;
//   outside   with mode <= 0 nothing; fill when the node's mask is not 1;
//             else mode 1: t phiw (fades to 0 at the extrapolation
//             distance), 2: (1 - t) phi + t phiw, 3: phiw, other: unchanged;
//   one index positive and the other not: unchanged.
// A vector keeps the wave grid's orientation; one weight sum serves both
// components.  An unallocated mask makes every node usable.
void INTERP_SCAL_CART2TEL(int nwi, int nwj, const Array<float, 2>& phiw, const Array<int, 2>& mask,
                          const Array<int, 2>& cells, const Array<float, 2>& weights, int n, int nD,
                          Array<float>& phi, float fill, int mode);
void INTERP_VEC_CART2TEL(int nwi, int nwj, const Array<float, 2>& phixw, const Array<float, 2>& phiyw,
                         const Array<int, 2>& mask, const Array<int, 2>& cells, const Array<float, 2>& weights, int n,
                         int nD, Array<float>& phix, Array<float>& phiy, float fill, int mode);

// ---- Curvilinear node grids (gridded wind and pressure) ------------------
// A grid of ni x nj nodes at projected (xg, yg)(i, j).  Quad (i, j) has the
// corners (i,j), (i+1,j), (i+1,j+1), (i,j+1).  A point P lies in a quad when
// the four triangles P makes with its edges, S (j-edge), E (i+1-edge),
// N (j+1-edge) and W (i-edge), add up to the quad's area A (S+E+N+W < 1.001 A;
// the "tel" builder |S+E+N+W - A| < 0.001 A).  Its weights are
//   eta = S/(S+N), xi = W/(W+E),
//   w = ((1-xi)(1-eta), xi(1-eta), (1-xi) eta, xi eta)
// for the nodes (i,j), (i+1,j), (i,j+1), (i+1,j+1): bilinear on rectangles,
// exact for a linear field on parallelograms.  cells (2, nD) = (i, j),
// weights (4, nD); (0, 0) when nothing holds the point.
//
// INTERP_COEF_CURV2PTS searches around the previous point's quad (that quad
// and its eight neighbours, then one ring more), then the whole grid through a
// bucket index of the quads, so the cost stays near-linear in the points; a
// point no quad holds gets its nearest node among the first corners of the
// quads with weight 1, with a warning.
void INTERP_COEF_CURV2PTS(Model& m, int ni, int nj, const Array<float, 2>& xg, const Array<float, 2>& yg, int nD,
                          int n, const Array<float>& xp, const Array<float>& yp, Array<int, 2>& cells,
                          Array<float, 2>& weights);
// The listed cells ids(1..n) of a flow grid, local centres x, y turned into
// projected coordinates by the origin and azimuth [deg]; results under the
// list position.  Each widening of the search is reported; a point no quad
// holds is reported and keeps its entries.
void INTERP_COEF_CURV2TEL(Model& m, int ni, int nj, const Array<float, 2>& xg, const Array<float, 2>& yg, int nD,
                          float xorigin, float yorigin, float azimuth, const Array<float>& x, const Array<float>& y,
                          int n, const Array<int>& ids, Array<int, 2>& cells, Array<float, 2>& weights);
// Appliers.  A node value v is usable when |v - undef| > 0.001 and lo < v < hi
// (for two components: both usable); the point takes the weighted mean of its
// usable nodes, or fill when their weights add up to 1e-6 or less or it has no
// quad.
void INTERP_SCAL_CURV2TEL(int ni, int nj, int nD, int n, const Array<int, 2>& cells, const Array<float, 2>& weights,
                          float undef, float lo, float hi, float fill, const Array<float, 2>& phig, Array<float>& phi);
void INTERP_VEC_CURV2TEL(int ni, int nj, int nD, int n, const Array<int, 2>& cells, const Array<float, 2>& weights,
                         float undef, float lo, float hi, float fill, const Array<float, 2>& phixg, Array<float>& phix,
                         const Array<float, 2>& phiyg, Array<float>& phiy);
// One applier for both: the vector rule when phig2 is given.
void INTERP_CURV2PTS(int ni, int nj, int n, const Array<int, 2>& cells, const Array<float, 2>& weights, float undef,
                     float lo, float hi, float fill, const Array<float, 2>& phig1, Array<float>& phi1,
                     const Array<float, 2>* phig2 = nullptr, Array<float>* phi2 = nullptr);

}  // namespace zeb
