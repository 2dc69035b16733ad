// Face functions of the bounded higher-order schemes, flux limiters and
// slope functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "schemes/comp_lib.h"

using namespace zeb;

namespace {

struct NamedFace {
  const char* name;
  FaceFunction f;
};
const std::vector<NamedFace> kFaces = {{"GAMMADEFCOR", GAMMADEFCOR},
                                       {"CUBISTADEFCOR", CUBISTADEFCOR},
                                       {"ALVSMARTDEFCOR", ALVSMARTDEFCOR},
                                       {"HOABDEFCOR", HOABDEFCOR}};

// Normalised face value on a uniform grid: the upwind value plus psi times
// half the step to the downwind value, x_f = x + psi*(1 - x)/2.
float face_value(FaceFunction f, float x) { return x + f(x) * 0.5f * (1.0f - x); }

}  // namespace

// Convection-boundedness: x <= x_f <= 1 inside (0, 1); upwind (x_f = x)
// outside.
TEST(FaceFunctions, ConvectionBoundedness) {
  for (const auto& c : kFaces) {
    for (int j = 1; j < 1000; ++j) {
      const float x = j / 1000.0f;
      const float xf = face_value(c.f, x);
      EXPECT_GE(xf, x) << c.name << " x=" << x;
      EXPECT_LE(xf, 1.0f + 1.0e-6f) << c.name << " x=" << x;
    }
    for (float x : {-5.0f, -0.5f, -1.0e-6f, 0.0f, 1.000001f, 1.5f, 10.0f}) {
      EXPECT_EQ(c.f(x), 0.0f) << c.name << " x=" << x;
      EXPECT_EQ(face_value(c.f, x), x) << c.name << " x=" << x;
    }
  }
}

