// Structures in the transport equations and the bed, on three cells in a
// row (10 m squares, bed -2 m): cell 1 the bay side, cell 2 the gate or weir
// cell, cell 3 the sea side; a culvert joins cells 1 and 3.  Each transport
// row checks the terms the hook adds against the ones worked out by hand and
// that, with the continuity terms of the old-depth assembly (the sending cell
// loses D c, the receiving cell gains D c), what the sending side loses is
// what the receiving side gains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "flow/flow_fixture.h"
#include "geospatial/geo_setup.h"
#include "sediment/sed_init.h"
#include "sediment/sed_step.h"
#include "structures/struct_fixture.h"

namespace zeb {
namespace {

using structtest::read_cards;

const std::vector<std::string> kCulvert = {"CULVERT 1 1 3 2 0 2 1.5 -1.9 -1.9 12 0.5 0.5 0.5 0.5 0.04 0.02 0 180"};
std::vector<std::string> gate(int meth) {
  return {"TIDE_GATE 1 1 2 1 2 1.0 1.0 1.0 -2.0 " + std::to_string(meth), "TIDE_GATE_OPERATION_SCHEDULE 4 0"};
}
std::vector<std::string> weir(int meth) { return {"WEIR 1 1 2 1 2 1 1.0 1.0 -1.0 " + std::to_string(meth)}; }
const std::vector<std::string> kMound = {"RUBBLE_MOUND_BEGIN",          "CELL_IDS 1 2",
                                         "ROCK_DIAMETER_CONSTANT 1.0",  "STRUCTURE_POROSITY_CONSTANT 0.4",
                                         "STRUCTURE_BASE_DEPTH_CONSTANT 2.0", "FORCHHEIMER_COEFF_METHOD 1",
                                         "RUBBLE_MOUND_END"};

// Concentration [kg/m^3], suspended share and salinity of cells 1..3.
constexpr float kC[4] = {0.0f, 0.1f, 0.7f, 0.3f};
constexpr float kR[4] = {0.0f, 0.5f, 0.9f, 0.8f};
constexpr float kS[4] = {0.0f, 30.0f, 99.0f, 10.0f};

std::unique_ptr<Model> three_cells(const std::vector<std::string>& cards, int nsed = 1) {
  auto m = structtest::card_model();
  flowtest::prepare(*m, [](Model& mm) {
    testgrids::build_cartesian(mm, std::vector<float>(3, 10.0f), {10.0f}, std::vector<float>(3, 2.0f));
  });
  STRUCT_DEFAULT(*m);
  const auto p = read_cards(*m, cards);
  EXPECT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  const int n = m->geo.ncellsD;
  auto& sed = m->sed;
  sed.nsed = nsed;
  sed.Ctk.allocate(n, nsed);
  sed.rsk.allocate(n, nsed);
  sed.Ctkstar.allocate(n, nsed);
  sed.alphat.allocate(n);  // no exchange with the bed unless a test sets it
  sed.wsfall.allocate(nsed);
  sed.wsfall = 0.02f;
  sed.dzb.allocate(n);
  sed.dzbk.allocate(n, nsed);
  sed.hardzb.allocate(n);
  sed.hardzb = -999.0f;
  m->sal.sal.allocate(n);
  m->sal.susal.allocate(n);
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= nsed; ++k) {
      sed.Ctk(i, k) = kC[i];
      sed.rsk(i, k) = kR[i];
    }
    m->sal.sal(i) = kS[i];
    m->sal.susal(i) = 1.0f;
  }
  m->flow.su = 1.0f;
  m->flow.sp = -1.0f;
  m->flow.acoef = 1.0f;
  return m;
}

// The coefficient of cell c towards cell 2.
float coupling(const Model& m, int c) { return m.flow.acoef(flowtest::face_toward(m, c, c == 1 ? 2 : 4), c); }

struct Row {
  const char* what;
  std::vector<std::string> cards;
  std::function<void(Model&)> set;  // discharge and open flag
  bool salt;                        // STRUCT_SAL, else STRUCT_CTK(1)
  float dsu1, dsp1, dsu3, dsp3;     // expected changes in cells 1 and 3
  float D1, D3;                     // water gained (+) or lost (-) by cells 1, 3 [m^3/s]
  bool cut;                         // cells 1 and 3 lose their coupling to cell 2
};

void set_culvert(Model& m, float Q) { m.structs.cv.cv_q(1) = Q; }
void set_gate(Model& m, float q, int open) {
  m.structs.tg.tgq(1) = q;
  m.structs.tg.tgopen(1) = open;
}
void set_weir(Model& m, float q) { m.structs.wr.wrq(1) = q; }

