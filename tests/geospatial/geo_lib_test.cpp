// Geometry library: shape tests, areas, line intersection and fort.14 meshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testing_support::stop_output;

TEST(GeoLib, InTriangle) {
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  struct P { float x, y; bool in; };
  // The hypotenuse is x + y = 1. A point 0.00001 beyond it still counts as inside, so the test has
  // a tolerance, while (0.6, 0.6) is clearly out.
  for (const P p : {P{0.25f, 0.25f, true}, P{0.5f, 0.5f, true}, P{0.5f, 0.50001f, true}, P{0.6f, 0.6f, false},
                    P{0, 0, true}, P{-0.1f, 0.5f, false}})
    EXPECT_EQ(INTRIANGLE(p.x, p.y, x, y), p.in) << p.x << "," << p.y;
  // Three vertices on one line enclose nothing, so even a point equal to the middle vertex is
  // refused.
  const float cx[3] = {0, 1, 2}, cy[3] = {0, 1, 2};
  EXPECT_FALSE(INTRIANGLE(1, 1, cx, cy));
  EXPECT_FALSE(INTRIANGLE(0.5f, 0.5f, cx, cy));
  // The optional last argument is given by pointer; 0.5 is the area of this triangle.
  const float given = 0.5f;
  EXPECT_TRUE(INTRIANGLE(0.25f, 0.25f, x, y, &given));
}

TEST(GeoLib, InPolyTakesAnyVertexOrder) {
  // The second order, (1,0), (0,1), (0,0), (1,1), crosses itself if joined as listed, so INPOLY
  // cannot rely on the order it is given.
  const float xs[2][4] = {{0, 1, 1, 0}, {1, 0, 0, 1}}, ys[2][4] = {{0, 0, 1, 1}, {0, 1, 0, 1}};
  for (int o = 0; o < 2; ++o) {
    EXPECT_TRUE(INPOLY(0.5f, 0.5f, 4, 4, xs[o], ys[o]));
    // Left and bottom sides belong to the polygon, right and top do not. A point on the side
    // shared by two neighbouring rectangles is therefore found in one of them and not in both.
    EXPECT_TRUE(INPOLY(0.0f, 0.5f, 4, 4, xs[o], ys[o]));   // left side inside
    EXPECT_FALSE(INPOLY(1.0f, 0.5f, 4, 4, xs[o], ys[o]));  // right side outside
    EXPECT_TRUE(INPOLY(0.5f, 0.0f, 4, 4, xs[o], ys[o]));   // bottom inside
    EXPECT_FALSE(INPOLY(0.5f, 1.0f, 4, 4, xs[o], ys[o]));  // top outside
    EXPECT_FALSE(INPOLY(2.0f, 0.5f, 4, 4, xs[o], ys[o]));
  }
  // The first 4 is the array size and the 0 the number of vertices in use; a polygon without
  // vertices holds no point.
  EXPECT_FALSE(INPOLY(0.5f, 0.5f, 4, 0, xs[0], ys[0]));
  // These are not const because POLY_SORT reorders both arrays in place, keeping each x with its
  // y.
  float px[4] = {1, 0, 0, 1}, py[4] = {0, 1, 0, 1};
  POLY_SORT(4, px, py);  // bearings from the centre: south-west, north-west, north-east, south-east
  EXPECT_EQ(px[0], 0.0f);
  EXPECT_EQ(py[0], 0.0f);
  EXPECT_EQ(px[1], 0.0f);
  EXPECT_EQ(py[1], 1.0f);
  EXPECT_EQ(px[2], 1.0f);
  EXPECT_EQ(py[2], 1.0f);
}

TEST(GeoLib, InQuadAndInPolyOld) {
  const float x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1, 1};
  EXPECT_TRUE(INQUAD(1, 0.5f, x, y));
  // Unlike INPOLY, INQUAD accepts the upper right corner.
  EXPECT_TRUE(INQUAD(2, 1, x, y));  // a corner
  EXPECT_FALSE(INQUAD(2.1f, 0.5f, x, y));
  EXPECT_TRUE(INPOLYOLD(1, 0.5f, 4, x, y));
  EXPECT_TRUE(INPOLYOLD(0, 0.5f, 4, x, y));
  EXPECT_FALSE(INPOLYOLD(3, 0.5f, 4, x, y));
  // All four vertices fall on one point, and the point tested is that same point; without an area
  // both functions must answer no.
  const float z[4] = {0, 0, 0, 0};
  EXPECT_FALSE(INQUAD(0, 0, z, z));
  EXPECT_FALSE(INPOLYOLD(0, 0, 4, z, z));
}

