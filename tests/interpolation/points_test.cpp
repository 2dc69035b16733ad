// Triangle weights and point-list coefficients: barycentric weights, the
// outside taper, and the builders on meshes, Cartesian, telescoping and
// rectilinear (wave) grids, checked by reading linear fields back.
#include <gtest/gtest.h>

#include <cmath>

#include "interp_fixtures.h"

namespace zeb {
namespace {

using interptest::model_on;

constexpr float kPiF = 3.14159265f;

// Global coordinates of a local point of a grid turned by azimuth [deg] about its origin.
void global(float x0, float y0, float az, float xl, float yl, float& x, float& y) {
  const double a = az * 0.017453292;
  x = static_cast<float>(x0 + xl * std::cos(a) - yl * std::sin(a));
  y = static_cast<float>(y0 + xl * std::sin(a) + yl * std::cos(a));
}

double lin(double x, double y) { return 2.0 + 0.3 * x - 0.2 * y; }

TEST(TriangleWeights, VerticesCentroidAndLinearFields) {
  Model m;
  const float xt[3] = {100.0f, 160.0f, 120.0f}, yt[3] = {-20.0f, 0.0f, 50.0f};
  struct Case {
    float x, y, w1, w2, w3;
  };
  const float cx = (xt[0] + xt[1] + xt[2]) / 3, cy = (yt[0] + yt[1] + yt[2]) / 3;
  for (const Case& c : {Case{xt[0], yt[0], 1, 0, 0}, Case{xt[1], yt[1], 0, 1, 0}, Case{xt[2], yt[2], 0, 0, 1},
                        Case{cx, cy, 1.0f / 3, 1.0f / 3, 1.0f / 3}}) {
    float w[3];
    INTERP_COEF_TRI(m, c.x, c.y, xt, yt, w);
    EXPECT_NEAR(w[0], c.w1, 1e-6f);
    EXPECT_NEAR(w[1], c.w2, 1e-6f);
    EXPECT_NEAR(w[2], c.w3, 1e-6f);
  }
  // Any point of the triangle: the weights reproduce a linear field.
  for (float s : {0.1f, 0.3f, 0.55f})
    for (float t : {0.05f, 0.2f, 0.4f}) {
      const float px = xt[0] + s * (xt[1] - xt[0]) + t * (xt[2] - xt[0]);
      const float py = yt[0] + s * (yt[1] - yt[0]) + t * (yt[2] - yt[0]);
      float w[3];
      INTERP_COEF_TRI(m, px, py, xt, yt, w);
      double v = 0.0;
      for (int c = 0; c < 3; ++c) v += w[c] * lin(xt[c], yt[c]);
      EXPECT_NEAR(v, lin(px, py), 1e-4);
      EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-6f);
    }
}

TEST(OutsideTaper, OneAtTheSourceZeroFromTheExtrapolationDistanceOn) {
  struct Case {
    float d, dmax, w;
  };
  for (const Case& c : {Case{0, 100, 1}, Case{50, 100, 0.5f}, Case{25, 100, 0.5f * std::cos(kPiF / 4) + 0.5f},
                        Case{100, 100, 0}, Case{1e4f, 100, 0}, Case{1e5f, 1e20f, 1}})
    EXPECT_NEAR(interp_taper(c.d, c.dmax), c.w, 1e-6f) << "d " << c.d << " dmax " << c.dmax;
}

// Two triangles sharing the diagonal of a 10 m square, a third node apart.
struct TwoTriangles {
  Array<float> x{5}, y{5};
  Array<int, 2> tri{3, 2};
  TwoTriangles() {
    const float nx[5] = {0, 10, 10, 0, 50}, ny[5] = {0, 0, 10, 10, 50};
    for (int n = 1; n <= 5; ++n) x(n) = nx[n - 1], y(n) = ny[n - 1];
    const int t[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int e = 1; e <= 2; ++e)
      for (int c = 1; c <= 3; ++c) tri(c, e) = t[e - 1][c - 1];
  }
};

TEST(MeshToPoints, ContainingTriangleFirstThenNearestNodeWithTheTaper) {
  Model m;
  const TwoTriangles mesh;
  struct Case {
    float x, y;
    int kind, n1, n2, n3;
    float w1;  // for outside points: the taper
  };
  const Case cases[] = {
      {5, 5, 3, 1, 2, 3, -1},         // on the shared edge: the first triangle
      {2, 7, 3, 1, 3, 4, -1},         // inside the second
      {20, 0, 0, 2, 0, 0, 0.5f * std::cos(kPiF / 4) + 0.5f},  // 10 m from node 2, dmax 40
      {50, 50, 0, 5, 0, 0, 1},        // on a node that no triangle uses
      {-100, 0, 0, 1, 0, 0, 0},       // beyond dmax
  };
  Array<float> px(5), py(5);
  for (int p = 1; p <= 5; ++p) px(p) = cases[p - 1].x, py(p) = cases[p - 1].y;
  Array<int, 2> ids(4, 5);
  Array<float, 2> w(3, 5);
  INTERP_COEF_TRI2PTS(m, 2, 5, mesh.x, mesh.y, mesh.tri, 5, px, py, 40.0f, ids, w);
  Array<float> field(5), out(5);
  for (int n = 1; n <= 5; ++n) field(n) = static_cast<float>(lin(mesh.x(n), mesh.y(n)));
  interp_apply_tri2pts(ids, w, field, out);
  for (int p = 1; p <= 5; ++p) {
    const Case& c = cases[p - 1];
    SCOPED_TRACE("point " + std::to_string(p));
    EXPECT_EQ(ids(1, p), c.kind);
    EXPECT_EQ(ids(2, p), c.n1);
    EXPECT_EQ(ids(3, p), c.n2);
    EXPECT_EQ(ids(4, p), c.n3);
    if (c.kind == 3) {
      EXPECT_NEAR(out(p), lin(c.x, c.y), 1e-5);
    } else {
      EXPECT_NEAR(w(1, p), c.w1, 1e-6f);
      EXPECT_EQ(w(2, p), 0.0f);
      EXPECT_NEAR(out(p), c.w1 * field(c.n1), 1e-5f);
    }
  }
}

TEST(GridToPoints, LinearFieldIsReadBackAtPointsOfAturnedCartesianAndATelescopingGrid) {
  for (int g : {0, 1, 2}) {
    auto m = model_on(interptest::all_grids()[static_cast<std::size_t>(g)]);
    auto& geo = m->geo;
    SCOPED_TRACE(interptest::all_grids()[static_cast<std::size_t>(g)].name);
    geo.xorigin = 1000.0f, geo.yorigin = -500.0f, geo.azimuth = 30.0f;
    Array<float> field(geo.ncellsD);
    float xmax = 0.0f, ymax = 0.0f;
    for (int c = 1; c <= geo.ncells; ++c) {
      field(c) = static_cast<float>(lin(geo.x(c), geo.y(c)));
      xmax = std::max(xmax, geo.x(c) + geo.dx(c) / 2), ymax = std::max(ymax, geo.y(c) + geo.dy(c) / 2);
    }
    // A lattice of points over the grid and a margin around it.
    const int nx = 23, ny = 19, n = nx * ny;
    Array<float> px(n), py(n), xl(n), yl(n), out(n);
    int p = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        ++p;
        xl(p) = -0.1f * xmax + 1.2f * xmax * static_cast<float>(i) / (nx - 1);
        yl(p) = -0.1f * ymax + 1.2f * ymax * static_cast<float>(j) / (ny - 1);
        global(geo.xorigin, geo.yorigin, geo.azimuth, xl(p), yl(p), px(p), py(p));
      }
    Array<int, 2> ids(5, n);
    Array<float, 2> w(4, n);
    INTERP_COEF_TEL2PTS(*m, interp_tel_source(*m), n, px, py, 1e6f, ids, w);
    interp_apply_tel2pts(ids, w, field, out);
    int count[5] = {0, 0, 0, 0, 0};
    for (int q = 1; q <= n; ++q) {
      const int kind = ids(1, q);
      ASSERT_TRUE(kind == 0 || kind == 1 || kind == 3 || kind == 4);
      ++count[kind];
      if (kind == 0) continue;
      EXPECT_NEAR(w(1, q) + w(2, q) + w(3, q) + w(4, q), 1.0f, 1e-5f);
      // Quads of a telescoping grid need not be rectangles: only the
      // rectangular ones reproduce a linear field bilinearly.
      if (kind == 4) {
        const int c = ids(2, q), e = ids(3, q), ne = ids(4, q), nn = ids(5, q);
        const bool rect = geo.y(e) == geo.y(c) && geo.x(nn) == geo.x(c) && geo.x(ne) == geo.x(e) && geo.y(ne) == geo.y(nn);
        if (!rect) continue;
      }
      EXPECT_NEAR(out(q), lin(xl(q), yl(q)), 2e-3) << "point " << q << " kind " << kind;
    }
    EXPECT_GT(count[0], 20);
    EXPECT_GT(count[4], 20);
    if (g == 0) {
      EXPECT_GT(count[3], 0);  // beside the land cell of the block
    }
  }
}

