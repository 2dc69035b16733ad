// Hydrodynamic defaults and the flow arrays that exist for each scheme.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Exact comparison that stops at the first mismatch. An empty container gives true, so callers
// check the size or the allocation beforehand.
template <class A>
bool all_equal(const A& a, typename A::value_type v) {
  for (const auto& x : a)
    if (x != v) return false;
  return true;
}

}  // namespace

TEST(FlowDefault, DefaultsAgainRestoreWhatTheCardsChanged) {
  Model fresh;
  // Both models need the same flow path, because the default advanced-card file name is built from
  // it and the two are compared below.
  fresh.run.flowpath = "/cases/bay/";
  FLOW_DEFAULT(fresh);

  Model m;
  m.run.flowpath = "/cases/bay/";
  m.run.dgfile = zeb::test::fresh_dir("flowdefault") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines({"GRAVITY 9.7", "DRYING_DEPTH 0.2", "ADVANCED_FILE other.zbcards", "MATRIX_SOLVER SIP",
                 "VELOCITY_RELAXATION 0.5", "WSE_MAX 3", "HYDRO_MAX_ITERATIONS 9", "WATER_PONDING ON"});
  std::string card;
  while (cs.next_card(card)) ASSERT_TRUE(FLOW_CARDS(m, cs, card, true)) << card;
  // The second call has to undo every card read above; a default that is set only once, or skipped
  // when already filled, would leave the two models different.
  FLOW_DEFAULT(m);

  EXPECT_EQ(m.flow.grav, fresh.flow.grav);
  EXPECT_EQ(m.flow.hdry, fresh.flow.hdry);
  EXPECT_EQ(m.flow.ponding, fresh.flow.ponding);
  EXPECT_EQ(m.run.advfile, fresh.run.advfile);
  EXPECT_EQ(m.com.isolver, fresh.com.isolver);
  EXPECT_EQ(m.com.relax, fresh.com.relax);
  EXPECT_EQ(m.com.wsemax, fresh.com.wsemax);
  EXPECT_EQ(m.com.maxiter, fresh.com.maxiter);
  // Checked against a literal 0 rather than against the fresh model, so the value itself is fixed
  // too.
  EXPECT_EQ(m.com.maxiterset, 0);

  // The values derived at default time take gravity 9.81 and drying depth 0.05.
  EXPECT_FLOAT_EQ(fresh.com.wsemax, 196.2f);
  // With a drying depth of 0.05, 0.25 is five times and 0.1 twice that depth.
  EXPECT_FLOAT_EQ(fresh.flow.hdry1cell, 0.25f);
  EXPECT_FLOAT_EQ(fresh.flow.hdry2cell, 0.1f);
  EXPECT_FLOAT_EQ(fresh.flow.gravinv * fresh.flow.grav, 1.0f);
  EXPECT_FLOAT_EQ(fresh.flow.sqrtgrav * fresh.flow.sqrtgrav, fresh.flow.grav);
  EXPECT_EQ(fresh.run.advfile, "/cases/bay/advanced.zbcards");
}

// The limit is worked out when the defaults are set, as 20 * 9.81 = 196.2, and reading a gravity
// card does not rescale it: with 9.5 it stays 196.2, not 190.
TEST(FlowDefault, GravityCardLeavesTheWaterLevelLimitAt20m) {
  Model m;
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines({"GRAVITY 9.5"});
  std::string card;
  while (cs.next_card(card)) ASSERT_TRUE(FLOW_CARDS(m, cs, card, true));
  EXPECT_FLOAT_EQ(m.com.wsemax, 20.0f * 9.81f);
}

