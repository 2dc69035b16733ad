// Circular culverts of the explicit solver: once per step, after the new
// level has become current, each culvert passes water between its two cells.
//
// Discharge from the levels h1, h2 of the two cells, each at least the invert z:
//   Q = A sqrt(|h1 - h2| / (0.9/9.8 + 6.25 n^2 L / R^1.33)),  towards the lower level,
// a loss of 1.8 velocity heads at the ends plus Manning friction over the
// length L.  Above the crown (mean level hm > z + D) the pipe runs full,
// A = pi D^2/4 and R = D/4; below it, with y = (hm - z)/D,
//   A = A_full (1.72 y^2 - 1.15 y^3 + 0.43 y),  P = pi D (2.15 y^3 - 3.3 y^2 + 2.15 y),
// both polynomials 1 at y = 1, so Q is continuous across the crown.  Nothing
// flows when both levels are at or below the invert, nor out of a dry cell.
//
// The volume Q dt leaves the upstream cell and enters the other, culvert by
// culvert in order, at most the water above zb + 0.1 hdry of the upstream
// cell (a mound cell holds its water in its pores: its level moves by the
// volume over por dx dy).  Salt, and the A-D sediment, move with the water
// at the upstream concentration; the masses are balanced in double precision
// on the transport records' volumes, which change by the volume moved.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/model.h"
#include "explicit/exp_lib.h"

