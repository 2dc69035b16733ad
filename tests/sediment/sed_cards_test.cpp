// Sediment cards read through the card loop: the defaults, every keyword and
// synonym with its value form and edge values, the order effects between
// cards, the one-line layer cards, the percentile datasets and cell strings,
// and what an unknown name does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "main/subsystems.h"
#include "sediment/sed_fixture.h"

using namespace zeb;
using zeb::test::SedCards;

namespace {

using Getter = std::function<double(const Model&)>;

// Builds a Getter without a capture. The argument is pasted after mm.sed., and the cast lets
// flags, integers and floats share one table: a flag compares as 0 or 1. Values held outside the
// sediment state, such as com.maxitvar, need a lambda written out in the row.
#define SED(field) [](const Model& mm) { return static_cast<double>(mm.sed.field); }

// One table row: the card lines in reading order, the value to look at afterwards, and the number
// it must have. A row of several lines tests what the last card does to the state left by the
// earlier ones.
struct ValueCase {
  std::vector<std::string> lines;
  Getter value;
  double want;
};

// Runs a table of rows. A failing row reports its last line, so the card under test belongs last
// and the cards that prepare the state go before it.
void check_values(const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) {
    // A new model for each row, so no card of one row can colour the next and rows may be added or
    // moved freely.
    SedCards s("values");
    s.read(c.lines);
    const double got = c.value(s.m);
    // The tolerance is absolute, 1e-6, for wanted values up to one and relative above: 2000 m may
    // be off by 0.002. That leaves room for the rounding of a float field compared with a double.
    EXPECT_NEAR(got, c.want, 1e-6 * std::max(1.0, std::fabs(c.want)))
        << c.lines.back() << ": measured " << got << ", expected " << c.want;
    // Without this check a row whose wanted value equals the default would pass even if the card
    // had never been recognised; the rows of inert cards depend on it.
    EXPECT_TRUE(s.m.run.unknowncards.empty()) << c.lines.back() << ": a card was not recognised";
  }
}

}  // namespace

// Pins the state that holds when no sediment card is given. Many rows in the other tests expect a
// card to leave a default alone, so a default changed here may need those rows changed too.
TEST(SedCards, DefaultsAndPercentileSlots) {
  SedCards s("defaults");
  s.read({});
  const auto& sed = s.m.sed;
  EXPECT_FALSE(sed.sedtrans);
  EXPECT_EQ(sed.nsed, 0);
  EXPECT_EQ(sed.nlay, 0);
  EXPECT_TRUE(sed.singlesize);
  EXPECT_EQ(sed.isedmodel, 1);
  EXPECT_EQ(sed.icapac, 1);
  EXPECT_EQ(sed.ibtk, 1);
  // Minus one lies outside the codes 0 to 3 that the hiding cards store in the tests below, so an
  // untouched hiding formula differs from one set to 0 by HAYASHI. For the bed slope the word NONE
  // gives the same -1 as no card.
  EXPECT_EQ(sed.ihidexpform, -1);
  EXPECT_EQ(sed.ibedslope, -1);
  EXPECT_EQ(sed.maxitsed, -1);
  EXPECT_FLOAT_EQ(sed.morfac0, 1.0f);
  EXPECT_FLOAT_EQ(sed.reposeangle, 32.0f);
  EXPECT_FLOAT_EQ(sed.conctol, 1e-8f);
  EXPECT_FLOAT_EQ(sed.comptol, 1e-8f);
  EXPECT_EQ(sed.morfacrampfile, "morfac_ramp.txt");
  EXPECT_TRUE(sed.sedclass.empty() && sed.bedlay.empty() && sed.sedfluxstr.empty());
  // Percentile p sits in slot iperpos(p); the others map to 0.
  EXPECT_EQ(sed.iperpos[50], 8);
  EXPECT_EQ(sed.iperpos[95], 13);
  EXPECT_EQ(sed.iperpos[5], 1);
  EXPECT_EQ(sed.iperpos[25], 0);
  // Slot numbers start at 1 because 0 means that a percentile has no slot. With percentile 5 in
  // slot 1 and 95 in slot 13, the count of 13 non-zero entries guards against a percentile added
  // or dropped between them.
  int slots = 0;
  for (int p = 1; p <= 99; ++p) slots += sed.iperpos[p] != 0;
  EXPECT_EQ(slots, 13);
}

TEST(SedCards, DefaultsDeleteNoFile) {
  // A ramp file of an earlier run in the working directory stays.
  SedCards s("keep");
  // The working directory belongs to the whole process, so it is remembered here and put back
  // before the test ends; otherwise later tests would resolve relative names in this test's
  // directory.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(s.q.dir);
  test::write_file("morfac_ramp.txt", "  2.0000      1.00000\n");
  // Called directly, with the file already in place. The default ramp file name is relative, so
  // only a call made from inside this directory could touch the file written above.
  SED_DEFAULT(s.m);
  // The answer is stored before the directory changes back, since the relative name would then
  // point elsewhere, and the expectation waits until the directory is restored.
  const bool kept = std::filesystem::exists("morfac_ramp.txt");
  std::filesystem::current_path(here);
  EXPECT_TRUE(kept);
}

