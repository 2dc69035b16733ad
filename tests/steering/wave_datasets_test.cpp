// Wave fields from datasets of a KOVA file written here with the model's
// library: records read at the steps whose time reaches them, dissipation and
// breaking of each record, linear motion between record times, the ramp, and
// the last record held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/kova_fixtures.h"
#include "steering/steering.h"
#include "support/run_program.h"
#include "wave_fixture.h"

using namespace zeb;
using zeb::test::KovaStep;
using zeb::test::WaveBlock;
using zeb::test::write_kova_dataset;

namespace {

constexpr int kFull = 20;  // cells of the 5 x 4 block's full grid

// Record k (1, 2, 3) of full-grid cell id, as the datasets hold it.
float height(int k, int id) { return static_cast<float>(k) + 0.01f * static_cast<float>(id); }
float period(int k) { return 5.0f + static_cast<float>(k); }
float direction(int k) { return 30.0f * static_cast<float>(k - 1); }  // projected frame [deg]
// Dissipation over -rho_w: breaking everywhere but cell 7, and cell 9 not in record 3.
float dissipation(int k, int id) { return (id == 7 || (k == 3 && id == 9)) ? -0.0000005f : -0.0005f; }
float forcing_x(int k) { return 0.1f * static_cast<float>(k); }
float forcing_y(int k) { return -0.05f * static_cast<float>(k); }

// Writes the five datasets of `records` records at times 0, 1, 2 hours, in
// the given time unit (scale: the unit's size in hours).
std::string write_records(const std::string& dir, int records, const std::string& units, double per_hour) {
  const std::string file = dir + "/waves.h5";
  auto steps = [&](auto value, int ncomp) {
    std::vector<KovaStep> s;
    for (int k = 1; k <= records; ++k) {
      KovaStep st{static_cast<double>(k - 1) * per_hour, {}};
      for (int id = 1; id <= kFull; ++id) {
        if (ncomp == 1) st.values.push_back(value(k, id, 0));
        else {
          st.values.push_back(value(k, id, 0));
          st.values.push_back(value(k, id, 1));
        }
      }
      s.push_back(st);
    }
    return s;
  };
  write_kova_dataset(file, true, "Waves/Height", 1, steps([](int k, int id, int) { return height(k, id); }, 1), 2455211.5,
                     units);
  write_kova_dataset(file, false, "Waves/Period", 1, steps([](int k, int, int) { return period(k); }, 1), 2455211.5,
                     units);
  write_kova_dataset(file, false, "Waves/Direction", 1, steps([](int k, int, int) { return direction(k); }, 1),
                     2455211.5, units);
  write_kova_dataset(file, false, "Waves/Dissipation", 1,
                     steps([](int k, int id, int) { return dissipation(k, id); }, 1), 2455211.5, units);
  write_kova_dataset(file, false, "Waves/Forcing", 2,
                     steps([](int k, int, int c) { return c == 0 ? forcing_x(k) : forcing_y(k); }, 2), 2455211.5,
                     units);
  return file;
}

// The active cell of a full-grid cell.
int active_of(const Model& m, int id) {
  for (int c = 1; c <= m.geo.ncells; ++c)
    if (m.geo.mapact2full(c) == id) return c;
  ADD_FAILURE() << "full-grid cell " << id << " is not active";
  return 1;
}

struct DatasetRun : WaveBlock {
  explicit DatasetRun(const std::string& file) {
    auto& run = m.run;
    run.runmode = 4;
    run.waveon = true;
    run.tempwaveinterp = true;
    run.brkdissmin = 0.001f;
    run.nsmooth_brk = run.nsmooth_diss = run.nsmooth_stress = run.nsmooth_per = 0;
    run.wavdatafile = file;
    run.wavedsetpath_height = "Waves/Height";
    run.wavedsetpath_period = "Waves/Period";
    run.wavedsetpath_dir = "Waves/Direction";
    run.wavedsetpath_diss = "Waves/Dissipation";
    run.wavedsetpath_rstress = "Waves/Forcing";
    m.com.ctime = 0.0f;
    m.com.rampdur = 0.0f;
  }
  void step(float t, float ramp = 1.0f) {
    m.com.ctime = t;
    m.com.ramp = ramp;
    WAVE_EVAL(m);
  }
};

// The current fields a record pair gives at weight w, ramp r, against the
// model's fields on every active cell.  The evaluation at a step leaves the
// dissipation unramped; the start ramps it with the forcing (rd = r).
void expect_fields(const Model& m, int ka, int kb, double w, double r, const std::string& what, double rd = 1.0) {
  SCOPED_TRACE(what);
  const auto& wave = m.wave;
  const double rho = 1025.0, dmin = 0.001;
  auto lerp = [w](double a, double b) { return a + w * (b - a); };
  for (int c = 1; c <= m.geo.ncells; ++c) {
    const int id = m.geo.mapact2full(c);
    auto D = [&](int k) {
      const double d = -rho * dissipation(k, id);
      return d > dmin ? d : 0.0;
    };
    auto B = [&](int k) { return -rho * dissipation(k, id) > dmin ? 1.0 : 0.0; };
    const double H = lerp(height(ka, id), height(kb, id)) * std::sqrt(r);
    const double fx = lerp(forcing_x(ka) * B(ka), forcing_x(kb) * B(kb)) * r;
    const double fy = lerp(forcing_y(ka) * B(ka), forcing_y(kb) * B(kb)) * r;
    const double a1 = direction(ka) * M_PI / 180.0, a2 = direction(kb) * M_PI / 180.0;
    const double ang = std::atan2(lerp(std::sin(a1), std::sin(a2)), lerp(std::cos(a1), std::cos(a2)));
    EXPECT_NEAR(wave.Whgt(c), H, 1e-5) << "cell " << c << " height measured " << wave.Whgt(c) << " expected " << H;
    EXPECT_NEAR(wave.Wper(c), lerp(period(ka), period(kb)), 1e-5) << "cell " << c;
    EXPECT_NEAR(wave.wavediss(c), rd * lerp(D(ka), D(kb)), 1e-6) << "cell " << c << " dissipation";
    EXPECT_NEAR(wave.wavebrk(c), lerp(B(ka), B(kb)), 1e-6) << "cell " << c;
    EXPECT_NEAR(wave.wavestrx(c), fx, 1e-6) << "cell " << c << " forcing x measured " << wave.wavestrx(c) << " expected " << fx;
    EXPECT_NEAR(wave.wavestry(c), fy, 1e-6) << "cell " << c;
    EXPECT_NEAR(wave.Wang(c), ang, 2e-6) << "cell " << c;
    EXPECT_NEAR(std::hypot(wave.wunitx(c), wave.wunity(c)), 1.0, 1e-6);
  }
}

}  // namespace