namespace zeb {

float exp_culvert_discharge(float eta1, float eta2, float z, float d, float n, float len) {
  const float pi = 3.1415927f;
  const float h1 = std::max(eta1, z);
  const float h2 = std::max(eta2, z);
  const float dh = h1 - h2;
  const float hm = (h1 + h2) / 2.0f;
  if (z >= hm) return 0.0f;
  const float af = d * d * pi * 0.25f;
  float a, r;
  if (hm > z + d) {
    a = af;
    r = af / (pi * d);
  } else {
    const float y = (hm - z) / d;
    a = af * (1.72f * y * y - 1.15f * y * y * y + 0.43f * y);
    const float p = pi * d * (2.15f * y * y * y - 3.3f * y * y + 2.15f * y);
    r = a / p;
  }
  const float q = std::fabs(a * std::sqrt(std::fabs(dh) / (0.9f / 9.8f + 6.25f * n * n * len / std::pow(r, 1.33f))));
  return dh >= 0.0f ? q : -q;
}

namespace {

// The concentration of the listed cells after the culverts moved `vol` of
// water: per culvert i, flux(i) = q(i) times the upstream concentration.
// conc(c) and volume(c) give the cell's concentration and record volume.
template <class Conc, class Vol>
void move_mass(Model& m, Conc conc, Vol volume) {
  auto& str = m.exp.str;
  const float dt = m.exp.g.dtexp;
  for (int p = 1; p <= str.nculcell_exp; ++p) {
    const int c = str.culcell_list(p);
    str.cul_mass[static_cast<std::size_t>(p - 1)] = static_cast<double>(conc(c)) * volume(c);
    str.cul_vol[static_cast<std::size_t>(p - 1)] = volume(c);
  }
  for (int i = 1; i <= str.ncul_exp; ++i) {
    const float q = str.cul_q(i);
    const float up = q >= 0.0f ? conc(str.cul_cell1(i)) : conc(str.cul_cell2(i));
    const double flux = static_cast<double>(q) * up;
    str.cul_salflux(i) = static_cast<float>(flux);
    const double mass = static_cast<double>(dt) * flux;
    const double vol = static_cast<double>(dt) * q;
    const auto p1 = static_cast<std::size_t>(str.cul_pos1(i) - 1);
    const auto p2 = static_cast<std::size_t>(str.cul_pos2(i) - 1);
    str.cul_mass[p1] -= mass;
    str.cul_mass[p2] += mass;
    str.cul_vol[p1] -= vol;
    str.cul_vol[p2] += vol;
  }
  for (int p = 1; p <= str.nculcell_exp; ++p) {
    const int c = str.culcell_list(p);
    const double v = str.cul_vol[static_cast<std::size_t>(p - 1)];
    if (v > 0.0) conc(c) = static_cast<float>(str.cul_mass[static_cast<std::size_t>(p - 1)] / v);
    volume(c) = static_cast<std::remove_reference_t<decltype(volume(c))>>(std::max(v, 0.0));
  }
}

}  // namespace

void UPDATE_CULVERTS(Model& m) {
  auto& str = m.exp.str;
  if (!str.struct_exp || !str.cul_on || str.ncul_exp <= 0) return;
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const float dt = g.dtexp;
  const bool porous = str.por_cell_exp.allocated();
  auto por = [&](int c) { return porous ? str.por_cell_exp(c) : 1.0f; };

  // 1-2. Discharges from the current levels; none out of a dry cell.
  for (int i = 1; i <= str.ncul_exp; ++i) {
    const int c1 = str.cul_cell1(i), c2 = str.cul_cell2(i);
    float q = exp_culvert_discharge(flow.eta(c1), flow.eta(c2), str.cul_invert(i), str.cul_dia(i), str.cul_fric(i),
                                    str.cul_len(i));
    if ((q > 0.0f && flow.iwet(c1) == 0) || (q < 0.0f && flow.iwet(c2) == 0)) q = 0.0f;
    str.cul_q(i) = q;
  }

  // 3. Levels, culvert by culvert: at most the water above the floor of the
  // upstream cell leaves it in one step.
  const double floor_depth = 0.1 * static_cast<double>(g.hdry_exp);
  for (int i = 1; i <= str.ncul_exp; ++i) {
    const float q = str.cul_q(i);
    if (q == 0.0f) continue;
    const int c1 = str.cul_cell1(i), c2 = str.cul_cell2(i);
    const int up = q > 0.0f ? c1 : c2;
    const double area_up = static_cast<double>(geo.dx(up)) * geo.dy(up) * por(up);
    const double floor_up = static_cast<float>(static_cast<double>(geo.zb(up)) + floor_depth);
    const double avail = (static_cast<double>(g.etan_exp(up)) - floor_up) * area_up;
    if (avail <= 0.0) {
      str.cul_q(i) = 0.0f;
      continue;
    }
    const bool drains = std::fabs(static_cast<double>(q)) * dt >= avail;
    const float qc = drains ? static_cast<float>(std::copysign(avail / dt, static_cast<double>(q))) : q;
    str.cul_q(i) = qc;
    g.etan_exp(c1) -= qc * dt / (geo.dx(c1) * geo.dy(c1) * por(c1));
    g.etan_exp(c2) += qc * dt / (geo.dx(c2) * geo.dy(c2) * por(c2));
    if (drains) g.etan_exp(up) = static_cast<float>(floor_up);
  }

  // 4-5. Salt and A-D sediment with the water.
  if (m.sal.saltrans && m.exp.tr.salrec.allocated()) {
    auto& sal = m.sal.sal;
    auto& rec = m.exp.tr.salrec;
    move_mass(
        m, [&](int c) -> float& { return sal(c); },
        [&](int c) -> double& { return rec(c).sal_vol; });
    for (int p = 1; p <= str.nculcell_exp; ++p) {
      const int c = str.culcell_list(p);
      if (m.sal.sal1.allocated()) m.sal.sal1(c) = sal(c);
    }
  }
  if (g.ad_on && m.exp.tr.sedrec.allocated()) {
    auto& rec = m.exp.tr.sedrec;
    move_mass(
        m, [&](int c) -> float& { return rec(c).sed_conc; }, [&](int c) -> float& { return rec(c).sed_vol; });
  }

  // 6.
  for (int p = 1; p <= str.nculcell_exp; ++p) {
    const int c = str.culcell_list(p);
    flow.eta(c) = g.etan_exp(c);
  }
}

}  // namespace zeb
