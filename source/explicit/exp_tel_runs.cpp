// Runs of the lists of a telescoping grid.  Faces and cells are numbered
// cell by cell, row by row, so along a row of equal cells the regular faces
// follow one another, as do the simple cells, and their cells and faces lie
// at the same distances from the face or cell number, item after item.  The
// step's loops take such a run as a Cartesian row, reading their neighbours
// as streams at fixed offsets instead of through the tables.  A lone item,
// its entries unlike its neighbours' (beside a refined patch), is a run of
// one: its offsets are read in list order with the runs, where its table
// rows would be a chain of misses.  Items the pattern does not cover are left
// to the tables.
#include <vector>

#include "core/model.h"
#include "explicit/exp_tel_faces.h"
#include "explicit/exp_tel_runs.h"

namespace zeb {

namespace {

// The table entries of regular face f as offsets from f; false for a face
// the pattern loops do not take (a ghost cell, or no far face beyond cell 1,
// or no cell beyond that face).
bool face_offsets(const TelFaceView& s, int f, int* o) {
  if (s.bnd[f] != 0 || s.far[4 * f] <= 0 || s.cells[4 * s.far[4 * f]] <= 0) return false;
  const int* st = s.stencil + 8 * f;
  const int above = st[4];
  o[kRunCell1] = s.cells[4 * f] - f;
  o[kRunCell2] = s.cells[4 * f + 1] - f;
  o[kRunFar1] = s.far[4 * f] - f;
  o[kRunFar2] = s.far[4 * f + 2] - f;
  o[kRunCross1] = st[0] - f;
  o[kRunCross2] = st[1] - f;
  o[kRunAbove] = above - f;
  o[kRunBelow] = st[5] - f;
  o[kRunAboveCell1] = s.cells[4 * above] - f;
  o[kRunAboveCell2] = s.cells[4 * above + 1] - f;
  o[kRunFar1Cell1] = s.cells[4 * s.far[4 * f]] - f;
  return true;
}

void face_runs(const TelFaceView& s, EXP_TEL_RUNS& runs) {
  exp_tel_list_runs(runs, s.reg, s.nreg, kTelRunFields, [&](int f, int* o) { return face_offsets(s, f, o); });
}

}  // namespace

void exp_tel_list_runs(EXP_TEL_RUNS& runs, const int* list, int n, int nfield,
                       const std::function<bool(int, int*)>& offsets) {
  struct Segment {
    int first, pattern;
    std::size_t off;  // first field in `offs`
  };
  const std::size_t nf = static_cast<std::size_t>(nfield);
  std::vector<Segment> seg;
  std::vector<int> offs, o(nf), p(nf);
  auto same = [&] { return std::equal(o.begin(), o.end(), p.begin()); };
  for (int j = 1; j <= n;) {
    int end = j + 1;
    const bool pattern = offsets(list[j], o.data());
    if (pattern)
      while (end <= n && list[end] == list[end - 1] + 1 && offsets(list[end], p.data()) && same()) ++end;
    if (pattern || seg.empty() || seg.back().pattern != 0) {
      seg.push_back({j, pattern ? 1 : 0, offs.size()});
      if (pattern) offs.insert(offs.end(), o.begin(), o.end());
    }
    j = end;
  }
  const int ns = static_cast<int>(seg.size());
  runs.n = ns;
  runs.nfield = nfield;
  runs.first.allocate(ns + 1);
  runs.pattern.allocate(ns);
  runs.off.allocate(nfield, ns);
  for (int r = 1; r <= ns; ++r) {
    const Segment& g = seg[static_cast<std::size_t>(r - 1)];
    runs.first(r) = g.first;
    runs.pattern(r) = g.pattern;
    for (int k = 0; k < nfield; ++k) runs.off(k + 1, r) = g.pattern ? offs[g.off + static_cast<std::size_t>(k)] : 0;
  }
  runs.first(ns + 1) = n + 1;
}

void exp_tel_build_runs(Model& m) {
  auto& t = m.exp.tel;
  face_runs(tel_x_faces(m), t.xreg_runs_tel);
  face_runs(tel_y_faces(m), t.yreg_runs_tel);
  const int* face = t.tel_cellface.data();  // slot s of cell c at face[8 (c - 1) + s - 1]
  exp_tel_list_runs(t.simple_runs_tel, t.simple_tel.data() - 1, t.nsimple_tel, kTelCellRunFields, [&](int c, int* o) {
    const int* f = face + 8 * static_cast<std::size_t>(c - 1);
    o[kCellNorth] = f[0] - c;
    o[kCellEast] = f[2] - c;
    o[kCellSouth] = f[4] - c;
    o[kCellWest] = f[6] - c;
    return true;
  });
}

}  // namespace zeb