// Start times and the ramp duration are kept in hours, while a bare number on the card counts as
// days: 0.5 becomes 12, and 90 min becomes 1.5. A negative start time becomes 0, as does a
// negative maximum bed change. Iteration counts have a floor of 5, so 2 is stored as 5 while 12
// and 30 pass unchanged.
TEST(SedCards, GeneralSwitchesAndTimes) {
  // The formulation word can set two fields. LUND_DRUX gives model 3 and capacity formula 2,
  // whereas EXN gives model 3 and leaves the formula at its default 1. After EXNER, NETWORK
  // returns the model to 1, but the unknown word XYZ keeps 3. The long cohesive card shows that a
  // row of twenty values leaves nothing behind to be taken for an unknown card.
  check_values({
      {{"CALC_SEDIMENT_TRANSPORT ON"}, SED(sedtrans), 1},
      {{"MORPH_ACCEL_FACTOR 0"}, SED(morfac0), 0},
      {{"MORPH_ACCEL_FACTOR 0.0000005"}, SED(morfac), 5e-7},
      {{"MORPH_ACCEL_FACTOR 0.9999995"}, SED(morfac0), 0.9999995},
      {{"MORPH_ACCEL_FACTOR 45"}, SED(morfac), 45},
      {{"MORPH_ACCEL_RAMP_DURATION 1"}, SED(morfacrampdur), 24},  // days to hours
      {{"MORPH_ACCEL_RAMP_DURATION 6 hrs"}, SED(morfacrampdur), 6},
      {{"WRITE_ACCEL_RAMP_INFO ON"}, SED(writemorfacramp), 1},
      {{"MORPH_DURING_RAMP_CALC ON"}, SED(morphramp), 1},
      {{"MORPH_START_TIME 0.5"}, SED(tstartmorph), 12},
      {{"BED_CHANGE_START_TIME -2"}, SED(tstartmorph), 0},
      {{"CALC_BED_COMPOSITION OFF"}, SED(calcbedcomp), 0},
      {{"BED_COMPOSITION_CALC OFF"}, SED(calcbedcomp), 0},
      {{"BED_COMPOSITION_START_TIME 2"}, SED(tstartbedcomp), 48},
      {{"BED_COMP_START_TIME 90 min"}, SED(tstartbedcomp), 1.5},
      {{"BED_CHANGE_MAX 0.2"}, SED(dzbmax), 0.2},
      {{"BED_CHANGE_MAXIMUM 0.3"}, SED(dzbmax), 0.3},
      {{"MAXIMUM_BED_CHANGE -1"}, SED(dzbmax), 0},
      {{"MAX_BED_CHANGE 1"}, SED(dzbmax), 1},
      {{"GLOBAL_SEDIMENT_BUDGET ON"}, SED(sedbalance), 1},
      {{"GLOBAL_SEDIMENT_BALANCE ON"}, SED(sedbalance), 1},
      {{"SEDIMENT_MAX_ITERATIONS 2"}, SED(maxitsed), 5},
      {{"SEDIMENT_MAX_ITER 12"}, SED(maxitsed), 12},
      {{"SEDIMENT_CONCENTRATION_ITERATIONS 3"}, [](const Model& mm) { return mm.com.maxitvar[3]; }, 5},
      {{"SEDIMENT_TRANSPORT_ITERATIONS 30"}, [](const Model& mm) { return mm.com.maxitset[3]; }, 30},
      {{"SEDIMENT_COUPLING OFF"}, SED(sedcoupling), 0},
      {{"CONC_TOLERANCE 1e-6"}, SED(conctol), 1e-6},
      {{"COMP_TOLERANCE 1e-5"}, SED(comptol), 1e-5},
      {{"SED_TRAN_FORMULATION LUND_DRUX"}, SED(isedmodel), 3},
      {{"SED_TRAN_FORMULATION LUND_DRUX"}, SED(icapac), 2},
      {{"SED_TRANS_FORMULATION WATANABE"}, SED(icapac), 3},
      {{"SED_TRAN_FORMULATION EXN"}, SED(isedmodel), 3},
      {{"SED_TRAN_FORMULATION EXN"}, SED(icapac), 1},
      {{"SED_TRAN_FORMULATION EXNER", "SED_TRAN_FORMULATION NETWORK"}, SED(isedmodel), 1},
      {{"SED_TRAN_FORMULATION EXNER", "SED_TRAN_FORMULATION XYZ"}, SED(isedmodel), 3},
      // Inert cards: recognised, nothing changes.
      {{"SED_TRAN_CALC_INTERVAL 1 hrs"}, SED(isedmodel), 1},
      {{"MORPH_UPDATE_INTERVAL 1 hrs"}, SED(isedmodel), 1},
      {{"COHESIVE_SEDIMENT 0"}, SED(isedmodel), 1},
      {{"COHESIVE_SEDIMENT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"}, SED(isedmodel), 1},
      {{"COHESIVE_SEDIMENT_SIMPLE 1 1 2 3 4 5 6 7 8"}, SED(isedmodel), 1},
      {{"BED_CONSOLIDATION 0"}, SED(isedmodel), 1},
  });
}

