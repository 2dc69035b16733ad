// The global sediment budget of explicit runs: a sandy channel fed by a river
// string at half its capacity and held at normal depth at its foot, bed
// change from the start, on a Cartesian and a telescoping grid.  The test
// sums the unit flux times the step over every boundary face of the updated
// cells itself, step by step, and multiplies the interval's sum by the
// concentration the face carries (the river's inflow value; at the outlet
// the concentration the last column held when the interval began) and the
// face width: that is the sediment that left.  The budget's efflux must equal
// it, and its storage, efflux and bed must balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

constexpr int kNx = 30;
constexpr double kDx = 10.0, kSlope = 1.0e-3, kQ = 1.0;

double bed(double x) { return -(1.0 + kSlope * x); }

std::string cards(bool tel) {
  const double hn = std::pow(kQ * 0.025 / std::sqrt(kSlope), 0.6);
  std::ostringstream c;
  c.precision(10);
  c << (tel ? tel_cards(1.0, 0.2) : explicit_cards(1.0, 0.2)) << "MANNINGS_N_CONSTANT 0.025\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << kQ * 3 * kDx << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE " << bed((kNx - 0.5) * kDx) + hn << " m\n  WSE_END\nBOUNDARY_END\n"
    << "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA WATANABE\n"
    << "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
    << "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
    << "SED_TRAN_CALC_INTERVAL 5.0\nMORPH_START_TIME 0.0 hrs\nSEDIMENT_INFLOW_BC CAPACITY\n"
    << "SEDIMENT_INFLOW_LOADING_FACTOR 0.5\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\n"
    << "ADAPTATION_LENGTH_TOTAL 50.0 m\nGLOBAL_SEDIMENT_BUDGET ON\n";
  return c.str();
}

// A boundary face of the updated cells: the cell inside, the cell beyond,
// and where the step's unit flux (positive from beyond to inside) is read.
struct Face {
  int in = 0, out = 0;
  int at = 0;  // Cartesian: the cell whose west face it is; telescoping: the x face
};

struct Result {
  double budget = 0.0, faces = 0.0;  // efflux summed over the intervals [kg]: the budget's, the test's
  double worst = 0.0;                // largest |budget - test| of one interval [kg]
  double largest = 0.0;              // largest |test| of one interval [kg]
  double through = 0.0;              // sediment through the outlet [kg]
  double balance = 0.0, magnitude = 0.0;  // cumulated balance and magnitude of the budget [m^3]
  int intervals = 0;
};

