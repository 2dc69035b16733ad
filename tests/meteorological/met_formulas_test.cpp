// Wind drag laws, the height correction, the normalised roughness and the
// nautical wind directions, against hand-computed values of the published
// laws.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "meteorological/met_lib.h"

using namespace zeb;

TEST(WindDrag, HsuLawOverTheWholeRange) {
  Model m;
  // Hsu (1988): Cd = (0.4 / (14.56 - 2 ln W))^2 up to 30 m/s; then falling
  // linearly to 0.0015 (from 59 m/s on).  W = 0 is taken as 0.01 m/s.
  struct Case {
    float w, cd;
  } cases[] = {{0.0f, 0.0002832f}, {10.0f, 0.0016146f}, {30.0f, 0.0026587f}, {40.0f, 0.00226f}, {60.0f, 0.0015f}};
  for (const auto& c : cases) EXPECT_NEAR(WIND_DRAG_HSU(m, c.w), c.cd, 2e-7f) << "W = " << c.w;
  // The two branches meet at 30 m/s.
  EXPECT_NEAR(WIND_DRAG_HSU(m, 30.0f), WIND_DRAG_HSU(m, 30.0001f), 2e-6f);
  // Closed form at an arbitrary speed.
  const double w = 7.3, cd = std::pow(0.4 / (14.56 - 2.0 * std::log(w)), 2.0);
  EXPECT_NEAR(WIND_DRAG_HSU(m, static_cast<float>(w)), cd, 1e-8);
}

TEST(WindDrag, ScaleFactorScalesOnlyTheLowerBranch) {
  Model m;
  const float cd10 = WIND_DRAG_HSU(m, 10.0f);
  m.met.hsu_coef = 0.6f;  // WIND_DRAG_SCALE_FACTOR 1.5
  EXPECT_NEAR(WIND_DRAG_HSU(m, 10.0f) / cd10, 2.25f, 1e-5f);
  EXPECT_NEAR(WIND_DRAG_HSU(m, 40.0f), 0.00226f, 1e-8f);
}

TEST(WindDrag, TheOtherLaws) {
  EXPECT_NEAR(WIND_DRAG_GARRATT(10.0f), 0.00142f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_GARRATT(0.0f), 0.00075f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_GARRATT(40.0f), 0.00264f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_LARGE_POND(10.0f), 0.00114f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_LARGE_POND(40.0f), 0.00264f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_COEFF_SMITH_BANKE(15.0f, 5.0f, 25.0f, 0.001f, 0.002f), 0.0015f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_COEFF_SMITH_BANKE(5.0f, 5.0f, 25.0f, 0.001f, 0.002f), 0.001f, 1e-8f);
  EXPECT_NEAR(WIND_DRAG_COEFF_SMITH_BANKE(30.0f, 5.0f, 25.0f, 0.001f, 0.002f), 0.002f, 1e-8f);
  const double teeter = std::pow(0.4 / (16.11 - 0.5 * std::log(2.0) - 2.48 * std::log(12.0)), 2.0);
  EXPECT_NEAR(WIND_DRAG_TEETER(12.0f, 2.0f), teeter, 1e-8);
}

TEST(WindFormulas, HeightCorrectionAndRoughness) {
  Model m;
  EXPECT_NEAR(WIND_HEIGHTCORR(2.0f), 1.2585f, 1e-4f);  // (10/2)^(1/7)
  EXPECT_FLOAT_EQ(WIND_HEIGHTCORR(10.0f), 1.0f);
  EXPECT_NEAR(WIND_HEIGHTCORR(0.0f), 2.6827f, 1e-4f);  // the height floored at 0.01 m
  EXPECT_NEAR(WIND_HEIGHTCORR(5.0f, 20.0f, 0.5f), 2.0f, 1e-6f);
  EXPECT_NEAR(WIND_NORMROUGH(m, 6.0f, 8.0f), 0.000129f, 1e-6f);
  // At 10 m/s, 0.4 / sqrt(Cd) = 14.56 - 2 ln 10: the roughness is 100 exp(-13.56).
  EXPECT_NEAR(WIND_NORMROUGH(m, 6.0f, 8.0f), 100.0 * std::exp(-13.56), 1e-10);
}

TEST(WindDirections, NauticalDirectionsBecomeGridComponents) {
  // From where the wind comes, clockwise from north; azimuth 360 (no turn).
  struct Case {
    float speed, dir, azimuth, factor, wx, wy;
  } cases[] = {
      {10.0f, 270.0f, 360.0f, 1.0f, 10.0f, 0.0f},   // from the west: towards +x
      {10.0f, 0.0f, 360.0f, 1.0f, 0.0f, -10.0f},    // from the north: towards -y
      {10.0f, 90.0f, 0.0f, 1.0f, -10.0f, 0.0f},     // from the east
      {10.0f, 180.0f, 360.0f, 1.0f, 0.0f, 10.0f},   // from the south
      {8.0f, 45.0f, 360.0f, 1.0f, -5.656854f, -5.656854f},
      {10.0f, 270.0f, 270.0f, 1.0f, 0.0f, 10.0f},   // azimuth 270: the angle is D + 450 degrees
      {10.0f, 270.0f, 360.0f, 1.2585f, 12.585f, 0.0f},
  };
  for (const auto& c : cases) {
    float wx = 0.0f, wy = 0.0f;
    met_nautical_to_xy(c.speed, c.dir, c.azimuth, c.factor, wx, wy);
    EXPECT_NEAR(wx, c.wx, 1e-5f) << c.dir << " " << c.azimuth;
    EXPECT_NEAR(wy, c.wy, 1e-5f) << c.dir << " " << c.azimuth;
  }
}
