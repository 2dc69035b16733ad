// Dredging in whole runs with sediment transport, in process: a closed basin
// under a steady wind (the currents erode and deposit) is set up from its
// card file and stepped in the order of the implicit driver
//   TIMING, FLOW_IMP, SED_IMP, DREDGE_EVAL, SED_CONCDEPTHCHANGE, FLOW_UPDATE,
// and every dredge update is checked against the bed before it:
//   - the bed removed from each source area, sum (d_after - d_before) a, is
//     the operation's dredged volume, min(rate * elapsed, available), with
//     available the material above the target depths (from the front on for
//     SPECIFIED CELL), and 0 outside its time periods;
//   - the bed added in its placement areas is the volume placed, and
//     placed + excess = dredged in the update and in the running totals;
//   - no source cell ends deeper than its target (unless it was already),
//     no placement cell shallower than its limit (unless it was already),
//     and no other cell moves;
//   - every cell's depth follows the bed, h = max(hdry, p/g - zb), and where
//     the old and new depths exceed 2 hdry the suspended load h C of every
//     class is kept (elsewhere C is kept), so the suspended mass is too;
//   - a hard bottom that a cut passed lies at the new bed, as a depth and as
//     an elevation;
//   - with several classes, each class's placed volume plus its share of the
//     excess is the volume of that class the cuts took from the layers
//     (computed here from the layers before the update and the cut depths).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "core/run_stopped.h"

