// Structure terms of the momentum and pressure-correction equations
// (STRUCT_UV, STRUCT_PP), the velocities next to gates and weirs at the end
// of a step (STRUCT_VELBND) and the closed mixing of rubble mounds
// (STRUCT_VIS).
//
// Method-1 gates and weirs: their cells are dry; each neighbour across a
// structure face loses its coupling to the structure cell, gets the momentum
// of the water leaving the structure towards it, and in the pressure
// correction gives up (upstream) or receives (downstream) q ds, linearised in
// its own level.  Method-2 gates and weirs carry the flow through their
// cells with a Manning-form resistance n = coefficient x distribution.
// Culverts move their discharge from the bay cell to the sea cell and put the
// jet's momentum into the receiving cell along the outflow angle.  Rubble
// mounds resist by the Forchheimer law g (a + b |u|) h A, half of it on
// outside neighbours, and store water only in their voids.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model.h"
#include "main/subsystems.h"
#include "structures/struct_hooks.h"

namespace zeb {

using struct_detail::side_levels;

namespace {

constexpr float kSignFace[5] = {0.0f, 1.0f, 1.0f, -1.0f, -1.0f};
inline bool x_face(int dir) { return dir == 2 || dir == 4; }

// Method-1 momentum terms of one structure cell i with unit discharge q.
void uv_method1(Model& m, int i, float q, int facebay, int facesea) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const float aq = std::fabs(q);
  for (int k = 1; k <= geo.ncface(i); ++k) {
    const int nb = geo.cell2cell(k, i), kk = geo.kkface(k, i), dir = geo.idirface(k, i);
    float w = 0.0f;  // faces along the structure pass no water
    if (dir == facebay) w = std::max(0.0f, -q);
    else if (dir == facesea) w = std::max(0.0f, q);
    const float ds = geo.ds(k, i);
    const float jet = kSignFace[dir] * w * ds * w / flow.h(nb);
    if (x_face(dir)) {
      flow.su(nb) += jet;
      flow.spu(nb) -= aq * ds;
      flow.spv(nb) -= flow.acoef(kk, nb);
    } else {
      flow.sv(nb) += jet;
      flow.spv(nb) -= aq * ds;
      flow.spu(nb) -= flow.acoef(kk, nb);
    }
    flow.acoef(kk, nb) = 0.0f;
  }
}

// Method-2 resistance of a structure cell and its side neighbours.
void uv_method2(Model& m, int i, float coefbay, float coefsea, float dist, int facebay, int facesea) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const auto lv = side_levels(m, i, facebay, facesea);
  const float n = (lv.bay >= lv.sea ? coefbay : coefsea) * dist;
  auto resist = [&](int c) {
    const float r = flow.grav * n * n / std::pow(flow.h(c), 0.33333f) * flow.uv(c) * geo.areap(c) *
                    static_cast<float>(flow.iwet(c));
    flow.spu(c) -= r;
    flow.spv(c) -= r;
  };
  resist(i);
  for (int k = 1; k <= geo.ncface(i); ++k) {
    const int dir = geo.idirface(k, i);
    if (dir == facebay || dir == facesea) resist(geo.cell2cell(k, i));
  }
}

// Whether cell c is one of the cells of mound entry e.
bool in_entry(const MOUND_ARRAYS& rb, int e, int c) {
  for (int j = rb.rb_start(e - 1) + 1; j <= rb.rb_start(e); ++j)
    if (rb.rb_cell(j) == c) return true;
  return false;
}

}  // namespace