TEST(GridToPoints, ExactHitWinsOverABilinearQuad) {
  auto m = model_on(interptest::all_grids()[0]);
  const auto& geo = m->geo;
  const int c = 1;  // the south-west cell: its quad lies to the north-east
  Array<float> px(2), py(2);
  px(1) = geo.x(c) + 0.0005f, py(1) = geo.y(c);
  px(2) = geo.x(c) + 0.01f, py(2) = geo.y(c) + 0.01f;
  Array<int, 2> ids(5, 2);
  Array<float, 2> w(4, 2);
  INTERP_COEF_TEL2PTS(*m, interp_tel_source(*m), 2, px, py, 1e6f, ids, w);
  EXPECT_EQ(ids(1, 1), 1);
  EXPECT_EQ(ids(2, 1), c);
  EXPECT_EQ(w(1, 1), 1.0f);
  EXPECT_EQ(ids(1, 2), 4);
  EXPECT_EQ(ids(2, 2), c);
}

TEST(GridToGrid, ATelescopingGridReadFromItselfHitsEveryCentre) {
  auto m = model_on(interptest::all_grids()[2]);
  auto& geo = m->geo;
  geo.xorigin = 300.0f, geo.yorigin = 200.0f, geo.azimuth = 10.0f;
  Array<int> list(geo.ncells);
  for (int c = 1; c <= geo.ncells; ++c) list(c) = c;
  Array<int, 2> ids(5, geo.ncellsD);
  Array<float, 2> w(4, geo.ncellsD);
  INTERP_COEF_TEL2TEL(*m, interp_tel_source(*m), geo.xorigin, geo.yorigin, geo.azimuth, geo.x, geo.y, geo.ncells,
                      list, 1e6f, ids, w);
  for (int c = 1; c <= geo.ncells; ++c) {
    EXPECT_EQ(ids(1, c), 1);
    EXPECT_EQ(ids(2, c), c);
    EXPECT_EQ(w(1, c), 1.0f);
  }
}

