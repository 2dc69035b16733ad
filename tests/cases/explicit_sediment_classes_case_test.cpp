// The explicit non-equilibrium sediment step with three size classes over a
// graded bed (mixing layer, five layers, d50/d90 renewed, avalanching) in a
// closed basin sloshing over an erodible bed with a pit.  Per class k the
// mass held is
//   M_k = sum_i C_ik V_i + rhos (1 - n) sum_i A_i (B_ik - B_ik(0)),
//   B_ik = sum_l pbk(i,k,l) db(i,l)   (class-k volume of the layer stack),
// taken from the concentrations, the records' water volumes and the bed
// layers themselves, outside the step's own ledger; the total over the
// classes also with the bed held, zb + its rounding remainder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

const char* kClassCards =
    "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA WATANABE\nA_COEFFICIENT_WATANABE 2.0\n"
    "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
    "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
    "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.1 mm\nSEDIMENT_SIZE_CLASS_END\n"
    "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.2 mm\nSEDIMENT_SIZE_CLASS_END\n"
    "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.4 mm\nSEDIMENT_SIZE_CLASS_END\n"
    "BED_LAYERS_MAX_NUMBER 5\nBED_LAYER_BEGIN\n  LAYER 1\n  THICKNESS 0.2 m\n"
    "  COMPOSITION SIZE_CLASS_FRACTIONS\n  FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n"
    "BED_LAYERS_MIN_THICKNESS 0.05 m\nBED_LAYERS_MAX_THICKNESS 0.5 m\n"
    "SED_TRAN_CALC_INTERVAL 5.0\nMORPH_START_TIME 0.0 hrs\n"
    "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 20.0 m\n";

// The class volumes held: suspended [kg] and in the layer stack [m^3].
struct Held {
  std::vector<double> susp, stack;  // per class, index 0 the sum
  double bed = 0.0;                 // sum (zb + remainder) A [m^3]
};

Held held(const Model& m) {
  const auto& sed = m.sed;
  const int ns = sed.nsed;
  Held h;
  h.susp.assign(static_cast<std::size_t>(ns) + 1, 0.0);
  h.stack.assign(static_cast<std::size_t>(ns) + 1, 0.0);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const double a = static_cast<double>(m.geo.dx(i)) * m.geo.dy(i);
    for (int k = 1; k <= ns; ++k) {
      const double s = static_cast<double>(sed.Ctk(i, k)) * m.exp.tr.sedrec(i).sed_vol;
      double b = 0.0;
      for (int l = 1; l <= sed.nlay; ++l) b += static_cast<double>(sed.pbk(i, k, l)) * sed.db(i, l);
      h.susp[static_cast<std::size_t>(k)] += s;
      h.susp[0] += s;
      h.stack[static_cast<std::size_t>(k)] += b * a;
      h.stack[0] += b * a;
    }
    h.bed += (static_cast<double>(m.geo.zb(i)) + (sed.zbrem.allocated() ? sed.zbrem(i) : 0.0)) * a;
  }
  return h;
}

struct Gaps {
  std::vector<double> stack, ledger, scale;  // per class (0: the sum), largest drifts and suspended mass [kg]
  double total = 0.0;                        // largest drift of the sum with the bed held [kg]
  double moved = 0.0, d50 = 0.0;             // largest bed change [m], largest d50 change [m]
  int intervals = 0;
  std::unique_ptr<Model> m;
};

// 800 m x 600 m, about 0.5 m deep over an undulating bed, sloshing from a
// level tilted by 0.2 m; with avalanching a pit 7 m deeper (20 m x 20 m)
// whose walls are steeper than repose.  Cartesian: 80 x 60 cells of 10 m;
// telescoping: 40 x 30 cells of 20 m with the middle quarter (the pit in it)
// refined to 10 m.
Gaps closed_basin(const std::string& name, bool tel, bool aval, int threads) {
  auto depth = [aval](double x, double y) {
    const bool pit = aval && x > 400.0 && x < 420.0 && y > 300.0 && y < 320.0;
    return 0.5 + 0.1 * std::sin(x / 150.0) * std::cos(y / 110.0) + (pit ? 7.0 : 0.0);
  };
  const std::string sed = std::string(kClassCards) + (aval ? "USE_AVALANCHING ON\n" : "");
  Gaps g;
  if (tel) {
    const auto grid = tel_grid(40, 30, 20.0f, [](int i, int j) { return i >= 11 && i <= 30 && j >= 8 && j <= 23; },
                               depth);
    g.m = set_up_tel(fresh_dir(name), tel_cards(1.0, 0.25, threads) + "MANNINGS_N_CONSTANT 0.02\n" + sed, grid);
    set_level_tel(*g.m, [](double x, double) { return 0.2 * (x / 800.0 - 0.5); });
  } else {
    g.m = set_up(fresh_dir(name), explicit_cards(1.0, 0.25, threads) + "MANNINGS_N_CONSTANT 0.02\n" + sed,
                 cart_text(80, 60, 10.0f, 10.0f, depth));
    set_level(*g.m, [](double x, double) { return 0.2 * (x / 800.0 - 0.5); });
  }
  Model& m = *g.m;
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    m.exp.tr.sedrec(i).sed_vol = (m.flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);
  const int ns = m.sed.nsed;
  const auto n1 = static_cast<std::size_t>(ns) + 1;
  const double rs = static_cast<double>(m.sed.rhosed) * (1.0 - m.sed.poros);
  const Held h0 = held(m);
  std::vector<float> d50_0(static_cast<std::size_t>(m.geo.ncells) + 1);
  for (int i = 1; i <= m.geo.ncells; ++i) d50_0[static_cast<std::size_t>(i)] = m.sed.d50(i);
  std::vector<double> cum(n1, 0.0);  // sum of the class bed changes dzbk A [m^3]
  g.stack.assign(n1, 0.0);
  g.ledger.assign(n1, 0.0);
  g.scale.assign(n1, 0.0);
  auto after = [&](Model& mm) {
    if (mm.exp.g.sedtimer_exp != 0.0f) return;
    ++g.intervals;
    const Held h = held(mm);
    for (int i = 1; i <= mm.geo.ncells; ++i)
      for (int k = 1; k <= ns; ++k) {
        const double d = double(mm.sed.dzbk(i, k)) * mm.geo.dx(i) * mm.geo.dy(i);
        cum[static_cast<std::size_t>(k)] += d;
        cum[0] += d;
      }
    for (std::size_t k = 0; k < n1; ++k) {
      const double susp = h.susp[k] - h0.susp[k];
      g.stack[k] = std::max(g.stack[k], std::fabs(susp + rs * (h.stack[k] - h0.stack[k])));
      g.ledger[k] = std::max(g.ledger[k], std::fabs(susp + rs * cum[k]));
      g.scale[k] = std::max(g.scale[k], h.susp[k]);
    }
    g.total = std::max(g.total, std::fabs(h.susp[0] - h0.susp[0] + rs * (h.bed - h0.bed)));
  };
  EXPECT_FALSE(tel ? run_tel(m, after) : run(m, after));
  for (int i = 1; i <= m.geo.ncells; ++i) {
    g.moved = std::max(g.moved, std::fabs(double(m.geo.zb(i)) - m.geo.zb0(i)));
    g.d50 = std::max(g.d50, std::fabs(double(m.sed.d50(i)) - d50_0[static_cast<std::size_t>(i)]));
  }
  return g;
}