void STRUCT_UV(Model& m) {
  auto& s = m.structs;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const auto& com = m.com;
  const auto& tg = s.tg;
  const auto& wr = s.wr;
  const auto& cv = s.cv;
  const auto& rb = s.rb;

  for (int g = 1; g <= s.ntg; ++g)
    for (int j = tg.tgstart(g - 1) + 1; j <= tg.tgstart(g); ++j) {
      if (tg.tgopen(j) != 1) continue;
      if (tg.tgmeth(g) == 1) uv_method1(m, tg.tgcell(j), tg.tgq(j), tg.tgfacebay(g), tg.tgfacesea(g));
      else if (tg.tgmeth(g) == 2)
        uv_method2(m, tg.tgcell(j), tg.tgcoef(g, 1), tg.tgcoef(g, 2), tg.tgdist(j), tg.tgfacebay(g), tg.tgfacesea(g));
    }
  for (int w = 1; w <= s.nwr; ++w)
    for (int j = wr.wrstart(w - 1) + 1; j <= wr.wrstart(w); ++j) {
      if (wr.wrmeth(w) == 1) uv_method1(m, wr.wrcell(j), wr.wrq(j), wr.wrfacebay(w), wr.wrfacesea(w));
      else if (wr.wrmeth(w) == 2)
        uv_method2(m, wr.wrcell(j), wr.wrcoef(w, 1), wr.wrcoef(w, 2), wr.wrdist(j), wr.wrfacebay(w), wr.wrfacesea(w));
    }

  // Culvert jets, along the outflow angle of the receiving end (0 to 2 pi).
  for (int c = 1; c <= s.ncv; ++c) {
    const bool tobay = cv.cv_q(c) < 0.0f;
    const int r = tobay ? cv.cv_cell(c, 1) : cv.cv_cell(c, 2);
    const float th = tobay ? cv.cv_angbay(c) : cv.cv_angsea(c);
    if (!(std::fabs(th - 3.1415927f) <= 3.1415927f)) continue;
    const float M = std::fabs(cv.cv_q(c) * cv.cv_vel(c));
    flow.su(r) += M * std::cos(th);
    flow.sv(r) += M * std::sin(th);
    flow.spu(r) -= std::fabs(cv.cv_q(c));
    flow.spv(r) -= std::fabs(cv.cv_q(c));
  }

  // Rubble mounds: transient and pressure-gradient sources only, Forchheimer
  // resistance, half of it on outside neighbours.  A neighbour that is
  // itself a mound cell of the blocks resists by its own entry; a one-line
  // entry's run of cells skips only its own cells.
  const float dt = com.dt;
  std::vector<unsigned char> mound;  // block mounds: 1 on every mound cell
  if (s.nrm > 0 && s.rb_block == 1) {
    mound.assign(static_cast<std::size_t>(geo.ncellsD) + 1, 0);
    for (int j = 1; j <= rb.rb_start(s.nrm); ++j) mound[static_cast<std::size_t>(rb.rb_cell(j))] = 1;
  }
  for (int e = 1; e <= s.nrm; ++e) {
    const float a = rb.rb_acoef(e), b = rb.rb_bcoef(e);
    for (int j = rb.rb_start(e - 1) + 1; j <= rb.rb_start(e); ++j) {
      const int i = rb.rb_cell(j);
      const float area = geo.areap(i);
      if (com.ntsch == 1) {
        const float T = area * flow.h1(i) / dt;
        flow.sp0(i) = -T;
        flow.su0(i) = flow.u1(i) * T;
        flow.sv0(i) = flow.v1(i) * T;
      } else {
        const float T1 = com.ctsch1 * area * flow.h1(i) / dt, T2 = com.ctsch2 * area * flow.h2(i) / dt;
        flow.sp0(i) = T2 - T1;
        flow.su0(i) = flow.u1(i) * T1 - flow.u2(i) * T2;
        flow.sv0(i) = flow.v1(i) * T1 - flow.v2(i) * T2;
      }
      flow.su(i) = flow.su0(i) - flow.dpx(i) * flow.h(i) * area;
      flow.sv(i) = flow.sv0(i) - flow.dpy(i) * flow.h(i) * area;
      const float D = flow.grav * (a + b * flow.uv(i)) * flow.h(i) * area * static_cast<float>(flow.iwet(i));
      flow.spu(i) -= D;
      flow.spv(i) -= D;
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int nb = geo.cell2cell(k, i);
        if (nb > geo.ncells) continue;
        if (mound.empty() ? in_entry(rb, e, nb) : mound[static_cast<std::size_t>(nb)] != 0) continue;
        const float Dn = 0.5f * flow.grav * (a + b * flow.uv(nb)) * flow.h(nb) * geo.areap(nb) *
                         static_cast<float>(flow.iwet(nb));
        flow.spu(nb) -= Dn;
        flow.spv(nb) -= Dn;
      }
    }
  }
}

