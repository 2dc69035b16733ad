// The wave model's KOVA result file read back with h5dump: the datasets and
// their order, attributes, time steps and the cell order of the input grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "support/run_program.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_out_fixture.h"
#include "waves/wave_out_parts.h"

namespace zeb::test {
namespace {

std::string sh(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

// The numbers of an h5dump -d ... -y -w0 dump's DATA block.
std::vector<double> data_of(const std::string& dump) {
  std::vector<double> v;
  const auto at = dump.find("DATA {");
  if (at == std::string::npos) return v;
  const auto end = dump.find('}', at);
  std::string body = std::regex_replace(dump.substr(at + 6, end - at - 6), std::regex("\\(\\d+\\):"), " ");
  for (char& c : body)
    if (c == ',' || c == ':' || c == '(' || c == ')') c = ' ';
  std::istringstream s(body);
  double x;
  while (s >> x) v.push_back(x);
  return v;
}

std::vector<double> dataset(const std::string& file, const std::string& path) {
  return data_of(sh("h5dump -m %.17g -y -w0 -d '" + path + "' '" + file + "' 2>&1"));
}

std::string attribute(const std::string& file, const std::string& path) {
  return sh("h5dump -m %.17g -a '" + path + "' '" + file + "' 2>&1");
}

class WaveOutKova : public WaveCase {
 protected:
  void SetUp() override {
    WaveCase::SetUp();
    w().kovafile = "zeb-wave_out.h5";
  }
  // A 2 x 3 input grid held in case imod; hsw of local cell (i, j) is 10 i + j.
  void lay_out(int imod) {
    wave_out_grid(m(), imod % 2 ? 2 : 3, imod % 2 ? 3 : 2, imod);
    for (int j = 1; j <= w().njc; ++j)
      for (int i = 1; i <= w().nic; ++i) {
        w().hsw(i, j) = static_cast<float>(10 * i + j);
        w().tpw(i, j) = 8.0f;
        w().dirw(i, j) = 0.0f;
      }
  }
};

// Waves-only run, case 1 on a 2 x 3 input grid: the datasets in the
// documented order with units "none", hours and no compression; output cell
// positions 1, 2, 3 hold the computational cells (1, 2), (1, 1), (2, 2); three
// spectra give three steps timed by their dates (converted to double without
// a single-precision round: 2014120112 stays exact); no reference time.
TEST_F(WaveOutKova, WavesOnlyLayoutOrderAndTimes) {
  lay_out(1);
  w().irs = 1, w().ibk = 1;
  WaveOutFields f;
  testing::internal::CaptureStdout();
  for (int date : {2014120112, 2014120115, 2014120118}) {
    w().kdate = date;
    KOVAOUT_INLINE(m(), f);
  }
  const std::string screen = testing::internal::GetCapturedStdout();
  const char* order[] = {"Wave", "RadStress", "Height", "Period", "Direction", "Breaking_Dissipation"};
  std::size_t at = 0;
  for (const char* name : order) {
    const auto p = screen.find(std::string(" CREATED DATASET - ") + name + "\n");
    ASSERT_NE(p, std::string::npos) << name << "\n" << screen;
    EXPECT_GE(p, at) << name << " out of order\n" << screen;
    at = p;
  }
  for (const char* absent : {"Depth", "Water_Level", "Currents"})
    EXPECT_EQ(screen.find(absent), std::string::npos) << absent;

  const std::string file = "zeb-wave_out.h5";
  EXPECT_EQ(dataset(file, "/Dataset/Height/Times"), (std::vector<double>{2014120112.0, 2014120115.0, 2014120118.0}));
  const auto h = dataset(file, "/Dataset/Height/Values");
  ASSERT_EQ(h.size(), 18u);
  EXPECT_EQ(std::vector<double>(h.begin(), h.begin() + 6), (std::vector<double>{12, 11, 22, 21, 32, 31}));
  for (const char* name : order) {
    const std::string g = std::string("/Dataset/") + name + "/";
    EXPECT_NE(attribute(file, g + "DatasetUnits").find("\"none\""), std::string::npos) << name;
    EXPECT_NE(attribute(file, g + "TimeUnits").find("\"Hours\""), std::string::npos) << name;
    EXPECT_EQ(data_of(attribute(file, g + "DatasetCompression")), std::vector<double>{0}) << name;
    EXPECT_EQ(attribute(file, g + "Reftime").find("DATA"), std::string::npos) << name << ": no reference time";
  }
}

// Coupled run: steps at 0, 3 and 6 hours for a 3-hour steering interval,
// the reference time on every dataset, and the coupled datasets; "Depth" is
// the input grid's depth in its own cell order in every case.
TEST_F(WaveOutKova, CoupledTimesReftimeAndDepth) {
  for (int imod : {0, 1}) {
    std::filesystem::remove("zeb-wave_out.h5");
    w().outkeep.kova_steps = 0;
    lay_out(imod);
    m().run.runmode = 3, m().run.dtsteer = 10800.0f, m().run.wavezbmethod = 1;
    m().com.reftime = 2456990.5;
    const WaveOrient o = wave_orient(w());
    for (int j = 1; j <= o.NJ; ++j)
      for (int i = 1; i <= o.NI; ++i) w().depw(i, j) = static_cast<float>(100 * i + j), w().ucw(i, j) = 1.0f;
    WaveOutFields f;
    for (int cycle = 1; cycle <= 3; ++cycle) {
      m().run.nsteer = cycle;
      KOVAOUT_INLINE(m(), f);
    }
    const std::string file = "zeb-wave_out.h5";
    for (const char* name : {"Wave", "Height", "Period", "Direction", "Depth", "Water_Level", "Currents"}) {
      const std::string g = std::string("/Dataset/") + name + "/";
      EXPECT_EQ(dataset(file, g + "Times"), (std::vector<double>{0.0, 3.0, 6.0})) << name;
      EXPECT_EQ(data_of(attribute(file, g + "Reftime")), std::vector<double>{2456990.5}) << name;
    }
    const auto d = dataset(file, "/Dataset/Depth/Values");
    const std::vector<double> want =
        imod == 0 ? std::vector<double>{101, 201, 301, 102, 202, 302} : std::vector<double>{101, 201, 102, 202, 103, 203};
    EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 6), want) << "imod " << imod;
    EXPECT_EQ(data_of(attribute(file, "/Dataset/Currents/DatasetLocationJ")), std::vector<double>{4});
  }
}

// The grid angle is added to the turned direction and the sum brought once
// into [0, 360]: 30 + 340 -> 10, 30 - 40 -> 350, 30 + 330 -> 360; at angle 0
// the floor -99.9 gives 260.1.
TEST_F(WaveOutKova, DirectionsInWorldDegrees) {
  struct Case {
    float angle, dir, want;
  } cases[] = {{30.0f, 340.0f, 10.0f}, {30.0f, -40.0f, 350.0f}, {30.0f, 330.0f, 360.0f}, {0.0f, -99.9f, 260.1f}};
  for (const auto& c : cases) {
    std::filesystem::remove("zeb-wave_out.h5");
    w().outkeep.kova_steps = 0;
    lay_out(0);
    w().x0w[2] = c.angle;
    WPlane dir;
    dir.allocate(4, 3);
    dir.fill(c.dir);
    WaveOutFields f;
    f.dirout = &dir;
    KOVAOUT_INLINE(m(), f);
    const auto v = dataset("zeb-wave_out.h5", "/Dataset/Direction/Values");
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0], c.want, 1e-3) << "angle " << c.angle << ", direction " << c.dir;
  }
}

