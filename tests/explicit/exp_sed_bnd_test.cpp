// The boundary rules of the explicit sediment step on a 4 x 3 grid built in
// memory: the sediment state of water-level string cells and of the ghost
// cells behind flux strings, the boundary beds, and the rounding of the
// legacy formulations' intervals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_sed_step.h"
#include "explicit/exp_fixture.h"

namespace zeb {
namespace {

using test::cell_at;

// A 4 x 3 grid of 10 m x 20 m cells, one size class; every active cell's
// potential capacity is 10 + its cell number, every ghost's 0; still water
// 2 m deep; every active cell updated.
struct BndGrid {
  Model m;
  BndGrid() {
    test::explicit_grid(m, {10.0f, 10.0f, 10.0f, 10.0f}, {20.0f, 20.0f, 20.0f});
    auto& sed = m.sed;
    auto& g = m.exp.g;
    const int nd = m.geo.ncellsD;
    sed.nsed = 1;
    sed.CtstarP.allocate(nd, 1);
    sed.Ctk.allocate(nd, 1);
    for (int i = 1; i <= m.geo.ncells; ++i) sed.CtstarP(i, 1) = 10.0f + static_cast<float>(i);
    for (auto* a : {&g.qx_exp, &g.qy_exp, &m.flow.uv, &m.flow.h}) a->allocate(nd);
    m.flow.h.fill(2.0f);
    g.activity_exp.allocate(nd, 3);
    for (int i = 1; i <= m.geo.ncells; ++i)
      for (int c = 1; c <= 3; ++c) g.activity_exp(i, c) = 1;
  }
  int at(int i, int j) const { return cell_at(m, i, j); }
  int nb(int c, int slot) const { return m.geo.cell2cell(slot, c); }
  // A single water-level string of the given cells, whose levels are imposed.
  void level_string(const std::vector<int>& cells) {
    m.bnd.bnd_h.push_back(test::string_of<H_TYPE>(cells));
    m.bnd.nbnd_h = static_cast<int>(m.bnd.bnd_h.size());
    for (int c : cells) m.exp.g.activity_exp(c, 3) = 0;
  }
  void flux_string(const std::vector<int>& cells, int sign, bool yface) {
    m.bnd.bnd_q.push_back(test::string_of<Q_TYPE>(cells));
    m.bnd.nbnd_q = static_cast<int>(m.bnd.bnd_q.size());
    m.exp.bc.qstr_exp.push_back({sign, yface});
  }
  float cap(int c) const { return m.sed.CtstarP(c, 1); }
  float conc(int c) const { return m.sed.Ctk(c, 1); }
};

// Inflow settings of the cards: (isedinflow, loading factor, rate [kg/s]).
struct Inflow {
  const char* name;
  int isedinflow;
  float fac, rate;
};
constexpr Inflow kClear{"CLEAR_WATER", 1, 0.0f, 0.0f};
constexpr Inflow kCapacity{"CAPACITY 0.5", 1, 0.5f, 0.0f};
constexpr Inflow kRate{"INFLOW_RATE", 2, 1.0f, 30.0f};

// A west water-level string (column 1): entering flow takes the inflow value
// of the inner neighbour, leaving flow its potential capacity; the
// concentration is the potential capacity set.  The rate is spread over the
// string's width (3 faces of 20 m): C = R / (h U W).
TEST(ExpSedBoundary, WaterLevelStringTakesTheRuleOfEachInflowOption) {
  for (const Inflow& in : {kClear, kCapacity, kRate}) {
    for (const float q : {1.0f, -1.0f, 0.0f}) {
      SCOPED_TRACE(std::string(in.name) + " flux " + std::to_string(q));
      BndGrid b;
      b.m.sed.isedinflow = in.isedinflow;
      b.m.sed.sedinflowfac = in.fac;
      b.m.sed.sedinflowrate = in.rate;
      const int s = b.at(1, 2), o = b.at(2, 2);
      b.level_string({b.at(1, 1), s, b.at(1, 3)});
      b.m.exp.g.qx_exp(s) = q;
      b.m.exp.g.qx_exp(o) = q;
      b.m.flow.uv(o) = 0.5f;
      ZSEDBND_EVAL_EXP(b.m);
      const float capo = 10.0f + static_cast<float>(o);
      float want = capo;  // leaving, or no flow on the west side
      if (q > 0.0f) want = in.isedinflow == 2 ? in.rate / (0.5f * 2.0f * 60.0f) : in.fac * capo;
      EXPECT_FLOAT_EQ(b.cap(s), want) << "measured " << b.cap(s) << " expected " << want;
      EXPECT_EQ(b.conc(s), b.cap(s)) << "concentration " << b.conc(s) << " expected its capacity " << b.cap(s);
    }
  }
}

// The east side: zero flux counts as entering; the rate guard: h U <= 1e-6
// gives 0 instead of a division by zero.
TEST(ExpSedBoundary, EastZeroFluxEntersAndStillWaterRateIsGuarded) {
  BndGrid b;
  b.m.sed.sedinflowfac = 0.25f;
  const int s = b.at(4, 2), o = b.at(3, 2);
  b.level_string({b.at(4, 1), s, b.at(4, 3)});
  ZSEDBND_EVAL_EXP(b.m);
  EXPECT_FLOAT_EQ(b.cap(s), 0.25f * (10.0f + static_cast<float>(o))) << "measured " << b.cap(s);

  BndGrid r;
  r.m.sed.isedinflow = 2;
  r.m.sed.sedinflowrate = 30.0f;
  r.level_string({r.at(4, 1), r.at(4, 2), r.at(4, 3)});
  ZSEDBND_EVAL_EXP(r.m);  // uv = 0 everywhere
  EXPECT_EQ(r.cap(r.at(4, 2)), 0.0f) << "measured " << r.cap(r.at(4, 2)) << " expected 0";
}

// A corner cell with ghosts west and north: the north rule runs last and its
// value stands; a string cell without a ghost neighbour keeps its own
// capacity as its concentration; an inner neighbour that is not updated
// and no boundary side at right angles leaves the capacity unchanged.
TEST(ExpSedBoundary, CornerTakesTheNorthRuleAndInnerCellsKeepTheirCapacity) {
  BndGrid b;
  b.m.sed.sedinflowfac = 0.0f;
  const int corner = b.at(1, 3), inner = b.at(2, 2), mid = b.at(1, 2);
  b.m.exp.g.qx_exp(corner) = 1.0f;  // west rule: entering, clear water -> 0
  b.m.exp.g.qx_exp(b.at(2, 3)) = 1.0f;
  // north side: qy of the corner and of its north ghost 0 -> entering on the north too, clear -> 0;
  // make it leave instead so the value is the south neighbour's capacity.
  b.m.exp.g.qy_exp(corner) = 1.0f;
  b.m.exp.g.qy_exp(b.nb(corner, 1)) = 1.0f;
  b.level_string({corner, inner});
  ZSEDBND_EVAL_EXP(b.m);
  // The south neighbour (column 1, row 2) is updated: leaving flow copies it.
  EXPECT_FLOAT_EQ(b.cap(corner), 10.0f + static_cast<float>(mid)) << "measured " << b.cap(corner);
  EXPECT_FLOAT_EQ(b.conc(inner), 10.0f + static_cast<float>(inner)) << "measured " << b.conc(inner);
  EXPECT_FLOAT_EQ(b.cap(inner), 10.0f + static_cast<float>(inner));

  // West string cell whose inner neighbour is itself a string cell, no
  // ghost north or south: unchanged.
  BndGrid c;
  const int w = c.at(1, 2), e = c.at(2, 2);
  c.level_string({w, e});
  c.m.exp.g.qx_exp(w) = 1.0f;
  ZSEDBND_EVAL_EXP(c.m);
  EXPECT_FLOAT_EQ(c.cap(w), 10.0f + static_cast<float>(w)) << "measured " << c.cap(w);
}

// Flux strings: the ghost behind each face takes the loading factor times
// its boundary cell's capacity, whatever the flow direction; west strings
// list the boundary cells, east strings the ghosts.
TEST(ExpSedBoundary, FluxStringGhostsTakeTheLoadingFactor) {
  BndGrid b;
  b.m.sed.sedinflowfac = 0.5f;
  const int w1 = b.at(1, 1), w2 = b.at(1, 2);
  const int e1 = b.at(4, 1), e2 = b.at(4, 2);
  const int ge1 = b.nb(e1, 2), ge2 = b.nb(e2, 2);
  b.flux_string({w1, w2}, +1, false);
  b.flux_string({ge1, ge2}, -1, false);
  ZSEDBND_EVAL_EXP(b.m);
  for (const auto& [ghost, cell] : std::vector<std::pair<int, int>>{
           {b.nb(w1, 4), w1}, {b.nb(w2, 4), w2}, {ge1, e1}, {ge2, e2}}) {
    const float want = 0.5f * (10.0f + static_cast<float>(cell));
    EXPECT_FLOAT_EQ(b.cap(ghost), want) << "ghost " << ghost << " measured " << b.cap(ghost);
    EXPECT_EQ(b.conc(ghost), b.cap(ghost));
  }
}

// Boundary beds: east outflow copies the west bed, east inflow keeps its
// own; a west cell without flow takes the east bed; a north-east corner with
// outflow both ways ends with its south neighbour's bed.
TEST(ExpSedBoundary, BoundaryBedsFollowTheInteriorByTheFourRules) {
  for (const float q : {1.0f, -1.0f}) {
    BndGrid b;
    auto& zb = b.m.geo.zb;
    for (int i = 1; i <= b.m.geo.ncells; ++i) zb(i) = -static_cast<float>(i);
    const int east = b.at(4, 2), west = b.at(1, 2), corner = b.at(4, 3);
    b.level_string({east, corner});
    b.level_string({west});
    b.m.exp.g.qx_exp(east) = q;
    b.m.exp.g.qx_exp(corner) = 1.0f;
    b.m.exp.g.qy_exp(corner) = 1.0f;
    const float own = zb(east);
    ZBNDZB_EXP(b.m);
    const float want = q > 0.0f ? zb(b.at(3, 2)) : own;
    EXPECT_EQ(zb(east), want) << "east cell, flux " << q << ": measured " << zb(east) << " expected " << want;
    EXPECT_EQ(zb(west), zb(b.at(2, 2))) << "measured " << zb(west);
    EXPECT_EQ(zb(corner), zb(b.at(4, 2))) << "measured " << zb(corner) << " expected the south bed";
  }
}

// The legacy formulations' intervals, rounded to whole steps and whole
// sediment intervals: dt 2 s with 10.5/25 gives 10/20; 60/30 gives 60/0.
TEST(ExpSedBoundary, LegacyIntervalsAreRoundedToWholeSteps) {
  struct Case {
    float sed, morph, want_sed, want_morph;
  };
  for (const Case& c : {Case{10.5f, 25.0f, 10.0f, 20.0f}, Case{60.0f, 30.0f, 60.0f, 0.0f}}) {
    Model m;
    test::explicit_grid(m, {10.0f, 10.0f, 10.0f}, {10.0f, 10.0f, 10.0f});
    m.exp.g.dtexp = 2.0f;
    m.exp.g.isedform = 2;
    m.exp.g.dtsed_exp = c.sed;
    m.exp.g.dtmorph_exp = c.morph;
    testing::internal::CaptureStdout();
    PRESTART_EXP(m);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.exp.g.dtsed_exp, c.want_sed) << "sediment interval " << m.exp.g.dtsed_exp;
    EXPECT_EQ(m.exp.g.dtmorph_exp, c.want_morph) << "bed-update interval " << m.exp.g.dtmorph_exp;
  }
}

}  // namespace
}  // namespace zeb
