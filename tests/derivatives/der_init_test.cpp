// Set-up of the coefficient sets (method check, stencil size, spacing ratios)
// and the per-step rebuild of the wet-only set.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/run_stopped.h"
#include "derivatives/der_setup.h"

using namespace zeb;
using namespace zeb::dertest;

namespace {

using DerInit = OneThread;
using DerUpdate = OneThread;

std::string stop_text(Model& m, int method) {
  ::testing::internal::CaptureStdout();
  try {
    prepare(m, method);
  } catch (const RunStopped&) {
    return ::testing::internal::GetCapturedStdout();
  }
  ::testing::internal::GetCapturedStdout();
  return "";
}

}  // namespace

TEST_F(DerInit, MethodInForceAndStencilSize) {
  struct Case {
    Grid grid;
    int method;
    bool skewcor;
    int method_after;
    int nsten;  // 0: nmaxfaces + nmaxext + 1
  };
  const Case cases[] = {
      {Grid::uniform, 2, true, 1, 3},        {Grid::stretched, 8, true, 8, 3},
      {Grid::telescoping, 2, false, 1, 7},   {Grid::telescoping, 2, true, 2, 7},
      {Grid::telescoping, 6, true, 6, 7},    {Grid::mixed_mesh, 2, true, 2, 0},
      {Grid::mixed_mesh, 2, false, 1, 0},    {Grid::jittered_mesh, 6, true, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(grid_name(c.grid)) + " method " + std::to_string(c.method));
    Model m;
    make_grid(m, c.grid);
    prepare(m, c.method, c.skewcor);
    const auto& der = m.der;
    EXPECT_EQ(der.dermethod, c.method_after);
    const int nsten = c.nsten ? c.nsten : m.geo.nmaxfaces + m.geo.nmaxext + 1;
    for (const auto* s : {&der.gcoef_all, &der.gcoef_wet}) {
      EXPECT_EQ(s->imethod, c.method_after);
      EXPECT_EQ(s->nsten, nsten);
      EXPECT_EQ(s->ncell, m.geo.ncellsD);
      EXPECT_EQ(s->nxr.allocated(), c.method_after == 2);
      EXPECT_EQ(s->cxx.allocated(), c.method_after == 2 && m.geo.ncellpoly > 0);
    }
    EXPECT_EQ(der.gcoef_all.iwetonly, 0);
    EXPECT_EQ(der.gcoef_wet.iwetonly, 1);
  }
}

// On a mesh every cell with active wet neighbours gets reconstruction
// stencils of one entry for itself and one per such neighbour.
TEST_F(DerInit, MeshReconstructionStencilsListTheCellAndItsActiveNeighbours) {
  Model m;
  make_grid(m, Grid::mixed_mesh);
  prepare(m, 2);
  const auto& g = m.geo;
  const auto& s = m.der.gcoef_wet;
  for (int i = 1; i <= g.ncells; ++i) {
    int active = 0;
    for (int k = 1; k <= g.ncface(i); ++k) active += g.cell2cell(k, i) <= g.ncells;
    EXPECT_EQ(s.nxr(i), active + 1) << "cell " << i;
    EXPECT_EQ(s.nyr(i), active + 1) << "cell " << i;
    EXPECT_EQ(s.idxr(1, i), i);
  }
}

TEST_F(DerInit, ImpossibleMethodsStopTheRun) {
  {
    Model m;
    make_grid(m, Grid::telescoping);
    const std::string text = stop_text(m, 8);
    EXPECT_NE(text.find(" ERROR: Cannot use CBFD scheme for Telescoping or Unstructured Grids"), std::string::npos)
        << text;
  }
  {
    Model m;
    make_grid(m, Grid::mixed_mesh);
    EXPECT_NE(stop_text(m, 8).find("Cannot use CBFD scheme for Telescoping or Unstructured Grids"), std::string::npos);
  }
  for (int code : {0, 3, 7}) {
    Model m;
    make_grid(m, Grid::uniform);
    const std::string text = stop_text(m, code);
    EXPECT_NE(text.find(" ERROR: Choice must be CBGG, CBGGCR, CBWLSFS, or CBFS"), std::string::npos) << text;
  }
}