// Values at and inside the intervals.
TEST(FaceFunctions, IntervalValues) {
  struct Case {
    FaceFunction f;
    const char* name;
    float x, psi;
  };
  const std::vector<Case> cases = {
      {GAMMADEFCOR, "GAMMA", 0.2f, 0.4f},           {GAMMADEFCOR, "GAMMA", 0.5f, 1.0f},
      {GAMMADEFCOR, "GAMMA", 0.7f, 1.0f},           {GAMMADEFCOR, "GAMMA", 1.0f, 1.0f},
      {CUBISTADEFCOR, "CUBISTA", 0.2f, 0.375f},     {CUBISTADEFCOR, "CUBISTA", 0.375f, 0.9f},
      {CUBISTADEFCOR, "CUBISTA", 0.5f, 1.0f},       {CUBISTADEFCOR, "CUBISTA", 0.75f, 1.5f},
      {CUBISTADEFCOR, "CUBISTA", 0.9f, 1.5f},       {CUBISTADEFCOR, "CUBISTA", 1.0f, 1.5f},
      {ALVSMARTDEFCOR, "ALVSMART", 0.2f, 0.625f},   {ALVSMARTDEFCOR, "ALVSMART", 0.25f, 0.8333333f},
      {ALVSMARTDEFCOR, "ALVSMART", 0.5f, 1.0f},     {ALVSMARTDEFCOR, "ALVSMART", 0.75f, 1.5f},
      {ALVSMARTDEFCOR, "ALVSMART", 1.0f, 1.5f},     {HOABDEFCOR, "HOAB", 0.1f, 0.5555556f},
      {HOABDEFCOR, "HOAB", 0.3f, 1.0f},             {HOABDEFCOR, "HOAB", 0.5f, 1.0f},
      {HOABDEFCOR, "HOAB", 0.6f, 1.25f},            {HOABDEFCOR, "HOAB", 0.75f, 2.0f},
      {HOABDEFCOR, "HOAB", 0.8f, 2.0f},             {HOABDEFCOR, "HOAB", 1.0f, 2.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.f(c.x), c.psi, 2.0e-6f) << c.name << " x=" << c.x;
  // The first bound of HOAB is the decimal 0.1667: just above 1/6 the first
  // piece still applies.
  EXPECT_NEAR(HOABDEFCOR(0.16668f), 5.0f * 0.16668f / (1.0f - 0.16668f), 1.0e-6f);
  EXPECT_FLOAT_EQ(HOABDEFCOR(0.1668f), 1.0f);
}

// Every limiter passes through (1, 1), the second-order point.
TEST(FluxLimiters, SecondOrderAtUnitRatio) {
  struct Named {
    const char* name;
    float (*f)(float);
  };
  const std::vector<Named> all = {{"SUPERBEE", SUPERBEEFLUXLIM}, {"MINMOD", MINMODFLUXLIM}, {"OSHER", OSHERFLUXLIM},
                                  {"MUSCL", MUSCLFLUXLIM},       {"CHARM", CHARMFLUXLIM},   {"HCUS", HCUSFLUXLIM},
                                  {"HQUICK", HQUICKFLUXLIM},     {"OSPRE", OSPREFLUXLIM},   {"KOREN", KORENFLUXLIM},
                                  {"VANALBADA", VANALBADAFLUXLIM}, {"SMART", SMARTFLUXLIM}};
  for (const auto& l : all) {
    EXPECT_NEAR(l.f(1.0f), 1.0f, 1.0e-6f) << l.name;
    // Inside Sweby's second-order region for 0 < r <= 1, r <= psi <= 2r ...
    for (float r : {0.1f, 0.3f, 0.6f, 1.0f}) {
      EXPECT_GE(l.f(r), r - 1.0e-6f) << l.name << " r=" << r;
      EXPECT_LE(l.f(r), 2.0f * r + 1.0e-6f) << l.name << " r=" << r;
    }
  }
  // ... and the symmetric ones treat forward and backward ratios alike:
  // psi(1/r) = psi(r)/r.
  for (const auto& l : std::vector<Named>{{"SUPERBEE", SUPERBEEFLUXLIM}, {"MINMOD", MINMODFLUXLIM},
                                          {"MUSCL", MUSCLFLUXLIM}, {"OSPRE", OSPREFLUXLIM},
                                          {"VANALBADA", VANALBADAFLUXLIM}}) {
    for (float r : {0.2f, 0.5f, 2.0f, 7.0f}) EXPECT_NEAR(l.f(1.0f / r), l.f(r) / r, 2.0e-6f) << l.name << " r=" << r;
  }
  // The TVD limiters switch off at extrema (r <= 0).
  for (auto f : {SUPERBEEFLUXLIM, MINMODFLUXLIM, OSHERFLUXLIM, MUSCLFLUXLIM, CHARMFLUXLIM, HCUSFLUXLIM,
                 HQUICKFLUXLIM, KORENFLUXLIM, SMARTFLUXLIM}) {
    EXPECT_EQ(f(-0.5f), 0.0f);
    EXPECT_EQ(f(0.0f), 0.0f);
  }
  // Plateaus.
  EXPECT_FLOAT_EQ(SUPERBEEFLUXLIM(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(OSHERFLUXLIM(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(KORENFLUXLIM(10.0f), 2.0f);
  EXPECT_FLOAT_EQ(SMARTFLUXLIM(10.0f), 4.0f);
  EXPECT_FLOAT_EQ(MINMODFLUXLIM(5.0f), 1.0f);
}

TEST(SlopeFunctions, Values) {
  using Slope = float (*)(float, float);
  const std::vector<std::pair<const char*, Slope>> all = {{"MIMOD", MIMODSLOPE},
                                                          {"FROMM", FROMMSLOPE},
                                                          {"VANLEER", VANLEERSLOPE},
                                                          {"VANALBADA", VANALBADASLOPE},
                                                          {"DBLEMINMOD", DBLEMINMODSLOPE}};
  for (const auto& [name, f] : all) {
    // Equal differences: a straight line keeps its slope; symmetric in a, b;
    // odd in (a, b).
    for (float a : {0.5f, -2.0f, 3.0f}) EXPECT_NEAR(f(a, a), a, 1.0e-6f * std::fabs(a)) << name;
    EXPECT_NEAR(f(0.4f, 1.6f), f(1.6f, 0.4f), 1.0e-6f) << name;
    EXPECT_NEAR(f(-0.4f, -1.6f), -f(0.4f, 1.6f), 1.0e-6f) << name;
  }
  // The limited ones vanish at an extremum.
  for (Slope f : {MIMODSLOPE, VANLEERSLOPE, DBLEMINMODSLOPE}) EXPECT_EQ(f(1.0f, -2.0f), 0.0f);
  EXPECT_FLOAT_EQ(MIMODSLOPE(0.4f, 1.6f), 0.4f);
  EXPECT_FLOAT_EQ(MIMODSLOPE(-1.6f, -0.4f), -0.4f);
  EXPECT_FLOAT_EQ(FROMMSLOPE(0.4f, 1.6f), 1.0f);
  EXPECT_FLOAT_EQ(VANLEERSLOPE(0.4f, 1.6f), 0.64f);
  EXPECT_NEAR(VANALBADASLOPE(0.4f, 1.6f), (2.56f * 0.4f + 0.16f * 1.6f) / 2.72f, 1.0e-6f);
  EXPECT_FLOAT_EQ(DBLEMINMODSLOPE(0.4f, 1.6f), 0.8f);
  EXPECT_FLOAT_EQ(DBLEMINMODSLOPE(1.0f, 1.2f), 1.1f);
}
