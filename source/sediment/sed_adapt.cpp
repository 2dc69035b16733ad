// The total-load adaptation coefficient and the bed- and suspended-load
// adaptation lengths it may combine.  Each is one pass over the active cells,
// every iteration writing only its own cell.
#include "sediment/sed_adapt.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_formulas.h"

namespace zeb {

float ADAPTSUSP_ARMANINI_DISILVIO(float sqrtg, float h, float d90, float ws, float ustar) {
  const float rr = 33.0f / std::exp(1.0f + 0.4f * 18.0f * std::log(4.0f * h / d90) / sqrtg);
  const float a = 1.0f / (rr + (1.0f - rr) * std::exp(-1.5f * std::pow(rr, -0.1667f) * ws / ustar));
  return std::max(std::min(a, 30.0f), 0.1f);
}

float ADAPTSUSP_LIN(float ws, float ustar) {
  const float a = 3.25f + 0.55f * std::log(ws / (0.4f * ustar));
  return std::max(std::min(a, 30.0f), 0.1f);
}

float ADAPTSUSP_GALLAPPATTI(float h, float u, float ws, float ustar) {
  const float w = ws / ustar;
  const float r = ustar / u;
  const float p = (1.547f - 20.12f * r) * w * w * w + (326.832f * std::pow(r, 2.2047f) - 0.2f) * w * w +
                  (0.1385f * std::log(r) - 6.4061f) * w + 0.5467f * r + 2.1963f;
  // fmax: still water (0/0 above) gives the floor, not NaN.
  return std::fmax(h / ustar * std::exp(p), 0.2f);
}

namespace {

// A length held at or above lmin; a length that is not a number (still water
// in a formula of ws/u*) is lmin too.
inline float floored(float len, float lmin) { return std::fmax(len, lmin); }

// The bed-load length of cell i by iadaptbed; methods 1 and 3 keep the
// length the array holds.
inline float bed_length(const Model& m, int i, float lmin) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  switch (sed.iadaptbed) {
    case 2: return floored(flow.uv(i) * sed.Tbed, lmin);
    case 4: return floored(sed.dzb(i) > 0.0f ? sed.Lbeddepo : sed.Lbederos, lmin);
    case 5: return floored(sed.fdepthbed * flow.h(i), lmin);
    default: return sed.vLbed(i);
  }
}

// The suspended-load length of cell i by iadaptsus, ws the fall velocity of
// its median grain; method 1 (and an unknown code) keeps the array's length.
inline float sus_length(const Model& m, int i, float ws, float lmin) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const float u = flow.uv(i), d = flow.h(i);
  switch (sed.iadaptsus) {
    case 2: return floored(u * sed.Tsus, lmin);
    case 3: return floored(u * d / (sed.alphasus * ws), lmin);
    case 4: return floored(sed.dzb(i) > 0.0f ? sed.Lsusdepo : sed.Lsuseros, lmin);
    case 5: {
      const float a = ADAPTSUSP_ARMANINI_DISILVIO(flow.sqrtgrav, d, sed.d90(i), ws, m.fric.ustar(i));
      return floored(u * d / (a * ws), lmin);
    }
    case 6: return floored(u * d / (ADAPTSUSP_LIN(ws, m.fric.ustar(i)) * ws), lmin);
    case 7: return floored(u * ADAPTSUSP_GALLAPPATTI(d, u, ws, m.fric.ustar(i)), lmin);
    case 8: return floored(u * std::max(0.05f * d / ws, 0.2f), lmin);
    default: return sed.vLsus(i);
  }
}

// The fall velocity of the median grain of cell i [m/s].
inline float cell_fall_velocity(const Model& m, int i) {
  const auto& sed = m.sed;
  if (sed.singlesize) return sed.wsfall(1);
  return FALLVEL_SOULSBY(m.flow.viscos, sed.d50(i), sed.d50(i) * sed.dstarfac, 0.0f);
}

}  // namespace

void ADAPTLENBED(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
  if (sed.iadaptbed == 1 || sed.iadaptbed == 3 || sed.iadaptbed < 1 || sed.iadaptbed > 5) return;
  const float lmin = 5.0f * m.flow.hdry;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) sed.vLbed(i) = bed_length(m, i, lmin);
}

void ADAPTLENSUS(Model& m, const Array<float>& wscell) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
  if (sed.iadaptsus < 2 || sed.iadaptsus > 8) return;
  const float lmin = 5.0f * m.flow.hdry;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) sed.vLsus(i) = sus_length(m, i, wscell(i), lmin);
}

// One pass: the cell's fall velocity (kept in wscell), its lengths when the
// method combines them, and alphat.  Lengths of methods 1 to 4 are used as
// they stand (a method-3 dataset was checked at set-up).
void ADAPTCOEF(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const int ncells = m.geo.ncells;
  const int method = sed.iadapttot;
  if (method < 1 || method > 6) return;
  const float lmin = 5.0f * flow.hdry;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float ws = cell_fall_velocity(m, i);
    sed.wscell(i) = ws;
    const float wet = static_cast<float>(flow.iwet(i));
    if (method == 2) {
      sed.alphat(i) = flow.h(i) / (sed.Ttot * ws) * wet;
      continue;
    }
    float len;
    switch (method) {
      case 1: len = sed.Ltot; break;
      case 3: len = sed.vLtot(i); break;
      case 4: len = sed.dzb(i) > 0.0f ? sed.Ltotdepo : sed.Ltoteros; break;
      default: {
        const float lb = bed_length(m, i, lmin);
        const float ls = sus_length(m, i, ws, lmin);
        sed.vLbed(i) = lb;
        sed.vLsus(i) = ls;
        len = method == 5 ? std::max(lb, ls) : (1.0f - sed.rs(i)) * lb + sed.rs(i) * ls;
        sed.vLtot(i) = len;
      }
    }
    sed.alphat(i) = flow.uv(i) * flow.h(i) / (len * ws) * wet;
  }
}

}  // namespace zeb
