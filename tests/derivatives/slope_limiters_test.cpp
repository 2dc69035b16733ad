// Slope limiters: the slope functions as flux limiters against their closed
// forms and the TVD region, the limiter functions, face extrapolations on
// steps kept within the neighbours' range, linear fields kept exact, the
// documented single-cell cases, and the vector forms against the scalar ones.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "derivatives/slope_limiters.h"
#include "support/grids.h"

namespace zeb {
namespace {

// ---------------------------------------------------------------------------
// Helpers

class SlopeLimiters : public ::testing::Test {
 protected:
  void SetUp() override { omp_set_num_threads(1); }
};

// The spacing ratios as the derivative set-up fills them: west over east
// centre spacing, south over north; for a joint cell the neighbour across the
// last face of each side.
void set_spacing_ratios(Model& m) {
  auto& geo = m.geo;
  auto& der = m.der;
  der.dxratio.allocate(geo.ncellsD);
  der.dyratio.allocate(geo.ncellsD);
  der.dxratio.fill(1.0f);
  der.dyratio.fill(1.0f);
  auto fill = [&](int p) {
    int nb[5] = {0, 0, 0, 0, 0};
    for (int k = 1; k <= geo.ncface(p); ++k) nb[geo.idirface(k, p)] = geo.cell2cell(k, p);
    der.dxratio(p) = (geo.x(p) - geo.x(nb[4])) / (geo.x(nb[2]) - geo.x(p));
    der.dyratio(p) = (geo.y(p) - geo.y(nb[3])) / (geo.y(nb[1]) - geo.y(p));
  };
  for (int n = 1; n <= geo.ncellsimple; ++n) fill(geo.idcellsimple(n));
  for (int n = 1; n <= geo.ncelljoint; ++n) fill(geo.idcelljoint(n));
}

// An unlimited least-squares gradient over the face neighbours (on a uniform
// Cartesian grid: the central difference).  Dummy entries get a sentinel.
constexpr float kDummySentinel = 777.0f;
void lsq_gradient(const Model& m, const Array<float>& phi, Array<float>& gx, Array<float>& gy) {
  const auto& geo = m.geo;
  gx.allocate(geo.ncellsD);
  gy.allocate(geo.ncellsD);
  gx.fill(kDummySentinel);
  gy.fill(kDummySentinel);
  for (int p = 1; p <= geo.ncells; ++p) {
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (int k = 1; k <= geo.ncface(p); ++k) {
      const int nb = geo.cell2cell(k, p);
      const double ex = geo.x(nb) - geo.x(p), ey = geo.y(nb) - geo.y(p), d = phi(nb) - phi(p);
      a11 += ex * ex, a12 += ex * ey, a22 += ey * ey, b1 += ex * d, b2 += ey * d;
    }
    const double det = a11 * a22 - a12 * a12;
    gx(p) = static_cast<float>((a22 * b1 - a12 * b2) / det);
    gy(p) = static_cast<float>((a11 * b2 - a12 * b1) / det);
  }
}

Array<float> field(const Model& m, const std::function<float(float, float)>& f) {
  Array<float> phi(m.geo.ncellsD);
  for (int c = 1; c <= m.geo.ncellsD; ++c) phi(c) = f(m.geo.x(c), m.geo.y(c));
  return phi;
}

struct GridCase {
  const char* name;
  std::function<void(Model&)> build;
  bool uniform_cartesian;  // every cell simple with unit spacing ratios
};
const std::vector<GridCase>& grid_cases() {
  static const std::vector<GridCase> cases = {
      {"Cartesian block", [](Model& m) { testgrids::cartesian_block(m); }, true},
      {"stretched rectilinear", [](Model& m) { testgrids::rectilinear(m); }, false},
      {"telescoping", [](Model& m) { testgrids::telescoping(m); }, false},
      {"mixed mesh", [](Model& m) { testgrids::mixed_mesh(m); }, false},
      {"triangle lattice", [](Model& m) {
         testgrids::build_mesh(m, testgrids::lattice_mesh_spec(6, 5, 10.0f, testgrids::MeshKind::triangles, 0.2f));
       },
       false},
  };
  return cases;
}

std::unique_ptr<Model> built(const GridCase& g) {
  auto m = std::make_unique<Model>();
  g.build(*m);
  set_spacing_ratios(*m);
  return m;
}

bool is_joint(const GEO_DEF& geo, int p) {
  for (int n = 1; n <= geo.ncelljoint; ++n)
    if (geo.idcelljoint(n) == p) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Slope functions written as flux limiters: phi(r) = psi(r) (1 + r) / 2, the
// limited slope measured against the backward difference.

struct SlopeFn {
  const char* name;
  SlopeFunction psi;
  double (*closed)(double r);  // the flux limiter's closed form
};
const SlopeFn kSlopeFns[] = {
    {"minmod", MINMODSLOPELIM, [](double r) { return std::max(0.0, std::min(r, 1.0)); }},
    {"van Leer", VANLEERSLOPELIM, [](double r) { return (r + std::fabs(r)) / (1.0 + std::fabs(r)); }},
    {"van Albada", VANALBADASLOPELIM, [](double r) { return r > 0.0 ? (r * r + r) / (r * r + 1.0) : 0.0; }},
    {"MUSCL", MUSCLSLOPELIM,
     [](double r) { return std::max(0.0, std::min({2.0 * r, (1.0 + r) / 2.0, 2.0})); }},
};
const float kRatios[] = {-1e6f, -10.0f, -1.0f, -1e-3f, 0.0f, 1e-4f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f,
                         1.25f, 1.5f,    2.0f,  3.0f,   5.0f, 10.0f, 100.0f, 1e4f, 1e8f, 1e20f};

double flux_limiter(SlopeFunction psi, float r) { return psi(r) * (1.0 + std::max(0.0, double(r))) / 2.0; }

TEST_F(SlopeLimiters, SlopeFunctionsAreTheClassicFluxLimitersInTheTvdRegion) {
  for (const auto& fn : kSlopeFns)
    for (float r : kRatios) {
      const double phi = flux_limiter(fn.psi, r), ref = fn.closed(r);
      SCOPED_TRACE(std::string(fn.name) + " r = " + std::to_string(r));
      if (r < 1e18f) {
        EXPECT_NEAR(phi, ref, 2e-6 * std::max(1.0, ref)) << "flux limiter " << phi << " closed form " << ref;
      } else {
        // (1 + r)^2 overflows single precision: the slope function gives 0
        // in place of about 4/r.
        EXPECT_NEAR(fn.psi(r), 2.0 * ref / (1.0 + r), 1e-18) << "slope function at large r";
      }
      // The slope function never raises the central gradient.
      EXPECT_GE(fn.psi(r), 0.0f);
      EXPECT_LE(fn.psi(r), 1.0f);
      if (r <= 0.0f) {
        EXPECT_EQ(phi, 0.0);
      } else {
        EXPECT_LE(phi, std::min(2.0 * r, 2.0) * (1.0 + 2e-6)) << "outside the TVD region";
        // Symmetric limiters: phi(1/r) = phi(r) / r.
        const double inv = flux_limiter(fn.psi, 1.0f / r);
        EXPECT_NEAR(inv, phi / r, 2e-6 * std::max(1.0, phi / r)) << "phi(1/r) " << inv << " phi(r)/r " << phi / r;
      }
    }
}

TEST_F(SlopeLimiters, SlopeFunctionsAreExactlyOneForEqualSlopes) {
  for (const auto& fn : kSlopeFns) EXPECT_EQ(fn.psi(1.0f), 1.0f) << fn.name;
}

TEST_F(SlopeLimiters, LimiterFunctions) {
  struct Case {
    SlopeFunction f;
    const char* name;
    float r;
    double expected;
  };
  const Case cases[] = {
      {MINMODFUN, "MINMODFUN", -2.0f, 0.0},
      {MINMODFUN, "MINMODFUN", 0.0f, 0.0},
      {MINMODFUN, "MINMODFUN", 0.3f, 0.3},
      {MINMODFUN, "MINMODFUN", 1.0f, 1.0},
      {MINMODFUN, "MINMODFUN", 7.0f, 1.0},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 0.0f, 0.001 / 2.001},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 1.0f, 3.001 / 4.001},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 2.0f, 1.0},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 0.5f, (0.25 + 1.0 + 0.001) / (0.25 + 0.5 + 2.001)},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 10.0f, (100.0 + 20.0 + 0.001) / (100.0 + 10.0 + 2.001)},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", -0.5f, 0.0},  // negative numerator: clipped to 0
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", -3.0f, 3.001 / 8.001},  // r itself is not clipped
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 1e6f, (1e12 + 2e6 + 0.001) / (1e12 + 1e6 + 2.001)},
      {VENKATAKRISHNAN, "VENKATAKRISHNAN", 1e30f, 1.0},  // r^2 overflows: the limit
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.f(c.r), c.expected, 1e-6) << c.name << "(" << c.r << ")";
  EXPECT_EQ(VENKATAKRISHNAN(2.0f), 1.0f);
  // Its largest value, about 1.094 near r = 4.83 (1 + sqrt(15) = 4.873 in
  // exact arithmetic with the constant dropped).
  float best = 0.0f, at = 0.0f;
  for (float r = 0.0f; r < 20.0f; r += 0.01f)
    if (VENKATAKRISHNAN(r) > best) best = VENKATAKRISHNAN(r), at = r;
  EXPECT_NEAR(best, 1.094f, 1e-3f);
  EXPECT_NEAR(at, 4.85f, 0.1f);
}