// Three records at 0, 1 and 2 hours: the first two at the start, the third at
// the first step past 1 hour, then nothing more; the fields move linearly in
// between and hold the last record.  The same times given in seconds (or with
// no time unit, read as seconds) give the same sequence.
TEST(WaveDatasets, RecordSequenceInterpolationAndEndOfData) {
  struct Units {
    const char* word;
    double per_hour;
  };
  for (const Units u : {Units{"Hours", 1.0}, Units{"Seconds", 3600.0}, Units{"", 3600.0}}) {
    SCOPED_TRACE(std::string("time unit '") + u.word + "'");
    const std::string dir = zeb::test::fresh_dir(std::string("wave_records_") + (u.word[0] ? u.word : "none"));
    DatasetRun r(write_records(dir, 3, u.word, u.per_hour));
    WAVE_INIT(r.m);
    EXPECT_EQ(r.m.run.nsteer, 2);
    EXPECT_EQ(r.m.wave.twave1, 0.0f);
    EXPECT_EQ(r.m.wave.twave2, 3600.0f);
    expect_fields(r.m, 1, 1, 0.0, 1.0, "start");
    // A dissipation of -0.0005 becomes 0.5125 and breaks; -0.0000005 becomes 0.
    EXPECT_FLOAT_EQ(r.m.wave.wavediss(1), 0.5125f);
    const int c7 = active_of(r.m, 7);
    EXPECT_EQ(r.m.wave.wavediss(c7), 0.0f);
    EXPECT_EQ(r.m.wave.wavebrk(c7), 0.0f);

    struct Step {
      float t;
      int nsteer;
      float t1, t2;
      int ka, kb;
      double w;
    };
    const Step steps[] = {
        {900.0f, 2, 0.0f, 3600.0f, 1, 2, 0.25},      {3600.0f, 2, 0.0f, 3600.0f, 1, 2, 1.0},
        {3610.0f, 3, 3600.0f, 7200.0f, 2, 3, 10.0 / 3600.0}, {5400.0f, 3, 3600.0f, 7200.0f, 2, 3, 0.5},
        {7200.0f, 3, 3600.0f, 7200.0f, 2, 3, 1.0},   {7300.0f, 4, 7200.0f, 7200.0f, 3, 3, 0.0},
        {9000.0f, 4, 7200.0f, 7200.0f, 3, 3, 0.0},   {50000.0f, 4, 7200.0f, 7200.0f, 3, 3, 0.0},
    };
    for (const auto& s : steps) {
      r.step(s.t);
      const std::string at = "t = " + std::to_string(s.t);
      EXPECT_EQ(r.m.run.nsteer, s.nsteer) << at;
      EXPECT_EQ(r.m.wave.twave1, s.t1) << at;
      EXPECT_EQ(r.m.wave.twave2, s.t2) << at;
      expect_fields(r.m, s.ka, s.kb, s.w, 1.0, at);
    }
    // Breaking is found afresh for each record: cell 9 breaks in record 2,
    // not in record 3, which both copies now hold.
    const int c9 = active_of(r.m, 9);
    EXPECT_EQ(r.m.wave.wavebrk1(c9), 0.0f);
    EXPECT_EQ(r.m.wave.wavebrk2(c9), 0.0f);
    EXPECT_EQ(r.m.wave.wavediss(c9), 0.0f);
  }
}