TEST(SedCards, GrainFormulaAndMixingCards) {
  // The profile word sets both the profile and the way the total load factor is found: ROUSE gives
  // 2 and 2, LUN gives 3 and 1. An unknown profile word falls back to 1 and 1 even after ROUSE,
  // unlike an unknown formulation word, which keeps the earlier choice.
  check_values({
      {{"SEDIMENT_DENSITY 2600"}, SED(rhosed), 2600},
      {{"SEDIMENT_POROSITY 0.3"}, SED(poros), 0.3},
      {{"SEDIMENT_POROSITY 0.5"}, SED(poros), 0.5},
      {{"SEDIMENT_COREY_SHAPE_FACTOR 1.2"}, SED(coreyshape0), 1.0},
      {{"SEDIMENT_COREY_SHAPE_FACTOR 0.05"}, SED(coreyshape0), 0.1},
      {{"SEDIMENT_COREY_SHAPE_FACTOR 0.2"}, SED(coreyshape0), 0.2},
      {{"TRANSPORT_FORMULA SO"}, SED(icapac), 4},
      {{"TRANSPORT_FORMULA VAN_RIJN"}, SED(icapac), 2},
      {{"NET_TRANSPORT_CAPACITY CSHORE"}, SED(icapac), 6},
      {{"TRANSPORT_FORMULA WU"}, SED(icapac), 5},
      {{"A_COEFFICIENT_WATANABE 0.7"}, SED(acoefwat), 0.7},
      {{"CSHORE_EFFB 0.004"}, SED(cshoreeffb), 0.004},
      {{"CSHORE_EFFICIENCY 0.005"}, SED(cshoreeffb), 0.005},
      {{"CSHORE_BLP 0.001"}, SED(cshoreblp), 0.001},
      {{"CSHORE_BED_LOAD 0.003"}, SED(cshoreblp), 0.003},
      {{"CSHORE_SLP 0.2"}, SED(cshoreslp), 0.2},
      {{"CSHORE_SUSP_LOAD 0.4"}, SED(cshoreslp), 0.4},
      {{"BED_LOAD_SCALE_FACTOR 1.5"}, SED(scalebed), 1.5},
      {{"SUSP_LOAD_SCALE_FACTOR 0.8"}, SED(scalesus), 0.8},
      {{"CONCENTRATION_CAPACITY_MAX 100"}, SED(capmax), 100},
      {{"CONCENTRATION_CAPACITY_MAX_TOTAL 110"}, SED(capmax), 110},
      {{"CAPACITY_MAX_TOTAL 120"}, SED(capmax), 120},
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.001"}, SED(btkconst), 0.01},
      {{"TOTAL_LOAD_CORR_FACTOR_CONSTANT 2"}, SED(btkconst), 1},
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.5"}, SED(btkconst), 0.5},
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.5"}, SED(ibtk), 0},
      {{"CONCENTRATION_PROFILE ROUSE"}, SED(iconcprofile), 2},
      {{"CONCENTRATION_PROFILE ROUSE"}, SED(ibtk), 2},
      {{"CONCENTRATION_PROFILE VAN"}, SED(iconcprofile), 4},
      {{"CONCENTRATION_PROFILE LUN"}, SED(iconcprofile), 3},
      {{"CONCENTRATION_PROFILE LUN"}, SED(ibtk), 1},
      {{"CONCENTRATION_PROFILE ROUSE", "CONCENTRATION_PROFILE XYZ"}, SED(iconcprofile), 1},
      {{"CONCENTRATION_PROFILE ROUSE", "CONCENTRATION_PROFILE XYZ"}, SED(ibtk), 1},
      {{"SCHMIDT_NUMBER 0.7"}, SED(schmidt), 0.7},
      {{"SEDIMENT_CONSTANT_MIX_COEFF 0.01"}, SED(mixcoefconst), 0.01},
      {{"BEDLOAD_DISPERSION_PARAMETER 0.3"}, SED(bedloaddisp), 0.3},
      {{"HIDING_EXPOSURE_FORMULA PARKER"}, SED(ihidexpform), 2},
      {{"HIDING_EXPOSURE_FORMULATION EGIAZAROFF"}, SED(ihidexpform), 1},
      {{"HIDING_EXPOSURE_FORMULA WU"}, SED(ihidexpform), 3},
      {{"HIDING_EXPOSURE_FORMULA HAYASHI"}, SED(ihidexpform), 0},
      {{"HIDING_EXPOSURE_COEFFICIENT -1"}, SED(hidexpcoef), 0},
      {{"HIDING_EXPOSURE_COEFF 12"}, SED(hidexpcoef), 10},
      {{"HIDING_EXPOSURE_COEF 0.6"}, SED(hidexpcoef), 0.6},
      {{"HIDING_EXPOSURE_MINIMUM 0.1"}, SED(hidexpmin), 0.1},
      {{"HIDING_EXPOSURE_CORRECTION_MINIMUM 0.2"}, SED(hidexpmin), 0.2},
      {{"HID_EXP_COR_MIN 0.3"}, SED(hidexpmin), 0.3},
      {{"HIDING_EXPOSURE_MAXIMUM 50"}, SED(hidexpmax), 50},
      {{"HIDING_EXPOSURE_CORRECTION_MAXIMUM 60"}, SED(hidexpmax), 60},
      {{"HID_EXP_COR_MAX 70"}, SED(hidexpmax), 70},
      {{"WAVE_INDUCED_SED_TRANS ON"}, SED(wavesedtrans), 1},
      {{"WAVE-INDUCED_SED_TRANS ON"}, SED(wavesedtrans), 1},
      {{"WAVESEDTRANS ON"}, SED(wavesedtrans), 1},
      {{"ONSHORE_SED_TRANS_SCALE_FACTOR 1.1"}, SED(scaleonshore), 1.1},
      {{"OFFSHORE_SED_TRANS_SCALE_FACTOR 1.2"}, SED(scaleoffshore), 1.2},
      {{"ROLLER_SED_TRANS_SCALE_FACTOR 1.3"}, SED(scaleroller), 1.3},
      {{"UNDERTOW_SED_TRANS_SCALE_FACTOR 1.4"}, SED(scaleundertow), 1.4},
      {{"WAVE_ASYM_SED_TRANS_SCALE_FACTOR 1.5"}, SED(scalewaveasym), 1.5},
  });
}

