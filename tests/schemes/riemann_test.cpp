// Approximate Riemann fluxes: consistency with the one-sided flux, mirror
// symmetry (the same face seen from its other side), dry faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "schemes/comp_lib.h"

using namespace zeb;

namespace {

constexpr float kGrav = 9.81f;
constexpr float kDry = 0.05f;

struct State {
  float h, z, u, v;
};

using Flux = std::array<float, 3>;

Flux hll(const State& l, const State& r, float nx, float ny) {
  Flux f{};
  HLL(l.h, r.h, l.z, r.z, l.u, r.u, l.v, r.v, nx, ny, f, kGrav, kDry);
  return f;
}
Flux hllc(const State& l, const State& r, float nx, float ny) {
  Flux f{};
  HLLC(l.h, r.h, l.z, r.z, l.u, r.u, l.v, r.v, nx, ny, f, kGrav, kDry);
  return f;
}
Flux roe(const State& l, const State& r, float nx, float ny) {
  Flux f{};
  ROE(l.h, r.h, l.z, r.z, l.u, r.u, l.v, r.v, nx, ny, f, kGrav);
  return f;
}

struct Named {
  const char* name;
  Flux (*f)(const State&, const State&, float, float);
};
const std::vector<Named> kFluxes = {{"HLL", hll}, {"HLLC", hllc}, {"ROE", roe}};

// Subcritical and supercritical, both directions, oblique normals.
const std::vector<State> kStates = {{2.0f, 2.0f, 0.3f, -0.2f}, {1.0f, 0.4f, -1.5f, 0.5f}, {0.5f, -0.1f, 4.0f, 1.0f},
                                    {3.0f, 1.2f, -7.0f, -2.0f}, {0.2f, 0.2f, 0.0f, 0.0f}};
const std::vector<std::array<float, 2>> kNormals = {{1.0f, 0.0f}, {0.0f, -1.0f}, {0.6f, 0.8f}, {-0.8f, 0.6f}};

}  // namespace

// F(U, U) is the physical flux (h*un, u*h*un, v*h*un).
TEST(RiemannFluxes, ConsistentWithPhysicalFlux) {
  for (const auto& c : kFluxes) {
    for (const auto& s : kStates) {
      for (const auto& n : kNormals) {
        const float un = s.u * n[0] + s.v * n[1];
        const Flux exact = {s.h * un, s.u * s.h * un, s.v * s.h * un};
        const Flux f = c.f(s, s, n[0], n[1]);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(f[k], exact[k], 1.0e-5f * (1.0f + std::fabs(exact[k])))
              << c.name << " h=" << s.h << " u=" << s.u << " n=(" << n[0] << "," << n[1] << ") component " << k;
      }
    }
  }
}

// Swapping the two sides and reversing the normal reverses the flux: the
// two cells of a face exchange the same amount.  For HLLC this holds only
// with the right wave speed bounded by the larger of its two estimates.
TEST(RiemannFluxes, MirrorSymmetry) {
  for (const auto& c : kFluxes) {
    for (const auto& l : kStates) {
      for (const auto& r : kStates) {
        for (const auto& n : kNormals) {
          const Flux a = c.f(l, r, n[0], n[1]);
          const Flux b = c.f(r, l, -n[0], -n[1]);
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k], -b[k], 2.0e-5f * (1.0f + std::fabs(a[k])))
                << c.name << " left h=" << l.h << " u=" << l.u << ", right h=" << r.h << " u=" << r.u << ", n=("
                << n[0] << "," << n[1] << ") component " << k;
        }
      }
    }
  }
}

// A dam break at rest: mass flows from the deep side; the HLL and HLLC
// fluxes agree in mass, both positive.
TEST(RiemannFluxes, DamBreakFlowsFromDeepSide) {
  const State deep{2.0f, 2.0f, 0.0f, 0.0f}, shallow{1.0f, 1.0f, 0.0f, 0.0f};
  for (const auto& c : kFluxes) {
    const Flux f = c.f(deep, shallow, 1.0f, 0.0f);
    EXPECT_GT(f[0], 0.0f) << c.name;
    EXPECT_NEAR(f[2], 0.0f, 1.0e-6f) << c.name;
  }
}

TEST(RiemannFluxes, DryFaces) {
  const State dry{0.01f, 0.01f, 0.0f, 0.0f};
  EXPECT_EQ(hll(dry, dry, 1.0f, 0.0f), (Flux{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(hllc(dry, dry, 1.0f, 0.0f), (Flux{0.0f, 0.0f, 0.0f}));
  // Water at rest next to a dry cell: the wet side's wave speeds take over;
  // the flux stays finite and sends water towards the dry side.
  const State wet{1.0f, 1.0f, 0.0f, 0.0f};
  for (auto f : {hll(wet, dry, 1.0f, 0.0f), hllc(wet, dry, 1.0f, 0.0f)}) {
    for (float x : f) EXPECT_TRUE(std::isfinite(x));
    EXPECT_GT(f[0], 0.0f);
  }
}