TEST(GridToGrid, TriangleMeshToTheCellsOfACartesianGrid) {
  // A lattice of triangles over 0..40 x 0..30 m read at the centres of a
  // Cartesian block placed with its origin at (-5, -5), plus one far cell.
  Model m;
  const auto spec = testgrids::lattice_mesh_spec(4, 3, 10.0f, testgrids::MeshKind::triangles);
  const int nn = static_cast<int>(spec.nodes.size()), nt = static_cast<int>(spec.elements.size());
  Array<float> xn(nn), yn(nn), field(nn);
  for (int n = 1; n <= nn; ++n) {
    xn(n) = spec.nodes[static_cast<std::size_t>(n - 1)].x, yn(n) = spec.nodes[static_cast<std::size_t>(n - 1)].y;
    field(n) = static_cast<float>(lin(xn(n), yn(n)));
  }
  Array<int, 2> tri(3, nt);
  for (int e = 1; e <= nt; ++e)
    for (int c = 1; c <= 3; ++c) tri(c, e) = spec.elements[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(c - 1)];
  const int ncell = 13;
  Array<float> xt(ncell), yt(ncell);
  for (int c = 1; c <= 12; ++c) xt(c) = 7.5f * static_cast<float>((c - 1) % 4) + 8.0f, yt(c) = 9.0f * static_cast<float>((c - 1) / 4) + 6.0f;
  xt(13) = 500.0f, yt(13) = 0.0f;
  Array<int> list(ncell);
  for (int c = 1; c <= ncell; ++c) list(c) = c;
  Array<int, 2> ids(5, ncell);
  Array<float, 2> w(4, ncell);
  INTERP_COEF_TRI2TEL(m, nt, nn, xn, yn, tri, -5.0f, -5.0f, 0.0f, xt, yt, 100.0f, ncell, list, ids, w);
  for (int c = 1; c <= 12; ++c) {
    ASSERT_EQ(ids(1, c), 3) << "cell " << c;
    EXPECT_EQ(ids(5, c), 0);
    double v = 0.0;
    for (int j = 1; j <= 3; ++j) v += w(j, c) * field(ids(j + 1, c));
    EXPECT_NEAR(v, lin(xt(c) - 5.0f, yt(c) - 5.0f), 1e-4);
  }
  EXPECT_EQ(ids(1, 13), 0);
  EXPECT_EQ(w(1, 13), 0.0f);  // farther than dmax
}

