// Stencils and interpolation weights of the telescoping faces.
//
// Stencil of x face f between its east cell E and west cell W (y faces: the
// same a quarter turn clockwise, S in the role of E and N in that of W):
//   1, 2  E's first and W's last north face (the y flux at f's north end)
//   7, 8  the y faces of E and W that interface faces average with 1 and 2
//   3, 5  x faces north of f (upwind velocity, upwind face)
//   4, 6  x faces south of f (cross momentum flux at f's south end)
// An entry equal to f stands where the neighbouring face would lie beyond the
// grid edge; boundary faces keep a stencil of zeros.
//
// Weights: at a face between a coarse cell and one of its two finer
// neighbours the coarse cell's level is taken as 3/4 of its own plus 1/4 of
// its neighbour's on the fine cell's side (1/8 each when that side has two);
// with a ghost there, or at a face between similar cells, (1, 1, 0, 0).
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_state.h"
#include "explicit/exp_tel.h"

namespace zeb {

namespace {

struct Tables {
  const Array<int, 2>& nbr;
  const Array<int, 2>& face;
  int ncells;
  int n(int k, int c) const { return nbr(k, c); }
  int f(int k, int c) const { return face(k, c); }
  // Slot a when it is filled, else slot b.
  int n2(int a, int b, int c) const { return nbr(a, c) > 0 ? nbr(a, c) : nbr(b, c); }
  int f2(int a, int b, int c) const { return face(a, c) > 0 ? face(a, c) : face(b, c); }
  bool ghost(int c) const { return c > ncells; }
};

void x_stencil(const Tables& t, const Model& m, int f, int E, int W, int* S) {
  const auto& dx = m.geo.dx;
  if (dx(E) > 1.1f * dx(W)) {  // east coarse
    S[1] = t.f(1, E);
    S[2] = S[8] = t.f2(2, 1, W);
    if (t.f(8, E) == t.f(3, W)) {  // W is the northern fine cell
      S[7] = t.f(1, E);
      const int n = t.n2(2, 1, W);
      S[3] = S[5] = t.ghost(n) ? f : t.f2(4, 3, n);
      S[4] = S[6] = t.f(7, E);
    } else {
      S[7] = t.f(5, E);
      S[3] = S[5] = t.f(8, E);
      const int s = t.n(5, W);
      S[4] = S[6] = t.ghost(s) ? f : t.f(3, s);
    }
  } else if (dx(W) > 1.1f * dx(E)) {  // west coarse
    S[1] = S[7] = t.f(1, E);
    if (t.f(3, W) == t.f(7, E)) {  // E is the northern fine cell
      S[2] = S[8] = t.f2(2, 1, W);
      const int n = t.n(1, E);
      S[3] = S[5] = t.ghost(n) ? f : t.f(7, n);
      S[4] = S[6] = t.f(4, W);
    } else {
      S[2] = t.f2(2, 1, W);
      S[8] = t.f(5, W);
      S[3] = S[5] = t.f(3, W);
      const int s = t.n(5, W);
      S[4] = S[6] = t.ghost(s) ? f : t.f(3, s);
    }
  } else {  // similar
    S[1] = S[7] = t.f(1, E);
    S[2] = S[8] = t.f2(2, 1, W);
    const int nE = t.n(1, E), nW = t.n2(2, 1, W);
    if (t.ghost(nE) || t.ghost(nW)) {
      S[3] = S[5] = f;
    } else if (nE == nW) {  // one larger cell above both
      S[5] = t.f(7, nE);
      S[3] = t.f2(4, 3, nE);
    } else {
      S[3] = S[5] = t.f(7, nE);
    }
    if (t.ghost(t.n(5, E)) || t.ghost(t.n(5, W))) {
      S[4] = S[6] = f;
    } else {
      const int sE = t.n2(6, 5, E), sW = t.n(5, W);
      if (sE == sW) {  // one larger cell below both
        S[4] = t.f(3, sE);
        S[6] = t.f2(8, 7, sE);
      } else {
        S[4] = S[6] = t.f(3, sW);
      }
    }
  }
}

void y_stencil(const Tables& t, const Model& m, int f, int N, int S, int* T) {
  const auto& dx = m.geo.dx;
  const auto& dy = m.geo.dy;
  if (dy(N) > 1.1f * dy(S)) {  // north coarse
    T[1] = T[7] = t.f(3, S);
    T[2] = t.f2(4, 3, N);
    if (t.f(5, N) == t.f(1, S)) {  // S is the eastern fine cell
      T[8] = T[2];
      const int e = t.n(3, S);
      T[3] = T[5] = t.ghost(e) ? f : t.f(1, e);
      T[4] = T[6] = t.f(6, N);
    } else {
      T[8] = t.f(7, N);
      T[3] = T[5] = t.f(5, N);
      const int w = t.n(7, N);
      T[4] = T[6] = t.ghost(w) ? f : t.f(5, w);
    }
  } else if (dx(S) > 1.1f * dx(N)) {  // south coarse
    T[1] = t.f(3, S);
    T[2] = T[8] = t.f2(4, 3, N);
    if (t.f(2, S) == t.f(5, N)) {  // N is the eastern fine cell
      T[7] = T[1];
      const int e = t.n(3, S);
      T[3] = T[5] = t.ghost(e) ? f : t.f(1, e);
    } else {
      T[7] = t.f2(8, 7, S);
      T[3] = T[5] = t.f(2, S);
    }
    const int w = t.n(7, N);
    T[4] = T[6] = t.ghost(w) ? f : t.f(5, w);
  } else {  // similar
    T[1] = T[7] = t.f(3, S);
    T[2] = T[8] = t.f2(4, 3, N);
    const int eS = t.n(3, S), eN = t.n2(4, 3, N);
    if (t.ghost(eS) || t.ghost(eN)) {
      T[3] = T[5] = f;
    } else if (eS == eN) {  // one larger cell to the east
      T[5] = t.f(1, eS);
      T[3] = t.f2(6, 5, eS);
    } else {
      T[3] = T[5] = t.f(1, eS);
    }
    const int wS = t.n2(8, 7, S), wN = t.n(7, N);
    if (t.ghost(wN) || t.ghost(wS)) {
      T[4] = T[6] = f;
    } else if (wN == wS) {  // one larger cell to the west
      T[4] = t.f(5, wN);
      T[6] = t.f2(2, 1, wN);
    } else {
      T[4] = T[6] = t.f(5, wN);
    }
  }
}

// Cells 3 and 4 and the weights of face f.
void set_weights(TelFaceSet& s, int f, int c3, int c4, float w1, float w2, float w3, float w4) {
  s.cells(3, f) = c3;
  s.cells(4, f) = c4;
  s.wgt(1, f) = w1;
  s.wgt(2, f) = w2;
  s.wgt(3, f) = w3;
  s.wgt(4, f) = w4;
}

// The coarse cell's neighbours on the fine cell's side: n_first (a ghost: no
// interpolation) and n_second (0 when the side has one).  second_first: with
// two neighbours cell 3 is n_second (the order each case keeps);
// coarse_first: the coarse cell is cell 1 of the face, else cell 2.
void interpolate(TelFaceSet& s, int f, int ncells, int n_first, int n_second, bool second_first, bool coarse_first) {
  const float wc = 0.75f;
  if (n_first > ncells) {
    set_weights(s, f, n_first, n_first, 1, 1, 0, 0);
  } else if (n_second <= 0) {
    set_weights(s, f, n_first, n_first, coarse_first ? wc : 1, coarse_first ? 1 : wc, 0.25f, 0);
  } else {
    const int c3 = second_first ? n_second : n_first, c4 = second_first ? n_first : n_second;
    set_weights(s, f, c3, c4, coarse_first ? wc : 1, coarse_first ? 1 : wc, 0.125f, 0.125f);
  }
}

// A face whose size relation does not match the neighbour table: reported,
// and given the weights of a face between similar cells.
void report(TelFaceSet& s, int f, const char* text) {
  console_line(std::string(" ") + text + list_directed(f));
  set_weights(s, f, s.cells(2, f), s.cells(1, f), 1, 1, 0, 0);
}

}  // namespace

void exp_tel_stencils(Model& m) {
  auto& tel = m.exp.tel;
  const Tables t{tel.tel_nbr, tel.tel_cellface, m.geo.ncells};
  TelFaceSet x = tel_xfaces(tel), y = tel_yfaces(tel);
  int s[9];
  for (int f = 1; f <= tel.nfacex_tel; ++f) {
    if (x.bnd(f)) continue;
    x_stencil(t, m, f, x.cells(1, f), x.cells(2, f), s);
    for (int k = 1; k <= 8; ++k) x.stencil(k, f) = s[k];
  }
  for (int f = 1; f <= tel.nfacey_tel; ++f) {
    if (y.bnd(f)) continue;
    y_stencil(t, m, f, y.cells(1, f), y.cells(2, f), s);
    for (int k = 1; k <= 8; ++k) y.stencil(k, f) = s[k];
  }
}

void EXP_GRADIENT_INDEXES_TEL(Model& m) {
  auto& tel = m.exp.tel;
  const auto& nbr = tel.tel_nbr;
  const auto& dy = m.geo.dy;
  const int ncells = m.geo.ncells;
  TelFaceSet x = tel_xfaces(tel), y = tel_yfaces(tel);
  const char* xtext = "problem with grid indexing, xface i = ,";
  const char* ytext = "probelm with grid indexing, yface i = ,";

  for (int f = 1; f <= tel.nfacex_tel; ++f) {
    if (x.bnd(f)) continue;
    const int E = x.cells(1, f), W = x.cells(2, f);
    if (dy(W) > 1.1f * dy(E)) {  // W coarser
      x.same(f) = 0;
      x.side(f) = 1;
      if (nbr(3, W) == E) interpolate(x, f, ncells, nbr(1, W), nbr(2, W), true, false);
      else if (nbr(4, W) == E) interpolate(x, f, ncells, nbr(5, W), nbr(6, W), false, false);
      else report(x, f, xtext);
    } else if (dy(W) >= 0.9f * dy(E)) {  // similar
      set_weights(x, f, W, E, 1, 1, 0, 0);
      x.same(f) = 1;
    } else {  // W finer
      x.same(f) = 0;
      x.side(f) = 0;
      if (nbr(8, E) == W) interpolate(x, f, ncells, nbr(1, E), nbr(2, E), false, true);
      else if (nbr(7, E) == W) interpolate(x, f, ncells, nbr(5, E), nbr(6, E), false, true);
      else report(x, f, xtext);
    }
  }

  for (int f = 1; f <= tel.nfacey_tel; ++f) {
    if (y.bnd(f)) {
      y.cells(3, f) = 0;
      continue;
    }
    const int N = y.cells(1, f), S = y.cells(2, f);
    if (dy(S) > 1.1f * dy(N)) {  // S coarser
      y.same(f) = 0;
      y.side(f) = 1;
      if (nbr(1, S) == N) interpolate(y, f, ncells, nbr(7, S), nbr(8, S), true, false);
      else if (nbr(2, S) == N) interpolate(y, f, ncells, nbr(3, S), nbr(4, S), false, false);
      else report(y, f, ytext);
    } else if (dy(S) >= 0.9f * dy(N)) {  // similar
      const int e = nbr(3, N);
      set_weights(y, f, e, e, 1, 1, 0, 0);
      y.same(f) = 1;
      y.side(f) = 1;
    } else {  // S finer
      y.same(f) = 0;
      y.side(f) = 0;
      if (nbr(6, N) == S) interpolate(y, f, ncells, nbr(7, N), nbr(8, N), false, true);
      else if (nbr(5, N) == S) interpolate(y, f, ncells, nbr(3, N), nbr(4, N), true, true);
      else report(y, f, ytext);
    }
  }
}

}  // namespace zeb