namespace zeb::dredgesed {

using bndcase::cart_text;

// A text dataset of the full grid (n cells): value v at the listed cells, 0 elsewhere.
inline std::string marks(int n, const std::vector<std::pair<int, float>>& at) {
  std::vector<float> f(static_cast<std::size_t>(n), 0.0f);
  for (auto [id, v] : at) f[static_cast<std::size_t>(id - 1)] = v;
  std::string s = std::to_string(n) + " 1\n";
  for (float x : f) s += std::to_string(x) + "\n";
  return s;
}

// What a test knows of an operation, in full-grid ids.
struct OpSpec {
  std::vector<int> src;                       // source cells
  std::vector<std::vector<int>> areas;        // placement cells of each area
  std::vector<std::pair<float, float>> periods;  // trigger periods [h]; none: always on
};

// The state around one call of DREDGE_EVAL.
struct Snapshot {
  std::vector<double> zb, h, hardzb, hbdepth;
  std::vector<std::vector<double>> C;               // (cell)(class)
  std::vector<std::vector<double>> db;               // (cell)(layer)
  std::vector<std::vector<std::vector<double>>> pbk;  // (cell)(class)(layer)
  std::vector<double> tot_d, tot_p, tot_e;
  std::vector<int> src_ipos;
};

inline Snapshot snap(const Model& m) {
  Snapshot s;
  const auto& geo = m.geo;
  const auto& sed = m.sed;
  const int n = geo.ncells;
  s.zb.resize(n + 1);
  s.h.resize(n + 1);
  s.C.assign(n + 1, std::vector<double>(sed.nsed + 1, 0.0));
  const bool layers = !sed.singlesize && sed.db.allocated();
  const int nlay = layers ? sed.db.size(2) : 0;
  if (layers) {
    s.db.assign(n + 1, std::vector<double>(nlay + 1, 0.0));
    s.pbk.assign(n + 1, std::vector<std::vector<double>>(sed.nsed + 1, std::vector<double>(nlay + 1, 0.0)));
  }
  for (int i = 1; i <= n; ++i) {
    s.zb[i] = geo.zb(i);
    s.h[i] = m.flow.h(i);
    for (int k = 1; k <= sed.nsed; ++k) s.C[i][k] = sed.Ctk(i, k);
    for (int l = 1; l <= nlay; ++l) {
      s.db[i][l] = sed.db(i, l);
      for (int k = 1; k <= sed.nsed; ++k) s.pbk[i][k][l] = sed.pbk(i, k, l);
    }
  }
  if (sed.hardzb.allocated()) {
    s.hardzb.resize(n + 1);
    for (int i = 1; i <= n; ++i) s.hardzb[i] = sed.hardzb(i);
  }
  for (int j = 1; j <= sed.nhardbottom; ++j) s.hbdepth.push_back(sed.hardbottomdepth(j));
  for (const auto& op : m.dredge.dredge_operations) {
    s.tot_d.push_back(op.tot_dredged);
    s.tot_p.push_back(op.tot_placed);
    s.tot_e.push_back(op.tot_excess);
    s.src_ipos.push_back(op.src_ipos);
  }
  return s;
}

// Volume of each class [m^3] the cut of thickness d takes from the top of the
// layers (db, pbk) of a cell of plan area a; a cut deeper than the stack
// takes the whole stack once.
inline std::vector<double> cut_classes(const Snapshot& s, int c, double d, double a, int nsed) {
  std::vector<double> r(nsed + 1, 0.0);
  const int nlay = static_cast<int>(s.db[c].size()) - 1;
  double left = d;
  for (int l = 1; l <= nlay && left > 0.0; ++l) {
    const double t = std::min(left, s.db[c][l]);
    for (int k = 1; k <= nsed; ++k) r[k] += t * s.pbk[c][k][l] * a;
    left -= t;
  }
  return r;
}

// Class content of the layer stack of a cell [m^3].
inline std::vector<double> stack_classes(const Snapshot& s, int c, double a, int nsed) {
  std::vector<double> r(nsed + 1, 0.0);
  const int nlay = static_cast<int>(s.db[c].size()) - 1;
  for (int l = 1; l <= nlay; ++l)
    for (int k = 1; k <= nsed; ++k) r[k] += s.db[c][l] * s.pbk[c][k][l] * a;
  return r;
}

// Tallies of what the checks saw over a run.
struct Tally {
  int updates = 0;
  std::vector<int> dredging, excess, limited;  // per operation: updates with D > 0, E > 0, D < R
  int hc_cells = 0;                            // cells whose h C was compared at an update
  double max_hc_rel = 0.0;                     // largest relative change of h C there
  double max_dh = 0.0;                         // largest depth change by dredging [m]
  int class_checks = 0;                        // per-class ledgers closed (several classes)
};

// Checks one dredge update (DREDGE_EVAL ran an update between b and the
// model's present state; elapsed [s] is the time since the previous update).
inline void check_update(const Model& m, const Snapshot& b, const std::vector<OpSpec>& spec, double elapsed,
                         Tally& tally) {
  const auto& geo = m.geo;
  const auto& sed = m.sed;
  const auto& dr = m.dredge;
  const Snapshot a = snap(m);
  const int n = geo.ncells, nsed = sed.nsed;
  const double t = m.com.timehrs;
  const std::string at = "update at " + std::to_string(t) + " h";
  auto act = [&](int id) { return geo.mapfull2act.allocated() ? geo.mapfull2act(id) : id; };
  auto area = [&](int c) { return static_cast<double>(geo.dx(c)) * geo.dy(c); };
  const bool layers = !b.db.empty();
  std::vector<char> touched(static_cast<std::size_t>(n) + 1, 0);
  ++tally.updates;
  tally.dredging.resize(spec.size());
  tally.excess.resize(spec.size());
  tally.limited.resize(spec.size());

  for (std::size_t k = 0; k < spec.size(); ++k) {
    const auto& op = dr.dredge_operations[k];
    const OpSpec& sp = spec[k];
    const std::string which = at + ", operation " + std::to_string(k + 1);
    // Available volume before the update, from the front on for SPECIFIED CELL.
    const int s0 = op.start_method == 2 ? b.src_ipos[k] : 1;
    double avail = 0.0, removed = 0.0;
    std::vector<double> rk(nsed + 1, 0.0);
    for (int p = 1; p <= op.nsrc; ++p) {
      const int c = op.src_cell(p);
      const double target = op.src_depth(p);
      const double d0 = -b.zb[c], d1 = -a.zb[c];
      if (p >= s0) avail += std::max(target - d0, 0.0) * area(c);
      removed += (d1 - d0) * area(c);
      touched[static_cast<std::size_t>(c)] = 1;
      EXPECT_LE(d1, std::max(target, d0) + 1e-5) << which << ": source cell " << geo.mapact2full(c) << " below its target " << target;
      EXPECT_GE(d1, d0 - 1e-6) << which << ": source cell " << geo.mapact2full(c) << " raised";
      tally.max_dh = std::max(tally.max_dh, d1 - d0);
      if (layers && d1 > d0) {
        const auto r = cut_classes(b, c, d1 - d0, area(c), nsed);
        for (int q = 1; q <= nsed; ++q) rk[q] += r[q];
      }
    }
    EXPECT_EQ(static_cast<std::size_t>(op.nsrc), sp.src.size()) << which;
    bool on = sp.periods.empty();
    for (auto [t0, t1] : sp.periods) on = on || (t0 <= t && t < t1);
    const double R = static_cast<double>(op.dredge_rate) * elapsed;
    const double want = on ? std::min(R, avail) : 0.0;
    const double D = b.tot_d.size() > k ? static_cast<double>(op.tot_dredged) - b.tot_d[k] : 0.0;
    const double P = static_cast<double>(op.tot_placed) - b.tot_p[k];
    const double E = static_cast<double>(op.tot_excess) - b.tot_e[k];
    const double scale = std::max({1.0, R, static_cast<double>(op.tot_dredged) * 1e-2});
    EXPECT_NEAR(removed, want, 2e-5 * scale) << which << ": bed removed (rate " << R << ", available " << avail << ")";
    EXPECT_NEAR(D, removed, 2e-5 * scale) << which << ": dredged volume of the ledger";
    EXPECT_NEAR(P + E, D, 2e-5 * scale) << which << ": placed + excess = dredged";
    EXPECT_NEAR(op.tot_placed + op.tot_excess, op.tot_dredged, 2e-6 * std::max(1.0f, op.tot_dredged) + 1e-3)
        << which << ": totals";
    if (removed > 1e-3) ++tally.dredging[k];
    if (E > 1e-3) ++tally.excess[k];
    if (on && avail > R * (1 + 1e-6)) ++tally.limited[k];

    double added = 0.0;
    std::vector<double> pk(nsed + 1, 0.0);
    for (std::size_t j = 0; j < op.pa.size(); ++j) {
      const auto& pa = op.pa[j];
      for (int i = 1; i <= pa.pa_ncells; ++i) {
        const int c = pa.pa_cell(i);
        const double d0 = -b.zb[c], d1 = -a.zb[c], lim = pa.pa_limit(i);
        added += (d0 - d1) * area(c);
        touched[static_cast<std::size_t>(c)] = 1;
        EXPECT_GE(d1, std::min(lim, d0) - 1e-5) << which << ": placement cell " << geo.mapact2full(c) << " above its limit " << lim;
        EXPECT_LE(d1, d0 + 1e-6) << which << ": placement cell " << geo.mapact2full(c) << " lowered";
        if (layers) {
          const auto s0c = stack_classes(b, c, area(c), nsed), s1c = stack_classes(a, c, area(c), nsed);
          for (int q = 1; q <= nsed; ++q) pk[q] += s1c[q] - s0c[q];
        }
      }
    }
    EXPECT_NEAR(added, P, 2e-5 * scale) << which << ": bed added = placed";
    if (layers && D > 1e-3) {
      // Each class: placed + its share of the excess = what the cuts took.
      double rsum = 0.0;
      for (int q = 1; q <= nsed; ++q) rsum += rk[q];
      for (int q = 1; q <= nsed; ++q)
        EXPECT_NEAR(pk[q] + E * rk[q] / rsum, rk[q], 1e-4 * scale) << which << ": class " << q;
      ++tally.class_checks;
    }
  }
  for (const OpSpec& sp : spec) {
    for (int id : sp.src) EXPECT_TRUE(touched[static_cast<std::size_t>(act(id))]) << at << ": source cell " << id;
    for (const auto& ar : sp.areas)
      for (int id : ar) EXPECT_TRUE(touched[static_cast<std::size_t>(act(id))]) << at << ": placement cell " << id;
  }

  // The cells no operation works on keep their bed; every cell's depth
  // follows its bed and keeps its suspended load.
  const double hdry = m.flow.hdry;
  double mass0 = 0.0, mass1 = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (!touched[static_cast<std::size_t>(i)]) {
      EXPECT_EQ(a.zb[i], b.zb[i]) << at << ": cell " << geo.mapact2full(i);
    }
    const double want_h = std::max(hdry, static_cast<double>(m.flow.p(i)) / m.flow.grav - a.zb[i]);
    EXPECT_NEAR(a.h[i], want_h, 2e-6 * std::max(1.0, want_h)) << at << ": depth of cell " << geo.mapact2full(i);
    const bool both = a.h[i] > 2 * hdry && b.h[i] > 2 * hdry;
    for (int k = 1; k <= nsed; ++k) {
      if (both) {
        const double hc0 = b.h[i] * b.C[i][k], hc1 = a.h[i] * a.C[i][k];
        EXPECT_NEAR(hc1, hc0, 2e-6 * std::max(hc0, 1e-12)) << at << ": h C of cell " << geo.mapact2full(i);
        if (hc0 > 0) tally.max_hc_rel = std::max(tally.max_hc_rel, std::fabs(hc1 - hc0) / hc0);
        if (a.h[i] != b.h[i]) ++tally.hc_cells;
      } else {
        EXPECT_EQ(a.C[i][k], b.C[i][k]) << at << ": C of cell " << geo.mapact2full(i) << " beside a dry depth";
      }
      mass0 += area(i) * b.h[i] * b.C[i][k];
      mass1 += area(i) * a.h[i] * a.C[i][k];
    }
  }
  EXPECT_NEAR(mass1, mass0, 1e-6 * std::max(mass0, 1e-9)) << at << ": suspended mass [kg]";

