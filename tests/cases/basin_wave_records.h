// Wave fields for whole runs on the basin example (10 x 6 cells, 60 full-grid
// cells): three records, at 0, 1 and 2 h, of a KOVA file.  Record k holds
// the height H(k, id) in full-grid cell id, the period 4 + k s, the direction
// 90 degrees, the dissipation -0.0005 and no radiation-stress forcing.
#pragma once

#include <string>
#include <vector>

#include "input/kova_fixtures.h"

namespace zeb::test {

// Writes the file and returns the card lines that read it (the file named
// as given, in double quotes).
template <class Height>
std::vector<std::string> write_basin_wave_records(const std::string& file, const std::string& name, Height H) {
  std::vector<KovaStep> hs, ts, ds, diss, fs;
  for (int k = 1; k <= 3; ++k) {
    const double t = k - 1.0;
    KovaStep h{t, {}}, p{t, {}}, d{t, {}}, e{t, {}}, f{t, {}};
    for (int id = 1; id <= 60; ++id) {
      h.values.push_back(H(k, id));
      p.values.push_back(4.0f + static_cast<float>(k));
      d.values.push_back(90.0f);
      e.values.push_back(-0.0005f);
      f.values.push_back(0.0f);
      f.values.push_back(0.0f);
    }
    hs.push_back(h);
    ts.push_back(p);
    ds.push_back(d);
    diss.push_back(e);
    fs.push_back(f);
  }
  write_kova_dataset(file, true, "W/H", 1, hs);
  write_kova_dataset(file, false, "W/T", 1, ts);
  write_kova_dataset(file, false, "W/Dir", 1, ds);
  write_kova_dataset(file, false, "W/Diss", 1, diss);
  write_kova_dataset(file, false, "W/F", 2, fs);
  const std::string q = "\"" + name + "\"";
  return {"WAVE_HEIGHT_DATASET " + q + " \"W/H\"", "WAVE_PERIOD_DATASET " + q + " \"W/T\"",
          "WAVE_DIRECTION_DATASET " + q + " \"W/Dir\"", "WAVE_DISS_DATASET " + q + " \"W/Diss\"",
          "WAVE_RSTRESS_DATASET " + q + " \"W/F\""};
}

}  // namespace zeb::test