TEST(GeoLib, AreasIgnoreOrientationAndOffset) {
  // A 3 by 2 rectangle away from the origin, listed anticlockwise here and clockwise in xr and yr.
  // The area must come out as +6 for both.
  const float x[4] = {1000, 1003, 1003, 1000}, y[4] = {500, 500, 502, 502};
  const float xr[4] = {1000, 1000, 1003, 1003}, yr[4] = {500, 502, 502, 500};
  EXPECT_FLOAT_EQ(QUAD_AREA(x, y), 6.0f);
  EXPECT_FLOAT_EQ(QUAD_AREA(xr, yr), 6.0f);
  EXPECT_FLOAT_EQ(POLY_AREA(4, x, y), 6.0f);
  EXPECT_FLOAT_EQ(POLY_AREA(0, x, y), 0.0f);
  // The first three vertices are used, which is half the rectangle.
  EXPECT_FLOAT_EQ(TRIANGLE_AREA(x, y), 3.0f);
  const float hx[6] = {0, 2, 3, 2, 0, -1}, hy[6] = {0, 0, 1, 2, 2, 1};  // a hexagon of area 6
  EXPECT_FLOAT_EQ(POLY_AREA(6, hx, hy), 6.0f);
}

TEST(GeoLib, LineLineIntercept) {
  float xi, yi;
  int flag;
  // The diagonals cross within both segments, which is flag 0.
  LINE_LINE_INTERCEPT(0, 0, 2, 2, 0, 2, 2, 0, xi, yi, flag);
  EXPECT_FLOAT_EQ(xi, 1.0f);
  EXPECT_FLOAT_EQ(yi, 1.0f);
  EXPECT_EQ(flag, 0);
  // Parallel lines have no crossing: the flag is -1 and the point is set to zero, so a caller has
  // to look at the flag before using it.
  LINE_LINE_INTERCEPT(0, 0, 1, 1, 2, 0, 3, 1, xi, yi, flag);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(xi, 0.0f);
  EXPECT_EQ(yi, 0.0f);
  // The lines y = x and x + y = 3 meet at (1.5, 1.5), past the end of both segments. The point is
  // still returned, and flag 1 tells it apart from a true crossing.
  LINE_LINE_INTERCEPT(0, 0, 1, 1, 3, 0, 2, 1, xi, yi, flag);
  EXPECT_FLOAT_EQ(xi, 1.5f);
  EXPECT_FLOAT_EQ(yi, 1.5f);
  EXPECT_EQ(flag, 1);
}

// Two triangles sharing the diagonal of the unit square, and a third to the east.
struct Mesh {
  int ne = 3, nn = 5;
  Array<float> x{5}, y{5}, depth{5};
  // ele(k, h) is corner k of element h, counted from 1, so the constructor swaps the indices of
  // its table and shifts them by one.
  Array<int, 2> ele{3, 3};
  Mesh() {
    const float xv[5] = {0, 1, 1, 0, 2}, yv[5] = {0, 0, 1, 1, 0};
    for (int k = 1; k <= 5; ++k) x(k) = xv[k - 1], y(k) = yv[k - 1], depth(k) = 0.5f * static_cast<float>(k);
    const int e[3][3] = {{1, 2, 3}, {1, 3, 4}, {2, 5, 3}};
    for (int h = 1; h <= 3; ++h)
      for (int k = 1; k <= 3; ++k) ele(k, h) = e[h - 1][k - 1];
  }
};

TEST(GeoLib, Grid14WriteThenRead) {
  auto m = std::make_unique<Model>();
  const Mesh mesh;
  const std::string file = test::fresh_dir("grid14") + "/mesh.14";
  WRITE_GRID14(*m, file, "test mesh", mesh.ne, mesh.nn, mesh.x, mesh.y, mesh.depth, mesh.ele);
  int ne = 0, nn = 0;
  Array<float> x, y, depth;
  Array<int, 2> ele;
  READ_GRID14(*m, file, ne, nn, x, y, depth, ele);
  EXPECT_EQ(ne, 3);
  EXPECT_EQ(nn, 5);
  // The storage is compared exactly. That works because the coordinates are whole numbers and the
  // depths multiples of 0.5, which pass through the text without rounding.
  EXPECT_EQ(x.storage(), mesh.x.storage());
  EXPECT_EQ(depth.storage(), mesh.depth.storage());
  EXPECT_EQ(ele.storage(), mesh.ele.storage());
}