  // Hard bottom: depth and elevation follow a bed cut below them.
  for (int j = 1; j <= sed.nhardbottom; ++j) {
    const int c = sed.idhardbottom(j);
    const double want = std::max(b.hbdepth[static_cast<std::size_t>(j - 1)], -a.zb[c]);
    EXPECT_NEAR(sed.hardbottomdepth(j), want, 1e-6) << at << ": hard-bottom depth of cell " << geo.mapact2full(c);
    EXPECT_NEAR(sed.hardzb(c), std::min(b.hardzb[c], a.zb[c]), 1e-6) << at << ": hard-bottom elevation";
  }
}

// Steps the run to its end as the implicit driver does, with the sediment
// step when sediment_step is set, checking every dredge update; after(m)
// runs at the end of every step.  False when the run stopped.
inline bool run_checked(Model& m, const std::vector<OpSpec>& spec, Tally& tally, bool sediment_step = true,
                        const std::function<void(Model&)>& after = {}) {
  // The model's screen output is swallowed step by step, so that the
  // messages of failed checks are seen.
  double elapsed = 0.0;
  std::string out;
  try {
    while (m.com.stimet > m.com.ctime) {
      testing::internal::CaptureStdout();
      TIMING(m);
      FLOW_IMP(m);
      if (sediment_step) SED_IMP(m);
      const Snapshot before = snap(m);
      elapsed += m.com.dt;
      DREDGE_EVAL(m);
      SED_CONCDEPTHCHANGE(m);
      out = testing::internal::GetCapturedStdout();
      if (elapsed >= m.dredge.dredge_interval) {
        EXPECT_EQ(m.dredge.dredge_elapsed, 0.0f) << "an update was due at " << m.com.timehrs << " h";
        check_update(m, before, spec, elapsed, tally);
        elapsed = 0.0;
      } else {
        int moved = 0;
        for (int i = 1; i <= m.geo.ncells; ++i) moved += m.geo.zb(i) != before.zb[i];
        EXPECT_EQ(moved, 0) << "cells moved by dredging between updates, at " << m.com.timehrs << " h";
      }
      if (after) after(m);
      testing::internal::CaptureStdout();
      FLOW_UPDATE(m);
      testing::internal::GetCapturedStdout();
    }
  } catch (const RunStopped&) {
    out += testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the run stopped:\n" << out.substr(out.size() > 1500 ? out.size() - 1500 : 0);
    return false;
  }
  return true;
}

}  // namespace zeb::dredgesed