// Each of the three groups, total, suspended and bed, has its own method code, and a length or
// time card also selects its method. A length given after CONSTANT_TIME therefore moves the method
// to 1, and the last such card decides. The bare word CONSTANT leaves an earlier SPATIAL_LENGTH at
// 3.
TEST(SedCards, AdaptationCards) {
  // Negative lengths choose a method instead of a distance: for the total load -1 gives 5 and -2
  // gives 6. For the bed, -8 gives method 5 and stores 8 both as the depth factor and as the
  // length. A positive bed length is read as the depth factor only if the depth-dependent method
  // was chosen before: 6 then lands in fdepthbed. Lengths and depth factors of 0.05 are raised to
  // 0.1.
  check_values({
      {{"ADAPTATION_LENGTH_TOTAL -1"}, SED(iadapttot), 5},
      {{"ADAPTATION_LENGTH_TOTAL -2"}, SED(iadapttot), 6},
      {{"ADAPTATION_LENGTH_TOTAL 0.05"}, SED(Ltot), 0.1},
      {{"ADAPTATION_METHOD_TOTAL CONSTANT_TIME", "ADAPTATION_LENGTH_TOTAL 20"}, SED(iadapttot), 1},
      {{"ADAPTATION_LENGTH_TOTAL 20"}, SED(Ltot), 20},
      {{"ADAPTATION_LENGTH_TOTAL 2 km"}, SED(Ltot), 2000},
      {{"ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH"}, SED(iadapttot), 3},
      {{"ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH", "ADAPTATION_METHOD_TOTAL CONSTANT"}, SED(iadapttot), 3},
      {{"ADAPTATION_TIME_TOTAL 5"}, SED(Ttot), 5},
      {{"ADAPTATION_TIME_TOTAL 5"}, SED(iadapttot), 2},
      {{"ADAPTATION_EROS_LENGTH_TOTAL 8"}, SED(Ltoteros), 8},
      {{"ADAPTATION_LENGTH_TOTAL_EROSION 9"}, SED(Ltoteros), 9},
      {{"ADAPTATION_DEPO_LENGTH_TOTAL 3"}, SED(Ltotdepo), 3},
      {{"ADAPTATION_DEPOS_LENGTH_TOTAL 4"}, SED(Ltotdepo), 4},
      {{"ADAPTATION_DEPOSITION_LENGTH_TOTAL 6"}, SED(Ltotdepo), 6},
      {{"ADAPTATION_LENGTH_TOTAL_DEPOSITION 7"}, SED(Ltotdepo), 7},
      {{"ADAPTATION_METHOD_SUSPENDED XBEACH"}, SED(iadaptsus), 8},
      {{"ADAPTATION_COEFF_SUSPENDED 1"}, SED(iadaptsus), 6},
      {{"ADAPTATION_COEFF_METHOD_SUSP 2"}, SED(iadaptsus), 5},
      {{"ADAPTATION_COEFF_SUSPENDED 3"}, SED(iadaptsus), 1},
      {{"ADAPTATION_LENGTH_SUSPENDED 11"}, SED(Lsus), 11},
      {{"ADAPTATION_TIME_SUSPENDED 12"}, SED(Tsus), 12},
      {{"ADAPTATION_COEFFICIENT_SUSPENDED -3"}, SED(alphasus), 0},
      {{"ADAPTATION_EROS_LENGTH_SUSPENDED 13"}, SED(Lsuseros), 13},
      {{"ADAPTATION_DEPO_LENGTH_SUSPENDED 2"}, SED(Lsusdepo), 2},
      {{"ADAPTATION_DEPOS_LENGTH_SUSPENDED 1"}, SED(Lsusdepo), 1},
      {{"ADAPTATION_METHOD_BED CONSTANT_TIME"}, SED(iadaptbed), 2},
      {{"ADAPTATION_LENGTH_BED -8"}, SED(iadaptbed), 5},
      {{"ADAPTATION_LENGTH_BED -8"}, SED(fdepthbed), 8},
      {{"ADAPTATION_LENGTH_BED -8"}, SED(Lbed), 8},
      {{"ADAPTATION_METHOD_BED DEPTH_DEPENDANT", "ADAPTATION_LENGTH_BED 6"}, SED(fdepthbed), 6},
      {{"ADAPTATION_METHOD_BED CONSTANT_TIME", "ADAPTATION_LENGTH_BED 6"}, SED(iadaptbed), 1},
      {{"ADAPTATION_DEPTH_FACTOR_BED 0.05"}, SED(fdepthbed), 0.1},
      {{"ADAPTATION_DEPTH_FACTOR_BED -4"}, SED(iadaptbed), 5},
      {{"ADAPTATION_TIME_BED 3"}, SED(Tbed), 3},
      {{"ADAPTATION_EROS_LENGTH_BED 14"}, SED(Lbederos), 14},
      {{"ADAPTATION_DEPO_LENGTH_BED 4"}, SED(Lbeddepo), 4},
  });
}