void STRUCT_PP(Model& m) {
  auto& s = m.structs;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const auto& com = m.com;
  const float gravinv = 1.0f / flow.grav;

  auto pp_method1 = [&](int i, float q, float qup, float qdn, int facebay, int facesea) {
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int dir = geo.idirface(k, i);
      const int nb = geo.cell2cell(k, i);
      const float ds = geo.ds(k, i);
      if (dir == facebay) {
        flow.su(nb) -= q * ds;
        flow.sp(nb) -= (q >= 0.0f ? std::fabs(qup) : std::fabs(qdn)) * ds * gravinv;
      } else if (dir == facesea) {
        flow.su(nb) += q * ds;
        flow.sp(nb) -= (q > 0.0f ? std::fabs(qdn) : std::fabs(qup)) * ds * gravinv;
      }
    }
  };
  const auto& tg = s.tg;
  for (int g = 1; g <= s.ntg; ++g) {
    if (tg.tgmeth(g) != 1) continue;
    for (int j = tg.tgstart(g - 1) + 1; j <= tg.tgstart(g); ++j)
      if (tg.tgopen(j) == 1)
        pp_method1(tg.tgcell(j), tg.tgq(j), tg.tgdqup(j), tg.tgdqdn(j), tg.tgfacebay(g), tg.tgfacesea(g));
  }
  const auto& wr = s.wr;
  for (int w = 1; w <= s.nwr; ++w) {
    if (wr.wrmeth(w) != 1) continue;
    for (int j = wr.wrstart(w - 1) + 1; j <= wr.wrstart(w); ++j)
      pp_method1(wr.wrcell(j), wr.wrq(j), wr.wrdqup(j), wr.wrdqdn(j), wr.wrfacebay(w), wr.wrfacesea(w));
  }
  const auto& cv = s.cv;
  for (int c = 1; c <= s.ncv; ++c) {
    const int b = cv.cv_cell(c, 1), sc = cv.cv_cell(c, 2);
    flow.su(b) -= cv.cv_q(c);
    flow.su(sc) += cv.cv_q(c);
    flow.sp(b) -= cv.cv_dqbay(c) * gravinv;
    flow.sp(sc) += cv.cv_dqsea(c) * gravinv;
    flow.su(b) -= cv.cv_dqsea(c) * gravinv * flow.pp(sc);
    flow.su(sc) += cv.cv_dqbay(c) * gravinv * flow.pp(b);
  }
  // Rubble mounds store water only in their voids.
  const auto& rb = s.rb;
  for (int e = 1; e <= s.nrm; ++e)
    for (int j = rb.rb_start(e - 1) + 1; j <= rb.rb_start(e); ++j) {
      const int i = rb.rb_cell(j);
      const float c = static_cast<float>(flow.iwet(i)) * geo.areap(i) / (flow.grav * com.dt) * (1.0f - rb.rb_poro(e));
      if (com.ntsch == 1) flow.su(i) += (flow.p(i) - flow.p1(i)) * c;
      else flow.su(i) += (com.ctsch * flow.p(i) - com.ctsch1 * flow.p1(i) + com.ctsch2 * flow.p2(i)) * c;
      flow.sp(i) += c;
    }
}

namespace {

// The normal velocity components of every neighbour across a bay or sea face
// of the open method-1 gate cells and the method-1 weir cells, scaled by f
// once per such face.
void scale_side_velocities(Model& m, Array<float>& u, Array<float>& v, float f) {
  const auto& s = m.structs;
  const auto& geo = m.geo;
  auto scale = [&](int i, int facebay, int facesea) {
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int dir = geo.idirface(k, i);
      if (dir != facebay && dir != facesea) continue;
      const int nb = geo.cell2cell(k, i);
      if (x_face(dir)) u(nb) *= f;
      else v(nb) *= f;
    }
  };
  for (int g = 1; g <= s.ntg; ++g) {
    if (s.tg.tgmeth(g) != 1) continue;
    for (int j = s.tg.tgstart(g - 1) + 1; j <= s.tg.tgstart(g); ++j)
      if (s.tg.tgopen(j) == 1) scale(s.tg.tgcell(j), s.tg.tgfacebay(g), s.tg.tgfacesea(g));
  }
  for (int w = 1; w <= s.nwr; ++w) {
    if (s.wr.wrmeth(w) != 1) continue;
    for (int j = s.wr.wrstart(w - 1) + 1; j <= s.wr.wrstart(w); ++j)
      scale(s.wr.wrcell(j), s.wr.wrfacebay(w), s.wr.wrfacesea(w));
  }
}

}  // namespace

void STRUCT_VELBND(Model& m) {
  scale_side_velocities(m, m.flow.u, m.flow.v, 2.0f);
  m.structs.velbnd_doubled = true;
}

// The doubled velocity of a neighbour carried into the next step's transient
// term acts as a push of A h u / dt along the flow in every step: in a closed
// basin it holds the water piled against the structure long after the
// discharge has stopped (levels 0.5 m apart at rest), and against a drowned
// weir it grows until the step fails.  Halving is exact, so the old level
// holds the velocities the step solved for.
void struct_velbnd_old_level(Model& m) {
  if (!m.structs.velbnd_doubled) return;
  scale_side_velocities(m, m.flow.u1, m.flow.v1, 0.5f);
  m.structs.velbnd_doubled = false;
}

void struct_velbnd_scale(Model& m, float f) { scale_side_velocities(m, m.flow.u, m.flow.v, f); }

void STRUCT_VIS(Model& m) {
  const auto& s = m.structs;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int e = 1; e <= s.nrm; ++e)
    for (int j = s.rb.rb_start(e - 1) + 1; j <= s.rb.rb_start(e); ++j) {
      const int i = s.rb.rb_cell(j);
      for (int k = 1; k <= geo.ncface(i); ++k) {
        flow.visk(k, i) = 0.0f;
        flow.visk(geo.kkface(k, i), geo.cell2cell(k, i)) = 0.0f;
      }
    }
}

}  // namespace zeb