// ---------------------------------------------------------------------------
// Steps: every face extrapolation phi(P) + r_f . grad(P) within the range of
// P and its neighbours.

// The faces a limiter promises to bound at cell p, given a central gradient:
//   LIMITSLOPE (1-4): every face of a simple cell amid uniform spacing
//     (dxratio = dyratio = 1; its slope functions bound the extrapolation to
//     half the centre spacing), except the faces of an axis whose backward
//     difference is flat (that component is left unchanged by design).  Joint
//     cells are left out: their faces are offset along the side, so a
//     component left unchanged on a flat axis moves every face.  Polygonal
//     cells are not limited at all (checked separately);
//   BJLIM, LCDLIM (5-8): simple cells their owned faces, one per axis in the
//     interior; joint and polygonal cells every face.
std::vector<int> bounded_faces(const Model& m, const Array<float>& phi, int limiter, int p) {
  const auto& geo = m.geo;
  std::vector<int> faces;
  const bool poly = p <= geo.ncellpoly;
  if (limiter <= 4) {
    if (poly || is_joint(geo, p) || m.der.dxratio(p) != 1.0f || m.der.dyratio(p) != 1.0f) return faces;
    float side[5] = {phi(p), phi(p), phi(p), phi(p), phi(p)};
    for (int k = 1; k <= geo.ncface(p); ++k) {
      const float q = phi(geo.cell2cell(k, p));
      const int d = geo.idirface(k, p);
      if (std::fabs(q - phi(p)) > std::fabs(side[d] - phi(p))) side[d] = q;
    }
    const bool flat_x = std::fabs(phi(p) - side[4]) <= 1e-10f, flat_y = std::fabs(phi(p) - side[3]) <= 1e-10f;
    for (int k = 1; k <= geo.ncface(p); ++k) {
      const int d = geo.idirface(k, p);
      if ((d == 2 || d == 4) && flat_x) continue;
      if ((d == 1 || d == 3) && flat_y) continue;
      faces.push_back(k);
    }
    return faces;
  }
  if (!poly && !is_joint(geo, p)) {
    for (int j = 1; j <= geo.nxyface(p); ++j) faces.push_back(geo.kxyface(j, p));
  } else {
    for (int k = 1; k <= geo.ncface(p); ++k) faces.push_back(k);
  }
  return faces;
}