// The repose angle also works the avalanching switch: 32 degrees turns it on and 90 turns it off,
// while 4 is stored but leaves the switch as it was, off by default or on after USE_AVALANCHING
// ON. Angles are held in degrees, so 0.5 rad is 0.5 x 57.29578 = 28.6479.
TEST(SedCards, BedProcessAndInflowCards) {
  // A bed slope diffusion coefficient of 0 switches the term off, and a later 0.2 does not switch
  // it on again. Word matching differs between cards: DEYX still selects slope method 1, but
  // CAPACITYX is not taken for CAPACITY and the inflow method stays at 2. Giving a loading factor
  // after CLEAR_WATER replaces the factor 0 and keeps inflow method 1. A maximum of 0 layers is
  // raised to 1.
  check_values({
      {{"USE_AVALANCHING ON"}, SED(useaval), 1},
      {{"USE_AVALANCHING ON", "REPOSE_ANGLE 90"}, SED(useaval), 0},
      {{"AVALANCHE_CRITICAL_BEDSLOPE 32"}, SED(useaval), 1},
      {{"REPOSE_ANGLE 4"}, SED(useaval), 0},
      {{"USE_AVALANCHING ON", "REPOSE_ANGLE 4"}, SED(useaval), 1},
      {{"REPOSE_ANGLE 4"}, SED(reposeangle), 4},
      {{"REPOSE_ANGLE 0.5 rad"}, SED(reposeangle), 28.6478897},
      {{"AVALANCHE_MAXIMUM_ITERATIONS 50"}, SED(navalmax), 50},
      {{"AVALANCHE_MAX_ITERATIONS 60"}, SED(navalmax), 60},
      {{"AVALANCHING_MAX_ITERATIONS 70"}, SED(navalmax), 70},
      {{"AVALANCHE_RELAX 0.2"}, SED(avalrelax), 0.2},
      {{"AVALANCHE_RELAX_COEF 0.3"}, SED(avalrelax), 0.3},
      {{"AVALANCHE_RELAX_COEFFICIENT 0.4"}, SED(avalrelax), 0.4},
      {{"AVALANCHE_RELAXATION_COEFFICIENT 0.5"}, SED(avalrelax), 0.5},
      {{"SLOPE_COEFFICIENT 0.3"}, SED(bedslopecoef), 0.3},
      {{"BEDSLOPE_COEFFICIENT 0.3"}, SED(calcbedslope), 1},
      {{"BEDSLOPE_DIFFUSION_COEF 0"}, SED(calcbedslope), 0},
      {{"BEDSLOPE_DIFFUSION_COEFFICIENT 0", "BEDSLOPE_DIFFUSION_COEFFICIENT 0.2"}, SED(calcbedslope), 0},
      {{"BEDSLOPE_TRANSPORT_FORMULATION BAILARD"}, SED(ibedslope), 2},
      {{"BEDSLOPE_CAPACITY_FORMULATION DEYX"}, SED(ibedslope), 1},
      {{"BEDSLOPE_TRANSPORT_FORMULATION WU"}, SED(ibedslope), 3},
      {{"BEDSLOPE_TRANSPORT_FORMULATION NONE"}, SED(ibedslope), -1},
      {{"BEDSLOPE_BEDLOAD_COEFFICIENT 5"}, SED(slopecoefbed), 4},
      {{"BEDSLOPE_BEDLOAD_COEFFICIENT -1"}, SED(slopecoefbed), 0},
      {{"BEDSLOPE_SUSPENDED_COEFFICIENT 0.1"}, SED(slopecoefsus), 0.06},
      {{"BEDSLOPE_SUSPENDED_COEFFICIENT -1"}, SED(slopecoefsus), 0},
      {{"SEDIMENT_INFLOW_BC CLEAR_WATER"}, SED(sedinflowfac), 0},
      {{"SEDIMENT_INFLOW_BC CLEAR_WATER", "SEDIMENT_INFLOW_LOADING_FACTOR 0.5"}, SED(sedinflowfac), 0.5},
      {{"SEDIMENT_INFLOW_BC CLEAR_WATER", "SEDIMENT_INFLOW_LOADING_FACTOR 0.5"}, SED(isedinflow), 1},
      {{"SEDIMENT_INFLOW_BC INFLOW_RATE"}, SED(isedinflow), 2},
      {{"SEDIMENT_INFLOW_BC INFLOW_RATE", "SEDIMENT_INFLOW_BC CAPACITY"}, SED(isedinflow), 1},
      {{"SEDIMENT_INFLOW_BC INFLOW_RATE", "SEDIMENT_INFLOW_BC CAPACITYX"}, SED(isedinflow), 2},
      {{"SEDIMENT_INFLOW_TRANSPORT_RATE 2.5"}, SED(sedinflowrate), 2.5},
      {{"MIXING_LAYER_FORMULATION CONSTANT"}, SED(mixconst), 1},
      {{"MIXING_LAYER_FORMULATION CONSTANT", "ACTIVE_LAYER_FORMULATION AUTOMATIC"}, SED(mixconst), 0},
      {{"MIXING_LAYER_CONSTANT_THICKNESS 0.02"}, SED(dmconst), 0.02},
      {{"MIXING_LAYER_THICKNESS 3 cm"}, SED(dmconst), 0.03},
      {{"MIXING_LAYER_THICKNESS_CONSTANT 0.04"}, SED(mixconst), 1},
      {{"ACTIVE_LAYER_CONSTANT_THICKNESS 0.05"}, SED(dmconst), 0.05},
      {{"ACTIVE_LAYER_THICKNESS_CONSTANT 0.06"}, SED(dmconst), 0.06},
      {{"BED_LAYERS_MIN_THICKNESS 0.1"}, SED(dbmin), 0.1},
      {{"BED_LAYER_MIN_THICKNESS 0.2"}, SED(dbmin), 0.2},
      {{"INACTIVE_LAYER_MIN_THICKNESS 0.3"}, SED(dbmin), 0.3},
      {{"ACTIVE_LAYER_MIN_THICKNESS 0.001"}, SED(dmmin), 0.001},
      {{"BED_LAYERS_MAX_THICKNESS 0.6"}, SED(dbmax), 0.6},
      {{"BED_LAYER_MAX_THICKNESS 0.7"}, SED(dbmax), 0.7},
      {{"BED_LAYERS_NUMBER 3"}, SED(nbedlayin), 3},
      {{"NUMBER_BED_LAYERS 4"}, SED(nbedlayin), 4},
      {{"BED_LAYERS_MAX_NUMBER 6"}, [](const Model& mm) { return mm.sed.bedlay.size(); }, 6},
      {{"BED_LAYER_MAX_NUMBER 0"}, SED(nlay), 1},
  });
}

// The same cards in a different order may give a different state where two of them write one
// field. The rows come mostly in pairs, one for each order, so a change to one card's side effects
// shows up here. In the ramp rows one day is 24 hours: a start at 12 h given before a ramp of 2
// days ends as 48.
TEST(SedCards, OrderEffects) {
  check_values({
      // The concentration tolerance resets the composition tolerance.
      {{"COMP_TOLERANCE 1e-5", "CONC_TOLERANCE 1e-6"}, SED(comptol), 1e-8},
      {{"CONC_TOLERANCE 1e-6", "COMP_TOLERANCE 1e-5"}, SED(comptol), 1e-5},
      // The last of the Schmidt number and the constant mixing decides.
      {{"SCHMIDT_NUMBER 0.5", "SEDIMENT_CONSTANT_MIX_COEFFICIENT 0.01"}, SED(constmix), 1},
      {{"SEDIMENT_CONSTANT_MIX_COEFFICIENT 0.01", "SCHMIDT_NUMBER 0.5"}, SED(constmix), 0},
      // The last of the constant factor and the profile decides the table.
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.5", "CONCENTRATION_PROFILE VAN"}, SED(ibtk), 2},
      {{"CONCENTRATION_PROFILE VAN", "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.5"}, SED(ibtk), 0},
      // No bed change during the ramp: its duration as the cards leave it,
      // wherever the ramp card stands; a later start time wins.
      {{"CALC_MORPH_DURING_RAMP OFF", "DURATION_RAMP 1"}, SED(tstartmorph), 24},
      {{"DURATION_RAMP 1", "CALC_MORPH_DURING_RAMP OFF"}, SED(tstartmorph), 24},
      {{"DURATION_RAMP 1", "CALC_MORPH_DURING_RAMP OFF", "MORPH_START_TIME 0.5"}, SED(tstartmorph), 12},
      {{"MORPH_START_TIME 0.5", "CALC_MORPH_DURING_RAMP OFF", "DURATION_RAMP 2"}, SED(tstartmorph), 48},
      {{"DURATION_RAMP 1", "CALC_MORPH_DURING_RAMP ON"}, SED(tstartmorph), 0},
      // A later switch overrides what the repose angle did, and vice versa.
      {{"REPOSE_ANGLE 32", "USE_AVALANCHING OFF"}, SED(useaval), 0},
  });
}

TEST(SedCards, RampDurationFromTheAdvancedFileCounts) {
  SedCards s("advanced");
  // Must be written before the cards are read, because the reader picks it up from the test
  // directory. Its 3 hours replace the one day of the main cards, so a start time fixed while only
  // the main cards were known would be 24, not 3.
  s.q.write("advanced.zbcards", "DURATION_RAMP 3 hrs\n");
  s.read({"CALC_MORPH_DURING_RAMP OFF", "DURATION_RAMP 1"});
  EXPECT_FLOAT_EQ(s.m.sed.tstartmorph, 3.0f);
}

