// Runs of the regular faces of a telescoping grid.  Faces are numbered cell
// by cell, so along a row of equal cells the regular faces follow one
// another and their cells, far faces and corner faces lie at the same
// distances from the face number, face after face.  The regular-face loops
// take such a run as a Cartesian row, reading their neighbours as streams at
// fixed offsets instead of through the tables; short runs and faces the
// pattern does not cover are left to the tables.
#include <array>
#include <vector>

#include "core/model.h"
#include "explicit/exp_tel_faces.h"

namespace zeb {

namespace {

using Offsets = std::array<int, kTelRunFields>;

// A run shorter than this is read from the tables.
constexpr int kMinRun = 8;

// The table entries of regular face f as offsets from f; false for a face
// the pattern loops do not take (a ghost cell, or no far face beyond cell 1).
bool offsets_of(const TelFaceView& s, int f, Offsets& o) {
  if (s.bnd[f] != 0 || s.far[4 * f] <= 0) return false;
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
  return true;
}

void build(const TelFaceView& s, EXP_TEL_RUNS& runs) {
  struct Segment {
    int first, pattern;
    Offsets off;
  };
  std::vector<Segment> seg;
  for (int j = 1; j <= s.nreg;) {
    Offsets o{}, p{};
    int end = j + 1;
    if (offsets_of(s, s.reg[j], o))
      while (end <= s.nreg && s.reg[end] == s.reg[end - 1] + 1 && offsets_of(s, s.reg[end], p) && p == o) ++end;
    const bool pattern = end - j >= kMinRun;
    if (pattern || seg.empty() || seg.back().pattern != 0) seg.push_back({j, pattern ? 1 : 0, pattern ? o : Offsets{}});
    j = end;
  }
  const int n = static_cast<int>(seg.size());
  runs.n = n;
  runs.first.allocate(n + 1);
  runs.pattern.allocate(n);
  runs.off.allocate(kTelRunFields, n);
  for (int r = 1; r <= n; ++r) {
    const Segment& g = seg[static_cast<std::size_t>(r - 1)];
    runs.first(r) = g.first;
    runs.pattern(r) = g.pattern;
    for (int k = 0; k < kTelRunFields; ++k) runs.off(k + 1, r) = g.off[static_cast<std::size_t>(k)];
  }
  runs.first(n + 1) = s.nreg + 1;
}

}  // namespace

void exp_tel_face_runs(Model& m) {
  auto& t = m.exp.tel;
  build(tel_x_faces(m), t.xreg_runs_tel);
  build(tel_y_faces(m), t.yreg_runs_tel);
}

}  // namespace zeb
