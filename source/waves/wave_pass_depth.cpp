// Working depth of a pass and its structure cells.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "waves/wave_pass_grid.h"

namespace zeb {

void wave_working_depth(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  const int ni = o.ni, nj = o.nj;
  auto& d = w.dloc;

  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (d(i, j) <= -0.01f) d(i, j) = -2.0002f;
  // A sea without incident waves but with wind takes the wind's direction;
  // the stand-alone copy also closes the offshore column, which then ends
  // at the 0.01 m floor below, so that only the wind makes waves.
  if (w.hs0 < 0.005f && w.wspd >= 0.1f) {
    w.thpk = w.thpk2 = w.wdir * w.deg2rad;
    if (copy == WaveCopy::standalone)
      for (int j = 1; j <= nj; ++j) d(1, j) = -100.0f;
  }
  // The column through which the spectrum enters stays wet.
  for (int j = 1; j <= nj; ++j) d(1, j) = std::max(d(1, j), 0.01f);

  // A single gap of the last column between two cells that are not land.
  if (nj >= 3)
    for (int j = 2; j <= nj - 1; ++j)
      if (d(ni, j) < 0.01f && d(ni, j + 1) >= 0.0f && d(ni, j - 1) >= 0.0f)
        d(ni, j) = std::max(0.01f, (d(ni, j + 1) + d(ni, j - 1)) / 2.0f);
  if (nj >= 2) {
    if (d(ni, nj) > 0.0f && d(ni, nj - 1) <= 0.0f) d(ni, nj) = 0.0f;
    if (d(ni, 1) > 0.0f && d(ni, 2) <= 0.0f) d(ni, 1) = 0.0f;
  }
  // Wet cells of the lateral edges beside a dry cell.
  if (ni >= 2 && nj >= 2)
    for (int i = 2; i <= ni; ++i) {
      if (d(i, 1) >= 0.01f && d(i, 2) < 0.01f) d(i, 1) = 0.0f;
      if (d(i, nj) >= 0.01f && d(i, nj - 1) < 0.01f) d(i, nj) = 0.0f;
    }
  if (nj >= 3 && ni >= 2) {
    for (int j = 2; j <= nj - 1; ++j)
      for (int i = 2; i <= ni; ++i)
        if (d(i, j) >= 0.0f && d(i, j) < 0.01f) d(i, j) = 0.0f;
    // A wet cell between two dry rows (a cell dried in row j is dry for row j + 1).
    for (int j = 2; j <= nj - 1; ++j)
      for (int i = 2; i <= ni; ++i)
        if (d(i, j) >= 0.01f && d(i, j + 1) <= 0.0f && d(i, j - 1) <= 0.0f) d(i, j) = 0.0f;
  }
}

void wave_structure_cells(Model& m) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  const int ni = o.ni, nj = o.nj;
  w.nicor = ni + 1;
  w.njcor = nj + 1;
  int first = 10000;
  for (const auto& c : w.nrunup) first = std::min(first, o.local(c.i, c.j).i);
  for (auto& c : w.nstr367) {
    first = std::min(first, o.local(c.i, c.j).i);
    // The depth without the breakwater carries the water level of this pass
    // once, as every depth of the pass does.
    if (c.type >= 6) c.oldw = c.old + w.wlev;
  }

  // Bottom mounds: the depth over the crest with the water level of the pass.
  const std::size_t nm = w.nstr45.size();
  if (w.dmound.size() < nm) w.dmound.resize(nm, 0.0f);
  if (w.imdrop.size() < nm) w.imdrop.resize(nm, 0);
  for (std::size_t k = 0; k < nm; ++k) {
    const auto& c = w.nstr45[k];
    w.dmound[k] = w.wlev + w.etas(c.i, c.j) - c.crest;
  }
  for (std::size_t k = 0; k < nm; ++k) {
    const auto& c = w.nstr45[k];
    WaveCell s{c.i, c.j};  // the shoreward neighbour, input orientation
    switch (o.imod) {
      case 0: s.i = std::min(c.i + 1, ni); break;
      case 1: s.j = std::min(c.j + 1, ni); break;
      case 2: s.i = std::max(c.i - 1, 1); break;
      default: s.j = std::max(c.j - 1, 1); break;
    }
    const WaveCell l = o.local(c.i, c.j);
    if ((w.etas(c.i, c.j) - w.etas(s.i, s.j)) / w.dxl[l.i - 1] > 0.0f) w.imdrop[k] = 1;
    w.dloc(l.i, l.j) = w.dmound[k];
    bool runup = false;
    for (const auto& r : w.nrunup)
      if (r.i == c.i && r.j == c.j) runup = true;
    if (!runup) w.dloc(l.i, l.j) = std::max(w.dloc(l.i, l.j), 0.01f);
    first = std::min(first, l.i);
  }
  w.icolstr = first - 1;

  // Per column pair (and triple) from the offshore side: do the summed
  // depths vary along the rows?  The scan ends at the first that does, or
  // at the column before the first structure.
  std::fill(w.ivary2.begin(), w.ivary2.end(), 0);
  std::fill(w.ivary3.begin(), w.ivary3.end(), 0);
  const auto& d = w.dloc;
  const float rows = static_cast<float>(nj);
  for (int c = 1; c <= ni - 1; ++c) {
    const bool three = c + 2 <= ni;
    float m2 = 0.0f, m3 = 0.0f;
    for (int j = 1; j <= nj; ++j) {
      const float s2 = d(c, j) + d(c + 1, j);
      m2 += s2;
      if (three) m3 += s2 + d(c + 2, j);
    }
    m2 /= rows;
    m3 /= rows;
    if (c + 1 >= w.icolstr) {
      w.ivary2[c - 1] = w.ivary3[c - 1] = 1;
      break;
    }
    bool varies = false;
    for (int j = 1; j <= nj && !varies; ++j) varies = std::fabs(d(c, j) + d(c + 1, j) - m2) > 1e-5f;
    if (varies) {
      w.ivary2[c - 1] = 1;
      break;
    }
    if (three)
      for (int j = 1; j <= nj; ++j)
        if (std::fabs(d(c, j) + d(c + 1, j) + d(c + 2, j) - m3) > 1e-5f) {
          w.ivary3[c - 1] = 1;
          break;
        }
  }
  for (int c = 1; c <= ni - 1; ++c) {
    if (w.ivary2[c - 1] == 1) w.ivary2[c] = 1;
    if (w.ivary3[c - 1] == 1) w.ivary3[c] = 1;
  }
}

}  // namespace zeb