// With a slope limiter: dxratio is the west spacing over the east one, dyratio
// the south over the north; 1 on a uniform grid; without a limiter neither
// array exists.
TEST_F(DerInit, SpacingRatiosOfTheLimiters) {
  {
    Model m;
    make_grid(m, Grid::stretched);
    DER_DEFAULT(m);
    m.der.ilimiter = 2;
    m.com.skewcor = true;
    INTERP_COEF_CELL2FACE(m);
    all_wet(m);
    DER_INIT(m);
    const auto& g = m.geo;
    ASSERT_TRUE(m.der.dxratio.allocated());
    // Columns 10, 20, 15, 5 m and rows 8, 12, 30 m: the cell of column 2,
    // row 2 sees centre spacings 15 (west) and 17.5 (east), 10 (south) and 21 (north).
    int c = 0;
    for (int i = 1; i <= g.ncells; ++i)
      if (std::fabs(g.x(i) - 20.0f) < 1e-3f && std::fabs(g.y(i) - 14.0f) < 1e-3f) c = i;
    ASSERT_GT(c, 0);
    EXPECT_NEAR(m.der.dxratio(c), 15.0f / 17.5f, 1e-6);
    EXPECT_NEAR(m.der.dyratio(c), 10.0f / 21.0f, 1e-6);
    for (int i = g.ncells + 1; i <= g.ncellsD; ++i) EXPECT_EQ(m.der.dxratio(i), 1.0f);
  }
  {
    Model m;
    make_grid(m, Grid::uniform);
    DER_DEFAULT(m);
    INTERP_COEF_CELL2FACE(m);
    all_wet(m);
    m.der.ilimiter = 5;
    DER_INIT(m);
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      EXPECT_FLOAT_EQ(m.der.dxratio(i), 1.0f);
      EXPECT_FLOAT_EQ(m.der.dyratio(i), 1.0f);
    }
  }
  {
    Model m;
    make_grid(m, Grid::uniform);
    prepare(m, 1);
    EXPECT_FALSE(m.der.dxratio.allocated());
    EXPECT_FALSE(m.der.dyratio.allocated());
  }
}

