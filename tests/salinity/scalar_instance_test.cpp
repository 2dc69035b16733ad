// The transport design is instance-free: a second instance, here a tracer
// kept in the salinity record's fields but with texts, KOVA names and a
// source hook of its own, runs the same step with its own words.
#include <gtest/gtest.h>

#include <string>

#include "core/run_stopped.h"
#include "salinity/sal_fixture.h"
#include "salinity/scalar_transport.h"

namespace zeb {
namespace {

struct TracerTraits : SalTraits {
  static constexpr const char* heading = "Tracer: iteration     residual";
  static constexpr const char* times_prop = "Tracer_Times";
  static constexpr const char* values_prop = "Tracer";
  static constexpr bool text_bid = false;
  static constexpr const char* missing_msg = "Tracer must be specified at multi-wse boundary conditions";
  static std::string stat_line(const scalar::StepStat& st) {
    return "   tracer mean " + fmt_f(st.mean, 0, 4) + " over " + std::to_string(st.n) + " cells";
  }
  // A source of 1 unit per second per unit volume of every wet cell.
  static void source_hook(Model& m) {
    for (int i = 1; i <= m.geo.ncells; ++i) m.sal.susal(i) += m.geo.areap(i) * m.flow.h1(i);
  }
  static void structure_hook(Model&) {}
};

TEST(ScalarInstance, SecondInstanceRunsTheSameStepWithItsOwnWords) {
  auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 10.0f, false,
                                 2.0f);
  saltest::still_water(*m, 2.0f, 0.1f);
  m->sal.tolsal = 1.0e-7f;
  ::testing::internal::CaptureStdout();
  scalar::imp<TracerTraits>(*m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Tracer: iteration     residual\n"), std::string::npos) << out;
  // 2 plus dt times the source: 12 in every cell (48 active cells).
  EXPECT_NE(out.find("   tracer mean 12.0000 over 48 cells"), std::string::npos) << out;
  EXPECT_EQ(out.find("Salinity"), std::string::npos) << out;

  // Its boundary strings must be KOVA files with its own properties.
  m->bnd.bnd_q.emplace_back();
  m->bnd.bnd_q.back().bidfile = "river.bid";
  ::testing::internal::CaptureStdout();
  try {
    scalar::bc_init<TracerTraits>(*m);
  } catch (const RunStopped&) {
  }
  const std::string err = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(err.find("Tracer must be specified at multi-wse boundary conditions"), std::string::npos) << err;
  EXPECT_NE(err.find("Tracer_Times"), std::string::npos) << err;
}

}  // namespace
}  // namespace zeb