// A new run starts the file afresh; an old file that cannot be deleted
// stops the run.
TEST_F(WaveOutKova, RerunRecreatesAndUndeletableFileStops) {
  lay_out(0);
  WaveOutFields f;
  for (int date : {1, 2}) {
    w().kdate = date;
    KOVAOUT_INLINE(m(), f);
  }
  Model second;
  second.run.dgfile = m().run.dgfile;
  second.run.runmode = 1;
  second.waveglobal.kovafile = "zeb-wave_out.h5";
  wave_out_grid(second, 3, 2, 0);
  second.waveglobal.kdate = 5;
  KOVAOUT_INLINE(second, f);
  EXPECT_EQ(dataset("zeb-wave_out.h5", "/Dataset/Height/Times"), std::vector<double>{5.0});

  Model third;
  third.run.dgfile = m().run.dgfile;
  third.waveglobal.kovafile = "held";
  std::filesystem::create_directories("held/inside");
  wave_out_grid(third, 3, 2, 0);
  try {
    KOVAOUT_INLINE(third, f);
    ADD_FAILURE() << "an old result file that cannot be deleted must stop the run";
  } catch (const RunStopped& e) {
    EXPECT_NE(std::string(e.what()).find("Could not access: held"), std::string::npos) << e.what();
  }
}

// One physical state expressed in each orientation case writes the same
// datasets: heights, turned directions, breaking flags and the forcing
// vector in world axes (grid angle 30 degrees).
TEST_F(WaveOutKova, DatasetsIndependentOfOrientation) {
  std::vector<std::vector<double>> first;
  for (int imod = 0; imod <= 3; ++imod) {
    std::filesystem::remove("zeb-wave_out.h5");
    w().outkeep.kova_steps = 0;
    wave_out_grid(m(), 3, 2, imod);
    w().irs = 1, w().ibk = 1, w().x0w[2] = 30.0f;
    const WaveOrient o = wave_orient(w());
    WPlane dir;
    dir.allocate(4, 4);
    for (int jl = 1; jl <= o.nj; ++jl)
      for (int il = 1; il <= o.ni; ++il) {
        const WaveCell c = o.input(il, jl);
        w().hsw(il, jl) = 0.1f * static_cast<float>(10 * c.i + c.j);
        dir(il, jl) = static_cast<float>(20 * c.i - 30 * c.j);
        w().ibrw(il, jl) = (c.i + c.j) % 2;
        o.vector(0.5f * c.i, -0.25f * c.j, w().sxw(il, jl), w().syw(il, jl));
      }
    WaveOutFields f;
    f.dirout = &dir;
    KOVAOUT_INLINE(m(), f);
    std::vector<std::vector<double>> got;
    for (const char* name : {"Height", "Direction", "Breaking_Dissipation", "RadStress", "Wave"})
      got.push_back(dataset("zeb-wave_out.h5", std::string("/Dataset/") + name + "/Values"));
    if (imod == 0) {
      first = got;
      continue;
    }
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].size(), first[k].size()) << "imod " << imod << " dataset " << k;
      for (std::size_t n = 0; n < got[k].size(); ++n)
        EXPECT_NEAR(got[k][n], first[k][n], 1e-5) << "imod " << imod << " dataset " << k << " value " << n;
    }
  }
}

}  // namespace
}  // namespace zeb::test