struct Step {
  const char* name;
  std::function<float(float, float)> f;
};
const Step kSteps[] = {
    {"step in x", [](float x, float) { return x > 20.0f ? 1.0f : 0.0f; }},
    {"step in y", [](float, float y) { return y > 15.0f ? 2.0f : -1.0f; }},
    {"diagonal step", [](float x, float y) { return x + 0.7f * y > 30.0f ? 1.0f : 0.0f; }},
    {"ramp onto a plateau", [](float x, float y) { return std::min(1.0f, std::max(0.0f, (x + y - 15.0f) / 12.0f)); }},
    {"single high cell", [](float x, float y) { return std::hypot(x - 25.0f, y - 15.0f) < 8.0f ? 1.0f : 0.0f; }},
};

TEST_F(SlopeLimiters, NoFaceExtrapolationLeavesTheNeighboursRangeOnSteps) {
  for (const auto& g : grid_cases())
    for (const auto& step : kSteps)
      for (int limiter = 1; limiter <= 8; ++limiter) {
        auto m = built(g);
        const auto& geo = m->geo;
        const Array<float> phi = field(*m, step.f);
        Array<float> gx0, gy0;
        lsq_gradient(*m, phi, gx0, gy0);
        Array<float> gx = gx0, gy = gy0;
        SLOPELIM(*m, phi, limiter, gx, gy);
        // VENKATAKRISHNAN never reaches 0: at an extremum it keeps
        // F(0) = 0.001/2.001 of the unlimited extrapolation e0, and just above
        // it F(r) - r < F(0).
        const bool smooth_fn = limiter == 6 || limiter == 8;
        int checked = 0, failures = 0;
        for (int p = 1; p <= geo.ncells && failures < 5; ++p) {
          float lo = phi(p), hi = phi(p);
          for (int k = 1; k <= geo.ncface(p); ++k) {
            lo = std::min(lo, phi(geo.cell2cell(k, p)));
            hi = std::max(hi, phi(geo.cell2cell(k, p)));
          }
          for (int k : bounded_faces(*m, phi, limiter, p)) {
            const float e = geo.rx(k, p) * gx(p) + geo.ry(k, p) * gy(p);
            const float face = phi(p) + e;
            const float e0 = geo.rx(k, p) * gx0(p) + geo.ry(k, p) * gy0(p);
            const float tol = 1e-6f + 4e-7f * std::fabs(phi(p)) + (smooth_fn ? 0.001f / 2.001f * std::fabs(e0) : 0.0f);
            ++checked;
            if (face < lo - tol || face > hi + tol) {
              ++failures;
              ADD_FAILURE() << g.name << ", " << step.name << ", limiter " << DER_DEF::limnames[limiter] << ": cell " << p
                            << " face " << k << " extrapolates to " << face << ", neighbours' range [" << lo << ", "
                            << hi << "]; gradient (" << gx(p) << ", " << gy(p) << ") from (" << gx0(p) << ", "
                            << gy0(p) << ")";
            }
          }
          if (limiter <= 4 && p <= geo.ncellpoly) {
            EXPECT_EQ(gx(p), gx0(p)) << g.name << ": LIMITSLOPE left a polygonal cell unchanged";
            EXPECT_EQ(gy(p), gy0(p)) << g.name << ": LIMITSLOPE left a polygonal cell unchanged";
          }
        }
        for (int d = geo.ncells + 1; d <= geo.ncellsD; ++d) {
          EXPECT_EQ(gx(d), kDummySentinel) << g.name << ": dummy " << d << " changed";
          EXPECT_EQ(gy(d), kDummySentinel) << g.name << ": dummy " << d << " changed";
        }
        // LIMITSLOPE checks skip flat sides, most of a step.
        if (limiter >= 5) {
          EXPECT_GT(checked, geo.ncells) << g.name << ", " << step.name << ": too few faces checked";
        } else if (g.uniform_cartesian) {
          EXPECT_GT(checked, 0) << g.name << ", " << step.name << ": no face checked";
        }
      }
}