// Without face weights or wet/dry flags from their owners the set-up fills
// them itself: the documented weights, every cell wet.
TEST_F(DerInit, StopsWithoutTheFaceWeightsOrTheWetDryFlags) {
  Model m;
  make_grid(m, Grid::stretched);
  DER_DEFAULT(m);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(DER_INIT(m), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Gradient set-up before the face weights and the wet/dry flags"), std::string::npos) << out;
}

// One interior cell of a Cartesian grid dries: exactly it and its four
// neighbours are rebuilt in gcoef_wet; every other stencil, and gcoef_all,
// stays as it was; the result equals a set built afresh with the new flags.
TEST_F(DerUpdate, RebuildsTheChangedCellsAndTheirNeighboursOnly) {
  struct Case {
    int cell;                  // cell whose flag changes
    std::vector<int> rebuilt;  // expected idrebuild(1..nrebuild), by face of the cell (0: itself)
  };
  // 5 x 4 cells of 10 m with land at (3,2) and (5,4); cell 7 = (2,2) is
  // interior apart from its land east neighbour; cell 1 is a corner cell.
  for (int method : {1, 6, 8}) {
    for (int cell : {13, 7, 1}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", cell " + std::to_string(cell));
      Model m;
      make_grid(m, Grid::uniform);
      prepare(m, method);
      auto& der = m.der;
      const auto& g = m.geo;
      const GRADCOEF_TYPE all_before = der.gcoef_all;
      // Mark every stencil so that a rebuilt cell shows.
      for (int i = 1; i <= g.ncellsD; ++i) der.gcoef_wet.cx(1, i) = 12345.0f;

      m.flow.iwet(cell) = 0;  // dries this step (iwet1 keeps 1)
      DER_UPDATE(m);

      std::vector<int> want{cell};
      for (int k = 1; k <= g.ncface(cell); ++k)
        if (g.cell2cell(k, cell) <= g.ncells) want.push_back(g.cell2cell(k, cell));
      std::sort(want.begin(), want.end());
      ASSERT_EQ(der.nrebuild, static_cast<int>(want.size()));
      for (int j = 1; j <= der.nrebuild; ++j) EXPECT_EQ(der.idrebuild(j), want[static_cast<std::size_t>(j - 1)]);
      for (int i = 1; i <= g.ncellsD; ++i) {
        const bool rebuilt = std::find(want.begin(), want.end(), i) != want.end();
        EXPECT_EQ(der.gcoef_wet.cx(1, i) != 12345.0f, rebuilt && der.gcoef_wet.nx(i) > 0) << "cell " << i;
      }
      EXPECT_EQ(der.gcoef_wet.nx(cell), 0);
      EXPECT_EQ(der.gcoef_wet.ny(cell), 0);
      EXPECT_EQ(der.gcoef_all.cx.storage(), all_before.cx.storage());
      EXPECT_EQ(der.gcoef_all.nx.storage(), all_before.nx.storage());

      // The same as building with the new flags from the start.
      Model fresh;
      make_grid(fresh, Grid::uniform);
      all_wet(fresh);
      fresh.flow.iwet(cell) = fresh.flow.iwet1(cell) = 0;
      prepare(fresh, method);
      for (int j = 1; j <= der.nrebuild; ++j) {
        const int i = der.idrebuild(j);
        ASSERT_EQ(der.gcoef_wet.nx(i), fresh.der.gcoef_wet.nx(i));
        ASSERT_EQ(der.gcoef_wet.ny(i), fresh.der.gcoef_wet.ny(i));
        for (int q = 1; q <= der.gcoef_wet.nx(i); ++q) {
          EXPECT_EQ(der.gcoef_wet.idx(q, i), fresh.der.gcoef_wet.idx(q, i));
          EXPECT_EQ(der.gcoef_wet.cx(q, i), fresh.der.gcoef_wet.cx(q, i));
        }
        for (int q = 1; q <= der.gcoef_wet.ny(i); ++q) {
          EXPECT_EQ(der.gcoef_wet.idy(q, i), fresh.der.gcoef_wet.idy(q, i));
          EXPECT_EQ(der.gcoef_wet.cy(q, i), fresh.der.gcoef_wet.cy(q, i));
        }
      }
    }
  }
}

TEST_F(DerUpdate, NoChangeRebuildsNothing) {
  Model m;
  make_grid(m, Grid::telescoping);
  prepare(m, 2);
  const auto before = m.der.gcoef_wet.cxy.storage();
  m.der.gcoef_wet.cx(1, 1) = 12345.0f;
  DER_UPDATE(m);
  EXPECT_EQ(m.der.nrebuild, 0);
  EXPECT_EQ(m.der.gcoef_wet.cx(1, 1), 12345.0f);
  EXPECT_EQ(m.der.gcoef_wet.cxy.storage(), before);
}

// A cell that wets again on a telescoping grid with cell reconstruction: the
// reconstruction stencils are rebuilt with the plain ones.
TEST_F(DerUpdate, ReconstructionStencilsFollowTheWetDryState) {
  Model m;
  make_grid(m, Grid::telescoping);
  all_wet(m);
  const int joint = m.geo.idcelljoint(1);
  m.flow.iwet(joint) = m.flow.iwet1(joint) = 0;
  prepare(m, 2);
  EXPECT_EQ(m.der.gcoef_wet.nxr(joint) + m.der.gcoef_wet.nyr(joint), 0);
  m.flow.iwet(joint) = 1;
  DER_UPDATE(m);
  EXPECT_EQ(m.der.gcoef_wet.nxr(joint), m.der.gcoef_all.nxr(joint));
  EXPECT_EQ(m.der.gcoef_wet.nyr(joint), m.der.gcoef_all.nyr(joint));
  EXPECT_GT(m.der.gcoef_wet.nx(joint), 0);
}