// Cards that define the size classes on one line. The first number is the count and the values
// follow in any order; diameters and limits are sorted upward, fall velocities are not.
TEST(SedCards, SizeClassesOnOneLine) {
  {
    SedCards s("multiple");
    s.read({"MULTIPLE_GRAIN_SIZES 3 0.5 0.1 0.2"});
    const auto& c = s.m.sed.sedclass;
    // Asserted, not merely expected, since the lines below index the classes and would run past
    // the end if fewer had been made.
    ASSERT_EQ(s.m.sed.nsed, 3);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_FLOAT_EQ(c[0].dchar, 0.1f);
    EXPECT_FLOAT_EQ(c[1].dchar, 0.2f);
    EXPECT_FLOAT_EQ(c[2].dchar, 0.5f);
    for (const auto& k : c) EXPECT_EQ(k.idiam, 1);
    EXPECT_FALSE(s.m.sed.singlesize);
  }
  {
    SedCards s("limits");
    // Limits are class edges, so four of them make three classes. They are sorted before pairing:
    // 0.5 0.063 0.125 0.25 gives 0.063 to 0.125, 0.125 to 0.25 and 0.25 to 0.5. Each inner edge
    // closes one class and opens the next, and the characteristic diameter stays at -1.
    s.read({"SEDIMENT_SIZE_CLASS_LIMITS 4 0.5 0.063 0.125 0.25"});
    const auto& c = s.m.sed.sedclass;
    ASSERT_EQ(s.m.sed.nsed, 3);
    const float lo[] = {0.063f, 0.125f, 0.25f}, hi[] = {0.125f, 0.25f, 0.5f};
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(c[k].dlow, lo[k]) << "class " << k + 1;
      EXPECT_FLOAT_EQ(c[k].dhigh, hi[k]) << "class " << k + 1;
      EXPECT_EQ(c[k].idiam, 2);
      EXPECT_FLOAT_EQ(c[k].dchar, -1.0f);
    }
  }
  {
    SedCards s("diameters");
    // The list carries its own count, and that count wins: four diameters make four classes
    // although the card before announced three. Given from coarse to fine, they end up sorted, so
    // the last class holds 0.4.
    s.read({"SEDIMENT_SIZE_CLASS_NUMBER 3", "SEDIMENT_SIZE_CLASS_DIAMETERS 4 0.4 0.3 0.2 0.1"});
    ASSERT_EQ(s.m.sed.nsed, 4);
    EXPECT_FLOAT_EQ(s.m.sed.sedclass[3].dchar, 0.4f);
  }
  {
    SedCards s("fractions");
    // The fractions belong to a bed layer, and none has been asked for yet, so the card makes the
    // first one itself.
    s.read({"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.3", "SEDIMENT_SIZE_CLASS_FRACTIONS 3 0.2 0.3 0.5"});
    const auto& sed = s.m.sed;
    ASSERT_EQ(sed.bedlay.size(), 1u);
    EXPECT_EQ(sed.bedlay[0].frac, (std::vector<float>{0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(sed.bedlay[0].icomp, 4);
    EXPECT_TRUE(sed.bedlay[0].defined);
    EXPECT_FALSE(sed.singlesize);  // kept as the grain-size card left it
  }
  {
    SedCards s("fallvel");
    // No grain size card comes first: a fall velocity alone is enough to create the class it
    // belongs to.
    s.read({"SEDIMENT_FALL_VELOCITY 0.02"});
    ASSERT_EQ(s.m.sed.nsed, 1);
    EXPECT_FLOAT_EQ(s.m.sed.sedclass[0].wsuser, 0.02f);
    EXPECT_EQ(s.m.sed.sedclass[0].ifall, 1);
  }
  {
    SedCards s("fallvels");
    // The formula cards act on the classes that already exist. WU sets code 3 in both classes, the
    // unknown XYZ leaves it there, and the velocities given by the user stay stored beside it.
    s.read({"SEDIMENT_FALL_VELOCITIES 2 0.02 0.01", "FALL_VELOCITY_FORMULA WU", "SEDIMENT_FALL_VEL_FORM XYZ"});
    ASSERT_EQ(s.m.sed.nsed, 2);
    EXPECT_FLOAT_EQ(s.m.sed.sedclass[0].wsuser, 0.02f);  // in the order given
    EXPECT_FLOAT_EQ(s.m.sed.sedclass[1].wsuser, 0.01f);
    for (const auto& c : s.m.sed.sedclass) EXPECT_EQ(c.ifall, 3);
  }
}

// The three cards store the same diameter and differ only in the flags they raise, which tell a
// fixed grain size from a transport size used with a varying median.
TEST(SedCards, SingleGrainSizeCards) {
  struct Case {
    std::string card;
    bool constgrain, transgrain, vard50;
  } cases[] = {{"CONSTANT_GRAIN_SIZE", true, false, false},
               {"SEDIMENT_GRAIN_SIZE", false, false, false},
               {"TRANSPORT_GRAIN_SIZE", false, true, true}};
  for (const auto& c : cases) {
    SedCards s("grain");
    // Two classes are read first so that the single-size card has something to undo: it must
    // shrink the list to one class and turn singlesize back on, not add a third.
    s.read({"MULTIPLE_GRAIN_SIZES 2 0.1 0.3", c.card + " 0.2"});
    const auto& sed = s.m.sed;
    EXPECT_EQ(sed.nsed, 1) << c.card;
    EXPECT_EQ(sed.nlay, 1) << c.card;
    ASSERT_EQ(sed.sedclass.size(), 1u) << c.card;
    EXPECT_EQ(sed.bedlay.size(), 1u) << c.card;
    EXPECT_FLOAT_EQ(sed.sedclass[0].dchar, 0.2f) << c.card;
    EXPECT_FLOAT_EQ(sed.d50const, 0.2f) << c.card;
    EXPECT_TRUE(sed.singlesize) << c.card;
    EXPECT_EQ(sed.constgrain, c.constgrain) << c.card;
    EXPECT_EQ(sed.transgrain, c.transgrain) << c.card;
    EXPECT_EQ(sed.vard50, c.vard50) << c.card;
  }
}

// A layer card without a layer number changes the layers present when it is read. Layers added by
// a later maximum-number card start from the defaults, so the place of that card among the others
// matters.
TEST(SedCards, OneLineLayerCardsActOnTheLayersThatExist) {
  {
    SedCards s("thickness_then_more");
    // An empty file will do, because the test looks only at the recorded file name and data path,
    // not at any data.
    s.q.write("thick.h5", "");
    s.read({"BED_LAYER_THICKNESS_DATASET thick.h5 \"Bed/Thickness\"", "BED_LAYERS_MAX_NUMBER 5"});
    const auto& l = s.m.sed.bedlay;
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].ithick, 3);
    EXPECT_EQ(l[0].thickfile, s.q.dir + "/thick.h5");  // found beside the card file
    EXPECT_EQ(l[0].thickpath, "Bed/Thickness");
    for (int k = 1; k < 5; ++k) {
      EXPECT_EQ(l[k].ithick, 0) << "layer " << k + 1;
      EXPECT_TRUE(l[k].thickfile.empty()) << "layer " << k + 1;
    }
    EXPECT_FALSE(s.m.sed.singlesize);
  }
  {
    SedCards s("sigma");
    // The deviation of 15 is cut to 10 and goes to the three layers known at that point. The
    // fourth, added afterwards, keeps -999 and stays undefined.
    s.read({"BED_LAYERS_MAX_NUMBER 3", "SEDIMENT_STANDARD_DEVIATION 15", "BED_LAYERS_MAX_NUMBER 4"});
    const auto& l = s.m.sed.bedlay;
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(l[k].sigma, 10.0f);
      EXPECT_EQ(l[k].icomp, 1);
      EXPECT_TRUE(l[k].defined);
    }
    EXPECT_FLOAT_EQ(l[3].sigma, -999.0f);
    EXPECT_FALSE(l[3].defined);
  }
  {
    SedCards s("sigma_low");
    // The lower limit is 1.1. With no layer card before it, this card also has to create the layer
    // that it fills.
    s.read({"SEDIMENT_STANDARD_DEVIATION 1.0"});
    EXPECT_FLOAT_EQ(s.m.sed.bedlay[0].sigma, 1.1f);
  }
  {
    SedCards s("list");
    // A list shorter than the bed: layers 1 and 2 take 0.1 and 0.2 and keep method 0, and the last
    // value is repeated into layers 3 and 4, which get method 1.
    s.read({"BED_LAYERS_MAX_NUMBER 4", "BED_LAYERS_THICKNESS 2 0.1 0.2"});
    const auto& l = s.m.sed.bedlay;
    const float want[] = {0.1f, 0.2f, 0.2f, 0.2f};
    const int method[] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(l[k].thick, want[k]) << "layer " << k + 1;
      EXPECT_EQ(l[k].ithick, method[k]) << "layer " << k + 1;
    }
    // The number of input layers follows the length of the list, not the four layers allocated.
    EXPECT_EQ(s.m.sed.nbedlayin, 2);
  }
  {
    SedCards s("list_grows");
    // The list makes the three layers it needs, and the constant thickness that follows replaces
    // the thickness and method of all three.
    s.read({"BED_LAYER_THICKNESS_LIST 3 0.1 0.2 0.3", "BED_LAYERS_CONSTANT_THICKNESS 0.4"});
    ASSERT_EQ(s.m.sed.nlay, 3);
    for (const auto& l : s.m.sed.bedlay) {
      EXPECT_FLOAT_EQ(l.thick, 0.4f);
      EXPECT_EQ(l.ithick, 1);
    }
  }
  // Composition words and the method each must give to both layers. Naming a composition also
  // marks the layers as defined and ends the single-size mode, even for CONSTANT, whose method is
  // 0.
  struct Comp {
    std::vector<std::string> lines;
    int icomp;
  } comps[] = {{{"BED_LAYERS_MAX_NUMBER 2", "BED_COMPOSITION_INPUT PER"}, 6},
               {{"BED_LAYERS_MAX_NUMBER 2", "BED_COMPOSITION_INPUT D16"}, 2},
               {{"BED_LAYERS_MAX_NUMBER 2", "BED_COMPOSITION_INPUT CONSTANT"}, 0}};
  for (const auto& c : comps) {
    SedCards s("composition");
    s.read(c.lines);
    for (const auto& l : s.m.sed.bedlay) {
      EXPECT_EQ(l.icomp, c.icomp) << c.lines.back();
      EXPECT_TRUE(l.defined) << c.lines.back();
    }
    EXPECT_FALSE(s.m.sed.singlesize) << c.lines.back();
  }
  struct Thick {
    std::string word;
    int ithick;
  } words[] = {{"NONE", 0}, {"CONSTANT", 1}, {"LAYER_THICKNESS", 2}, {"LAYER_DATASET", 3}, {"LAYER", 1}};
  for (const auto& w : words) {
    SedCards s("thickness_input");
    // The constant thickness comes before the second layer exists, so the layers enter the last
    // card with methods 1 and 0. A recognised word has to bring both to the same method.
    s.read({"BED_LAYERS_CONSTANT_THICKNESS 0.5", "BED_LAYERS_MAX_NUMBER 2", "BED_LAYER_THICKNESS_INPUT " + w.word});
    EXPECT_EQ(s.m.sed.bedlay[0].ithick, w.ithick) << w.word;
    // LAYER alone is not one of the words, so the two methods keep the values they had before the
    // card: 1 for the first layer and 0 for the second.
    EXPECT_EQ(s.m.sed.bedlay[1].ithick, w.word == "LAYER" ? 0 : w.ithick) << w.word;
    EXPECT_FALSE(s.m.sed.singlesize) << w.word;
  }
  {
    SedCards s("fractions_dataset");
    s.q.write("frac.h5", "");
    // One file and path serve both layers, which take composition method 5 and count as defined.
    s.read({"BED_LAYERS_MAX_NUMBER 2", "BED_FRACTIONAL_COMPOSITION_DATASET frac.h5 \"Datasets/Fraction\""});
    for (const auto& l : s.m.sed.bedlay) {
      EXPECT_EQ(l.fracfile, s.q.dir + "/frac.h5");
      EXPECT_EQ(l.fracpath, "Datasets/Fraction");
      EXPECT_EQ(l.icomp, 5);
      EXPECT_TRUE(l.defined);
    }
  }
}