// The step is sharp enough that the unlimited gradients do overshoot, so the
// test above sees limiting at work.
TEST_F(SlopeLimiters, UnlimitedGradientsOvershootOnTheSteps) {
  for (const auto& g : grid_cases()) {
    auto m = built(g);
    const auto& geo = m->geo;
    const Array<float> phi = field(*m, kSteps[0].f);
    Array<float> gx, gy;
    lsq_gradient(*m, phi, gx, gy);
    float worst = 0.0f;
    for (int p = 1; p <= geo.ncells; ++p)
      for (int k = 1; k <= geo.ncface(p); ++k) {
        const float face = phi(p) + geo.rx(k, p) * gx(p) + geo.ry(k, p) * gy(p);
        worst = std::max({worst, face - 1.0f, -face});
      }
    EXPECT_GT(worst, 0.05f) << g.name;
  }
}

// ---------------------------------------------------------------------------
// Linear fields keep their exact gradient.

struct LinearCase {
  const char* grid;
  std::function<void(Model&)> build;
  std::vector<int> limiters;
  bool interior_only;  // cells with a dummy neighbour exempt
};

TEST_F(SlopeLimiters, LinearFieldKeepsItsExactGradient) {
  using testgrids::MeshKind;
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
  const LinearCase cases[] = {
      // Uniform 10 m cells with land: every ratio is 1 (LIMITSLOPE) or the
      // face extrapolation half the neighbour difference (BJ, LCD).
      {"Cartesian block", [](Model& m) { testgrids::cartesian_block(m); }, all, false},
      // Stretched: LIMITSLOPE through dxratio and dyratio; BJ and LCD with the
      // hard function (the face ratio is 1 + dx(E)/dx(P) >= 1).  The smooth
      // function gives less than 1 for ratios between 1 and 2, so BJV and LCDV
      // are left out here.
      {"stretched rectilinear", [](Model& m) { testgrids::rectilinear(m); }, {1, 2, 3, 4, 5, 7}, false},
      {"square lattice mesh",
       [](Model& m) { testgrids::build_mesh(m, testgrids::lattice_mesh_spec(5, 4, 10.0f, MeshKind::quadrilaterals)); },
       all, false},
      // Boundary triangles see their mirrored dummy off the line through the
      // face centre, so only interior triangles keep the ratio 2.
      {"triangle lattice mesh",
       [](Model& m) { testgrids::build_mesh(m, testgrids::lattice_mesh_spec(5, 4, 10.0f, MeshKind::triangles)); }, all,
       true},
  };
  // The gradient (0.5, -0.25) runs a level line along centre-to-face vectors
  // of the triangle lattice: there the extrapolation and the neighbour
  // difference are both round-off and must not set a limit.
  const float a = 0.5f, b = -0.25f, c = 3.0f;
  for (const auto& lc : cases)
    for (int limiter : lc.limiters) {
      auto m = std::make_unique<Model>();
      lc.build(*m);
      set_spacing_ratios(*m);
      const auto& geo = m->geo;
      const Array<float> phi = field(*m, [&](float x, float y) { return a * x + b * y + c; });
      Array<float> gx(geo.ncellsD), gy(geo.ncellsD);
      gx.fill(a);
      gy.fill(b);
      SLOPELIM(*m, phi, limiter, gx, gy);
      int checked = 0;
      for (int p = 1; p <= geo.ncells; ++p) {
        bool boundary = false;
        for (int k = 1; k <= geo.ncface(p); ++k) boundary = boundary || geo.cell2cell(k, p) > geo.ncells;
        if (lc.interior_only && boundary) continue;
        ++checked;
        EXPECT_NEAR(gx(p), a, 2e-6f) << lc.grid << ", " << DER_DEF::limnames[limiter] << ", cell " << p;
        EXPECT_NEAR(gy(p), b, 1e-6f) << lc.grid << ", " << DER_DEF::limnames[limiter] << ", cell " << p;
      }
      EXPECT_GT(checked, 0) << lc.grid;
    }
}

// ---------------------------------------------------------------------------
// Single cells of a uniform 5 x 3 block (10 m cells): the middle row is
// interior; cell (i, 2) is number 5 + i.

std::unique_ptr<Model> row_block() {
  auto m = std::make_unique<Model>();
  testgrids::build_cartesian(*m, std::vector<float>(5, 10.0f), std::vector<float>(3, 10.0f));
  set_spacing_ratios(*m);
  return m;
}

// phi along the middle row (i = 1..5), constant along y; every cell gets the
// gradient (gx, gy).
struct RowField {
  Array<float> phi, gx, gy;
};
RowField row_field(const Model& m, const std::vector<float>& row, float gx, float gy) {
  RowField r{Array<float>(m.geo.ncellsD), Array<float>(m.geo.ncellsD), Array<float>(m.geo.ncellsD)};
  for (int c = 1; c <= m.geo.ncellsD; ++c) {
    const int i = std::clamp(static_cast<int>(m.geo.x(c) / 10.0f) + 1, 1, 5);
    r.phi(c) = row[static_cast<std::size_t>(i - 1)];
  }
  r.gx.fill(gx);
  r.gy.fill(gy);
  return r;
}