TEST(GeoLib, Grid14ElementOutOfSequenceAndMissingFileStop) {
  auto m = std::make_unique<Model>();
  const std::string file = test::fresh_dir("grid14") + "/bad.14";
  // A title, the element and node counts, then the nodes and the elements. The third element is
  // labelled 4, and the message gives its expected number, 3.
  test::write_file(file, "t\n3 3\n1 0 0 1\n2 1 0 1\n3 0 1 1\n1 3 1 2 3\n2 3 1 2 3\n4 3 1 2 3\n");
  int ne, nn;
  Array<float> x, y, d;
  Array<int, 2> ele;
  std::string out = stop_output([&] { READ_GRID14(*m, file, ne, nn, x, y, d, ele); });
  EXPECT_NE(out.find(" ERROR: Problem reading ADCIRC grid connectivity at\n   Element:            3\n"),
            std::string::npos)
      << out;
  out = stop_output([&] { READ_GRID14(*m, file + ".none", ne, nn, x, y, d, ele); });
  EXPECT_NE(out.find(" ERROR: Could not find ADCIRC grid file:\n " + file + ".none"), std::string::npos) << out;
  // The second node line ends before its depth and nothing follows it.
  test::write_file(file, "t\n3 3\n1 0 0 1\n2 1 0\n");
  out = stop_output([&] { READ_GRID14(*m, file, ne, nn, x, y, d, ele); });
  EXPECT_NE(out.find("Problem reading ADCIRC grid file"), std::string::npos) << out;
  // Counts the file cannot hold are refused before anything is sized by them.
  test::write_file(file, "t\n200000000 2147483647\n1 0 0 1\n2 1 0 1\n3 0 1 1\n1 3 1 2 3\n");
  out = stop_output([&] { READ_GRID14(*m, file, ne, nn, x, y, d, ele); });
  EXPECT_NE(out.find("   Line 2 gives 200000000 elements and 2147483647 nodes, but only 4 lines follow it"),
            std::string::npos)
      << out;
  // An element corner that is not a node of the mesh is refused as it is read.
  for (const char* corners : {"1 2 4", "0 1 2"}) {
    test::write_file(file, std::string("t\n1 3\n1 0 0 1\n2 1 0 1\n3 0 1 1\n1 3 ") + corners + "\n");
    out = stop_output([&] { READ_GRID14(*m, file, ne, nn, x, y, d, ele); });
    EXPECT_NE(out.find(" ERROR: Problem reading ADCIRC grid connectivity at\n   Element:            1\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("is not among the 3 nodes of " + file), std::string::npos) << out;
  }
}

TEST(GeoLib, TriSubRectKeepsElementsTouchingTheRectangle) {
  auto m = std::make_unique<Model>();
  const Mesh mesh;
  int nesub, nnsub;
  Array<float> xs, ys, ds;
  Array<int, 2> es;
  Array<int> map;
  // Holds node 5 only: element 3 and its nodes 2, 3, 5 are kept.
  TRISUBRECT(*m, mesh.ne, mesh.nn, mesh.x, mesh.y, mesh.depth, mesh.ele, 1.5f, 3, -1, 0.5f, nesub, nnsub, xs, ys, ds,
             es, map);
  ASSERT_EQ(nesub, 1);
  ASSERT_EQ(nnsub, 3);
  // The map gives the old number of each kept node, in ascending order. Element 2-5-3 is
  // renumbered through it to 1-3-2, since node 5 is now the third.
  EXPECT_EQ(map.storage(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(es.storage(), (std::vector<int>{1, 3, 2}));
  // Both values come through the map: the new node 3 is the old 5 at x = 2, and the new node 1 is
  // the old 2 with depth 1.
  EXPECT_FLOAT_EQ(xs(3), 2.0f);
  EXPECT_FLOAT_EQ(ds(1), 1.0f);
  // No node lies in this rectangle. The outputs still hold the first result, so the checks also
  // show that the counts and the map are reset.
  TRISUBRECT(*m, mesh.ne, mesh.nn, mesh.x, mesh.y, mesh.depth, mesh.ele, 10, 11, 10, 11, nesub, nnsub, xs, ys, ds, es,
             map);
  EXPECT_EQ(nesub, 0);
  EXPECT_EQ(nnsub, 0);
  EXPECT_EQ(map.size(), 0u);
}

}  // namespace
}  // namespace zeb
