// Corner fields, cell codes, blocked cells and reflection lists of a pass.
//
// Corner (i, j) is the lower-left corner of cell (i, j); corners run over
// 1..ni + 1 and 1..nj + 1.  Cell codes: 1 ordinary, 0 dry (depth <= 0),
// 2 lateral edge row or beside a blocked cell, 4 / 5 wet with a dry cell
// below / above, 8 wet with a dry cell upwave, 6 / 7 as 8 and dry below /
// above, 9 a wet edge-row cell with a dry cell upwave, -1 blocked.
//
// "block.dat": n, then n lines "i j" of cells of the pass's grid.
#include <algorithm>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "waves/wave_pass_grid.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Corner values of a cell field: edge corners the mean of the two adjacent
// cells (copies at the four grid corners), interior corners the mean of four.
// floor: the 0.01 m floor of corner depths (not on the lateral edges of the
// inner columns).
void corner_field(const WPlane& c, WPlane& k, int ni, int nj, bool floor) {
  auto fl = [floor](float x) { return floor ? std::max(0.01f, x) : x; };
  k(1, 1) = c(1, 1);
  k(1, nj + 1) = c(1, nj);
  for (int j = 2; j <= nj; ++j) k(1, j) = fl((c(1, j - 1) + c(1, j)) / 2.0f);
  for (int i = 2; i <= ni; ++i) {
    k(i, 1) = (c(i - 1, 1) + c(i, 1)) / 2.0f;
    k(i, nj + 1) = (c(i - 1, nj) + c(i, nj)) / 2.0f;
  }
  for (int j = 2; j <= nj; ++j)
    for (int i = 2; i <= ni; ++i) k(i, j) = fl((c(i - 1, j - 1) + c(i, j - 1) + c(i - 1, j) + c(i, j)) / 4.0f);
  k(ni + 1, 1) = c(ni, 1);
  k(ni + 1, nj + 1) = c(ni, nj);
  for (int j = 2; j <= nj; ++j) k(ni + 1, j) = fl((c(ni, j - 1) + c(ni, j)) / 2.0f);
}

// The cells of "block.dat" inside the grid of the pass (others are skipped
// with a warning).
void read_block_file(Model& m, const WaveOrient& o) {
  auto& w = m.waveglobal;
  w.blockij.clear();
  WaveInput f;
  const std::string name = "block.dat";
  auto stop = [&](const std::string& what) {
    wave_stop(m, "Error reading the blocked cell file: " + what, "  File: " + name,
              "  Line: " + std::to_string(std::max(1L, f.line_number())));
  };
  std::string problem;
  if (!f.open(name, &problem)) stop("the file " + problem);
  int n = 0;
  if (f.read(n) != WaveRead::ok || n < 0) stop("the first line does not give the number of blocked cells");
  for (int k = 0; k < n; ++k) {
    int i = 0, j = 0;
    const WaveRead got = f.read(i, j);
    if (got != WaveRead::ok)
      stop(got == WaveRead::end ? "the file ends before its " + std::to_string(n) + " cells"
                                : "a cell line does not give i and j");
    if (i < 1 || i > o.ni || j < 1 || j > o.nj) {
      DIAG_PRINT_WARNING(m, "A cell of the blocked cell file lies outside the wave grid of the pass and is skipped.",
                         "  File: " + name, "  Line: " + std::to_string(f.line_number()),
                         "  Cell: " + std::to_string(i) + " " + std::to_string(j) + " (grid " +
                             std::to_string(o.ni) + " x " + std::to_string(o.nj) + ")");
      continue;
    }
    w.blockij.push_back({i, j});
  }
}

}  // namespace

void wave_corner_fields(Model& m) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  const int ni = o.ni, nj = o.nj;
  auto& d = w.dloc;
  auto& k = w.kcell;

  corner_field(d, w.dcorn, ni, nj, true);
  bool wet_first = false;
  for (int j = 2; j <= nj; ++j) wet_first = wet_first || w.dcorn(1, j) > 0.01f;
  for (int i = 2; i <= ni; ++i) {
    float low = w.dcolmin[i - 1];
    for (int j = 1; j <= nj; ++j) low = std::min(low, d(i, j));
    w.dcolmin[i - 1] = low;
  }
  w.dcolmin[0] = w.dcolmin[1];
  if (!wet_first && ni >= 2) {
    // A dry offshore column: the second corner column takes edge values.
    w.dcorn(2, 1) = d(2, 1);
    w.dcorn(2, nj + 1) = d(2, nj);
    for (int j = 2; j <= nj; ++j) w.dcorn(2, j) = std::max(0.01f, (d(2, j - 1) + d(2, j)) / 2.0f);
  }

  w.blockfound = 0;
  w.blockij.clear();
  if (EXISTFILE("block.dat")) {
    w.blockfound = 1;
    wave_say(m, " *** block.dat FILE FOUND ***");
    wave_say(m, "     Read block cell file");
    wave_blank(m);
    read_block_file(m, o);
    for (const WaveCell& c : w.blockij)
      if (c.i != 1) d(c.i, c.j) = 0.0f;
  }

  for (int i = 1; i <= ni; ++i) k(i, 1) = k(i, nj) = 2;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (d(i, j) <= 0.0f) k(i, j) = 0;
  auto dry = [&d](int i, int j) { return d(i, j) <= 0.0f; };
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i) {
      if (dry(i, j)) continue;
      if (dry(i, j - 1)) k(i, j) = 4;
      if (dry(i, j + 1)) k(i, j) = 5;
      if (dry(i - 1, j)) {
        k(i, j) = 8;
        if (dry(i, j - 1)) k(i, j) = 6;
        if (dry(i, j + 1)) k(i, j) = 7;
      }
    }
  for (int i = 2; i <= ni; ++i)
    for (int j : {1, nj})
      if (!dry(i, j) && dry(i - 1, j)) k(i, j) = 9;

  for (const WaveCell& c : w.blockij) {
    k(c.i, c.j) = -1;
    if (c.j + 1 <= nj && k(c.i, c.j + 1) == 4) k(c.i, c.j + 1) = 2;
    if (c.j - 1 >= 1 && k(c.i, c.j - 1) == 5) k(c.i, c.j - 1) = 2;
  }

  // Corner currents (the solver's celerities read them), in every run whose
  // pass has a current: a current file, or the flow model's current.
  if (w.icur >= 1 || m.run.runmode == 3) {
    corner_field(w.ucur, w.ucorn, ni, nj, false);
    corner_field(w.vcur, w.vcorn, ni, nj, false);
  }
}