TEST_F(SlopeLimiters, LocalMaximumLosesItsSlope) {
  for (int limiter = 1; limiter <= 4; ++limiter) {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 1.0f, 3.0f, 2.0f, 0.0f}, 0.05f, 0.0f);
    SLOPELIM(*m, f.phi, limiter, f.gx, f.gy);
    EXPECT_EQ(f.gx(8), 0.0f) << DER_DEF::limnames[limiter];        // the maximum (3, 2)
    EXPECT_GT(f.gx(7), 0.0f) << DER_DEF::limnames[limiter];        // (2, 2) rises on both sides
  }
}

TEST_F(SlopeLimiters, FlatBackwardDifferenceLeavesTheComponent) {
  for (int limiter = 1; limiter <= 4; ++limiter) {
    auto m = row_block();
    // (3, 2) equals its west neighbour; its east neighbour is far above.
    auto f = row_field(*m, {0.0f, 1.0f, 1.0f + 5e-11f, 100.0f, 100.0f}, 4.95f, 0.5f);
    SLOPELIM(*m, f.phi, limiter, f.gx, f.gy);
    EXPECT_EQ(f.gx(8), 4.95f) << DER_DEF::limnames[limiter];
    EXPECT_EQ(f.gy(8), 0.5f) << DER_DEF::limnames[limiter];  // flat along y too
  }
}

TEST_F(SlopeLimiters, OutOfRangeIndexLeavesTheGradients) {
  for (int limiter : {0, -1, 9, 100}) {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 1.0f, 3.0f, 2.0f, 0.0f}, 0.05f, 0.3f);
    SLOPELIM(*m, f.phi, limiter, f.gx, f.gy);
    for (int c = 1; c <= m->geo.ncellsD; ++c) {
      EXPECT_EQ(f.gx(c), 0.05f) << "index " << limiter;
      EXPECT_EQ(f.gy(c), 0.3f) << "index " << limiter;
    }
  }
}

// An interior simple cell owns its east face only: BJ and LCD limit dphix
// against the east neighbour alone, so a steep fall towards the west does
// not limit it, while LIMITSLOPE sees both sides.
TEST_F(SlopeLimiters, OwnedFacesBoundBjAndLcdOnSimpleCells) {
  const float g = (1.0f - 0.0f) / 20.0f;  // central difference at (3, 2)
  for (int limiter = 1; limiter <= 8; ++limiter) {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 0.0f, 0.1f, 1.0f, 1.0f}, g, 0.0f);
    SLOPELIM(*m, f.phi, limiter, f.gx, f.gy);
    const float west_face = 0.1f - 5.0f * f.gx(8);
    if (limiter >= 5) {
      EXPECT_EQ(f.gx(8), g) << DER_DEF::limnames[limiter];
      EXPECT_LT(west_face, 0.0f) << DER_DEF::limnames[limiter];
    } else {
      EXPECT_LT(f.gx(8), g) << DER_DEF::limnames[limiter];
      EXPECT_GE(west_face, -1e-7f) << DER_DEF::limnames[limiter];
    }
  }
}

// Closed values on cell (3, 2) with phi(W) = 1, phi(P) = 2, phi(E) = 6: r = 4
// and the central gradient 0.25; the east face extrapolates by 1.25.
TEST_F(SlopeLimiters, ClosedValuesOnOneCell) {
  struct Case {
    int limiter;
    float expected;  // limited dphix at the cell
  };
  const Case cases[] = {
      {1, 0.25f * 2.0f / 5.0f},           // minmod: 2 min(r, 1)/(1 + r)
      {2, 0.25f * 16.0f / 25.0f},         // van Leer: 4r/(1 + r)^2
      {3, 0.25f * 8.0f / 17.0f},          // van Albada: 2r/(r^2 + 1)
      {4, 0.25f * 0.8f},                  // MUSCL: min(4r/(1 + r), 4/(1 + r), 1)
      {5, 0.25f},                         // BJ: (M - P)/e = 4/1.25 > 1
      {6, 0.25f},                         // BJV: F(3.2) > 1 never raises
      {7, 0.25f},                         // LCD: e = 1.25 within d = 4
      {8, 0.25f},
  };
  for (const auto& c : cases) {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 1.0f, 2.0f, 6.0f, 7.0f}, 0.25f, 0.0f);
    SLOPELIM(*m, f.phi, c.limiter, f.gx, f.gy);
    EXPECT_FLOAT_EQ(f.gx(8), c.expected) << DER_DEF::limnames[c.limiter];
  }
}