TEST(WaveGridToPoints, BilinearInsideHalfCellsAtTheEdgeNearestRingOutside) {
  Model m;
  // Columns 10, 20, 10, 30 m wide and rows 10, 10, 40 m high, turned by 90 degrees.
  const int ni = 4, nj = 3;
  const float wx[ni] = {10, 20, 10, 30}, wy[nj] = {10, 10, 40};
  Array<float> xc(ni), yc(nj), dx(ni), dy(nj);
  float s = 0.0f;
  for (int i = 1; i <= ni; ++i) dx(i) = wx[i - 1], xc(i) = s + wx[i - 1] / 2, s += wx[i - 1];
  s = 0.0f;
  for (int j = 1; j <= nj; ++j) dy(j) = wy[j - 1], yc(j) = s + wy[j - 1] / 2, s += wy[j - 1];
  const float x0 = 100.0f, y0 = 50.0f, az = 90.0f;
  struct Case {
    float xl, yl;
    int i, j;       // expected ids
    bool bilinear;  // weights over a box of centres
  };
  const Case cases[] = {
      {xc(2), yc(3), 2, 3, false},          // exact hit
      {12.0f, 14.0f, 1, 1, true},           // in the first box
      {52.0f, 40.0f, 3, 2, true},           // in the box of columns 3-4, rows 2-3
      {xc(4) + 14.0f, yc(2), 4, 2, false},  // half cell beyond the last centre: inside
      {2.0f, 30.0f, 1, 3, false},           // west half cell of the tall last row
      {90.0f, yc(2), -4, -2, false},        // 20 m beyond the grid: the ring, negative
      {-40.0f, -40.0f, -1, -1, false},      // beyond the south-west corner
  };
  const int n = static_cast<int>(std::size(cases));
  Array<float> px(n), py(n), out(n);
  for (int p = 1; p <= n; ++p) global(x0, y0, az, cases[p - 1].xl, cases[p - 1].yl, px(p), py(p));
  Array<int, 2> ids(2, n);
  Array<float, 2> w(4, n);
  INTERP_COEF_CART2PTS(m, ni, nj, x0, y0, az, xc, yc, dx, dy, n, px, py, 200.0f, ids, w);
  Array<float, 2> field(ni, nj);
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) field(i, j) = static_cast<float>(lin(xc(i), yc(j)));
  interp_apply_cart2pts(ids, w, field, out);
  for (int p = 1; p <= n; ++p) {
    const Case& c = cases[p - 1];
    SCOPED_TRACE("point " + std::to_string(p));
    EXPECT_EQ(ids(1, p), c.i);
    EXPECT_EQ(ids(2, p), c.j);
    if (c.bilinear) {
      EXPECT_NEAR(out(p), lin(c.xl, c.yl), 1e-4);
    } else if (c.i > 0) {
      EXPECT_EQ(w(1, p), 1.0f);
      EXPECT_EQ(w(2, p) + w(3, p) + w(4, p), 0.0f);
    } else {
      const float d = std::hypot(c.xl - xc(-c.i), c.yl - yc(-c.j));
      EXPECT_NEAR(w(1, p), interp_taper(d, 200.0f), 1e-5f);
    }
  }
}

}  // namespace
}  // namespace zeb
