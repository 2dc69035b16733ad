// Vector gradients equal the scalar gradients component by component; the
// point derivatives, second derivatives and face-normal derivative apply the
// same stencils.
#include <gtest/gtest.h>

#include <cmath>

#include "derivatives/der_setup.h"

using namespace zeb;
using namespace zeb::dertest;

namespace {

using DerVector = OneThread;

double fu(double x, double y) { return std::sin(x / 25.0) + 0.002 * x * y; }
double fv(double x, double y) { return std::cos(y / 15.0) - 0.01 * x; }

struct Combo {
  Grid grid;
  int method;
};
const Combo kCombos[] = {{Grid::uniform, 1},     {Grid::stretched, 8},     {Grid::telescoping, 1},
                         {Grid::telescoping, 2}, {Grid::telescoping, 6},   {Grid::mixed_mesh, 2},
                         {Grid::jittered_mesh, 2}, {Grid::jittered_mesh, 6}};

}  // namespace

// Over three calls (the reconstruction of a method-2 set iterates on the
// arrays kept between calls) the vector service and its re-evaluation twin
// give each component exactly what the scalar service gives it.
TEST_F(DerVector, VectorGradientsEqualScalarGradients) {
  for (const auto& c : kCombos) {
    SCOPED_TRACE(std::string(grid_name(c.grid)) + " method " + std::to_string(c.method));
    Model m;
    make_grid(m, c.grid);
    prepare(m, c.method);
    const auto u = field(m, fu), v = field(m, fv);
    auto sux = marked(m), suy = marked(m), svx = marked(m), svy = marked(m);
    auto dux = marked(m), duy = marked(m), dvx = marked(m), dvy = marked(m);
    auto rux = marked(m), ruy = marked(m), rvx = marked(m), rvy = marked(m);
    for (int i = 1; i <= m.geo.ncells; ++i)
      sux(i) = suy(i) = svx(i) = svy(i) = dux(i) = duy(i) = dvx(i) = dvy(i) = rux(i) = ruy(i) = rvx(i) = rvy(i) = 0.1f;
    for (int call = 0; call < 3; ++call) {
      DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, u, sux, suy);
      DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, v, svx, svy);
      DER_GRADVEC_EVAL(m, m.der.gcoef_wet, 0, u, v, dux, duy, dvx, dvy);
      DER_GRADVEC_EVAL_RECON(m, m.der.gcoef_wet, 0, u, v, rux, ruy, rvx, rvy);
      for (auto* pair : {&dux, &rux}) EXPECT_EQ(pair->storage(), sux.storage());
      for (auto* pair : {&duy, &ruy}) EXPECT_EQ(pair->storage(), suy.storage());
      for (auto* pair : {&dvx, &rvx}) EXPECT_EQ(pair->storage(), svx.storage());
      for (auto* pair : {&dvy, &rvy}) EXPECT_EQ(pair->storage(), svy.storage());
    }
  }
}

// The single-cell derivatives and CURVXY give the scalar service's values
// (for a set without reconstruction), cell by cell.
TEST_F(DerVector, PointDerivativesApplyTheStencils) {
  for (const auto& c : kCombos) {
    if (c.method == 2) continue;
    SCOPED_TRACE(std::string(grid_name(c.grid)) + " method " + std::to_string(c.method));
    Model m;
    make_grid(m, c.grid);
    all_wet(m);
    m.flow.iwet(2) = m.flow.iwet1(2) = 0;  // one dry cell: empty stencils, zero derivatives
    prepare(m, c.method);
    const auto& set = m.der.gcoef_wet;
    const auto u = field(m, fu), v = field(m, fv);
    auto gx = marked(m), gy = marked(m), hx = marked(m), hy = marked(m);
    DER_GRAD_EVAL(m, set, 0, u, gx, gy);
    DER_GRAD_EVAL(m, set, 0, v, hx, hy);
    auto outx = marked(m), outy = marked(m);
    CURVXY(m, set, u, v, outx, outy);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      float rx = 1, ry = 1, r = 1;
      DX2D(set, i, u, r);
      EXPECT_EQ(r, gx(i));
      DY2D(set, i, u, r);
      EXPECT_EQ(r, gy(i));
      DXY2D(set, i, v, rx, ry);
      EXPECT_EQ(rx, hx(i));
      EXPECT_EQ(ry, hy(i));
      D2XY2D(set, i, u, v, rx, ry);
      EXPECT_EQ(rx, gx(i));
      EXPECT_EQ(ry, hy(i));
      EXPECT_EQ(outx(i), gx(i));
      EXPECT_EQ(outy(i), hy(i));
    }
    EXPECT_EQ(outx(2), 0.0f);
    for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(outx(i), kUntouched);
  }
}

// Second derivatives of a quadratic on a stretched grid with finite
// differences (exact for a quadratic along each axis): d2/dx2 of 0.5 a x^2.
TEST_F(DerVector, SecondDerivativesOfAQuadratic) {
  Model m;
  make_grid(m, Grid::stretched);
  prepare(m, 8);
  const auto phi = field(m, [](double x, double y) { return 0.015 * x * x - 0.02 * y * y + 0.1 * x * y; });
  auto gx = marked(m), gy = marked(m);
  // Gradients exact at every cell centre (dummy cells too), then differentiated.
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    gx(i) = static_cast<float>(0.03 * m.geo.x(i) + 0.1 * m.geo.y(i));
    gy(i) = static_cast<float>(-0.04 * m.geo.y(i) + 0.1 * m.geo.x(i));
  }
  auto outx = marked(m), outy = marked(m);
  CURVXY(m, m.der.gcoef_all, gx, gy, outx, outy);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(outx(i), 0.03f, 2e-6);
    EXPECT_NEAR(outy(i), -0.04f, 2e-6);
  }
}

// The derivative normal to a face of a linear field with its gradients: the
// normal component of the gradient across interior faces of the uniform and
// the telescoping grid (where the two sides are moved to the face line); a
// boundary face takes the plain difference to the dummy cell.
TEST_F(DerVector, NormalDerivativeAcrossAFace) {
  const double a = 0.3, b = -0.7;
  for (Grid grid : {Grid::uniform, Grid::telescoping}) {
    SCOPED_TRACE(grid_name(grid));
    Model m;
    make_grid(m, grid);
    const auto phi = field(m, [&](double x, double y) { return 2.0 + a * x + b * y; });
    auto fx = field(m, [&](double, double) { return a; }), fy = field(m, [&](double, double) { return b; });
    const auto& g = m.geo;
    int interior = 0;
    for (int i = 1; i <= g.ncells; ++i)
      for (int k = 1; k <= g.ncface(i); ++k) {
        const float d = DK2D(m, i, k, phi, fx, fy);
        const int nb = g.cell2cell(k, i);
        if (nb > g.ncells) {
          EXPECT_NEAR(d, (phi(nb) - phi(i)) / g.dn(k, i), 1e-5);
          continue;
        }
        const int dir = g.idirface(k, i);
        // Across a face between cells of equal size the centres lie on one
        // normal line and the difference is the normal component.
        if (g.dx(nb) != g.dx(i)) continue;
        ++interior;
        const double want = dir == 1 ? b : dir == 2 ? a : dir == 3 ? -b : -a;
        EXPECT_NEAR(d, want, 2e-6) << "cell " << i << " face " << k;
      }
    EXPECT_GT(interior, 0);
  }
}