TEST(SedCards, PercentileDatasets) {
  {
  SedCards s("percentiles");
  s.q.write("bed.h5", "");
  // The card name holds no percentile; the 84 can come only from the data path. It goes to slot
  // 11, hence index 10 in an array that starts at 0, and it does not raise vard50, which belongs
  // to the median.
  s.read({"BED_LAYERS_MAX_NUMBER 2", "CUSTOM_DATASET bed.h5 \"Datasets/D84\""});
  auto& sed = s.m.sed;
  for (const auto& l : sed.bedlay) {
    EXPECT_TRUE(l.dper[10].isset);  // slot 11: percentile 84
    EXPECT_EQ(l.dper[10].path, "Datasets/D84");
    EXPECT_EQ(l.dper[10].file, s.q.dir + "/bed.h5");
    EXPECT_EQ(l.icomp, 0);
  }
  EXPECT_FALSE(sed.vard50);
  }
  SedCards d("d50");
  d.q.write("bed.h5", "");
  // Here the percentile is in the card name, and a single layer is created to hold both datasets.
  // The D50 card raises vard50, yet the datasets alone do not mark the layer as defined.
  d.read({"D50_DATASET bed.h5 \"Datasets/D50\"", "D05_DATASET bed.h5 \"Datasets/D05\""});
  ASSERT_EQ(d.m.sed.bedlay.size(), 1u);
  EXPECT_TRUE(d.m.sed.bedlay[0].dper[7].isset);  // slot 8: percentile 50
  EXPECT_TRUE(d.m.sed.bedlay[0].dper[0].isset);  // slot 1: percentile 5
  EXPECT_TRUE(d.m.sed.vard50);
  EXPECT_FALSE(d.m.sed.bedlay[0].defined);
}