TEST(StructTransport, TermsOnTheThreeCellFixture) {
  const Row rows[] = {
      // Culvert, Q = 2 bay to sea, C 0.1, r 0.5: the sea cell gains 0.1 kg/s
      // as source with the sink 2; the bay cell gets back Q (1 - r) = 1.
      {"culvert, sediment, bay to sea", kCulvert, [](Model& m) { set_culvert(m, 2.0f); }, false, 0.0f, 1.0f, 0.1f,
       -2.0f, -2.0f, 2.0f, false},
      // Q = -2: 2 x 0.3 x 0.8 = 0.48 into the bay cell, 2 (1 - 0.8) = 0.4 back.
      {"culvert, sediment, sea to bay", kCulvert, [](Model& m) { set_culvert(m, -2.0f); }, false, 0.48f, -2.0f, 0.0f,
       0.4f, 2.0f, -2.0f, false},
      {"culvert, salt, bay to sea", kCulvert, [](Model& m) { set_culvert(m, 2.0f); }, true, 0.0f, 0.0f, 60.0f, -2.0f,
       -2.0f, 2.0f, false},
      // Open method-1 gate, q = -0.5 m^2/s over 10 m: D = 5 from the sea side.
      {"gate, sediment, sea to bay", gate(1), [](Model& m) { set_gate(m, -0.5f, 1); }, false, 1.2f, -5.0f, 0.0f,
       1.0f, 5.0f, -5.0f, true},
      {"gate, salt, sea to bay", gate(1), [](Model& m) { set_gate(m, -0.5f, 1); }, true, 50.0f, -5.0f, 0.0f, 0.0f,
       5.0f, -5.0f, true},
      // Method-1 weir, q = 0.2: D = 2 from the bay side, 2 x 0.1 x 0.5 = 0.1.
      {"weir, sediment, bay to sea", weir(1), [](Model& m) { set_weir(m, 0.2f); }, false, 0.0f, 1.0f, 0.1f, -2.0f,
       -2.0f, 2.0f, true},
      {"weir, salt, bay to sea", weir(1), [](Model& m) { set_weir(m, 0.2f); }, true, 0.0f, 0.0f, 60.0f, -2.0f, -2.0f,
       2.0f, true},
      // No transport terms and no cut.
      {"closed gate, sediment", gate(1), [](Model& m) { set_gate(m, -0.5f, 0); }, false, 0, 0, 0, 0, 0, 0, false},
      {"closed gate, salt", gate(1), [](Model& m) { set_gate(m, -0.5f, 0); }, true, 0, 0, 0, 0, 0, 0, false},
      {"method-2 gate, sediment", gate(2), [](Model& m) { set_gate(m, -0.5f, 1); }, false, 0, 0, 0, 0, 0, 0, false},
      {"method-2 gate, salt", gate(2), [](Model& m) { set_gate(m, -0.5f, 1); }, true, 0, 0, 0, 0, 0, 0, false},
      {"method-2 weir, sediment", weir(2), [](Model& m) { set_weir(m, 0.2f); }, false, 0, 0, 0, 0, 0, 0, false},
      {"method-2 weir, salt", weir(2), [](Model& m) { set_weir(m, 0.2f); }, true, 0, 0, 0, 0, 0, 0, false},
      // A mound carries no transport terms.
      {"rubble mound, sediment", kMound, [](Model&) {}, false, 0, 0, 0, 0, 0, 0, false},
      {"rubble mound, salt", kMound, [](Model&) {}, true, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto mp = three_cells(r.cards);
    Model& m = *mp;
    r.set(m);
    Array<float>& src = r.salt ? m.sal.susal : m.flow.su;
    const float c[4] = {0.0f, r.salt ? kS[1] : kC[1], 0.0f, r.salt ? kS[3] : kC[3]};
    if (r.salt) STRUCT_SAL(m);
    else STRUCT_CTK(m, 1);
    const double dsu1 = src(1) - 1.0, dsu3 = src(3) - 1.0;
    const double dsp1 = m.flow.sp(1) + 1.0, dsp3 = m.flow.sp(3) + 1.0;
    EXPECT_NEAR(dsu1, r.dsu1, 1e-5) << "source of cell 1";
    EXPECT_NEAR(dsp1, r.dsp1, 1e-5) << "implicit part of cell 1";
    EXPECT_NEAR(dsu3, r.dsu3, 1e-5) << "source of cell 3";
    EXPECT_NEAR(dsp3, r.dsp3, 1e-5) << "implicit part of cell 3";
    EXPECT_EQ(src(2), 1.0f) << "the structure cell's own row";
    EXPECT_EQ(m.flow.sp(2), -1.0f);
    for (int cell : {1, 3}) EXPECT_EQ(coupling(m, cell), r.cut ? 0.0f : 1.0f) << "coupling of cell " << cell;
    // Rate of change of the load of each side: the hook's terms plus the
    // continuity term D c that the old-depth assembly holds.
    const double gain1 = dsu1 + dsp1 * c[1] + r.D1 * c[1];
    const double gain3 = dsu3 + dsp3 * c[3] + r.D3 * c[3];
    EXPECT_NEAR(gain1 + gain3, 0.0, 1e-5) << "cell 1 gains " << gain1 << ", cell 3 gains " << gain3;
  }
}

// A telescoping side: the gate cell (10 m, cell 2) has the 10 m bay cell 1
// to the west and two 5 m sea cells 3 and 4 to the east.  Sea to bay,
// q = -0.2: the bay cell receives 10 x 0.2 x Cs x rs with Cs the mean of
// 0.1 and 0.3 and rs = (0.1 x 0.5 + 0.3 x 0.9) / 0.4 = 0.8, i.e. 0.32 kg/s,
// and each sea cell gets back 5 x 0.2 x (1 - 0.8) = 0.2: the sea side then
// loses 0.2 x 0.8 x (0.1 + 0.3) = 0.32 kg/s.
TEST(StructTransport, SideOfTwoNeighboursOnATelescopingGrid) {
  auto m = structtest::card_model();
  flowtest::prepare(*m, [](Model& mm) {
    GEO_DEFAULT(mm);
    mm.geo.igridtype = 1;
    geo_tel_build(mm,
                  testgrids::tel_records({{0.0f, 0.0f, 10.0f, 2.0f},
                                          {10.0f, 0.0f, 10.0f, 2.0f},
                                          {20.0f, 0.0f, 5.0f, 2.0f},
                                          {20.0f, 5.0f, 5.0f, 2.0f}}),
                  "gate test grid");
    GEO_INIT_CART(mm);
  });
  STRUCT_DEFAULT(*m);
  const auto p = read_cards(*m, gate(1));
  ASSERT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  const int n = m->geo.ncellsD;
  auto& sed = m->sed;
  sed.nsed = 1;
  sed.Ctk.allocate(n, 1);
  sed.rsk.allocate(n, 1);
  sed.Ctkstar.allocate(n, 1);
  sed.alphat.allocate(n);
  sed.wsfall.allocate(1);
  const float C[5] = {0.0f, 0.2f, 0.7f, 0.1f, 0.3f}, R[5] = {0.0f, 0.6f, 0.9f, 0.5f, 0.9f};
  for (int i = 1; i <= 4; ++i) {
    sed.Ctk(i, 1) = C[i];
    sed.rsk(i, 1) = R[i];
  }
  m->flow.su = 0.0f;
  m->flow.sp = 0.0f;
  set_gate(*m, -0.2f, 1);
  STRUCT_CTK(*m, 1);
  EXPECT_NEAR(m->flow.su(1), 0.32, 1e-6) << "source of the bay cell";
  EXPECT_NEAR(m->flow.sp(1), -2.0, 1e-6) << "sink of the bay cell";
  for (int i : {3, 4}) {
    EXPECT_NEAR(m->flow.sp(i), 0.2, 1e-6) << "suspended share given back to sea cell " << i;
    EXPECT_EQ(m->flow.su(i), 0.0f);
  }
  // With the continuity terms (each sea cell loses 1 m^3/s of water):
  const double lost = (1.0 - m->flow.sp(3)) * C[3] + (1.0 - m->flow.sp(4)) * C[4];
  EXPECT_NEAR(lost, m->flow.su(1), 1e-6) << "the sea side loses " << lost << " kg/s";
}

TEST(StructTransport, GateAndWeirCellsKeepTheirBedAndMoundsSpreadItOverTheirVoids) {
  struct Row {
    const char* what;
    std::vector<std::string> cards;
    int nsed;
    int open;
    float dzb2;             // expected bed change of cell 2
    float dzbk2a, dzbk2b;   // and per class
  };
  const Row rows[] = {
      {"open method-1 gate", gate(1), 2, 1, 0.0f, 0.0f, 0.0f},
      {"closed method-1 gate", gate(1), 2, 0, 0.0f, 0.0f, 0.0f},
      {"method-2 gate", gate(2), 2, 1, 0.0f, 0.0f, 0.0f},
      {"method-1 weir", weir(1), 2, 1, 0.0f, 0.0f, 0.0f},
      {"method-2 weir", weir(2), 1, 1, 0.0f, 0.003f, 0.0f},
      {"mound, porosity 0.4, two classes", kMound, 2, 1, 0.025f, 0.01f, 0.015f},
      {"mound, one class: dzbk left alone", kMound, 1, 1, 0.025f, 0.003f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto mp = three_cells(r.cards, r.nsed);
    Model& m = *mp;
    if (m.structs.ntg > 0) m.structs.tg.tgopen(1) = r.open;
    auto& sed = m.sed;
    for (int i = 1; i <= 3; ++i) {
      sed.dzb(i) = 0.01f;
      if (r.nsed == 1) sed.dzbk(i, 1) = 0.003f;
      else {
        sed.dzbk(i, 1) = 0.004f;
        sed.dzbk(i, 2) = 0.006f;
      }
    }
    STRUCT_DZB(m);
    EXPECT_NEAR(sed.dzb(2), r.dzb2, 1e-7) << "bed change of cell 2";
    EXPECT_NEAR(sed.dzbk(2, 1), r.dzbk2a, 1e-7);
    if (r.nsed == 2) {
      EXPECT_NEAR(sed.dzbk(2, 2), r.dzbk2b, 1e-7);
    }
    for (int i : {1, 3}) EXPECT_EQ(sed.dzb(i), 0.01f) << "cell " << i;
  }
}

// A gate or weir cell keeps its bed, so a wet one exchanges nothing with it:
// its row loses the exchange A alpha ws (C* - C) that the assembly gave it
// (source C* X, sink X, X = 100 m^2 x 0.05 x 0.02 m/s = 0.1 m^3/s), while a
// dry one (no exchange in its row) and the side cells keep their rows.
TEST(StructTransport, WetGateAndWeirCellsExchangeNothingWithTheirBed) {
  struct Row {
    const char* what;
    std::vector<std::string> cards;
    int wet;  // of cell 2
    float su2, sp2;
  };
  constexpr float kX = 0.1f, kCstar = 0.4f;
  const Row rows[] = {
      {"method-2 gate, wet", gate(2), 1, 1.0f, -1.0f},
      {"closed method-1 gate, wet", gate(1), 1, 1.0f, -1.0f},
      {"method-2 weir, wet", weir(2), 1, 1.0f, -1.0f},
      {"method-2 weir, dry", weir(2), 0, 1.0f + kCstar * kX, -1.0f - kX},
      {"rubble mound: exchanges", kMound, 1, 1.0f + kCstar * kX, -1.0f - kX},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto mp = three_cells(r.cards);
    Model& m = *mp;
    if (m.structs.ntg > 0) set_gate(m, 0.0f, 0);
    if (m.structs.nwr > 0) set_weir(m, 0.0f);
    auto& sed = m.sed;
    for (int i = 1; i <= 3; ++i) {
      sed.alphat(i) = 0.05f;
      sed.Ctkstar(i, 1) = kCstar;
      m.flow.iwet(i) = i == 2 ? r.wet : 1;
      m.flow.su(i) = 1.0f + kCstar * kX;  // a row of the assembly, with its exchange
      m.flow.sp(i) = -1.0f - kX;
    }
    STRUCT_CTK(m, 1);
    EXPECT_NEAR(m.flow.su(2), r.su2, 1e-6) << "source of cell 2";
    EXPECT_NEAR(m.flow.sp(2), r.sp2, 1e-6) << "implicit part of cell 2";
    for (int i : {1, 3}) {
      EXPECT_NEAR(m.flow.su(i), 1.0f + kCstar * kX, 1e-6) << "cell " << i;
      EXPECT_NEAR(m.flow.sp(i), -1.0f - kX, 1e-6) << "cell " << i;
    }
  }
}

TEST(StructTransport, GateCellsGetAHardBottomAtTheGateBottom) {
  struct Row {
    const char* what;
    std::vector<std::string> cards;
    float before, after;
  };
  const Row rows[] = {{"no hard bottom", gate(1), -999.0f, -2.0f},
                      {"hard bottom above the gate bottom", gate(1), -1.5f, -1.5f},
                      {"weir: no hard bottom set", weir(1), -999.0f, -999.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto mp = three_cells(r.cards);
    Model& m = *mp;
    m.sed.hardzb(2) = r.before;
    STRUCT_HARDZB(m);
    EXPECT_EQ(m.sed.hardzb(2), r.after);
    EXPECT_EQ(m.sed.hardzb(1), -999.0f);
    EXPECT_EQ(m.sed.hardzb(3), -999.0f);
  }
}

}  // namespace
}  // namespace zeb
