// Named constants shared across the model.
#pragma once

namespace zeb {
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double twopi = 2.0 * pi;
inline constexpr double deg2rad = pi / 180.0;
inline constexpr double rad2deg = 180.0 / pi;
inline constexpr double sec_per_hour = 3600.0;
inline constexpr double sec_per_day = 86400.0;
}  // namespace zeb
