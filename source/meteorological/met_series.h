// Helpers shared by the curve and station readers of the meteorological
// subsystem: file names beside the card file, TSD times in run hours and
// linear reading of a series in time with its end values held.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;

// A file name without a directory, put beside the card file (when the card
// file has a directory); other names as written.
std::string met_beside_card_file(const Model& m, const std::string& file);

// READ_TSD with at least ncol value columns; times become hours after the
// run's start: seconds / 3600 + (reference day - start day) x 24.
void met_read_tsd_hours(Model& m, const std::string& file, int ncol, int& n, Array<float>& times,
                        Array<float, 2>& values);

// Wind a series can mean: speeds finite within 0 and kMaxWindSpeed m/s (the
// strongest gusts ever measured stay near 110 m/s), directions finite and,
// where the wind blows, within -360 and 360 degrees.  The first entry outside
// stops the run, naming the file (speed or direction file) and the entry.
inline constexpr float kMaxWindSpeed = 200.0f;
void met_check_wind_series(Model& m, int n, const Array<float>& times, const Array<float>& speed,
                           const Array<float>& dir, const std::string& speed_file, const std::string& dir_file);

// Linear weights at time t of a series of n >= 1 points (idx: the search
// start, kept between calls): value = w1 y(i) + w2 y(i+1), the end values
// held outside the series; one point holds everywhere.
void met_time_weights(Model& m, int n, const Array<float>& times, float t, int& idx, int& i, float& w1, float& w2);
float met_time_value(int n, const Array<float>& y, int i, float w1, float w2);

}  // namespace zeb
