// The boundary water level handed to the wave model: the mean over the
// water-level boundaries of each one's level at the middle cell of its
// string, ramped from the level the start-up ramp blends from.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "interpolation/interp_1d.h"
#include "steering/steering.h"

namespace zeb {

namespace {

// A time series at th [h], third order.
float series_at(Model& m, const Array<float>& times, const Array<float>& values, float th) {
  const int n = static_cast<int>(times.size());
  if (n == 0) return 0.0f;
  Array<float> w(4);
  int p = 0, i0 = 0;
  PLAGR_FIT(m, n, times, th, 4, w, 3, p, i0);
  return PLAGR_EVAL(n, values, 4, w, p, i0);
}

float base_level(const Array<float>& wse0, int c) { return wse0.allocated() ? wse0(c) : 0.0f; }

}  // namespace

float TIDEVALUE(Model& m, float t) {
  const auto& bnd = m.bnd;
  const float ramp = m.com.ramp;
  const float th = t / 3600.0f;
  float level = 0.0f;
  int count = 0;
  auto add = [&](float z, float z0) {
    level += ramp * z + (1.0f - ramp) * z0;
    ++count;
  };
  auto middle = [](int n) { return std::max(n / 2, 1); };
  // Constant term plus constituents: speeds [rad/h] and phases [rad].
  auto harmonic = [th](float c, int ncon, auto amp, auto speed, auto phase) {
    float z = c;
    for (int k = 1; k <= ncon; ++k) z += amp(k) * std::cos(speed(k) * th + phase(k));
    return z;
  };

  for (const auto& b : bnd.bnd_th) {
    const int c = middle(b.ncells);
    add(harmonic(b.wseoffset, b.ncon, [&](int k) { return b.amp(k); }, [&](int k) { return b.speed(k); },
                 [&](int k) { return b.phase(k); }),
        base_level(b.wse0, c));
  }
  for (const auto& b : bnd.bnd_h) {
    const float z = b.ntimes == 0 ? b.wsevalue : series_at(m, b.times, b.wsecurve, th);
    add(b.wseoffset + z, base_level(b.wse0, middle(b.ncells)));
  }
  auto cell_series = [&](const auto& b, int c) {
    Array<float> y(b.ntimes);
    for (int k = 1; k <= b.ntimes; ++k) y(k) = b.wsecurve(k, c);
    return series_at(m, b.times, y, th);
  };
  for (const auto& b : bnd.bnd_mh) add(cell_series(b, middle(b.ncells)), base_level(b.wse0, middle(b.ncells)));
  for (const auto& b : bnd.bnd_mhv) add(cell_series(b, middle(b.ncells)), base_level(b.wse0, middle(b.ncells)));
  for (const auto& b : bnd.bnd_nh) add(b.wse(middle(b.ncells)), base_level(b.wse0, middle(b.ncells)));
  for (const auto& b : bnd.bnd_nhv) add(b.wse(middle(b.ncells)), base_level(b.wse0, middle(b.ncells)));
  auto database = [&](const auto& b) {
    const int c = middle(b.ncells);
    add(harmonic(b.wseoffset, b.ncon, [&](int k) { return b.amp(c, k); }, [&](int k) { return b.speed(k); },
                 [&](int k) { return b.phase(c, k); }),
        base_level(b.wse0, c));
  };
  for (const auto& b : bnd.bnd_nth) database(b);
  for (const auto& b : bnd.bnd_nthv) database(b);
  return level / static_cast<float>(std::max(count, 1));
}

}  // namespace zeb