// A ramp of 0.25 halves the height and quarters the forcing; the dissipation
// and breaking are not ramped; a ramp below 1e-10 leaves no height.
TEST(WaveDatasets, RampHalvesTheHeightAndQuartersTheForcing) {
  DatasetRun r(write_records(zeb::test::fresh_dir("wave_ramp"), 3, "Hours", 1.0));
  WAVE_INIT(r.m);
  r.step(1800.0f, 0.25f);
  expect_fields(r.m, 1, 2, 0.5, 0.25, "ramp 0.25");
  r.step(1800.0f, 1e-11f);
  for (int c = 1; c <= r.m.geo.ncells; ++c) EXPECT_EQ(r.m.wave.Whgt(c), 0.0f);
}

// A start at 0.5 h with the ramp over 2 h: the first fields are ramped by
// 0.25 at the start, the first record (time 0) is valid from 0, and a dataset
// of one record keeps its field for the whole run.
TEST(WaveDatasets, SingleRecordHeldFromTheStart) {
  DatasetRun r(write_records(zeb::test::fresh_dir("wave_single"), 1, "Hours", 1.0));
  r.m.com.ctime = 1800.0f;
  r.m.com.rampdur = 2.0f;
  WAVE_INIT(r.m);
  EXPECT_FLOAT_EQ(r.m.com.ramp, 0.25f);
  EXPECT_EQ(r.m.run.nsteer, 2);
  EXPECT_EQ(r.m.wave.twave1, 0.0f);
  EXPECT_EQ(r.m.wave.twave2, 1800.0f);
  expect_fields(r.m, 1, 1, 0.0, 0.25, "start", 0.25);
  for (const float t : {1900.0f, 3600.0f, 90000.0f}) {
    r.step(t);
    expect_fields(r.m, 1, 1, 0.0, 1.0, "t = " + std::to_string(t));
  }
  EXPECT_EQ(r.m.run.nsteer, 2);  // the datasets are not read again
}

// Without temporal interpolation the fields hold the previous record until
// the flow time reaches the next.
TEST(WaveDatasets, NoTemporalInterpolation) {
  DatasetRun r(write_records(zeb::test::fresh_dir("wave_noint"), 3, "Hours", 1.0));
  r.m.run.tempwaveinterp = false;
  WAVE_INIT(r.m);
  r.step(3000.0f);
  expect_fields(r.m, 1, 2, 0.0, 1.0, "before the second record's time");
  r.step(3600.0f);
  expect_fields(r.m, 1, 2, 1.0, 1.0, "at it");
}

// Each dataset card names its own file: the periods (and the heights) in
// files of their own are read from them, while the others stay with the
// file of the last card.
TEST(WaveDatasets, EachCardReadsItsOwnFile) {
  const std::string dir = zeb::test::fresh_dir("wave_own_files");
  DatasetRun r(write_records(dir, 2, "Hours", 1.0));
  const std::string other = dir + "/periods.h5";
  std::vector<KovaStep> periods;
  for (int k = 1; k <= 2; ++k) periods.push_back({static_cast<double>(k - 1), std::vector<float>(kFull, 20.0f + k)});
  write_kova_dataset(other, true, "Waves/Period", 1, periods, 2455211.5, "Hours");
  r.m.run.wavedsetfile_period = other;
  WAVE_INIT(r.m);
  for (int c = 1; c <= r.m.geo.ncells; ++c) {
    EXPECT_EQ(r.m.wave.Wper1(c), 21.0f) << "cell " << c << ": the period of periods.h5, record 1";
    EXPECT_EQ(r.m.wave.Wper2(c), 22.0f) << "cell " << c;
    EXPECT_NEAR(r.m.wave.Whgt1(c), height(1, r.m.geo.mapact2full(c)), 1e-6) << "cell " << c << ": waves.h5";
  }
}