// Which arrays exist after FLOW_ALLOC, by scheme, time scheme, turbulence
// model and water balance.
TEST(FlowAlloc, ArraysBySchemeAndOptions) {
  // The first four fields are inputs; the rest say which arrays must be allocated. implicit_only
  // stands for pp, dcoef and rsv together, level2 for u2 and h2.
  struct Case {
    int nfsch, ntsch, iturb;
    bool waterbal;
    bool acoef, implicit_only, level2, dwall, hstart, detax;
  };
  // Rows two and five both have ntsch 2, but only the one with nfsch 0 expects the second old time
  // level.
  const std::vector<Case> cases = {
      {0, 1, 5, false, true, true, false, false, false, false},
      {0, 2, 5, false, true, true, true, false, false, false},
      {0, 1, 4, true, true, true, false, true, true, false},
      {1, 1, 5, false, false, false, false, false, false, true},
      {1, 2, 5, false, false, false, false, false, false, true},
      {2, 1, 0, false, true, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("nfsch " + std::to_string(c.nfsch) + " ntsch " + std::to_string(c.ntsch) + " iturb " +
                 std::to_string(c.iturb));
    Model m;
    testgrids::cartesian_block(m);
    FLOW_DEFAULT(m);
    // Options go in after FLOW_DEFAULT, which may overwrite them, and before FLOW_ALLOC, which
    // chooses the arrays by them.
    m.com.nfsch = c.nfsch;
    m.com.ntsch = c.ntsch;
    m.flow.iturb = c.iturb;
    m.flow.waterbal = c.waterbal;
    // A nonzero marker: allocation must clear it to 0 when the water balance is on and leave the 5
    // alone otherwise.
    m.flow.volstore = 5.0f;
    FLOW_ALLOC(m);
    // A reference, not a copy, so the checks after FLOW_CLEANUP see the released arrays.
    const auto& f = m.flow;
    const auto n = static_cast<std::size_t>(m.geo.ncellsD);
    const auto nface = n * static_cast<std::size_t>(m.geo.nmaxfaces);

    // Always there.
    for (const auto* a : {&f.p, &f.p1, &f.h, &f.h1, &f.u, &f.u1, &f.v, &f.v1, &f.eta, &f.uv, &f.maxeta, &f.su,
                          &f.sv, &f.sp, &f.dux, &f.dvy, &f.vis, &f.us, &f.vs}) {
      // The size is asserted first because all_equal would pass on an empty array.
      ASSERT_EQ(a->size(), n);
      EXPECT_TRUE(all_equal(*a, 0.0f));
    }
    for (const auto* a : {&f.flux, &f.flux1, &f.pk, &f.hk, &f.visk, &f.visktr}) {
      ASSERT_EQ(a->size(), nface);
      EXPECT_TRUE(all_equal(*a, 0.0f));
    }
    ASSERT_EQ(f.iwet.size(), n);
    // Every cell starts wet, ghost cells included, as the arrays are ncellsD long.
    EXPECT_TRUE(all_equal(f.iwet, 1));
    EXPECT_TRUE(all_equal(f.iwet1, 1));
    EXPECT_TRUE(all_equal(f.idry2nbr, 0));

    // By option.
    EXPECT_EQ(f.acoef.allocated(), c.acoef);
    EXPECT_EQ(f.pp.allocated(), c.implicit_only);
    EXPECT_EQ(f.dcoef.allocated(), c.implicit_only);
    EXPECT_EQ(f.rsv.allocated(), c.implicit_only);
    EXPECT_EQ(f.spu.allocated(), c.nfsch != 1);
    EXPECT_EQ(f.u2.allocated(), c.level2);
    EXPECT_EQ(f.h2.allocated(), c.level2);
    EXPECT_EQ(f.hstart.allocated(), c.hstart);
    EXPECT_EQ(f.detax.allocated(), c.detax);
    EXPECT_EQ(f.dwall.allocated(), c.dwall);
    if (c.dwall) {
      EXPECT_TRUE(all_equal(f.dwall, 1.0e8f));
    }
    if (c.level2) {
      EXPECT_TRUE(all_equal(f.h2, 0.0f));
    }
    EXPECT_EQ(f.volstore, c.waterbal ? 0.0f : 5.0f);

    FLOW_CLEANUP(m);
    EXPECT_FALSE(f.u.allocated());
    EXPECT_FALSE(f.flux.allocated());
    EXPECT_FALSE(f.visk.allocated());
    EXPECT_FALSE(f.dwall.allocated());
    EXPECT_FALSE(f.pp.allocated());
    EXPECT_FALSE(f.u2.allocated());
    // The n == 0 alternative lets a grid without cells pass, where there is nothing to keep.
    EXPECT_TRUE(f.maxeta.allocated() || n == 0);  // kept to the end of the program
  }
}

TEST(FlowAlloc, EmptyGridAllocatesNothing) {
  Model m;
  FLOW_DEFAULT(m);
  m.geo.ncells = 0;
  m.geo.ncellsD = 0;
  FLOW_ALLOC(m);
  EXPECT_EQ(m.flow.u.size(), 0u);
  EXPECT_EQ(m.flow.flux.size(), 0u);
  // Cleanup must also run through when the arrays have no elements.
  FLOW_CLEANUP(m);
}