// BJV where the face extrapolation reaches the neighbour maximum exactly
// (ratio 1): 3.001/4.001, not 1.  LCD where the neighbour difference has the
// opposite sign of the extrapolation: F(0).
TEST_F(SlopeLimiters, SmoothFunctionAtRatioOneAndOppositeSigns) {
  {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, 0.2f, 0.0f);  // e = 5 * 0.2 = 1 = M - P
    SLOPELIM(*m, f.phi, 6, f.gx, f.gy);
    EXPECT_FLOAT_EQ(f.gx(8), 0.2f * (3.001f / 4.001f));
  }
  for (int limiter : {7, 8}) {
    auto m = row_block();
    auto f = row_field(*m, {0.0f, 1.0f, 2.0f, 1.5f, 1.0f}, 0.1f, 0.0f);  // rising gradient, falling east
    SLOPELIM(*m, f.phi, limiter, f.gx, f.gy);
    EXPECT_FLOAT_EQ(f.gx(8), 0.1f * (limiter == 7 ? 0.0f : 0.001f / 2.001f)) << DER_DEF::limnames[limiter];
  }
}

// ---------------------------------------------------------------------------
// Joint telescoping cells.

// A joint cell with two neighbours on one side (east or west).
struct JointSide {
  int p = 0, dir = 0, k1 = 0, k2 = 0;  // the cell, the side, its two faces in order
};
JointSide find_joint_side(const GEO_DEF& geo) {
  for (int n = 1; n <= geo.ncelljoint; ++n) {
    const int p = geo.idcelljoint(n);
    for (int dir : {2, 4}) {
      JointSide s{p, dir, 0, 0};
      for (int k = 1; k <= geo.ncface(p); ++k)
        if (geo.idirface(k, p) == dir && geo.cell2cell(k, p) <= geo.ncells) (s.k1 == 0 ? s.k1 : s.k2) = k;
      if (s.k2 != 0) return s;
    }
  }
  return {};
}

TEST_F(SlopeLimiters, JointCellTakesTheMostDeviatingNeighbourOfASide) {
  auto probe = std::make_unique<Model>();
  testgrids::telescoping(*probe);
  const JointSide s = find_joint_side(probe->geo);
  ASSERT_NE(s.p, 0) << "the telescoping grid has a joint cell with two neighbours on one side";
  struct Case {
    float first, second;  // phi of the two neighbours on that side, in face order
    bool limited_to_zero;
  };
  // phi(P) = 1; every other neighbour 1 too except on the opposite side 0 or 2
  // so that the slope rises through P.  A tie (0 and 2 both 1 away) keeps the
  // earlier face.
  const Case cases[] = {{1.5f, 3.0f, false}, {3.0f, 1.5f, false}, {1.5f, -1.0f, true},
                        {0.0f, 2.0f, true},  {2.0f, 0.0f, false}};
  for (const auto& c : cases) {
    auto m = std::make_unique<Model>();
    testgrids::telescoping(*m);
    set_spacing_ratios(*m);
    const auto& geo = m->geo;
    Array<float> phi(geo.ncellsD), gx(geo.ncellsD), gy(geo.ncellsD);
    phi.fill(1.0f);
    // The cases are written for an east side; a west side takes them
    // mirrored about phi(P) = 1.
    const bool east = s.dir == 2;
    const float first = east ? c.first : 2.0f - c.first, second = east ? c.second : 2.0f - c.second;
    for (int k = 1; k <= geo.ncface(s.p); ++k)
      if (geo.idirface(k, s.p) == 6 - s.dir) phi(geo.cell2cell(k, s.p)) = east ? 0.0f : 2.0f;
    phi(geo.cell2cell(s.k1, s.p)) = first;
    phi(geo.cell2cell(s.k2, s.p)) = second;
    gx.fill(0.01f);
    gy.fill(0.0f);
    SLOPELIM(*m, phi, 1, gx, gy);  // minmod
    // The side value v (the farther of the two); r = (vE - P)/(P - vW) dxratio.
    const float v = std::fabs(first - 1.0f) >= std::fabs(second - 1.0f) ? first : second;
    const float ve = east ? v : 2.0f, vw = east ? 0.0f : v;
    const float r = (ve - 1.0f) / (1.0f - vw) * m->der.dxratio(s.p);
    SCOPED_TRACE("neighbours " + std::to_string(c.first) + ", " + std::to_string(c.second));
    if (c.limited_to_zero) EXPECT_EQ(gx(s.p), 0.0f);
    else EXPECT_GT(gx(s.p), 0.0f);
    EXPECT_FLOAT_EQ(gx(s.p), 0.01f * MINMODSLOPELIM(r));
  }
}