// Three classes in the closed basin, on both grid families, with and
// without avalanching.  Bounds relative to the largest suspended mass:
//  - the sum over the classes, with the bed held: 1e-5;
//  - each class against its bed changes dzbk: 1e-6 without avalanching
//    (the water gives each class what the bed takes); avalanching moves the
//    bed of a cell in the fractions of the cell that receives it, not of the
//    cell that loses it, and so shifts the classes (tens of 1e-6);
//  - each class against its volume in the layer stack: the layer thicknesses
//    and fractions are single precision, and an interval's change (about
//    1e-7 m) is a few spacings of a 0.2 m layer, so the stack holds each
//    class to a few 1e-3 (it lost half of every change, or all of it, before).
// At 1 and 4 threads the beds and concentrations agree bit for bit.
TEST(ExplicitSedimentClassesCase, ClosedBasinKeepsEachClass) {
  struct Case {
    bool tel, aval;
    double ledger;
  };
  for (const Case c : {Case{false, false, 1e-6}, Case{false, true, 3e-5}, Case{true, true, 3e-5}}) {
    const std::string name = std::string(c.tel ? "tel" : "cart") + (c.aval ? "_aval" : "");
    SCOPED_TRACE(name);
    Gaps g = closed_basin("sedexp_classes_" + name, c.tel, c.aval, 1);
    std::printf("%s: %d intervals, bed moved up to %.3e m, d50 changed up to %.3e mm\n", name.c_str(), g.intervals,
                g.moved, 1e3 * g.d50);
    for (std::size_t k = 0; k < g.stack.size(); ++k)
      std::printf("  class %zu: drift against dzbk %.3e, against the layer stack %.3e, of %.3e kg suspended\n", k,
                  g.ledger[k] / g.scale[k], g.stack[k] / g.scale[k], g.scale[k]);
    std::printf("  all classes with the bed held: drift %.3e of %.3e kg\n", g.total / g.scale[0], g.scale[0]);
    EXPECT_GT(g.intervals, 100);
    EXPECT_GT(g.moved, c.aval ? 0.1 : 1e-5) << "largest bed change " << g.moved << " m";
    EXPECT_GT(g.d50, 1e-8) << "largest d50 change " << g.d50 << " m";
    EXPECT_LT(g.total, 1e-5 * g.scale[0]) << "drift " << g.total << " kg, suspended " << g.scale[0] << " kg";
    for (std::size_t k = 1; k < g.stack.size(); ++k) {
      ASSERT_GT(g.scale[k], 0.0);
      EXPECT_LT(g.ledger[k], c.ledger * g.scale[k])
          << "class " << k << ": drift " << g.ledger[k] << " kg against dzbk, suspended " << g.scale[k] << " kg";
      EXPECT_LT(g.stack[k], 1e-2 * g.scale[k])
          << "class " << k << ": drift " << g.stack[k] << " kg against the stack, suspended " << g.scale[k] << " kg";
    }
    if (c.tel || !c.aval) continue;
    Gaps four = closed_basin("sedexp_classes_" + name + "_4", c.tel, c.aval, 4);
    const Model &a = *g.m, &b = *four.m;
    int differ = 0;
    for (int i = 1; i <= a.geo.ncellsD; ++i) {
      bool same = a.geo.zb(i) == b.geo.zb(i);
      for (int k = 1; k <= a.sed.nsed; ++k)
        same = same && a.sed.Ctk(i, k) == b.sed.Ctk(i, k) && a.sed.pbk(i, k, 1) == b.sed.pbk(i, k, 1);
      differ += same ? 0 : 1;
    }
    EXPECT_EQ(differ, 0) << differ << " cells differ between 1 and 4 threads";
  }
}

}  // namespace
}  // namespace zeb::expcase