TEST(SedCards, HardBottomAndDatasetFiles) {
  {
  SedCards s("hard");
  s.q.write("hard.h5", "");
  s.q.write("len.h5", "");
  // Both files lie beside the card file and come back with its directory in front, while the data
  // paths are kept as written.
  s.read({"HARDBOTTOM_DATASET hard.h5 \"Datasets/Hard\"", "ADAPTATION_LENGTH_DATASET len.h5 \"Datasets/Length\""});
  EXPECT_TRUE(s.m.sed.hardbottom);
  EXPECT_EQ(s.m.sed.hardbottomfile, s.q.dir + "/hard.h5");
  EXPECT_EQ(s.m.sed.hardbottompath, "Datasets/Hard");
  EXPECT_EQ(s.m.sed.adaptlenfile, s.q.dir + "/len.h5");
  EXPECT_EQ(s.m.sed.adaptlenpath, "Datasets/Length");
  EXPECT_EQ(s.m.sed.iadapttot, 1);  // the method is not changed
  }
  SedCards none("none");
  none.q.write("hard.h5", "");
  // NONE in place of a file name cancels the dataset given before it, so the last card decides.
  none.read({"HARDBOTTOM_DATASET hard.h5 \"Datasets/Hard\"", "HARDBOTTOM_DATASET NONE"});
  EXPECT_FALSE(none.m.sed.hardbottom);
}

TEST(SedCards, EveryCellStringKeepsItsOwnFile) {
  SedCards s("strings");
  // Flux and source cards are interleaved to show that each kind is counted and stored in its own
  // list. Both kinds name c.h5, so only the data path tells those two entries apart. No files are
  // written here, and the names come back as given, without a directory.
  s.read({"SEDIMENT_FLUX_CELLSTRING a.h5 \"Strings/One\"", "SEDIMENT_FLUX_CELLSTRING b.h5 \"Strings/Two\"",
          "SEDIMENT_SOURCE_CELLSTRING c.h5 \"Strings/Src\"", "SEDIMENT_FLUX_CELLSTRING c.h5 \"Strings/Three\""});
  const auto& sed = s.m.sed;
  ASSERT_EQ(sed.nsedfluxstr, 3);
  ASSERT_EQ(sed.nsedsrcstr, 1);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"a.h5", "Strings/One"}, {"b.h5", "Strings/Two"}, {"c.h5", "Strings/Three"}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sed.sedfluxstr[k].file, want[k].first) << "string " << k + 1;
    EXPECT_EQ(sed.sedfluxstr[k].path, want[k].second) << "string " << k + 1;
  }
  // The single file field holds the name from the last flux card only; the list above is where the
  // earlier files survive.
  EXPECT_EQ(sed.sedfluxfile, "c.h5");
  EXPECT_EQ(sed.sedsrcstr[0].file, "c.h5");
  EXPECT_EQ(sed.sedsrcstr[0].path, "Strings/Src");
}

TEST(SedCards, UnknownNamesAreLeftWhereTheyWere) {
  SedCards s("unknown");
  // Names must match in full and in case: the lower-case spelling and the one with a trailing S
  // are both refused, and both are reported in the order read.
  s.read({"calc_sediment_transport ON", "CALC_SEDIMENT_TRANSPORTS ON"});
  EXPECT_FALSE(s.m.sed.sedtrans);
  EXPECT_EQ(s.m.run.unknowncards, (std::vector<std::string>{"calc_sediment_transport", "CALC_SEDIMENT_TRANSPORTS"}));

  // Offered directly, an unknown name reads nothing.
  CardStream cs;
  cs.open_lines({"calc_sediment_transport ON", "CALC_SEDIMENT_TRANSPORT ON"}, "case.zbcards");
  std::string card;
  ASSERT_TRUE(cs.next_card(card));
  // A refused name must leave the stream on its own line, so that another reader can still be
  // offered the card and its values.
  EXPECT_FALSE(SED_CARDS(s.m, cs, card));
  EXPECT_EQ(cs.line_number(), 1);
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_TRUE(SED_CARDS(s.m, cs, card));
  EXPECT_EQ(cs.line_number(), 2);
  // The model is the one whose switch was still off after the refused spellings above, so the
  // change can come only from the accepted card.
  EXPECT_TRUE(s.m.sed.sedtrans);
}