Result channel(bool tel) {
  const std::string dir = fresh_dir(tel ? "sedexp_budget_tel" : "sedexp_budget_cart");
  const double hn = std::pow(kQ * 0.025 / std::sqrt(kSlope), 0.6);
  auto depth = [](double x, double) { return -bed(x); };
  const std::string bid = bid_text({{1, kNx + 1, 2 * kNx + 1}, {kNx, 2 * kNx, 3 * kNx}});
  std::unique_ptr<Model> mp;
  if (tel) {
    mp = set_up_tel(dir, cards(true), tel_grid(kNx, 3, float(kDx), [](int, int) { return false; }, depth),
                    {{"case.bid", bid}});
    set_level_tel(*mp, [&](double x, double) { return bed(x) + hn; });
  } else {
    mp = set_up(dir, cards(false), cart_text(kNx, 3, float(kDx), float(kDx), depth), {{"case.bid", bid}});
    set_level(*mp, [&](double x, double) { return bed(x) + hn; });
  }
  Model& m = *mp;
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    m.exp.tr.sedrec(i).sed_vol = (m.flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);

  // The boundary faces: the river's (ghost beyond the first column) and the
  // outlet's (the water-level string's column beyond the last updated one).
  std::vector<Face> faces;
  auto at = [&](int i, int j) {  // the cell of column i, row j, by its centre
    for (int c = 1; c <= m.geo.ncells; ++c)
      if (std::fabs(m.geo.x(c) - (i - 0.5) * kDx) < 1.0 && std::fabs(m.geo.y(c) - (j - 0.5) * kDx) < 1.0) return c;
    return 0;
  };
  for (int j = 1; j <= 3; ++j) {
    const int first = at(1, j), last = at(kNx - 1, j), outlet = at(kNx, j);
    if (!tel) {
      faces.push_back({first, m.geo.cell2cell(4, first), first});
      faces.push_back({last, outlet, outlet});
      continue;
    }
    const auto& t = m.exp.tel;
    for (int f = 1; f <= t.nfacex_tel; ++f) {
      const int east = t.tel_xface_cells(1, f), west = t.tel_xface_cells(2, f);
      if (east == first && west > m.geo.ncells) faces.push_back({first, west, f});
      if (east == outlet && west == last) faces.push_back({last, outlet, f});
    }
  }
  EXPECT_EQ(faces.size(), 6u);
  for (const auto& f : faces) EXPECT_TRUE(m.exp.g.activity_exp(f.in, 3) && !m.exp.g.activity_exp(f.out, 3));

  Result r;
  std::vector<double> sums(faces.size(), 0.0);
  std::vector<float> start(faces.size());  // concentration inside at the start of the interval
  for (std::size_t j = 0; j < faces.size(); ++j) start[j] = m.sed.Ctk(faces[j].in, 1);
  const float rhos = m.sed.rhosed;
  const std::function<void(Model&)> after = [&](Model& mm) {
    for (std::size_t j = 0; j < faces.size(); ++j) {
      const float q = tel ? mm.exp.tel.qx_tel(faces[j].at) : mm.exp.g.qx_exp(faces[j].at);
      // Unit flux towards the inside: the river faces point east into the
      // channel, the outlet faces east out of it.
      sums[j] += (faces[j].out > mm.geo.ncells ? 1.0 : -1.0) * q * mm.exp.g.dtexp;
    }
    if (mm.exp.g.sedtimer_exp != 0.0f) return;
    ++r.intervals;
    double out = 0.0;
    for (std::size_t j = 0; j < faces.size(); ++j) {
      const float c = sums[j] > 0.0 ? mm.sed.Ctk(faces[j].out, 1) : start[j];
      const double kg = -sums[j] * c * kDx;
      out += kg;
      if (faces[j].out <= mm.geo.ncells) r.through += kg;
      sums[j] = 0.0;
    }
    const double budget = static_cast<double>(mm.sed.budstep[0].efflux) * rhos;
    r.faces += out;
    r.budget += budget;
    r.worst = std::max(r.worst, std::fabs(budget - out));
    r.largest = std::max(r.largest, std::fabs(out));
    for (std::size_t j = 0; j < faces.size(); ++j) start[j] = mm.sed.Ctk(faces[j].in, 1);
  };
  EXPECT_FALSE(tel ? run_tel(m, after) : run(m, after));
  r.balance = m.sed.budtotal[0].balance;
  r.magnitude = m.sed.budtotal[0].magnitude;
  return r;
}

// On both grid families: every interval's efflux is the one the test summed
// over the boundary faces (1e-5 of the largest interval's), the sums over the
// run agree to 1e-5, sediment goes through the outlet, and the cumulated
// budget closes: storage + efflux + bed within 1e-5 of its magnitude.
TEST(ExplicitSedimentBudgetCase, EffluxIsWhatTheBoundaryFacesCarried) {
  for (const bool tel : {false, true}) {
    SCOPED_TRACE(tel ? "telescoping" : "Cartesian");
    const Result r = channel(tel);
    std::printf("%s: %d intervals, efflux %.6e kg (budget) %.6e kg (faces), worst interval %.3e kg, "
                "through the outlet %.4e kg; cumulated balance %.3e of magnitude %.3e m^3\n",
                tel ? "telescoping" : "Cartesian", r.intervals, r.budget, r.faces, r.worst, r.through, r.balance,
                r.magnitude);
    EXPECT_GT(r.intervals, 100);
    EXPECT_GT(r.through, 1.0) << "sediment through the outlet " << r.through << " kg";
    EXPECT_NEAR(r.budget, r.faces, 1e-5 * std::fabs(r.faces)) << "budget " << r.budget << " kg, faces " << r.faces;
    EXPECT_LT(r.worst, 1e-5 * r.largest) << "worst interval " << r.worst << " kg, largest " << r.largest << " kg";
    EXPECT_LT(std::fabs(r.balance), 1e-5 * r.magnitude) << "balance " << r.balance << " of " << r.magnitude;
  }
}

}  // namespace
}  // namespace zeb::expcase