void wave_reflection_lists(Model& m) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  const int ni = o.ni, nj = o.nj;
  const auto& k = w.kcell;
  const std::size_t cap = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
  if (w.krff.size() < cap) w.krff.resize(cap, 0.5f);
  if (w.krfb.size() < cap) w.krfb.resize(cap, 0.3f);

  // Forward cells: wet cells beside a dry cell on a lateral side; the wall
  // angle from the codes of the diagonal and upwave/downwave neighbours.
  w.lrff.clear();
  w.arff.clear();
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni - 1; ++i) {
      if (k(i, j) != 4 && k(i, j) != 5) continue;
      float a = 0.0f;
      if (k(i - 1, j - 1) >= 4 && k(i + 1, j - 1) < 4) a = 45.0f;
      if (k(i - 1, j + 1) >= 4 && k(i + 1, j + 1) < 4) a = -45.0f;
      if (k(i + 1, j - 1) >= 4 && k(i - 1, j - 1) < 4) a = -45.0f;
      if (k(i + 1, j + 1) >= 4 && k(i - 1, j + 1) < 4) a = 45.0f;
      if (k(i - 1, j) >= 4 && k(i + 1, j + 1) >= 4) a = 30.0f;
      if (k(i - 1, j) >= 4 && k(i + 1, j - 1) >= 4) a = -30.0f;
      if (k(i + 1, j) >= 4 && k(i - 1, j + 1) >= 4) a = -30.0f;
      if (k(i + 1, j) >= 4 && k(i - 1, j - 1) >= 4) a = 30.0f;
      const WaveCell c = o.input(i, j);
      w.krff[w.lrff.size()] = w.iark >= 2 && w.arkfld(c.i, c.j) <= 1.0f ? w.arkfld(c.i, c.j) : w.ark;
      w.lrff.push_back({i, j});
      w.arff.push_back(a);
    }
  w.nrff = static_cast<int>(w.lrff.size());
  if (w.iark >= 1) {
    wave_say(m, "Total forward reflection cells  =" + list_directed(w.nrff));
    wave_blank(m);
  }

  // Backward cells: cells that are not dry facing a dry cell ahead.
  w.lrfb.clear();
  w.arfb.clear();
  for (int j = 1; j <= nj; ++j)
    for (int i = 2; i <= ni - 1; ++i) {
      if (k(i, j) == 0 || k(i + 1, j) != 0) continue;
      const int jm = std::max(j - 1, 1), jp = std::min(j + 1, nj);
      auto dry = [&k](int a, int b) { return k(a, b) == 0; };
      float a = 0.0f;
      if (dry(i + 1, jp) && !dry(i + 1, jm)) a = 30.0f;
      if (dry(i + 1, jm) && !dry(i + 1, jp)) a = -30.0f;
      if (dry(i, jp) && !dry(i, jm)) {
        a = 45.0f;
        if (dry(i + 1, jm)) a = 30.0f;
      }
      if (dry(i, jm) && !dry(i, jp)) {
        a = -45.0f;
        if (dry(i + 1, jp)) a = -30.0f;
      }
      if (j == 1) {
        a = 0.0f;
        if (dry(i, jp)) a = -30.0f;
        if (dry(i - 1, jp)) a = -45.0f;
      }
      if (j == nj) {
        a = 0.0f;
        if (dry(i, jm)) a = 30.0f;
        if (dry(i - 1, jm)) a = 45.0f;
      }
      const WaveCell c = o.input(i, j);
      w.krfb[w.lrfb.size()] = w.iarkr >= 2 && w.arkrfld(c.i, c.j) <= 1.0f ? w.arkrfld(c.i, c.j) : w.arkr;
      w.lrfb.push_back({i, j});
      w.arfb.push_back(a);
    }
  w.nrfb = static_cast<int>(w.lrfb.size());
  if (w.iarkr >= 1) {
    wave_say(m, "Total backward reflection cells =" + list_directed(w.nrfb));
    wave_blank(m);
  }
}

}  // namespace zeb
