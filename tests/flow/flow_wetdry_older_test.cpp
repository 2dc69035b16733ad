// The older wet/dry update: boundary strings' dummy cells follow their cells,
// and only the faces that changed state are touched.
#include <gtest/gtest.h>

#include "flow/flow_wetdry.h"
#include "flow_fixture.h"

using namespace zeb;
using flowtest::cell;
using flowtest::face_toward;

namespace {

class WetDryOlder : public flowtest::OneThread {};

constexpr int ni = 5, nj = 4;
int at(int i, int j) { return cell(ni, i, j); }

// 5 x 4 cells of 10 m at level 0, 2 m deep, with the bed 1 m above the water
// at A = (2,2) (wet last step), at (5,1) and (5,2) (dry last step too); B =
// (4,3) was dry last step and is 2 m deep now.  The west column is a boundary
// string whose dummy cells stand at a level 5 m down (dry by their depth).
// Every face starts with flux 7 and viscosity 3; u = 0.5, v = 0 everywhere.
void scenario(Model& m) {
  flowtest::prepare(m, [](Model& g) {
    std::vector<float> depth(ni * nj, 2.0f);
    for (int c : {at(2, 2), at(5, 1), at(5, 2)}) depth[static_cast<std::size_t>(c - 1)] = -1.0f;
    testgrids::build_cartesian(g, std::vector<float>(ni, 10.0f), std::vector<float>(nj, 10.0f), depth);
  });
  BNDSTR_TYPE s;
  s.ncells = nj;
  s.cells.allocate(nj);
  s.faces.allocate(nj);
  for (int j = 1; j <= nj; ++j) {
    s.cells(j) = at(1, j);
    s.faces(j) = face_toward(m, at(1, j), 4);
  }
  m.bnd.bnd_list.push_back(s);
  m.bnd.nbnd_list = 1;
  bnd_wall_faces(m);
  auto& f = m.flow;
  const auto& geo = m.geo;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    f.u(i) = 0.5f;
    f.v(i) = 0.0f;
    f.vis(i) = 1.0f;
    f.p(i) = 0.0f;
    f.iwet1(i) = i <= geo.ncells ? 1 : 0;
  }
  for (int c : {at(4, 3), at(5, 1), at(5, 2)}) f.iwet1(c) = 0;
  for (int j = 1; j <= nj; ++j) f.p(geo.cell2cell(s.faces(j), s.cells(j))) = -5.0f * f.grav;
  f.flux.fill(7.0f);
  f.visk.fill(3.0f);
  f.hk.fill(2.0f);
}

}  // namespace

TEST_F(WetDryOlder, FlagsAndFacesOfASmallGridWorkedByHand) {
  Model m, ref;
  scenario(m);
  scenario(ref);
  FLOW_WETDRY0(m);
  FLOW_WETDRY(ref, 0);
  const auto& f = m.flow;
  const auto& geo = m.geo;

  // Flags: the raised cells dry, B wet, the rest wet, in both forms.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const int c = at(i, j);
      const int wet = c == at(2, 2) || c == at(5, 1) || c == at(5, 2) ? 0 : 1;
      EXPECT_EQ(f.iwet(c), wet) << "cell (" << i << "," << j << ")";
      EXPECT_EQ(ref.flow.iwet(c), wet) << "cell (" << i << "," << j << ")";
    }
  // The string's dummy cells take their cells' flags in the older form only;
  // its faces have just become wet: ds hk (w un(g) + (1 - w) un(P)) with
  // un = -0.5 on both sides, 10 * 2 * (-0.5) = -10.
  for (int j = 1; j <= nj; ++j) {
    const int c = at(1, j), k = face_toward(m, c, 4), g = geo.cell2cell(k, c);
    EXPECT_EQ(f.iwet(g), 1) << "dummy behind (1," << j << ")";
    EXPECT_EQ(ref.flow.iwet(g), 0) << "dummy behind (1," << j << ")";
    EXPECT_NEAR(f.flux(k, c), -10.0f, 1e-5f);
  }
  // B starts from its four wet neighbours: u = 4 * 0.5 / 4 / 1.25 = 0.4, and
  // its east face from w u(E) + (1 - w) u(B): 10 * 2 * (0.25 + 0.2) = 9.
  const int b = at(4, 3), kb = face_toward(m, b, 2);
  EXPECT_NEAR(f.u(b), 0.4f, 1e-6f);
  EXPECT_NEAR(f.flux(kb, b), 9.0f, 1e-5f);
  EXPECT_EQ(f.flux(face_toward(m, at(5, 3), 4), at(5, 3)), -f.flux(kb, b));
  EXPECT_NEAR(f.visk(kb, b), 1.0f, 1e-6f);
  // A's faces have just become dry: closed on both sides.
  for (int k = 1; k <= 4; ++k) {
    const int a = at(2, 2), nb = geo.cell2cell(k, a);
    EXPECT_EQ(f.flux(k, a), 0.0f);
    EXPECT_EQ(f.visk(k, a), 0.0f);
    EXPECT_EQ(f.flux(geo.kkface(k, a), nb), 0.0f);
  }
  // Faces dry at both levels keep what they held in the older form (between
  // the two raised cells of column 5, and every wall face); the driver closes them.
  const int k5 = face_toward(m, at(5, 1), 1);
  EXPECT_EQ(f.flux(k5, at(5, 1)), 7.0f);
  EXPECT_EQ(f.visk(k5, at(5, 1)), 3.0f);
  EXPECT_EQ(ref.flow.flux(k5, at(5, 1)), 0.0f);
  const int kn = face_toward(m, at(3, 4), 1);
  EXPECT_EQ(f.flux(kn, at(3, 4)), 7.0f);
  EXPECT_EQ(ref.flow.flux(kn, at(3, 4)), 0.0f);
  // Faces wet at both levels keep their values in both forms.
  const int kw = face_toward(m, at(3, 3), 1);
  EXPECT_EQ(f.flux(kw, at(3, 3)), 7.0f);
  EXPECT_EQ(ref.flow.flux(kw, at(3, 3)), 7.0f);
}
