// The plane-beach example through the driver with a recording solver: the
// prepared pass against the spectrum file read independently.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/run_stopped.h"
#include "support/run_program.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"
#include "waves/wave_prep_fixture.h"

namespace zeb::test {
namespace {

// One prepared pass as the solver would receive it. The values are copied inside the hook, so
// whatever the model does afterwards cannot change them.
struct Pass {
  float hs0;
  double energy;
  int nfw, ndw, ipkf;
  float dth, tpk, wlen0, hsrow1, hcoef, thpk;
};

class PreparedPass : public WaveCase {
 protected:
  void SetUp() override {
    WaveCase::SetUp();
    zeb::test::copy_example_inputs("waves_plane_beach", dir_);
    m().run.wavepath = "";
    m().run.wavesimfile = "plane_beach.sim";
    // The spectrum file read on its own: 5 frequencies, 7 bins, one record.
    std::ifstream in(dir_ + "/plane_beach.eng");
    int nf = 0, nd = 0;
    in >> nf >> nd;
    std::vector<double> f(nf);
    for (double& x : f) in >> x;
    // These five numbers are read only to move the stream on to the first density; they are not
    // used.
    double head[5];
    for (double& x : head) in >> x;
    rows.assign(nf, 0.0);
    for (int k = 0; k < nf; ++k)
      for (int d = 0; d < nd; ++d) {
        double e = 0.0;
        in >> e;
        rows[k] += e;
      }
  }
  std::vector<Pass> run(WaveCopy copy) {
    std::vector<Pass> passes;
    WaveHooks h = wave_default_hooks(copy);
    // Recording takes the place of solving. The lambda holds a reference to the local list, which
    // is sound because wave_run ends before run returns.
    h.setin = [&passes](Model& m, int&) {
      const auto& w = m.waveglobal;
      passes.push_back({w.hs0, ein_sum(w), w.nfw, w.ndw, w.ipkf, w.dth, w.tpk, w.wlen0, w.hsrow[0], w.hcoef, w.thpk});
    };
    ::testing::internal::CaptureStdout();
    // A stop with status 0 counts as a normal end. Catching it here also lets the captured output
    // be collected below.
    try {
      wave_run(m(), copy, h);
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.status, 0);
    }
    screen = ::testing::internal::GetCapturedStdout();
    return passes;
  }
  std::vector<double> rows;  // sum over the bins of each frequency's densities
  std::string screen;

  void check(WaveCopy copy) {
  double sum = 0.0;
  for (double r : rows) sum += r;
  // 7 bins of 22.5 degrees, 0.02 Hz apart.
  const double hs = 4.0 * std::sqrt(M_PI / 8.0 * 0.02 * sum);
  // The one-dimensional peak is 0.10 Hz; the empty top bin is folded into it.
  const double s1 = rows[0] + rows[1] + rows[2] + rows[3];
  // The factor depends on the peak frequency's share of the total: a share of 1 gives 2, a share
  // of 0.5 gives 1 + exp(-5) = 1.0067.
  const double t = 1.0 + std::exp(-10.0 * (1.0 - rows[2] / s1));
  {
    const bool stand = copy == WaveCopy::standalone;
    const auto passes = run(copy);
    ASSERT_EQ(passes.size(), 1u) << screen;
    const Pass& p = passes[0];
    EXPECT_NEAR(p.hs0, hs, 1e-5 * hs) << "measured " << p.hs0 << " expected " << hs;
    EXPECT_NEAR(value_after(screen, "Original 4*sqrt(E) :"), hs, 1e-5 * hs);
    EXPECT_NEAR(value_after(screen, "Check 4*sqrt(E) ="), hs, 1e-5 * hs);
    const double tf = stand ? t : 1.0;
    // Energy grows by tf while the square of hcoef shrinks by it, so hcoef * sqrt(energy) gives hs
    // in both copies.
    EXPECT_NEAR(p.energy, tf * hs * hs / 16.0, 1e-5 * p.energy) << "measured " << p.energy;
    EXPECT_NEAR(p.hcoef, std::sqrt(16.0 / tf), 1e-5);
    EXPECT_EQ(p.nfw, 4);
    EXPECT_EQ(p.ndw, 7);
    // Counted from 1, so bin 3 is rows[2].
    EXPECT_EQ(p.ipkf, 3);
    EXPECT_NEAR(p.dth, M_PI / 8.0, 1e-6);
    EXPECT_FLOAT_EQ(p.tpk, 10.0f);
    EXPECT_NEAR(value_after(screen, "TS(=TP/1.05)"), 9.5238, 1e-4);
    EXPECT_NEAR(p.wlen0, 141.497, 1e-3);
    EXPECT_FLOAT_EQ(p.hsrow1, p.hs0);
    // The middle of 7 bins points along the axis: 4 * 22.5 - 90 = 0 degrees.
    EXPECT_NEAR(p.thpk, 0.0f, 1e-6);
    EXPECT_NE(screen.find("*** Completion of Reading Spectrum ***"), std::string::npos);
  }
  }
};

TEST_F(PreparedPass, PlaneBeachInline) { check(WaveCopy::inline_copy); }
TEST_F(PreparedPass, PlaneBeachStandAlone) { check(WaveCopy::standalone); }

}  // namespace
}  // namespace zeb::test
