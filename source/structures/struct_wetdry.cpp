// Wet/dry state of the structure cells (STRUCT_WETDRY) and their part in the
// removal of isolated wet areas (STRUCT_POND).
//
// Every call decides the gate states afresh from the clock, the schedules
// and the water levels; tide-gate and weir cells are then dry, except that
// an open method-2 structure cell becomes wet when a wet neighbour's water
// stands above its bed by more than the minimum depth.
#include <cmath>

#include "core/model.h"
#include "structures/struct_hooks.h"

namespace zeb {

namespace struct_detail {

SideLevels side_levels(const Model& m, int i, int facebay, int facesea) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  SideLevels s;
  float sbay = 0.0f, ssea = 0.0f;
  int nbay = 0, nsea = 0;
  for (int k = 1; k <= geo.ncface(i); ++k) {
    const int d = geo.idirface(k, i);
    if (d != facebay && d != facesea) continue;
    const int nb = geo.cell2cell(k, i);
    const float eta = flow.p(nb) / flow.grav;
    if (flow.iwet(nb) == 0) s.wet = 0.0f;
    if (d == facebay) {
      sbay += eta;
      ++nbay;
    } else {
      ssea += eta;
      ++nsea;
    }
  }
  s.bay = nbay > 0 ? sbay / static_cast<float>(nbay) : 0.0f;
  s.sea = nsea > 0 ? ssea / static_cast<float>(nsea) : 0.0f;
  return s;
}

}  // namespace struct_detail

namespace {

// Mean bay-side and sea-side levels over all cells of gate k; false when a
// side has no face.
bool gate_side_means(const Model& m, int k, float& bay, float& sea) {
  const auto& s = m.structs;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  float sbay = 0.0f, ssea = 0.0f;
  int nbay = 0, nsea = 0;
  for (int j = s.tg.tgstart(k - 1) + 1; j <= s.tg.tgstart(k); ++j) {
    const int c = s.tg.tgcell(j);
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int n = geo.cell2cell(f, c);
      if (geo.idirface(f, c) == s.tg.tgfacebay(k)) {
        sbay += flow.p(n) / flow.grav;
        ++nbay;
      } else if (geo.idirface(f, c) == s.tg.tgfacesea(k)) {
        ssea += flow.p(n) / flow.grav;
        ++nsea;
      }
    }
  }
  if (nbay == 0 || nsea == 0) return false;
  bay = sbay / static_cast<float>(nbay);
  sea = ssea / static_cast<float>(nsea);
  return true;
}

// A structure cell of an open method-2 structure is wetted by a wet
// neighbour whose level stands above the cell's bed by more than hmin.
void wet_test(Model& m, int c) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int f = 1; f <= geo.ncface(c); ++f) {
    const int n = geo.cell2cell(f, c);
    if (flow.iwet(n) == 1 && flow.p(n) / flow.grav > geo.zb(c) + flow.hmin) flow.iwet(c) = 1;
  }
}

}  // namespace

bool gate_opens(const Model& m, int k) {
  const auto& s = m.structs;
  const int b = s.tg.tgschidx(k - 1);
  switch (s.tg.tgoptype(k)) {
    case 1: {  // regular: periods repeat from the start time, before it too
      const float start = s.tg.tgsched(b + 1), period = s.tg.tgsched(b + 2), dur = s.tg.tgsched(b + 3);
      if (!(period > 0.0f)) return false;
      const float x = (m.com.timehrs - start) / period;
      const float r = (x - std::floor(x)) * period;
      return dur >= r;
    }
    case 2: {  // designated periods (start, duration)
      const int n = (s.tg.tgschidx(k) - b) / 2;
      const float t = m.com.ctime / 3600.0f;
      for (int i = 1; i <= n; ++i) {
        const float st = s.tg.tgsched(b + 2 * i - 1), d = s.tg.tgsched(b + 2 * i);
        if (st <= t && t <= st + d) return true;
      }
      return false;
    }
    case 3: {  // by the water levels: the bay strictly above the sea
      float bay = 0.0f, sea = 0.0f;
      return gate_side_means(m, k, bay, sea) && bay > sea;
    }
    case 4:
      return true;
    default:
      return false;
  }
}

void STRUCT_WETDRY(Model& m) {
  auto& s = m.structs;
  auto& flow = m.flow;
  if (s.ntg > 0) {
    s.tg.tgopen.fill(0);
    for (int k = 1; k <= s.ntg; ++k)
      if (gate_opens(m, k))
        for (int j = s.tg.tgstart(k - 1) + 1; j <= s.tg.tgstart(k); ++j) s.tg.tgopen(j) = 1;
  }
  for (int k = 1; k <= s.ntg; ++k)
    for (int j = s.tg.tgstart(k - 1) + 1; j <= s.tg.tgstart(k); ++j) {
      const int c = s.tg.tgcell(j);
      flow.iwet(c) = 0;
      if (s.tg.tgopen(j) != 0 && s.tg.tgmeth(k) == 2) wet_test(m, c);
    }
  for (int k = 1; k <= s.nwr; ++k)
    for (int j = s.wr.wrstart(k - 1) + 1; j <= s.wr.wrstart(k); ++j) {
      const int c = s.wr.wrcell(j);
      flow.iwet(c) = 0;
      if (s.wr.wrmeth(k) == 2) wet_test(m, c);
    }
}

void STRUCT_POND(Model& m, const Array<int>& before, Array<int>& after) {
  const auto& s = m.structs;
  const auto& geo = m.geo;
  auto seed = [&](int c) {
    after(c) = before(c);
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int n = geo.cell2cell(f, c);
      if (before(n) == 1) after(n) = 1;
    }
  };
  for (int k = 1; k <= s.ntg; ++k)
    for (int j = s.tg.tgstart(k - 1) + 1; j <= s.tg.tgstart(k); ++j) seed(s.tg.tgcell(j));
  for (int k = 1; k <= s.nwr; ++k)
    for (int j = s.wr.wrstart(k - 1) + 1; j <= s.wr.wrstart(k); ++j) seed(s.wr.wrcell(j));
  for (int i = 1; i <= s.ncv; ++i) {
    after(s.cv.cv_cell(i, 1)) = before(s.cv.cv_cell(i, 1));
    after(s.cv.cv_cell(i, 2)) = before(s.cv.cv_cell(i, 2));
  }
}

}  // namespace zeb
