// Discharges through the structures (STRUCT_FLUX) and their totals and
// report once per step (FLUXTHRUSTRUCTURE).
//
//   tide gate   q = C a sqrt(2 g (eta_up - eta_dn))    a: wetted opening
//               below a head of kGateLinearHead the square root gives way
//               to a cubic that meets it with the same value and slope and
//               has a finite slope at equal levels (see struct_hooks.h)
//   weir        q = C sqrt(g) H^1.5 (1 - exp(-8.5 dH / H))
//   culvert     Q = A sqrt(2 g dH / K), K = Kin + Kout + f L / (4 Rh), with
//               an inlet-controlled and a part-full (critical or Manning)
//               regime.
//
// q of a gate or weir cell is per unit face length, positive from the bay
// side to the sea side; the derivatives are those with respect to the
// upstream and downstream levels, negated with q when the sea side is
// upstream.  A culvert's discharge moves half-way from its previous value to
// the new one at every evaluation, which damps the switching of regimes
// between outer iterations.  The constants 0.6666, 1.3333 and 8.5 are used
// as they stand.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "structures/struct_hooks.h"
#include "utilities/diag_lib.h"

namespace zeb {

using struct_detail::side_levels;

StructQ gate_unit_discharge(float etaup, float etadn, float zb, float openh, float zbot, float dist, float coef,
                            float wet, float grav) {
  const float d = std::max(0.0f, etaup - zb);
  const float r1 = std::min(1.0f, d / openh);
  const float r2 = std::min(1.0f, d / std::max(1e-15f, etaup - zbot));
  const float qp = openh * dist * std::sqrt(2.0f * grav) * wet * coef * r1 * r2;
  const float dh = std::max(0.0f, etaup - etadn);
  StructQ r;
  if (dh >= kGateLinearHead) {
    const float sq = std::sqrt(dh);
    r.q = qp * sq;
    r.dqup = 0.5f * qp / sq;
  } else {
    // q = q' sqrt(dh_t) (5 x - x^3) / 4, x = dh / dh_t: the value and the
    // slope of the sluice law at dh_t, the slope 5/4 q' / sqrt(dh_t) at zero.
    const float x = dh / kGateLinearHead;
    const float qt = qp * std::sqrt(kGateLinearHead);
    r.q = qt * (1.25f - 0.25f * x * x) * x;
    r.dqup = qt / kGateLinearHead * (1.25f - 0.75f * x * x);
  }
  r.dqdn = -r.dqup;
  return r;
}

StructQ weir_unit_discharge(float etaup, float etadn, float zb, float coef, float dist, float wet, float sqrtgrav) {
  const float H = std::max(0.0f, etaup - zb);
  const float dH = etaup - etadn;
  const float He = H + 1e-15f;
  const float E = std::exp(-8.5f * dH / He);
  const float K = coef * dist * sqrtgrav * std::sqrt(H) * wet;
  StructQ r;
  r.q = K * H * (1.0f - E);
  r.dqup = 8.5f * E * (He - dH) / (He * He) * K * H + 1.5f * (1.0f - E) * K;
  r.dqdn = -8.5f * E / He * K * H;
  return r;
}

namespace {

constexpr float kPi = 3.1415927f;

// Part-full section of a culvert at flow depth y: area, top width, wetted
// perimeter and d(top width)/dy.
struct Section {
  float A, T, P, dTdy;
};
Section part_full(int type, float R, float W, float y) {
  if (type == 1) {
    float a, theta, b, A, dT;
    if (y <= R) {
      a = R - y;
      theta = std::acos(a / R);
      b = std::sqrt(R * R - a * a);
      A = R * R * theta - a * b;
      dT = 2.0f * a / (b + 1e-15f);
    } else {
      a = y - R;
      theta = kPi - std::acos(a / R);
      b = std::sqrt(R * R - a * a);
      A = R * R * theta + a * b;
      dT = -2.0f * a / (b + 1e-15f);
    }
    return {A, 2.0f * b + 1e-15f, 2.0f * theta * R, dT};
  }
  return {y * W, W, 2.0f * y + W, 0.0f};
}

}  // namespace

CulvertQ culvert_discharge(const Model& m, int c, float etab, float etas) {
  const auto& cv = m.structs.cv;
  const float grav = m.flow.grav;
  CulvertQ r;
  const bool bay2sea = etab > etas + 1e-15f;
  const bool sea2bay = etas > etab + 1e-15f;
  if (!bay2sea && !sea2bay) return r;  // equal levels: zero, then averaged
  if (sea2bay && cv.cv_flap(c) == 1) {
    r.average = false;
    return r;
  }
  const float etaup = bay2sea ? etab : etas, etadn = bay2sea ? etas : etab;
  if (etaup <= std::max(cv.cv_invbay(c), cv.cv_invsea(c)) + m.flow.hmin) {
    r.average = false;
    return r;
  }
  const float zup = bay2sea ? cv.cv_invbay(c) : cv.cv_invsea(c);
  const float zdn = bay2sea ? cv.cv_invsea(c) : cv.cv_invbay(c);
  const float kin = bay2sea ? cv.cv_entbay(c) : cv.cv_entsea(c);
  const float kout = bay2sea ? cv.cv_exitsea(c) : cv.cv_exitbay(c);
  const float D = cv.cv_height(c), L = cv.cv_length(c), f = cv.cv_darcy(c), n = cv.cv_mann(c);
  const float R = cv.cv_rad(c), W = cv.cv_width(c);
  float Afull, Rhfull;
  if (cv.cv_type(c) == 1) {
    Afull = kPi * R * R;
    Rhfull = 0.5f * R;
  } else {
    Afull = W * D;
    Rhfull = 0.5f * Afull / (W + D);
  }
  float Q, dup, ddn, A;
  if (etadn > zdn + D) {  // outlet submerged: full barrel
    const float K = kin + kout + f * L * 0.25f / Rhfull;
    const float Cq = Afull * std::sqrt(2.0f * grav / K);
    const float s = std::sqrt(etaup - etadn);
    Q = Cq * s;
    dup = 0.5f * Cq / (s + 1e-15f);
    ddn = -dup;
    A = Afull;
  } else if (etaup > zup + 1.5f * D) {  // outlet free, inlet submerged
    const float K = kin + 1.0f + f * L * 0.25f / Rhfull;
    const float Cq = Afull * std::sqrt(2.0f * grav / K);
    const float s = std::sqrt(etaup - (zdn + D));
    Q = Cq * s;
    dup = 0.5f * Cq / (s + 1e-15f);
    ddn = 0.0f;
    A = Afull;
  } else {  // part full
    const float y = std::max(0.6666f * (etaup - zup), etadn - zdn);
    const Section sec = part_full(cv.cv_type(c), R, W, y);
    A = sec.A;
    const float Qc = sec.A * std::sqrt(grav * sec.A / sec.T);
    const float Rh = sec.A / (sec.P + 1e-15f);
    const float K = kin + kout + 2.0f * grav * n * n * L / std::pow(Rh, 1.3333f);
    const float Cq = sec.A * std::sqrt(2.0f * grav / K);
    const float s = std::sqrt(etaup - etadn);
    const float Qf = Cq * s;
    if (etadn <= zdn || Qc < Qf) {
      Q = Qc;
      dup = 0.5f * std::sqrt(grav * sec.A / (sec.T * sec.T * sec.T)) * (3.0f * sec.T * sec.T - sec.A * sec.dTdy);
      ddn = 0.0f;
    } else {
      Q = Qf;
      dup = 0.5f * Cq / (s + 1e-15f);
      ddn = -dup;
    }
  }
  if (bay2sea) {
    r.q = Q;
    r.dqbay = dup;
    r.dqsea = ddn;
  } else {
    r.q = -Q;
    r.dqsea = -dup;
    r.dqbay = -ddn;
  }
  r.vel = r.q / (A + 1e-15f);
  return r;
}

void struct_opening_discharges(Model& m) {
  auto& s = m.structs;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& tg = s.tg;
  auto& wr = s.wr;
  for (int g = 1; g <= s.ntg; ++g) {
    if (tg.tgmeth(g) != 1) continue;
    for (int j = tg.tgstart(g - 1) + 1; j <= tg.tgstart(g); ++j) {
      if (tg.tgopen(j) != 1) {
        tg.tgq(j) = tg.tgdqup(j) = tg.tgdqdn(j) = 0.0f;
        continue;
      }
      const int i = tg.tgcell(j);
      const auto lv = side_levels(m, i, tg.tgfacebay(g), tg.tgfacesea(g));
      const bool bayup = lv.bay >= lv.sea;
      const StructQ q = gate_unit_discharge(bayup ? lv.bay : lv.sea, bayup ? lv.sea : lv.bay, geo.zb(i), tg.tgopenh(g),
                                            tg.tgzbot(g), tg.tgdist(j), tg.tgcoef(g, bayup ? 1 : 2), lv.wet, flow.grav);
      const float sg = bayup ? 1.0f : -1.0f;
      tg.tgq(j) = sg * q.q;
      tg.tgdqup(j) = sg * q.dqup;
      tg.tgdqdn(j) = sg * q.dqdn;
    }
  }
  for (int w = 1; w <= s.nwr; ++w) {
    if (wr.wrmeth(w) != 1) continue;
    for (int j = wr.wrstart(w - 1) + 1; j <= wr.wrstart(w); ++j) {
      const int i = wr.wrcell(j);
      const auto lv = side_levels(m, i, wr.wrfacebay(w), wr.wrfacesea(w));
      const bool bayup = lv.bay >= lv.sea;
      const StructQ q = weir_unit_discharge(bayup ? lv.bay : lv.sea, bayup ? lv.sea : lv.bay, geo.zb(i),
                                            wr.wrcoef(w, bayup ? 1 : 2), wr.wrdist(j), lv.wet, flow.sqrtgrav);
      const float sg = bayup ? 1.0f : -1.0f;
      wr.wrq(j) = sg * q.q;
      wr.wrdqup(j) = sg * q.dqup;
      wr.wrdqdn(j) = sg * q.dqdn;
    }
  }
}

void STRUCT_FLUX(Model& m) {
  auto& s = m.structs;
  const auto& flow = m.flow;
  auto& cv = s.cv;
  struct_opening_discharges(m);
  for (int c = 1; c <= s.ncv; ++c) {
    const int b = cv.cv_cell(c, 1), sc = cv.cv_cell(c, 2);
    const float qprev = cv.cv_q(c);
    const CulvertQ r = culvert_discharge(m, c, flow.p(b) / flow.grav, flow.p(sc) / flow.grav);
    cv.cv_q(c) = r.q;
    cv.cv_dqbay(c) = r.dqbay;
    cv.cv_dqsea(c) = r.dqsea;
    cv.cv_vel(c) = r.vel;
    if (!r.average) continue;
    const float wet = static_cast<float>(flow.iwet(b) * flow.iwet(sc));
    cv.cv_q(c) = 0.5f * (qprev + cv.cv_q(c)) * wet;
    cv.cv_dqbay(c) *= wet;
    cv.cv_dqsea(c) *= wet;
  }
}

void FLUXTHRUSTRUCTURE(Model& m) {
  auto& s = m.structs;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  // The discharge entering the cells of one structure from its bay side.
  auto total = [&](int start, int end, int meth, int facebay, const Array<int>& cells, const Array<float>& q,
                   const Array<int>* open, float& out) {
    if (meth != 1 && meth != 2) return;
    float sum = 0.0f;
    for (int j = start; j <= end; ++j) {
      if (open && (*open)(j) != 1) continue;
      const int i = cells(j);
      for (int k = 1; k <= geo.ncface(i); ++k) {
        if (geo.idirface(k, i) != facebay) continue;
        sum += meth == 1 ? q(j) * geo.ds(k, i) : -flow.flux(k, i);
      }
    }
    out = sum;
  };
  for (int g = 1; g <= s.ntg; ++g)
    total(s.tg.tgstart(g - 1) + 1, s.tg.tgstart(g), s.tg.tgmeth(g), s.tg.tgfacebay(g), s.tg.tgcell, s.tg.tgq,
          &s.tg.tgopen, s.tg.tgflux(g));
  for (int w = 1; w <= s.nwr; ++w)
    total(s.wr.wrstart(w - 1) + 1, s.wr.wrstart(w), s.wr.wrmeth(w), s.wr.wrfacebay(w), s.wr.wrcell, s.wr.wrq,
          nullptr, s.wr.wrflux(w));
  for (int c = 1; c <= s.ncv; ++c)
    DIAG_PRINT_MESSAGE(m, "   Culvert " + fmt_i(c, 4) + " Flow" + fmt_f(s.cv.cv_q(c), 12, 5) + " m^3/s");
}

}  // namespace zeb
