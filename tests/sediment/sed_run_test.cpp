// Whole runs of the basin grid: without sediment transport the run carries no
// sediment array and its time loop calls no sediment routine (the sediment
// step would stop it); with one grain size, with or without avalanching,
// every step moves sediment.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/model.h"
#include "support/run_in_process.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::run_in_process;
using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace {

const char* kCards =
    "GRID_FILE \"basin.cart\"\nHYDRO_TIMESTEP 300 sec\nSTARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n"
    "DURATION_RUN 1 hrs\nDURATION_RAMP 0.5 hrs\nNUM_THREADS 1\n";

std::string basin_case(const std::string& name, const std::string& extra) {
  const std::string dir = fresh_dir(name);
  std::filesystem::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir);
  write_file(dir + "/case.zbcards", std::string(kCards) + extra + "END_PARAMETERS\n");
  return dir;
}


// The sediment arrays that hold something, the grain sizes that the dynamic
// roughness takes from the sediment state (d50, d90) aside.
int allocated_arrays(const SED_DEF& s) {
  int n = 0;
  for (const Array<float>* a : {&s.diam, &s.diamlim, &s.logdiamlim, &s.wsfall, &s.dstark, &s.thetacr, &s.taucr,
                                &s.coreyshape, &s.Ct, &s.Ctstar, &s.rs, &s.rsct, &s.rscell, &s.qtx,
                                &s.qty, &s.dzb, &s.zb1, &s.alphat, &s.vLtot, &s.vLbed, &s.vLsus, &s.wscell, &s.hardzb,
                                &s.hardbottomdepth})
    n += a->allocated();
  for (const Array<float, 2>* a : {&s.Ctk, &s.Ctk1, &s.Ctk2, &s.Ctkstar, &s.CtstarP, &s.rsk, &s.epsvk, &s.crefk,
                                   &s.dCtkx, &s.dCtky, &s.Sb, &s.qbk, &s.varsigma, &s.btk, &s.btk1, &s.btk2, &s.bsk,
                                   &s.ubk, &s.dzbk, &s.pbk1, &s.pbkint, &s.Qws, &s.QwsP, &s.aslope, &s.awave, &s.db, &s.db1, &s.qsedstr})
    n += a->allocated();
  n += s.pbk.allocated() + s.idhardbottom.allocated();
  n += !s.sedclass.empty() + !s.bedlay.empty() + !s.sed_str.empty() + !s.budstep.empty() + !s.budstep2.empty() +
       !s.budtotal.empty();
  return n;
}

}  // namespace

TEST(SedRun, WithoutSedimentNoStateAndNoSedimentStep) {
  const std::string dir = basin_case("flow_only", "");
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/case.zbcards")) << "the flow-only run stopped";
  EXPECT_EQ(m->com.ntime, 12);  // one hour of 300 s steps, none of them stopped by the sediment step
  EXPECT_FALSE(m->sed.sedtrans);
  EXPECT_EQ(allocated_arrays(m->sed), 0);
  // The dynamic roughness (the default) takes its grain sizes from the
  // sediment state: 0.2 mm and 1.5 times that without a grain-size card.
  ASSERT_TRUE(m->sed.d50.allocated());
  EXPECT_FLOAT_EQ(m->sed.d50(1), 0.2e-3f);
  EXPECT_FLOAT_EQ(m->sed.d90(1), 0.3e-3f);
}

TEST(SedRun, OneClassRunsEveryStepWithAndWithoutAvalanching) {
  const std::string dir = basin_case("sediment", "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\n"
                                                 "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n");
  auto m = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*m, dir + "/case.zbcards")) << "the one-class run stopped";
  EXPECT_EQ(m->com.ntime, 12);
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  // The set-up ran: one class of 0.2 mm, shown in the summary.
  EXPECT_EQ(m->sed.nsed, 1);
  EXPECT_FLOAT_EQ(m->sed.diam(1), 0.0002f);
  const int on = find_line(log, " Sediment Transport:                   ON");
  EXPECT_GE(on, 0);
  EXPECT_GT(find_line(log, "     Characteristic Diameter:          0.200mm", on), on);
  EXPECT_GT(find_line(log, " Sediment: iter      Ctk_res", on), on);

  // With avalanching on the run goes through every step as well.
  const std::string aval = basin_case("sediment_aval", "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2 mm\n"
                                                       "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nUSE_AVALANCHING ON\n");
  auto ma = std::make_unique<Model>();
  ASSERT_FALSE(run_in_process(*ma, aval + "/case.zbcards")) << "the avalanching run stopped";
  EXPECT_EQ(ma->com.ntime, 12);
  EXPECT_TRUE(ma->sed.useaval);
}
