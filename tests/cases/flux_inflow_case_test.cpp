// A river discharge entering a sloping channel through a flux string and
// leaving through a level held at the normal depth: the channel runs at the
// uniform depth of Manning's formula from its first cell to its last, and
// every cross-section carries the discharge.  The channel is three cells wide
// and one cell wide; in the narrow one each boundary string is a single cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "cases/open_boundary_cases.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

// 40 cells of 200 m on a bed slope S = 1e-4 with Manning's n = 0.025 and a
// unit discharge q = 1.27 m^2/s: normal depth h = (q n / sqrt(S))^(3/5) =
// 2.0001 m.  The downstream level continues the uniform profile to the
// ghost's centre.  Without wall friction the narrow channel is the wide one.
//
// Measured after 8 hours (dt 60 s), both widths alike: the inflow cell
// 0.32 mm above the normal depth, the interior 0.2 to 0.7 mm, the outlet cell
// 0.96 mm; every cross-section within 1e-6 of the discharge.  (With the
// inflow face at the cell's own level the inflow cell stood 8.1 mm high, the
// next cell 0.6 mm low; a one-cell string opened the channel's side walls
// too and the first step diverged.)
TEST(FluxInflowCase, ChannelRunsAtNormalDepthFromItsInflowCell) {
  const int nx = 40;
  const double dx = 200.0, S = 1.0e-4, n = 0.025, q = 1.27;
  const double hn = std::pow(q * n / std::sqrt(S), 0.6);
  EXPECT_NEAR(hn, 2.0001, 1e-4);
  for (const int ny : {3, 1}) {
    SCOPED_TRACE(std::to_string(ny) + " cells wide");
    const double Q = q * ny * dx;
    const double level_out = -(1.0 + S * (nx + 0.5) * dx) + hn;
    std::ostringstream c;
    c << common_cards(60.0, 8.0) << "MANNINGS_N_CONSTANT " << n << "\n"
      << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
      << "  FLUX_BEGIN\n    FLUX_VALUE " << Q << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
      << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
      << "  WSE_BEGIN\n    WSE_VALUE " << level_out << " m\n  WSE_END\nBOUNDARY_END\n";
    std::vector<int> west, east;
    for (int j = 1; j <= ny; ++j) {
      west.push_back((j - 1) * nx + 1);
      east.push_back(j * nx);
    }
    const std::string dir = fresh_dir("inflow" + std::to_string(ny));
    auto mp = set_up(dir, c.str(), cart_text(nx, ny, float(dx), float(dx), [&](double x, double) { return 1.0 + S * x; }),
                     {{"case.bid", bid_text({west, east})}});
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_q, 1);
    ASSERT_EQ(m.bnd.nbnd_h, 1);
    // One open face per string cell (face 4 west, face 2 east); the north and
    // south faces of the channel are walls.
    ASSERT_EQ(m.bnd.bnd_q[0].ncells, ny);
    ASSERT_EQ(m.bnd.bnd_h[0].ncells, ny);
    for (int j = 1; j <= ny; ++j) {
      EXPECT_EQ(m.bnd.bnd_q[0].faces(j), 4);
      EXPECT_EQ(m.bnd.bnd_h[0].faces(j), 2);
    }
    EXPECT_EQ(m.bnd.nbnd_wall, 2 * nx);
    set_level(m, [&](double x, double) { return -(1.0 + S * x) + hn; });
    run(m);

    double worst_depth = 0.0, worst_q = 0.0;
    int worst_col = 0;
    for (int i = 1; i <= nx; ++i) {
      double qx = 0.0;
      for (int j = 1; j <= ny; ++j) {
        const double d = std::fabs(m.flow.h(cell(m, i, j)) - hn);
        if (d > worst_depth) worst_depth = d, worst_col = i;
        qx += m.flow.flux(2, cell(m, i, j));
      }
      worst_q = std::max(worst_q, std::fabs(qx - Q) / Q);
    }
    double qin = 0.0;
    for (int j = 1; j <= ny; ++j) qin -= m.flow.flux(4, cell(m, 1, j));
    const int mid = (ny + 1) / 2;
    const double h1 = m.flow.h(cell(m, 1, mid)), h2 = m.flow.h(cell(m, 2, mid));
    std::printf("%d wide: inflow cell %.5f m, next %.5f m, normal depth %.5f m; worst %.2f mm at column %d; "
                "discharge error %.1e\n",
                ny, h1, h2, hn, 1e3 * worst_depth, worst_col, worst_q);
    EXPECT_NEAR(h1, hn, 0.001) << "inflow cell depth " << h1 << " m, normal depth " << hn << " m";
    EXPECT_NEAR(h1, h2, 0.0005) << "inflow cell " << h1 << " m against its neighbour " << h2 << " m";
    EXPECT_LT(worst_depth, 0.0015) << "largest departure from the normal depth " << worst_depth << " m at column "
                                   << worst_col;
    EXPECT_NEAR(qin, Q, 1e-5 * Q) << "discharge through the inflow faces " << qin << " m^3/s, imposed " << Q;
    EXPECT_LT(worst_q, 1e-4) << "largest relative discharge error of a cross-section " << worst_q;
  }
}

}  // namespace
}  // namespace zeb::bndcase