// A joint-cell face whose extrapolation is 1e-6 or less sets no limit (BJ and
// LCD); LCD's joint cells feed F a ratio of 1 or more where the extrapolation
// stays within its neighbour difference, which the smooth function turns into
// less than 1.
TEST_F(SlopeLimiters, JointCellThresholds) {
  auto m = std::make_unique<Model>();
  testgrids::telescoping(*m);
  set_spacing_ratios(*m);
  const auto& geo = m->geo;
  ASSERT_GT(geo.ncelljoint, 0);
  const int p = geo.idcelljoint(1);
  Array<float> phi(geo.ncellsD);
  for (int c = 1; c <= geo.ncellsD; ++c) phi(c) = c == p ? 1.0f : 0.0f;  // a maximum
  float rmax = 0.0f;
  for (int k = 1; k <= geo.ncface(p); ++k) rmax = std::max({rmax, std::fabs(geo.rx(k, p)), std::fabs(geo.ry(k, p))});
  const float tiny = 0.4e-6f / rmax;  // every |e| below 1e-6
  for (int limiter : {5, 6, 7, 8}) {
    Array<float> gx(geo.ncellsD), gy(geo.ncellsD);
    gx.fill(tiny);
    gy.fill(tiny);
    SLOPELIM(*m, phi, limiter, gx, gy);
    EXPECT_EQ(gx(p), tiny) << DER_DEF::limnames[limiter];
    EXPECT_EQ(gy(p), tiny) << DER_DEF::limnames[limiter];
  }
  // A field linear in x with its exact gradient: at a joint cell every face
  // extrapolation lies within its neighbour difference (on north and south
  // faces it equals it), so LCD keeps the gradient and LCDV lowers it.
  const Array<float> lin = field(*m, [](float x, float) { return 0.01f * x; });
  for (int limiter : {7, 8}) {
    Array<float> gx(geo.ncellsD), gy(geo.ncellsD);
    gx.fill(0.01f);
    gy.fill(0.0f);
    SLOPELIM(*m, lin, limiter, gx, gy);
    int lowered = 0;
    for (int n = 1; n <= geo.ncelljoint; ++n) {
      const int q = geo.idcelljoint(n);
      EXPECT_LE(gx(q), 0.01f) << "joint cell " << q;
      if (limiter == 7) {
        EXPECT_FLOAT_EQ(gx(q), 0.01f) << "joint cell " << q;
      }
      lowered += gx(q) < 0.01f * 0.999f;
    }
    if (limiter == 8) {
      EXPECT_GT(lowered, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Vector forms.

Array<float> wavy(const Model& m, float phase) {
  return field(m, [phase](float x, float y) {
    return std::sin(0.21f * x + phase) + 0.5f * std::cos(0.17f * y - 2.0f * phase) + (x + y > 40.0f ? 1.0f : 0.0f);
  });
}

// Each component limited on its own: the vector form gives what the scalar
// form gives for u and for v separately.  The one documented difference:
// LCDLIMVEC tests joint cells with the bound test, LCDLIM with thresholds.
TEST_F(SlopeLimiters, VectorFormLimitsEachComponentAsTheScalarForm) {
  for (const auto& g : grid_cases())
    for (int limiter = 0; limiter <= 9; ++limiter) {
      auto m = built(g);
      const auto& geo = m->geo;
      const Array<float> u = wavy(*m, 0.3f), v = wavy(*m, 1.9f);
      Array<float> dux, duy, dvx, dvy;
      lsq_gradient(*m, u, dux, duy);
      lsq_gradient(*m, v, dvx, dvy);
      Array<float> sux = dux, suy = duy, svx = dvx, svy = dvy;
      SLOPELIMVEC(*m, u, v, limiter, dux, duy, dvx, dvy);
      SLOPELIM(*m, u, limiter, sux, suy);
      SLOPELIM(*m, v, limiter, svx, svy);
      for (int c = 1; c <= geo.ncellsD; ++c) {
        if ((limiter == 7 || limiter == 8) && is_joint(geo, c)) continue;
        ASSERT_EQ(dux(c), sux(c)) << g.name << ", " << limiter << ", cell " << c;
        ASSERT_EQ(duy(c), suy(c)) << g.name << ", " << limiter << ", cell " << c;
        ASSERT_EQ(dvx(c), svx(c)) << g.name << ", " << limiter << ", cell " << c;
        ASSERT_EQ(dvy(c), svy(c)) << g.name << ", " << limiter << ", cell " << c;
      }
    }
}

// LCDLIMVEC on joint cells: with the bound test an extrapolation within its
// neighbour difference sets no limit, while LCDLIM's threshold test feeds F
// the ratio d/e >= 1, which the smooth function turns into less than 1.
TEST_F(SlopeLimiters, VectorLcdBoundTestOnJointCells) {
  auto m = std::make_unique<Model>();
  testgrids::telescoping(*m);
  set_spacing_ratios(*m);
  const auto& geo = m->geo;
  ASSERT_GT(geo.ncelljoint, 0);
  const int p = geo.idcelljoint(1);
  const float g = 0.01f;
  // Every face extrapolates 0.7 of the way to its neighbour (d/e = 1/0.7).
  Array<float> u(geo.ncellsD), v(geo.ncellsD);
  u.fill(0.0f);
  v.fill(0.0f);
  for (int k = 1; k <= geo.ncface(p); ++k) u(geo.cell2cell(k, p)) = geo.rx(k, p) * g / 0.7f;
  for (int limiter : {7, 8}) {
    Array<float> dux(geo.ncellsD), duy(geo.ncellsD), dvx(geo.ncellsD), dvy(geo.ncellsD);
    dux.fill(g), duy.fill(0.0f), dvx.fill(0.0f), dvy.fill(0.0f);
    Array<float> sx = dux, sy = duy;
    SLOPELIMVEC(*m, u, v, limiter, dux, duy, dvx, dvy);
    SLOPELIM(*m, u, limiter, sx, sy);
    EXPECT_EQ(dux(p), g) << DER_DEF::limnames[limiter] << ": vector form";
    const float expected = limiter == 7 ? g : g * VENKATAKRISHNAN(1.0f / 0.7f);
    EXPECT_NEAR(sx(p), expected, 1e-6f * g) << DER_DEF::limnames[limiter] << ": scalar form";
  }
}

// u linear, v with a local maximum along x at cell (3, 2): dux and duy keep
// their values, dvx becomes 0, dvy follows its own y ratio.
TEST_F(SlopeLimiters, VectorLimitSlopeKeepsTheComponentsApart) {
  auto m = row_block();
  const auto& geo = m->geo;
  const Array<float> u = field(*m, [](float x, float y) { return 0.5f * x + 0.25f * y; });
  const Array<float> v = field(*m, [](float x, float y) { return (std::fabs(x - 25.0f) < 1.0f ? 3.0f : 1.0f) + 0.1f * y * y; });
  Array<float> dux(geo.ncellsD), duy(geo.ncellsD), dvx(geo.ncellsD), dvy(geo.ncellsD);
  dux.fill(0.5f), duy.fill(0.25f), dvx.fill(0.3f), dvy.fill(4.0f);
  SLOPELIMVEC(*m, u, v, 1, dux, duy, dvx, dvy);
  const int p = 8;
  EXPECT_EQ(dux(p), 0.5f);
  EXPECT_EQ(duy(p), 0.25f);
  EXPECT_EQ(dvx(p), 0.0f);
  // y centres 5, 15, 25: v rises by 20 from the south and by 40 to the north.
  const float rv = (0.1f * 625.0f - 0.1f * 225.0f) / (0.1f * 225.0f - 0.1f * 25.0f);
  EXPECT_FLOAT_EQ(dvy(p), 4.0f * MINMODSLOPELIM(rv));
}

// v linear with its exact gradient, u linear along x with a maximum along y:
// BJ changes duy only.
TEST_F(SlopeLimiters, VectorBjChangesOnlyTheLimitedComponent) {
  auto m = row_block();
  const auto& geo = m->geo;
  const Array<float> u = field(*m, [](float x, float y) { return 0.5f * x + (std::fabs(y - 15.0f) < 1.0f ? 2.0f : 0.0f); });
  const Array<float> v = field(*m, [](float x, float y) { return -0.2f * x + 0.4f * y; });
  Array<float> dux(geo.ncellsD), duy(geo.ncellsD), dvx(geo.ncellsD), dvy(geo.ncellsD);
  dux.fill(0.5f), duy.fill(0.1f), dvx.fill(-0.2f), dvy.fill(0.4f);
  SLOPELIMVEC(*m, u, v, 5, dux, duy, dvx, dvy);
  const int p = 8;
  EXPECT_EQ(dux(p), 0.5f);
  EXPECT_EQ(duy(p), 0.0f);  // the north neighbour is 2 below: (M - P)/e = 0
  EXPECT_EQ(dvx(p), -0.2f);
  EXPECT_EQ(dvy(p), 0.4f);
}

// ---------------------------------------------------------------------------
// Threads: every cell writes only its own entries, so the result does not
// depend on the thread count.

TEST_F(SlopeLimiters, ResultDoesNotDependOnTheThreadCount) {
  for (const auto& g : grid_cases())
    for (int limiter = 1; limiter <= 8; ++limiter) {
      auto m = built(g);
      const Array<float> u = wavy(*m, 0.7f), v = wavy(*m, 2.2f);
      Array<float> gx1, gy1, vx1, vy1;
      lsq_gradient(*m, u, gx1, gy1);
      lsq_gradient(*m, v, vx1, vy1);
      Array<float> gx4 = gx1, gy4 = gy1, ux4 = gx1, uy4 = gy1, vx4 = vx1, vy4 = vy1;
      Array<float> ux1 = gx1, uy1 = gy1;
      omp_set_num_threads(1);
      SLOPELIM(*m, u, limiter, gx1, gy1);
      SLOPELIMVEC(*m, u, v, limiter, ux1, uy1, vx1, vy1);
      omp_set_num_threads(4);
      SLOPELIM(*m, u, limiter, gx4, gy4);
      SLOPELIMVEC(*m, u, v, limiter, ux4, uy4, vx4, vy4);
      omp_set_num_threads(1);
      for (int c = 1; c <= m->geo.ncellsD; ++c) {
        ASSERT_EQ(gx1(c), gx4(c)) << g.name << " " << limiter << " cell " << c;
        ASSERT_EQ(gy1(c), gy4(c)) << g.name << " " << limiter << " cell " << c;
        ASSERT_EQ(ux1(c), ux4(c)) << g.name << " " << limiter << " cell " << c;
        ASSERT_EQ(vy1(c), vy4(c)) << g.name << " " << limiter << " cell " << c;
      }
    }
}

// The spacing ratios must have been sized before LIMITSLOPE reads them.
TEST_F(SlopeLimiters, MissingSpacingRatiosStopTheRun) {
  auto m = row_block();
  m->der.dxratio.deallocate();
  m->der.dyratio.deallocate();
  auto f = row_field(*m, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, 0.1f, 0.0f);
  EXPECT_THROW(SLOPELIM(*m, f.phi, 1, f.gx, f.gy), RunStopped);
  SLOPELIM(*m, f.phi, 5, f.gx, f.gy);  // BJ does not read them
}

}  // namespace
}  // namespace zeb
